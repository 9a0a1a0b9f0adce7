/*
 * Serialises palette images into the byte layout of an uncompressed Windows bitmap and of a
 * single-image icon. Both encoders share the little-endian writers, the 40-byte info header, the
 * palette writer and the row stride that pads each row to four bytes. Rows go out bottom row
 * first, so the IndexedImage's top-first pixels are read in reverse row order. EncodeBitmap8 puts
 * a file header before the image and two zero bytes after it. EncodeIcon4 puts an icon directory
 * before it and follows the 4-bit colour bitmap with a 1-bit mask.
 */
#include "artwork/image_files.h"

#include <stdexcept>

namespace artwork {
namespace {

// Writes the low 16 bits least significant byte first; Put32 is built on it, so both are
// little-endian.
void Put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMetre = 3780;  // 96 dots per inch

void PutInfoHeader(Bytes& out, int width, int height, int bits, std::uint32_t imageSize,
                   std::uint32_t coloursUsed) {
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);  // planes
  Put16(out, static_cast<std::uint32_t>(bits));
  Put32(out, 0);  // BI_RGB
  Put32(out, imageSize);
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, coloursUsed);
  Put32(out, 0);  // all colours important
}

// Each entry is stored blue, green, red, then a zero byte, because Rgb holds red at index 0.
void PutPalette(Bytes& out, const std::vector<Rgb>& palette) {
  for (const Rgb& c : palette) {
    out.push_back(c[2]);
    out.push_back(c[1]);
    out.push_back(c[0]);
    out.push_back(0);
  }
}

// Rounds each row up to whole 32-bit words: width 210 at 8 bits gives (1680 + 31) / 32 * 4 = 212
// bytes, and width 5 at 4 bits gives 4.
std::uint32_t Stride(int width, int bits) {
  return static_cast<std::uint32_t>((width * bits + 31) / 32 * 4);
}

}  // namespace

Bytes EncodeBitmap8(const IndexedImage& image) {
  if (image.palette.empty() || image.palette.size() > 256) {
    throw std::invalid_argument("an 8-bit bitmap needs 1 to 256 colours");
  }
  constexpr std::uint32_t kFileHeaderSize = 14;
  constexpr std::uint32_t kTail = 2;
  std::uint32_t stride = Stride(image.width, 8);
  std::uint32_t pixelBytes = stride * static_cast<std::uint32_t>(image.height);
  // Pixels start after the 14-byte file header, the 40-byte info header and four bytes per palette
  // entry: with 256 colours that is 1078.
  std::uint32_t offset =
      kFileHeaderSize + kInfoHeaderSize + 4 * static_cast<std::uint32_t>(image.palette.size());
  Bytes out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + pixelBytes + kTail);
  Put32(out, 0);  // reserved
  Put32(out, offset);
  PutInfoHeader(out, image.width, image.height, 8, pixelBytes + kTail,
                static_cast<std::uint32_t>(image.palette.size()));
  PutPalette(out, image.palette);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) out.push_back(image.At(x, y));
    for (std::uint32_t pad = static_cast<std::uint32_t>(image.width); pad < stride; ++pad) {
      out.push_back(0);
    }
  }
  out.insert(out.end(), kTail, 0);
  return out;
}

Bytes EncodeIcon4(const IndexedImage& image, const std::vector<bool>& transparent) {
  if (image.palette.size() > 16) throw std::invalid_argument("a 4-bit icon has 16 colours");
  std::vector<Rgb> palette = image.palette;
  // Padding to 16 entries keeps the palette block at 64 bytes, which resourceSize and the header's
  // colour count of 16 assume.
  palette.resize(16, Rgb{0, 0, 0});
  std::uint32_t colourStride = Stride(image.width, 4);
  std::uint32_t maskStride = Stride(image.width, 1);
  std::uint32_t height = static_cast<std::uint32_t>(image.height);
  std::uint32_t imageSize = (colourStride + maskStride) * height;
  std::uint32_t resourceSize = kInfoHeaderSize + 16 * 4 + imageSize;

  Bytes out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // icon
  Put16(out, 1);  // one image
  out.push_back(static_cast<std::uint8_t>(image.width));
  out.push_back(static_cast<std::uint8_t>(image.height));
  out.push_back(16);  // colours
  out.push_back(0);
  Put16(out, 1);  // planes
  Put16(out, 4);  // bits per pixel
  Put32(out, resourceSize);
  // The image data follows the 6-byte directory header and the single 16-byte directory entry.
  Put32(out, 6 + 16);  // offset of the image
  // The image's header counts the colour and mask bitmaps together: twice the height. A
  // see-through pixel has colour 0, which must be black, so that the mask alone decides.
  PutInfoHeader(out, image.width, image.height * 2, 4, imageSize, 16);
  PutPalette(out, palette);
  for (int y = image.height - 1; y >= 0; --y) {
    Bytes row(colourStride, 0);
    for (int x = 0; x < image.width; ++x) {
      std::size_t i = static_cast<std::size_t>(y * image.width + x);
      std::uint8_t index = transparent[i] ? 0 : image.At(x, y);
      // Two pixels share a byte with the even x in the high nibble: index 3 at x = 0 and index 5
      // at x = 1 give 0x35.
      row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 ? index : index << 4);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  for (int y = image.height - 1; y >= 0; --y) {
    Bytes row(maskStride, 0);
    for (int x = 0; x < image.width; ++x) {
      if (transparent[static_cast<std::size_t>(y * image.width + x)]) {
        // The mask packs eight pixels per byte with the leftmost in bit 7; a set bit marks a
        // see-through pixel.
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace artwork
