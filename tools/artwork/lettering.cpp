/*
 * Renders line segments as thick strokes from each pixel's distance to the nearest segment, over
 * the text's bounding box padded by everything the style can reach. Each pixel gets three Blend
 * passes in order. The shadow uses the distance measured at a point shifted back by the shadow
 * offset. The outline reaches out to the rim radius. The face reaches half the pen width, tinted
 * by a top-to-bottom gradient and lit according to which side of the stroke's centre line the
 * pixel lies on.
 */
#include "artwork/lettering.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace artwork {
namespace {

struct Nearest {
  float distance = std::numeric_limits<float>::max();
  float nx = 0;  // unit vector from the nearest centre point to the pixel
  float ny = 0;
};

Nearest NearestTo(const std::vector<Segment>& segments, float px, float py) {
  Nearest best;
  for (const Segment& s : segments) {
    float dx = s.x1 - s.x0;
    float dy = s.y1 - s.y0;
    float length2 = dx * dx + dy * dy;
    // Projects the pixel onto the segment and clamps the result to its ends, which gives round
    // caps; a zero-length segment acts as a point.
    float t = length2 > 0 ? std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / length2, 0.0f, 1.0f)
                          : 0.0f;
    float cx = s.x0 + t * dx;
    float cy = s.y0 + t * dy;
    float d = std::hypot(px - cx, py - cy);
    if (d >= best.distance) continue;
    best.distance = d;
    best.nx = d > 0 ? (px - cx) / d : 0;
    best.ny = d > 0 ? (py - cy) / d : 0;
  }
  return best;
}

float Coverage(float distance, float radius) {
  // Gives a one-pixel ramp centred on the edge: with radius 1.8, distance 1.8 gives 0.5 and
  // distance 2.3 gives 0.
  return std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
}

}  // namespace

void DrawLettering(Canvas& canvas, const std::vector<Segment>& segments, const LetterStyle& style) {
  if (segments.empty()) return;
  float minX = segments[0].x0, maxX = minX, minY = segments[0].y0, maxY = minY;
  for (const Segment& s : segments) {
    minX = std::min({minX, s.x0, s.x1});
    maxX = std::max({maxX, s.x0, s.x1});
    minY = std::min({minY, s.y0, s.y1});
    maxY = std::max({maxY, s.y0, s.y1});
  }
  // Pads the bounds by the face, outline and larger shadow offset, plus a two-pixel margin for the
  // coverage ramp.
  float reach = style.pen / 2 + style.outline + std::max(style.shadowX, style.shadowY) + 2;
  int x0 = static_cast<int>(std::floor(minX - reach));
  int x1 = static_cast<int>(std::ceil(maxX + reach));
  int y0 = static_cast<int>(std::floor(minY - reach));
  int y1 = static_cast<int>(std::ceil(maxY + reach));
  float face = style.pen / 2;
  float rim = face + style.outline;
  const float lightX = -0.6f, lightY = -0.8f;

  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (!canvas.Contains(x, y)) continue;
      float px = x + 0.5f, py = y + 0.5f;
      Nearest shadow = NearestTo(segments, px - style.shadowX, py - style.shadowY);
      canvas.Blend(x, y, Colour{0, 0, 0}, Coverage(shadow.distance, rim) * style.shadowOpacity);
      Nearest n = NearestTo(segments, px, py);
      canvas.Blend(x, y, style.outlineColour, Coverage(n.distance, rim));
      float cover = Coverage(n.distance, face);
      if (cover <= 0) continue;
      float t = std::clamp((py - minY) / std::max(1.0f, maxY - minY), 0.0f, 1.0f);
      Colour base = Mix(style.top, style.bottom, t);
      // slope is 0 on the centre line and 1 at the face's edge, so the bevel lightens the side
      // whose normal points up-left, toward the light, and darkens the other.
      float slope = std::min(1.0f, n.distance / face);
      float light = 1 + style.bevel * slope * (n.nx * lightX + n.ny * lightY);
      canvas.Blend(x, y, Scale(base, light), cover);
    }
  }
}

}  // namespace artwork
