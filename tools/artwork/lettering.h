// Draws stroke-font text onto a canvas as chiselled metal: a drop shadow, a dark outline and a
// bevelled face lit from the top left.
#pragma once

#include <vector>

#include "artwork/canvas.h"
#include "artwork/stroke_font.h"

namespace artwork {

struct LetterStyle {
  float pen = 3;      // stroke width of the face, pixels
  float outline = 1;  // width of the outline around the face
  float shadowX = 2;  // drop shadow offset
  float shadowY = 2;
  float shadowOpacity = 0.6f;
  float bevel = 0.5f;  // strength of the light and shade across the stroke
  Colour top;          // face colour at the top of the text
  Colour bottom;       // face colour at the bottom
  Colour outlineColour;
};

void DrawLettering(Canvas& canvas, const std::vector<Segment>& segments, const LetterStyle& style);

}  // namespace artwork
