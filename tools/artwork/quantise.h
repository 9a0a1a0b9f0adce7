// Turns a canvas into a palette image: a median-cut palette around a few fixed colours, and the
// mapping of each pixel to its nearest entry.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "artwork/canvas.h"

namespace artwork {

using Rgb = std::array<std::uint8_t, 3>;

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> pixels;  // row by row, top row first
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Rgb ToRgb(Colour c);

// A palette of exactly `size` entries: the fixed colours first, then the median cut of the
// canvas's other colours (padded with black when the canvas has too few).
std::vector<Rgb> MedianCutPalette(const Canvas& canvas, int size, const std::vector<Rgb>& fixed);

// Maps every pixel to the nearest palette entry. `dither` is the strength of a 4 x 4 ordered
// dither in levels per channel; pixels of an exact palette colour are never dithered.
IndexedImage MapToPalette(const Canvas& canvas, const std::vector<Rgb>& palette, float dither);

}  // namespace artwork
