// The artwork itself: the background picture of the setup window and the program's icon.
#pragma once

#include <vector>

#include "artwork/canvas.h"

namespace artwork {

inline constexpr int kPictureWidth = 611;
inline constexpr int kPictureHeight = 386;

// The white panes that the window's controls sit on, in picture pixels.
std::vector<Box> WhitePanes();

// The background picture: a night landscape behind an iron-framed panel that carries the
// title plate and the two white panes.
Canvas PaintBackground();

// The 32 x 32 icon: an iron shield with a gold rim and a pine. Pixels that the artwork leaves
// uncovered have alpha 0.
Canvas PaintIcon();

}  // namespace artwork
