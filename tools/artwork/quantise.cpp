/*
 * Reduces a float canvas to an indexed image in two steps. MedianCutPalette builds a histogram of
 * the canvas's 8-bit colours, leaving out the fixed ones. It then keeps splitting the heaviest box
 * of colours at its count-weighted median along its widest channel, and each box becomes its
 * weighted mean. MapToPalette gives each pixel the palette entry nearest under a weighted squared
 * distance. Pixels whose colour is not already in the palette first get an ordered-dither offset,
 * and the choice is cached per dithered colour.
 */
#include "artwork/quantise.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace artwork {
namespace {

struct Entry {
  Rgb colour;
  std::uint32_t count;
};

struct BoxOfColours {
  std::vector<Entry> entries;
  // Ties go to the lowest channel index, red first, because only a strictly wider range replaces
  // the choice.
  int Channel() const {  // the channel with the widest range
    int best = 0, widest = -1;
    for (int c = 0; c < 3; ++c) {
      auto [lo, hi] = std::minmax_element(
          entries.begin(), entries.end(),
          [c](const Entry& a, const Entry& b) { return a.colour[c] < b.colour[c]; });
      int range = hi->colour[c] - lo->colour[c];
      if (range > widest) widest = range, best = c;
    }
    return best;
  }
  double Weight() const {
    double total = 0;
    for (const Entry& e : entries) total += e.count;
    int c = Channel();
    auto [lo, hi] = std::minmax_element(
        entries.begin(), entries.end(),
        [c](const Entry& a, const Entry& b) { return a.colour[c] < b.colour[c]; });
    // Multiplying the pixel count by the range lets a box of many similar colours outrank a small
    // box that spans a wide range.
    return total * (hi->colour[c] - lo->colour[c]);
  }
  Rgb Mean() const {
    double sum[3] = {0, 0, 0}, total = 0;
    for (const Entry& e : entries) {
      for (int c = 0; c < 3; ++c) sum[c] += static_cast<double>(e.colour[c]) * e.count;
      total += e.count;
    }
    Rgb mean;
    for (int c = 0; c < 3; ++c) mean[c] = static_cast<std::uint8_t>(std::lround(sum[c] / total));
    return mean;
  }
};

int Distance(const Rgb& a, const Rgb& b) {
  int dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
  // Weights green most and blue least: a difference of 10 costs 400 in green but 200 in blue.
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

Rgb ToRgb(Colour c) {
  auto channel = [](float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
  };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

std::vector<Rgb> MedianCutPalette(const Canvas& canvas, int size, const std::vector<Rgb>& fixed) {
  std::map<Rgb, std::uint32_t> histogram;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      Rgb c = ToRgb(canvas.At(x, y));
      // Pixels that already match a fixed colour are left out, so the cut spends its entries only
      // on the other colours.
      if (std::find(fixed.begin(), fixed.end(), c) != fixed.end()) continue;
      ++histogram[c];
    }
  }
  std::vector<BoxOfColours> boxes(1);
  for (const auto& [colour, count] : histogram) boxes[0].entries.push_back({colour, count});
  int wanted = size - static_cast<int>(fixed.size());
  // When every pixel is a fixed colour the single box would be empty; clearing it leaves the
  // padding below to fill the palette.
  if (boxes[0].entries.empty()) boxes.clear();
  while (static_cast<int>(boxes.size()) < wanted) {
    auto it = std::max_element(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) {
      // Boxes of one colour score -1, so they are picked only when nothing can be split, and then
      // the check below ends the loop.
      return (a.entries.size() < 2 ? -1.0 : a.Weight()) <
             (b.entries.size() < 2 ? -1.0 : b.Weight());
    });
    if (it == boxes.end() || it->entries.size() < 2) break;
    int c = it->Channel();
    std::sort(it->entries.begin(), it->entries.end(),
              [c](const Entry& a, const Entry& b) { return a.colour[c] < b.colour[c]; });
    double total = 0;
    for (const Entry& e : it->entries) total += e.count;
    double running = 0;
    std::size_t split = 1;
    // split stays between 1 and size - 1, so both halves keep an entry: counts 5, 1, 1, 1 (total
    // 8) stop at split 1, since 5 >= 4.
    for (; split < it->entries.size() - 1; ++split) {
      running += it->entries[split - 1].count;
      if (running >= total / 2) break;
    }
    BoxOfColours upper;
    upper.entries.assign(it->entries.begin() + static_cast<long>(split), it->entries.end());
    it->entries.resize(split);
    boxes.push_back(std::move(upper));
  }
  std::vector<Rgb> palette = fixed;
  for (const BoxOfColours& box : boxes) palette.push_back(box.Mean());
  while (static_cast<int>(palette.size()) < size) palette.push_back({0, 0, 0});
  return palette;
}

IndexedImage MapToPalette(const Canvas& canvas, const std::vector<Rgb>& palette, float dither) {
  IndexedImage image;
  image.width = canvas.Width();
  image.height = canvas.Height();
  image.palette = palette;
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  std::unordered_map<std::uint32_t, std::uint8_t> cache;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      Colour c = canvas.At(x, y);
      Rgb exact = ToRgb(c);
      bool inPalette = std::find(palette.begin(), palette.end(), exact) != palette.end();
      // Bayer values 0 to 15 become offsets from -0.47 to about +0.47 times dither, added equally
      // to all three channels.
      float offset = inPalette ? 0 : (kBayer[y % 4][x % 4] / 16.0f - 0.47f) * dither;
      Rgb wanted = ToRgb({c.r + offset, c.g + offset, c.b + offset});
      // Packs the dithered colour into 24 bits, so each distinct colour is searched only once.
      std::uint32_t key = (wanted[0] << 16) | (wanted[1] << 8) | wanted[2];
      auto hit = cache.find(key);
      if (hit == cache.end()) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < palette.size(); ++i) {
          // The strict comparison keeps the lowest index among entries that are equally near.
          if (Distance(palette[i], wanted) < Distance(palette[best], wanted)) best = i;
        }
        hit = cache.emplace(key, static_cast<std::uint8_t>(best)).first;
      }
      image.pixels[static_cast<std::size_t>(y * image.width + x)] = hit->second;
    }
  }
  return image;
}

}  // namespace artwork
