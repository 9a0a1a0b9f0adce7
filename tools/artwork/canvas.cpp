/*
 * Holds an RGB float canvas with a parallel alpha buffer, plus the drawing steps built on it.
 * Shade overwrites pixels opaquely from a per-pixel colour function, and Fill goes through it.
 * FillShape supersamples an inside test and passes the coverage to Blend, which mixes colour and
 * builds up alpha. Every writer skips pixels outside the canvas, so boxes may overhang its edges.
 * Noise is a hash that depends only on position and seed, so the same inputs always give the same
 * value.
 */
#include "artwork/canvas.h"

#include <algorithm>
#include <cstdint>

namespace artwork {

Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Scale(Colour c, float k) {
  return {std::clamp(c.r * k, 0.0f, 255.0f), std::clamp(c.g * k, 0.0f, 255.0f),
          std::clamp(c.b * k, 0.0f, 255.0f)};
}

Colour Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF), static_cast<float>((rgb >> 8) & 0xFF),
          static_cast<float>(rgb & 0xFF)};
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width * height)),
      alpha_(static_cast<std::size_t>(width * height), 0.0f) {}

void Canvas::Blend(int x, int y, Colour colour, float opacity) {
  if (!Contains(x, y) || opacity <= 0.0f) return;
  opacity = std::min(opacity, 1.0f);
  Colour& p = pixels_[Index(x, y)];
  p = Mix(p, colour, opacity);
  float& a = alpha_[Index(x, y)];
  // Alpha builds up as 1 - (1 - a)(1 - opacity), so two blends at 0.5 give 0.75 and the value
  // never passes 1.
  a = a + (1.0f - a) * opacity;
}

void Canvas::Fill(const Box& box, Colour colour) {
  Shade(box, [colour](int, int) { return colour; });
}

void Canvas::Shade(const Box& box, const std::function<Colour(int x, int y)>& colourAt) {
  for (int y = box.top; y < box.Bottom(); ++y) {
    for (int x = box.left; x < box.Right(); ++x) {
      if (!Contains(x, y)) continue;
      pixels_[Index(x, y)] = colourAt(x, y);
      alpha_[Index(x, y)] = 1.0f;
    }
  }
}

void Canvas::FillShape(const Box& box, const std::function<bool(float x, float y)>& inside,
                       const std::function<Colour(int x, int y)>& colourAt) {
  constexpr int kSamples = 4;
  for (int y = box.top; y < box.Bottom(); ++y) {
    for (int x = box.left; x < box.Right(); ++x) {
      if (!Contains(x, y)) continue;
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the centres of a 4 x 4 sub-grid, from x + 0.125 to x + 0.875, so the
          // coverage is hits / 16.
          if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
        }
      }
      if (hits == 0) continue;
      Blend(x, y, colourAt(x, y), static_cast<float>(hits) / (kSamples * kSamples));
    }
  }
}

float Noise(int x, int y, unsigned seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Keeps the low 24 bits and divides by their maximum, so the result spans 0 to 1 inclusive.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

}  // namespace artwork
