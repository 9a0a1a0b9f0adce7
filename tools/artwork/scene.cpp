/*
 * Paints the setup window's background picture and the icon onto canvases, layer by layer from
 * back to front. PaintBackground lays down the landscape, pines, the panel's soft shadow, the iron
 * frame with its bevels, the opaque white panes, the title plate, the lettering and the rivets.
 * Later steps overwrite or blend over earlier ones, so reordering them changes what shows.
 * PaintBevel reads the canvas back through At, so plain iron must already lie beneath it. Textures
 * come from Noise with fixed seeds, so the picture is repeatable.
 */
#include "artwork/scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "artwork/lettering.h"
#include "artwork/stroke_font.h"

namespace artwork {
namespace {

// The panel: an iron frame around a left white pane, an iron divider, and on the right a title
// plate above a second white pane.
constexpr Box kFrame{110, 36, 484, 330};
// Matches the gap from the frame to the panes: 110 + 8 = 118 on the left, and the right pane ends
// at 586, 8 short of the frame's right edge at 594.
constexpr int kFrameWidth = 8;
constexpr Box kLeftPane{118, 44, 210, 314};
// The boxes tile the frame's inside: the left pane ends at 328 where the divider starts, and the
// plate, shelf and right pane stack down to 196, 202 and 358.
constexpr Box kDivider{328, 44, 10, 314};
constexpr Box kTitlePlate{338, 44, 248, 152};
constexpr Box kShelf{338, 196, 248, 6};
constexpr Box kRightPane{338, 202, 248, 156};

const Colour kWhite = Hex(0xFFFFFF);
const Colour kIronDark = Hex(0x3C474E);
const Colour kIronLight = Hex(0x7F8C94);
const Colour kIronHighlight = Hex(0xC8D2D8);
const Colour kIronShadow = Hex(0x161C20);
const Colour kGoldLight = Hex(0xF6E7A8);
const Colour kGold = Hex(0xC9A047);
const Colour kGoldDark = Hex(0x7A5518);

// Brushed iron: faint horizontal streaks.
Colour Iron(int x, int y) {
  // Sampling x / 5 stretches the noise into horizontal runs five pixels long, and Noise(0, y)
  // shifts whole rows together; v stays within 0.5 ± 0.325.
  float v = 0.5f + 0.35f * (Noise(x / 5, y, 11) - 0.5f) + 0.3f * (Noise(0, y, 12) - 0.5f);
  return Mix(kIronDark, kIronLight, v);
}

// The night sky with a low green glow at the horizon, the moon and a few stars.
Colour Sky(int x, int y) {
  float t = static_cast<float>(y) / kPictureHeight;
  // Two gradients meet at 60% of the picture's height, each running from 0 to 1 over its own span.
  Colour c = t < 0.6f ? Mix(Hex(0x06101A), Hex(0x123038), t / 0.6f)
                      : Mix(Hex(0x123038), Hex(0x2A4C45), (t - 0.6f) / 0.4f);
  float moon = std::hypot(x - 56.0f, y - 64.0f);
  c = Mix(c, Hex(0x3E6A6A), std::clamp(1 - moon / 90, 0.0f, 1.0f) * 0.45f);
  // Roughly one pixel in 286 above row 230 becomes a star, chosen by the top 0.35% of noise
  // values.
  if (Noise(x, y, 3) > 0.9965f && y < 230) c = Mix(c, Hex(0xE8F0FF), 0.4f + Noise(x, y, 4) * 0.6f);
  return c;
}

float FarRidge(float x) {
  return 205 + 34 * std::sin(x * 0.021f + 1) + 17 * std::sin(x * 0.057f + 2) +
         7 * std::sin(x * 0.13f);
}

float NearRidge(float x) {
  return 268 + 22 * std::sin(x * 0.031f + 4) + 11 * std::sin(x * 0.093f + 0.5f);
}

void PaintLandscape(Canvas& c) {
  c.Shade({0, 0, kPictureWidth, kPictureHeight}, [](int x, int y) {
    float fx = static_cast<float>(x);
    // The near ridge is tested first so that it hides the far one; y grows downward, so a larger y
    // lies below a ridge line.
    if (y >= NearRidge(fx)) {
      return Mix(Hex(0x1A2E2B), Hex(0x0B1512), std::clamp((y - NearRidge(fx)) / 90.0f, 0.0f, 1.0f));
    }
    if (y >= FarRidge(fx)) {
      Colour rock =
          Mix(Hex(0x34494F), Hex(0x1D2C31), std::clamp((y - FarRidge(fx)) / 70.0f, 0.0f, 1.0f));
      return Mix(rock, Hex(0x4A6266), 0.25f * Noise(x / 3, y / 2, 5));
    }
    return Sky(x, y);
  });
  // The moon.
  c.FillShape(
      {36, 44, 42, 42}, [](float x, float y) { return std::hypot(x - 56, y - 64) < 15; },
      [](int x, int y) {
        float shade = 0.85f + 0.15f * Noise(x / 2, y / 2, 9);
        return Scale(Hex(0xE4ECD8), shade);
      });
}

// A pine of the given height standing on the ground line at (cx, base); `spread` is its width
// against its height.
void PaintPine(Canvas& c, float cx, float base, float height, Colour colour, float spread = 0.42f) {
  float width = height * spread;
  auto inside = [=](float x, float y) {
    if (y > base || y < base - height) return false;
    // The trunk: a narrow strip around cx over the lowest 18% of the height.
    if (std::fabs(x - cx) < height * 0.03f + 0.6f && y > base - height * 0.18f) return true;
    for (int tier = 0; tier < 4; ++tier) {
      // Four overlapping tiers, each 36% of the height and starting 20% apart, widen from a point
      // at their top; with height 100 and spread 0.42, tier 3 reaches a half-width of 42 * 0.96 /
      // 1.6 = 25.2.
      float top = base - height + tier * height * 0.2f;
      float bottom = top + height * 0.36f;
      if (y < top || y > bottom) continue;
      float half = (y - top) / (bottom - top) * width * (0.45f + 0.17f * tier) / 1.6f;
      if (std::fabs(x - cx) <= half) return true;
    }
    return false;
  };
  // Spans cx ± width, more than the widest tier, with a pixel of slack above and below.
  Box box{static_cast<int>(cx - width), static_cast<int>(base - height) - 1,
          static_cast<int>(2 * width) + 2, static_cast<int>(height) + 2};
  c.FillShape(box, inside,
              [&](int x, int y) { return Scale(colour, 0.85f + 0.3f * Noise(x / 2, y, 21)); });
}

void PaintForest(Canvas& c) {
  for (int row = 0; row < 2; ++row) {
    Colour colour = row == 0 ? Hex(0x143026) : Hex(0x07140E);
    int count = row == 0 ? 46 : 26;
    for (int i = 0; i < count; ++i) {
      // Spreads the trees over the picture's width plus 20 pixels on each side, each jittered by
      // up to one spacing: 46 trees over 651 pixels sit about 14 apart.
      float x = (i + Noise(i, row, 31)) * (kPictureWidth + 40.0f) / count - 20;
      float height = (row == 0 ? 55 : 95) + Noise(i, row, 32) * (row == 0 ? 45 : 70);
      // Back-row bases sit 34 pixels above the bottom edge and front-row bases 6 below it, each
      // lowered by up to 12 more.
      float base = kPictureHeight + (row == 0 ? -34 : 6) + Noise(i, row, 33) * 12;
      PaintPine(c, x, base, height, colour);
    }
  }
}

// A soft shadow that the panel throws onto the landscape.
void PaintPanelShadow(Canvas& c) {
  constexpr int kReach = 10;
  Box shadow{kFrame.left + 5, kFrame.top + 6, kFrame.width, kFrame.height};
  for (int y = shadow.top - kReach; y < shadow.Bottom() + kReach; ++y) {
    for (int x = shadow.left - kReach; x < shadow.Right() + kReach; ++x) {
      // dx and dy measure the distance outside the offset rectangle and are zero inside it, so the
      // shadow has opacity 0.7 over the rectangle and fades to 0 ten pixels out.
      float dx = std::max({0, shadow.left - x, x - shadow.Right() + 1});
      float dy = std::max({0, shadow.top - y, y - shadow.Bottom() + 1});
      float d = std::hypot(dx, dy);
      c.Blend(x, y, Colour{0, 0, 0}, 0.7f * std::clamp(1 - d / kReach, 0.0f, 1.0f));
    }
  }
}

// Shades a bevelled iron bar or ring: `width` pixels inwards from the box's edge, raised at the
// outer edge and sunken at the inner one (none for a solid bar).
void PaintBevel(Canvas& c, const Box& box, int width) {
  c.Shade(box, [&](int x, int y) {
    // Depth is the distance to the nearest edge; ties go to the earlier side, in the order left,
    // top, right, bottom.
    int d[4] = {x - box.left, y - box.top, box.Right() - 1 - x, box.Bottom() - 1 - y};
    int side = static_cast<int>(std::min_element(d, d + 4) - d);
    int depth = d[side];
    bool litSide = side < 2;  // left and top face the light
    // Deeper than the bevel's width, the pixel keeps what is already on the canvas.
    if (depth >= width) return c.At(x, y);
    if (depth < 2)
      return litSide ? Mix(Iron(x, y), kIronHighlight, 0.65f - 0.25f * depth)
                     : Mix(Iron(x, y), kIronShadow, 0.8f - 0.3f * depth);
    // The sunken inner band appears only on rings: for the divider, width 5 is not below min(10,
    // 314) / 2 = 5, so the bar gets only its raised edge.
    if (depth >= width - 2 && width < std::min(box.width, box.height) / 2) {
      return litSide ? Mix(Iron(x, y), kIronShadow, 0.7f) : Mix(Iron(x, y), kIronHighlight, 0.4f);
    }
    return Iron(x, y);
  });
}

void PaintRivet(Canvas& c, float cx, float cy) {
  constexpr float r = 2.6f;
  c.FillShape(
      {static_cast<int>(cx - r) - 1, static_cast<int>(cy - r) - 1, 8, 8},
      [=](float x, float y) { return std::hypot(x - cx, y - cy) < r; },
      [=](int x, int y) {
        // Treats the rivet as a hemisphere: nz is the height of the unit normal, and the dot
        // product with the light brightens the top left.
        float nx = (x + 0.5f - cx) / r, ny = (y + 0.5f - cy) / r;
        float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        float light = std::clamp(-0.5f * nx - 0.6f * ny + 0.62f * nz, 0.0f, 1.0f);
        return Mix(kIronShadow, kIronHighlight, light);
      });
}

void PaintTitlePlate(Canvas& c) {
  const Box& p = kTitlePlate;
  c.Shade(p, [&](int x, int y) {
    float t = static_cast<float>(y - p.top) / p.height;
    Colour base = Mix(Hex(0x1C3A30), Hex(0x0A1914), t);
    float glow = std::clamp(
        1 - std::hypot(x - (p.left + p.width / 2.0f), (y - p.top - 60) * 1.6f) / 150, 0.0f, 1.0f);
    base = Mix(base, Hex(0x2F5646), glow * 0.6f);
    return Scale(base, 0.94f + 0.12f * Noise(x, y, 41));
  });
  // A hairline of gold set in from the plate's edge.
  Box line{p.left + 6, p.top + 6, p.width - 12, p.height - 12};
  for (int x = line.left; x < line.Right(); ++x) {
    c.Blend(x, line.top, kGold, 0.8f);
    // Top and left take the lighter gold and bottom and right the darker, so the line looks lit
    // from the top left; corner pixels are blended twice.
    c.Blend(x, line.Bottom() - 1, kGoldDark, 0.9f);
  }
  for (int y = line.top; y < line.Bottom(); ++y) {
    c.Blend(line.left, y, kGold, 0.8f);
    c.Blend(line.Right() - 1, y, kGoldDark, 0.9f);
  }
}

void PaintCentred(Canvas& c, const std::string& text, float top, const TextStyle& style,
                  const LetterStyle& letters) {
  // Centres the text across the title plate only; the top is given in picture pixels.
  float left = kTitlePlate.left + (kTitlePlate.width - TextWidth(text, style)) / 2;
  DrawLettering(c, LayOut(text, left, top, style), letters);
}

void PaintTitle(Canvas& c) {
  LetterStyle gold;
  gold.pen = 3.6f;
  gold.outline = 1.3f;
  gold.shadowX = 2;
  gold.shadowY = 2.5f;
  gold.shadowOpacity = 0.75f;
  gold.bevel = 0.55f;
  gold.top = kGoldLight;
  gold.bottom = Hex(0xA8761F);
  gold.outlineColour = Hex(0x24160A);
  TextStyle title{24, 2.6f, 1.3f};
  PaintCentred(c, "FERRAVIN", 56, title, gold);
  PaintCentred(c, "VORNS", 98, title, gold);

  // A rule with a diamond between the title and the subtitle.
  float cx = kTitlePlate.left + kTitlePlate.width / 2.0f;
  for (int x = static_cast<int>(cx) - 78; x <= static_cast<int>(cx) + 78; ++x) {
    // fade drops from 1 at the centre to 1 - 78 / 80 = 0.025 at the ends.
    float fade = 1 - std::fabs(x - cx) / 80;
    c.Blend(x, 145, kGold, 0.9f * fade);
    c.Blend(x, 146, kGoldDark, 0.9f * fade);
  }
  c.FillShape(
      {static_cast<int>(cx) - 6, 139, 13, 14},
      [=](float x, float y) { return std::fabs(x - cx) + std::fabs(y - 145.5f) < 5.5f; },
      [&](int, int y) { return y < 145 ? kGoldLight : kGold; });

  LetterStyle silver;
  silver.pen = 1.5f;
  silver.outline = 0.6f;
  silver.shadowX = 1;
  silver.shadowY = 1;
  silver.shadowOpacity = 0.7f;
  silver.bevel = 0.2f;
  silver.top = Hex(0xF2F5F2);
  silver.bottom = Hex(0xAFC0BA);
  silver.outlineColour = Hex(0x0A1712);
  PaintCentred(c, "SETUP FOR WINDOWS 95", 156, TextStyle{8.5f, 3.2f, 1}, silver);
  // Reuses the silver pen, outline and shadow with gold colours.
  silver.top = Hex(0xC9A86A);
  silver.bottom = Hex(0x9C7C3E);
  PaintCentred(c, "VERSION 1.00", 174, TextStyle{6.5f, 3.4f, 1}, silver);
}

}  // namespace

std::vector<Box> WhitePanes() {
  return {kLeftPane, kRightPane};
}

Canvas PaintBackground() {
  Canvas c(kPictureWidth, kPictureHeight);
  PaintLandscape(c);
  PaintForest(c);
  PaintPanelShadow(c);
  // The frame is shaded plain iron first because PaintBevel keeps the existing pixels that lie
  // deeper than its width.
  c.Shade(kFrame, Iron);
  PaintBevel(c, kFrame, kFrameWidth);
  PaintBevel(c, kDivider, kDivider.width / 2);
  PaintBevel(c, kShelf, kShelf.height / 2);
  // The panes are filled after the bevels, so they cover the iron inside the frame's box.
  for (const Box& pane : WhitePanes()) c.Fill(pane, kWhite);
  PaintTitlePlate(c);
  PaintTitle(c);
  const float inset = kFrameWidth / 2.0f;
  // Rivets sit at the frame's corners and where the divider meets the top and bottom bars, centred
  // across the 8-pixel bar.
  for (float x :
       {kFrame.left + inset, kDivider.left + kDivider.width / 2.0f, kFrame.Right() - inset}) {
    PaintRivet(c, x, kFrame.top + inset);
    PaintRivet(c, x, kFrame.Bottom() - inset);
  }
  // One more rivet sits on the right bar at the height of the shelf.
  PaintRivet(c, kFrame.Right() - inset, kShelf.top + kShelf.height / 2.0f);
  return c;
}

Canvas PaintIcon() {
  Canvas c(32, 32);
  auto shield = [](float x, float y, float shrink) {
    float half = 13 - shrink;
    // Above y = 16 the shield is a rectangle and below it a half-ellipse; shrink pulls every edge
    // in, so the second fill leaves a 2.2-pixel gold rim.
    if (y < 2 + shrink || y > 30.5f - shrink) return false;
    if (y < 16) return std::fabs(x - 16) < half;
    float t = (y - 16) / (14.5f - shrink);
    return std::fabs(x - 16) < half * std::sqrt(std::max(0.0f, 1 - t * t));
  };
  Box all{0, 0, 32, 32};
  c.FillShape(
      all, [&](float x, float y) { return shield(x, y, 0); },
      [](int x, int y) { return Mix(kGoldLight, kGoldDark, (x + y) / 56.0f); });
  c.FillShape(
      all, [&](float x, float y) { return shield(x, y, 2.2f); },
      [](int x, int y) { return Mix(Hex(0x9AA7AE), Hex(0x2E373D), (x + y) / 50.0f); });
  // The dark pine sits behind, and the lighter one is shifted half a pixel left and a pixel up, so
  // the dark one shows as an edge.
  PaintPine(c, 16, 27.5f, 22, Hex(0x0E3A1E), 0.78f);
  PaintPine(c, 15.5f, 26.5f, 20, Hex(0x3DAA5C), 0.7f);
  return c;
}

}  // namespace artwork
