// Encoders for the two files the program carries: an 8-bit Windows bitmap and a 4-bit icon.
#pragma once

#include <cstdint>
#include <vector>

#include "artwork/quantise.h"

namespace artwork {

using Bytes = std::vector<std::uint8_t>;

// An uncompressed bottom-up 8-bit bitmap with the palette as given. Like the writers of the
// paint programs of its day, it rounds the pixel data up by two zero bytes at the end, counted
// in the image size and the file size.
Bytes EncodeBitmap8(const IndexedImage& image);

// A one-image icon: 4 bits per pixel (at most 16 palette entries) and an AND mask in which a
// true entry of `transparent` marks a see-through pixel.
Bytes EncodeIcon4(const IndexedImage& image, const std::vector<bool>& transparent);

}  // namespace artwork
