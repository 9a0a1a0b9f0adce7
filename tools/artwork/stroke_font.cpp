/*
 * Turns text into pen line segments using a fixed table of stroke glyphs. Glyphs holds each
 * character as polylines in design units, with y growing downward and the baseline at y = 10; some
 * are built from sampled arcs with Arc and Then. Walk steps through the text and gives each known
 * character its left edge and scale. LayOut turns each consecutive point pair into a pixel
 * Segment, and TextWidth runs the same walk with a do-nothing visitor, so both agree on advances.
 */
#include "artwork/stroke_font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace artwork {
namespace {

struct Point {
  float x, y;
};
using Stroke = std::vector<Point>;

struct Glyph {
  // Advance in design units, before tracking; the 0 for 'I' leaves only tracking between it and
  // the next glyph.
  float width = 0;
  std::vector<Stroke> strokes;
};

constexpr float kPi = 3.14159265f;
constexpr float kSpaceWidth = 4;

// Points along an elliptic arc, angles in degrees with 0 to the right and 90 downwards.
Stroke Arc(float cx, float cy, float rx, float ry, float from, float to) {
  Stroke s;
  // Takes about one sample every 6 degrees, with at least 4 steps: a full turn from 0 to 360 gives
  // 60 steps and 61 points, and the first and last coincide to close the loop.
  int steps = std::max(4, static_cast<int>(std::fabs(to - from) / 6));
  for (int i = 0; i <= steps; ++i) {
    float a = (from + (to - from) * static_cast<float>(i) / steps) * kPi / 180;
    s.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return s;
}

// Joins an arc onto the end of a stroke.
Stroke Then(Stroke s, const Stroke& more) {
  s.insert(s.end(), more.begin(), more.end());
  return s;
}

// Built once on first call and kept for the program's life; Walk skips any character missing from
// the map, and 'Q' reaches y = 11, below the baseline.
const std::map<char, Glyph>& Glyphs() {
  static const std::map<char, Glyph> glyphs = {
      {'A', {9, {{{0, 10}, {4.5, 0}, {9, 10}}, {{2, 6.5}, {7, 6.5}}}}},
      {'B',
       {7,
        {{{0, 0}, {0, 10}},
         Then(Then({{0, 0}, {4, 0}}, Arc(4, 2.5, 2.5, 2.5, -90, 90)), {{4, 5}, {0, 5}}),
         Then(Then({{0, 5}, {4.5, 5}}, Arc(4.5, 7.5, 2.5, 2.5, -90, 90)), {{4.5, 10}, {0, 10}})}}},
      {'C', {8, {Arc(4.6, 5, 4.6, 5, -45, -315)}}},
      {'D', {8, {Then(Then({{0, 10}, {0, 0}, {3, 0}}, Arc(3, 5, 5, 5, -90, 90)), {{0, 10}})}}},
      {'E', {6.5, {{{6.5, 0}, {0, 0}, {0, 10}, {6.5, 10}}, {{0, 5}, {5, 5}}}}},
      {'F', {6.5, {{{6.5, 0}, {0, 0}, {0, 10}}, {{0, 5}, {5, 5}}}}},
      {'G', {9, {Then(Arc(4.6, 5, 4.6, 5, -45, -360), {{9.2, 10}}), {{9.2, 5.6}, {5.4, 5.6}}}}},
      {'H', {8, {{{0, 0}, {0, 10}}, {{8, 0}, {8, 10}}, {{0, 5}, {8, 5}}}}},
      {'I', {0, {{{0, 0}, {0, 10}}}}},
      {'J', {5, {Then({{5, 0}, {5, 7.5}}, Arc(2.5, 7.5, 2.5, 2.5, 0, 180))}}},
      {'K', {7, {{{0, 0}, {0, 10}}, {{7, 0}, {0, 6.5}}, {{2.4, 4.3}, {7, 10}}}}},
      {'L', {6, {{{0, 0}, {0, 10}, {6, 10}}}}},
      {'M', {10, {{{0, 10}, {0, 0}, {5, 9}, {10, 0}, {10, 10}}}}},
      {'N', {8, {{{0, 10}, {0, 0}, {8, 10}, {8, 0}}}}},
      {'O', {10, {Arc(5, 5, 5, 5, 0, 360)}}},
      {'P',
       {7,
        {Then(Then({{0, 10}, {0, 0}, {4, 0}}, Arc(4, 2.75, 3, 2.75, -90, 90)),
              {{4, 5.5}, {0, 5.5}})}}},
      {'Q', {10, {Arc(5, 5, 5, 5, 0, 360), {{6, 7}, {10, 11}}}}},
      {'R',
       {7.5,
        {Then(Then({{0, 10}, {0, 0}, {4, 0}}, Arc(4, 2.75, 3, 2.75, -90, 90)),
              {{4, 5.5}, {0, 5.5}}),
         {{3.6, 5.5}, {7.5, 10}}}}},
      {'S', {7, {Then(Arc(3.5, 2.5, 3.3, 2.5, -20, -270), Arc(3.5, 7.5, 3.5, 2.5, -90, 160))}}},
      {'T', {8, {{{0, 0}, {8, 0}}, {{4, 0}, {4, 10}}}}},
      {'U', {8, {Then(Then({{0, 0}, {0, 6}}, Arc(4, 6, 4, 4, 180, 0)), {{8, 0}})}}},
      {'V', {9, {{{0, 0}, {4.5, 10}, {9, 0}}}}},
      {'W', {13, {{{0, 0}, {3.25, 10}, {6.5, 1.5}, {9.75, 10}, {13, 0}}}}},
      {'X', {8, {{{0, 0}, {8, 10}}, {{8, 0}, {0, 10}}}}},
      {'Y', {8, {{{0, 0}, {4, 5}, {8, 0}}, {{4, 5}, {4, 10}}}}},
      {'Z', {7, {{{0, 0}, {7, 0}, {0, 10}, {7, 10}}}}},
      {'0', {7, {Arc(3.5, 5, 3.5, 5, 0, 360)}}},
      {'1', {4, {{{0.5, 2}, {3.5, 0}, {3.5, 10}}}}},
      {'5', {7, {Then({{6.5, 0}, {1.2, 0}, {0.7, 4.4}}, Arc(3.5, 6.8, 3.5, 3.2, -135, 150))}}},
      {'9',
       {7,
        {Arc(3.5, 3.3, 3.5, 3.3, 0, 360),
         Then({{7, 3.3}, {7, 6.6}}, Arc(3.5, 6.6, 3.5, 3.4, 0, 140))}}},
      {'.', {0.2, {{{0, 9.7}, {0.2, 10}}}}},
      {'-', {4, {{{0, 5.5}, {4, 5.5}}}}},
  };
  return glyphs;
}

// Walks the text, calling back with each glyph, its left edge and its scale.
template <class Visit>
float Walk(const std::string& text, const TextStyle& style, Visit visit) {
  float unit = style.capHeight / 10;
  float x = 0;
  bool wordStart = true;
  for (char raw : text) {
    // Lowercase input uses the capital glyphs.
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
    if (c == ' ') {
      x += kSpaceWidth * unit + style.tracking * unit;
      wordStart = true;
      continue;
    }
    auto it = Glyphs().find(c);
    if (it == Glyphs().end()) continue;
    float scale = wordStart ? style.initialScale : 1;
    visit(it->second, x, scale);
    // With capHeight 20 (unit 2) and tracking 3, 'H' advances (8 + 3) * 2 = 22 pixels.
    x += (it->second.width * scale + style.tracking) * unit;
    wordStart = false;
  }
  // Removes the tracking after the last glyph: "HI" ends at x = 28 but measures 22. Empty text
  // gives 0.
  return std::max(0.0f, x - style.tracking * unit);
}

}  // namespace

std::vector<Segment> LayOut(const std::string& text, float left, float top,
                            const TextStyle& style) {
  std::vector<Segment> segments;
  float unit = style.capHeight / 10;
  // Lowers the baseline so that an enlarged initial still starts at top: with capHeight 20 and
  // initialScale 1.5 the baseline is top + 30, initials reach top, and other letters start at top
  // + 10.
  float baseline = top + style.capHeight * std::max(1.0f, style.initialScale);
  Walk(text, style, [&](const Glyph& glyph, float x, float scale) {
    float k = unit * scale;
    for (const Stroke& stroke : glyph.strokes) {
      for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
        // Design y = 10 lands on the baseline and y = 0 one scaled cap height above it; a stroke
        // with fewer than two points adds no segments.
        segments.push_back({left + x + stroke[i].x * k, baseline - (10 - stroke[i].y) * k,
                            left + x + stroke[i + 1].x * k, baseline - (10 - stroke[i + 1].y) * k});
      }
    }
  });
  return segments;
}

float TextWidth(const std::string& text, const TextStyle& style) {
  return Walk(text, style, [](const Glyph&, float, float) {});
}

}  // namespace artwork
