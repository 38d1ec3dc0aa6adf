#pragma once

#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
};
Rgba Hex(unsigned rgb, float a = 1);
Rgba Mix(Rgba x, Rgba y, float t);

struct Pt {
  double x, y;
};

// A picture in memory, drawn with signed-distance shapes and edge coverage for smooth
// borders. Coordinates are pixels from the top-left corner, y down.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, Rgba{0, 0, 0, 0}) {}
  int Width() const { return w_; }
  int Height() const { return h_; }

  // Covers every pixel where the distance function (pixels, negative inside) says so; the
  // colour may vary over the picture.
  void Fill(const std::function<double(double, double)>& sdf, const std::function<Rgba(double, double)>& color,
            double x0, double y0, double x1, double y1);
  void Fill(const std::function<double(double, double)>& sdf, Rgba c, double x0, double y0, double x1, double y1) {
    Fill(
        sdf, [c](double, double) { return c; }, x0, y0, x1, y1);
  }
  // Writes the picture as PNG; false with the reason in error.
  bool SavePng(const std::string& file, std::string& error) const;

 private:
  int w_, h_;
  std::vector<Rgba> px_;  // premultiplied; starts transparent
};

// Distance functions of the shapes the pictures are made of.
double Circle(double x, double y, double cx, double cy, double r);
double RoundBox(double x, double y, double cx, double cy, double hw, double hh, double r, double angleDeg = 0);
double Capsule(double x, double y, Pt a, Pt b, double r);
double Polygon(double x, double y, const std::vector<Pt>& pts);
double Ring(double x, double y, double cx, double cy, double r, double halfThickness);

}  // namespace artgen
