#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace artgen {

// The same shapes a Canvas is drawn with, written as an SVG picture instead of pixels, so a
// picture drawn through both stays one drawing at any size. Coordinates are pixels from the
// top-left corner, y down, as on the canvas.
class Svg {
 public:
  Svg(int w, int h) : w_(w), h_(h) {}
  void Circle(double cx, double cy, double r, Rgba c);
  void Ring(double cx, double cy, double r, double halfThickness, Rgba c);
  // A rounded box turned as RoundBox turns it (angleDeg as RoundBox takes it).
  void Box(double cx, double cy, double hw, double hh, double r, double angleDeg, Rgba c);
  void Line(Pt a, Pt b, double r, Rgba c);
  void Polygon(const std::vector<Pt>& pts, Rgba c);
  std::string Text() const;
  // Writes the picture; false with the reason in error.
  bool Save(const std::string& file, std::string& error) const;

 private:
  int w_, h_;
  std::string body_;
};

}  // namespace artgen
