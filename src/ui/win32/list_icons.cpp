/*
 * Draws the small list icons with GDI polygons and rectangles, placed at a given top-left pixel.
 * Each outlined shape is drawn under a Paint, which selects a pen and a brush and, when its scope
 * ends, restores the previous ones and deletes its own. Plain fills use a brush of their own that
 * is deleted straight away.
 */
#include "ui/win32/list_icons.h"

#include <initializer_list>
#include <vector>

namespace ui {
namespace {

constexpr COLORREF kOutline = RGB(0x6B, 0x55, 0x10);
constexpr COLORREF kFolder = RGB(0xF3, 0xD2, 0x6A);
constexpr COLORREF kFolderShade = RGB(0xD9, 0xAE, 0x3C);

// A pen and a brush selected into the device context for as long as it lives.
class Paint {
 public:
  Paint(HDC dc, COLORREF outline, COLORREF fill)
      : dc_(dc), pen_(CreatePen(PS_SOLID, 1, outline)), brush_(CreateSolidBrush(fill)) {
    oldPen_ = SelectObject(dc_, pen_);
    oldBrush_ = SelectObject(dc_, brush_);
  }
  ~Paint() {
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    DeleteObject(pen_);
    DeleteObject(brush_);
  }
  // Copying is deleted so the handles are restored and deleted exactly once.
  Paint(const Paint&) = delete;
  Paint& operator=(const Paint&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_;
  HGDIOBJ oldBrush_;
};

// Offsets each point by left and top and draws a closed shape, outlined with the selected pen and
// filled with the selected brush.
void DrawShape(HDC dc, int left, int top, std::initializer_list<POINT> shape) {
  std::vector<POINT> points;
  for (POINT p : shape) points.push_back({left + p.x, top + p.y});
  Polygon(dc, points.data(), static_cast<int>(points.size()));
}

// Fills a width-by-height block without touching the selected pen or brush.
void Fill(HDC dc, int left, int top, int width, int height, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT rect{left, top, left + width, top + height};
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

}  // namespace

void DrawFolderIcon(HDC dc, int left, int top, bool open) {
  {
    // The tab and the back of the folder.
    Paint back(dc, kOutline, kFolderShade);
    // The inner block ends the back's Paint, so the context is restored before the front's pen and
    // brush are selected.
    DrawShape(dc, left, top, {{1, 3}, {5, 3}, {6, 4}, {13, 4}, {13, 13}, {1, 13}});
  }
  Paint front(dc, kOutline, kFolder);
  if (!open) {
    // Rectangle excludes its right and bottom edges, so the closed front spans x 1 to 13 and y 5
    // to 13, matching the back's outline.
    Rectangle(dc, left + 1, top + 5, left + 14, top + 14);
    return;
  }
  // The front flap, folded down and forwards.
  DrawShape(dc, left, top, {{3, 7}, {15, 7}, {13, 13}, {1, 13}});
}

void DrawDriveIcon(HDC dc, int left, int top) {
  {
    Paint body(dc, RGB(0x40, 0x40, 0x40), RGB(0xC8, 0xC8, 0xC8));
    // With the right and bottom edges excluded, the body covers x 1 to 14 and y 5 to 11.
    Rectangle(dc, left + 1, top + 5, left + 15, top + 12);
  }
  Fill(dc, left + 2, top + 9, 11, 1, RGB(0x90, 0x90, 0x90));
  // The drive's light.
  Fill(dc, left + 11, top + 7, 2, 1, RGB(0x20, 0xB0, 0x30));
}

}  // namespace ui
