// A floating-point RGB canvas with the few anti-aliased drawing operations the artwork needs.
// Owns its pixels; the writers quantise it into the files that the program embeds.
#pragma once

#include <functional>
#include <vector>

namespace artwork {

struct Colour {
  float r = 0;
  float g = 0;
  float b = 0;
};

Colour Mix(Colour a, Colour b, float t);
Colour Scale(Colour c, float k);
// A colour from 0xRRGGBB.
Colour Hex(unsigned rgb);

struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
};

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Colour At(int x, int y) const { return pixels_[Index(x, y)]; }
  float Alpha(int x, int y) const { return alpha_[Index(x, y)]; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Covers the pixel with colour at the given opacity (0..1).
  void Blend(int x, int y, Colour colour, float opacity);
  // Sets every pixel of the box, opaque.
  void Fill(const Box& box, Colour colour);
  // Paints each pixel of the box with the colour the function gives for it.
  void Shade(const Box& box, const std::function<Colour(int x, int y)>& colourAt);
  // Fills a shape given by an inside test, sampled 4 x 4 per pixel within the box.
  void FillShape(const Box& box, const std::function<bool(float x, float y)>& inside,
                 const std::function<Colour(int x, int y)>& colourAt);

 private:
  int Index(int x, int y) const { return y * width_ + x; }
  int width_;
  int height_;
  std::vector<Colour> pixels_;
  std::vector<float> alpha_;
};

// A repeatable noise value in 0..1 for a pixel and a seed.
float Noise(int x, int y, unsigned seed);

}  // namespace artwork
