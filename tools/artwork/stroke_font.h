// A small stroke font of capitals, digits and a few signs, drawn as centre lines that the
// lettering code strokes with a pen. Glyphs are designed on a cap height of 10 units.
#pragma once

#include <string>
#include <vector>

namespace artwork {

struct Segment {
  float x0, y0, x1, y1;
};

struct TextStyle {
  float capHeight = 10;  // pixels
  float tracking = 3;    // units of space between glyphs
  // Scale of the first letter of each word, for a title set in capitals with larger initials.
  float initialScale = 1;
};

// The centre lines of the text with its top left corner at (left, top), in pixels. Letters
// share the baseline; larger initials rise above the cap height.
std::vector<Segment> LayOut(const std::string& text, float left, float top, const TextStyle& style);
// The width the text takes, in pixels.
float TextWidth(const std::string& text, const TextStyle& style);

}  // namespace artwork
