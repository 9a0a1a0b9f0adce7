// The embedded background picture and icon: their formats, and white under every control.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <cstdint>
#include <set>

#include "qt_application.h"
#include "support/setup_fixture.h"
#include "ui/artwork_data.h"
#include "ui/qt/identity.h"

namespace {

// Reads a little-endian 32-bit value; the top byte is widened before its shift because an int
// shifted left by 24 could run into the sign bit.
std::uint32_t Read32(std::span<const unsigned char> bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t Read16(std::span<const unsigned char> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

constexpr int kWidth = 611;
constexpr int kHeight = 386;
// Bytes per stored row: 8-bit rows are padded to a multiple of four, so 611 pixels take 612 bytes.
constexpr std::size_t kStride = 612;

// The palette colour of a picture pixel, read from the file's own bytes (rows bottom up).
std::uint32_t PixelColour(std::span<const unsigned char> bmp, int x, int y) {
  std::size_t offset = Read32(bmp, 10);
  // Rows are stored bottom up, so picture row 0 is stored row 385 and picture row 385 is stored
  // row 0.
  std::size_t row = static_cast<std::size_t>(kHeight - 1 - y);
  unsigned index = bmp[offset + row * kStride + static_cast<std::size_t>(x)];
  // The palette follows the 14-byte file header and the 40-byte info header, four bytes a colour,
  // so index 3 sits at byte 66.
  std::size_t entry = 14 + 40 + 4 * index;
  // Palette entries are blue, green, red, spare; this reassembles them as 0xRRGGBB.
  return static_cast<std::uint32_t>(bmp[entry + 2] << 16 | bmp[entry + 1] << 8 | bmp[entry]);
}

TEST(BackgroundPicture, IsAn8BitBitmapOf611By386With255Colours) {
  std::span<const unsigned char> bmp = ui::BackgroundBitmap();
  ASSERT_EQ(bmp.size(), 237308u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Read32(bmp, 2), 237308u);                 // file size
  // 14 + 40 + 1020 = 1074.
  EXPECT_EQ(Read32(bmp, 10), 14u + 40u + 255u * 4u);  // pixel data after the palette
  EXPECT_EQ(Read32(bmp, 14), 40u);                    // BITMAPINFOHEADER
  EXPECT_EQ(Read32(bmp, 18), static_cast<std::uint32_t>(kWidth));
  EXPECT_EQ(Read32(bmp, 22), static_cast<std::uint32_t>(kHeight));
  EXPECT_EQ(Read16(bmp, 26), 1u);                 // planes
  EXPECT_EQ(Read16(bmp, 28), 8u);                 // bits per pixel
  EXPECT_EQ(Read32(bmp, 30), 0u);                 // BI_RGB
  EXPECT_GE(Read32(bmp, 34), kStride * kHeight);  // image size covers every row
  // Checks that the pixel data ends within the file, which PixelColour relies on for in-range
  // coordinates.
  EXPECT_LE(Read32(bmp, 10) + Read32(bmp, 34), bmp.size());
  EXPECT_EQ(Read32(bmp, 46), 255u);  // colours used
}

TEST(BackgroundPicture, OpensInQtAsTheSamePicture) {
  ui_testing::EnsureQtApplication();
  std::span<const unsigned char> bmp = ui::BackgroundBitmap();
  QImage image = QImage::fromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(kWidth, kHeight));
  EXPECT_EQ(image.format(), QImage::Format_Indexed8);
  EXPECT_EQ(image.colorCount(), 255);
  for (QPoint p : {QPoint(0, 0), QPoint(300, 200), QPoint(kWidth - 1, kHeight - 1)}) {
    // Masking drops the alpha byte Qt puts at the top, leaving the same 0xRRGGBB form that
    // PixelColour returns.
    EXPECT_EQ(image.pixel(p) & 0xFFFFFFu, PixelColour(bmp, p.x(), p.y())) << p.x() << "," << p.y();
  }
}

TEST(BackgroundPicture, IsWhiteUnderEveryControlOfThePictureBox) {
  testing_support::SetupFixture setup;
  app::FrmMain& form = setup.form;
  std::span<const unsigned char> bmp = ui::BackgroundBitmap();
  int checked = 0;
  for (host::Control* control : form.Controls()) {
    // Only controls placed on picMain count, and Label1 is left out; their model bounds are used
    // directly as picture coordinates.
    if (control->parent != &form.picMain || control == &form.Label1) continue;
    host::Rect r = control->Bounds();
    // The progress bar grows to 200 pixels beyond its first one.
    if (control == &form.lblBar) r.width += 200;
    for (int y = r.top; y < r.top + r.height; ++y) {
      for (int x = r.left; x < r.left + r.width; ++x) {
        ASSERT_EQ(PixelColour(bmp, x, y), 0xFFFFFFu) << control->Name() << " at " << x << "," << y;
      }
    }
    ++checked;
  }
  // Fails if a control is added to or removed from picMain without this count being changed.
  EXPECT_EQ(checked, 14);
}

TEST(BackgroundPicture, IsArtworkAroundThePanes) {
  std::span<const unsigned char> bmp = ui::BackgroundBitmap();
  std::set<std::uint32_t> colours;
  int white = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint32_t c = PixelColour(bmp, x, y);
      colours.insert(c);
      if (c == 0xFFFFFFu) ++white;
    }
  }
  // Most of the 255 palette colours must actually appear, and white must cover less than half the
  // picture.
  EXPECT_GT(colours.size(), 200u);
  EXPECT_LT(white, kWidth * kHeight / 2);
  // Dark scenery at the corners, not a blank page.
  EXPECT_NE(PixelColour(bmp, 5, 5), 0xFFFFFFu);
  EXPECT_NE(PixelColour(bmp, kWidth - 5, kHeight - 5), 0xFFFFFFu);
}

TEST(WindowIcon, Is32By32With16ColoursAndLoadsInQt) {
  ui_testing::EnsureQtApplication();
  std::span<const unsigned char> ico = ui::WindowIconFile();
  // Room for the 6-byte icon header, one 16-byte directory entry and a 40-byte info header.
  ASSERT_GE(ico.size(), 6u + 16u + 40u);
  EXPECT_EQ(Read16(ico, 2), 1u);  // an icon
  EXPECT_EQ(Read16(ico, 4), 1u);  // one image
  EXPECT_EQ(ico[6], 32);
  EXPECT_EQ(ico[7], 32);
  EXPECT_EQ(ico[8], 16);           // colours
  EXPECT_EQ(Read16(ico, 12), 4u);  // bits per pixel
  // Offset 18 of the directory entry holds where the image starts; that image's own info header
  // repeats the 4 bits per pixel at its byte 14.
  std::size_t image = Read32(ico, 18);
  EXPECT_EQ(Read16(ico, image + 14), 4u);
  QImage loaded = QImage::fromData(ico.data(), static_cast<int>(ico.size()), "ICO");
  ASSERT_FALSE(loaded.isNull());
  EXPECT_EQ(loaded.size(), QSize(32, 32));
  EXPECT_FALSE(ui::WindowIcon().isNull());
}

}  // namespace
