/*
 * Rasterises shapes given as signed distances into a float picture and saves it as PNG. Fill
 * samples the distance at pixel centres, turns it into edge coverage and blends over what is
 * there, so later calls lie on top. The shape functions are plain maths in pixels, negative
 * inside, fit to be wrapped for Fill.
 */
#include "Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>

namespace artgen {

Rgba Hex(unsigned rgb, float a) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

Rgba Mix(Rgba x, Rgba y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

void Canvas::Fill(const std::function<double(double, double)>& sdf, const std::function<Rgba(double, double)>& color,
                  double x0, double y0, double x1, double y1) {
  // Two spare pixels keep the soft edge whole; the limits keep the px_ index valid for shapes that
  // overhang the picture.
  int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 2), iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 2);
  int ix1 = std::min(w_, static_cast<int>(std::ceil(x1)) + 2), iy1 = std::min(h_, static_cast<int>(std::ceil(y1)) + 2);
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      double px = x + 0.5, py = y + 0.5;
      // The edge is one pixel wide: 0.2 outside gives cover 0.3, 0.5 or deeper inside gives 1.
      double cover = std::clamp(0.5 - sdf(px, py), 0.0, 1.0);
      if (cover <= 0) continue;
      Rgba c = color(px, py);
      float a = static_cast<float>(c.a * cover);
      Rgba& d = px_[static_cast<size_t>(y) * w_ + x];
      // c is straight and gets multiplied by a here, while d is premultiplied already and is only
      // dimmed.
      d.r = c.r * a + d.r * (1 - a);
      d.g = c.g * a + d.g * (1 - a);
      d.b = c.b * a + d.b * (1 - a);
      d.a = a + d.a * (1 - a);
    }
}

bool Canvas::SavePng(const std::string& file, std::string& error) const {
  std::vector<unsigned char> out(static_cast<size_t>(w_) * h_ * 4);
  for (size_t i = 0; i < px_.size(); ++i) {
    const Rgba& p = px_[i];
    float a = p.a;
    auto ch = [](float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    // PNG takes straight colour, so half-covered white stored as 0.5 goes back to 1; untouched
    // pixels skip a division by zero.
    out[i * 4 + 0] = ch(a > 0 ? p.r / a : 0);
    out[i * 4 + 1] = ch(a > 0 ? p.g / a : 0);
    out[i * 4 + 2] = ch(a > 0 ? p.b / a : 0);
    out[i * 4 + 3] = ch(a);
  }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w_);
  img.height = static_cast<png_uint_32>(h_);
  img.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&img, file.c_str(), 0, out.data(), 0, nullptr)) {
    error = file + ": cannot write the picture (" + img.message + ")";
    return false;
  }
  return true;
}

double Circle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) - r; }

double RoundBox(double x, double y, double cx, double cy, double hw, double hh, double r, double angleDeg) {
  double dx = x - cx, dy = y - cy;
  if (angleDeg != 0) {
    double a = angleDeg * 3.14159265358979 / 180, c = std::cos(a), s = std::sin(a);
    // Turns the point back into the box's own axes; with y down, a positive angle tilts the box
    // clockwise.
    double rx = dx * c + dy * s, ry = -dx * s + dy * c;
    dx = rx;
    dy = ry;
  }
  r = std::min({r, hw, hh});
  double qx = std::abs(dx) - hw + r, qy = std::abs(dy) - hh + r;
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

double Capsule(double x, double y, Pt a, Pt b, double r) {
  double px = x - a.x, py = y - a.y, bx = b.x - a.x, by = b.y - a.y;
  double l = bx * bx + by * by;
  // Nearest place on the segment, 0 at a and 1 at b; equal ends make a circle.
  double h = l > 0 ? std::clamp((px * bx + py * by) / l, 0.0, 1.0) : 0.0;
  return std::hypot(px - bx * h, py - by * h) - r;
}

double Polygon(double x, double y, const std::vector<Pt>& v) {
  double d = 1e18;
  bool inside = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    double ex = v[j].x - v[i].x, ey = v[j].y - v[i].y, wx = x - v[i].x, wy = y - v[i].y;
    double l = ex * ex + ey * ey;
    double h = l > 0 ? std::clamp((wx * ex + wy * ey) / l, 0.0, 1.0) : 0.0;
    d = std::min(d, std::hypot(wx - ex * h, wy - ey * h));
    // Even-odd test with a ray to the right. Comparing both ends with > counts a shared corner
    // once and skips level edges, so the division never meets zero.
    if (((v[i].y > y) != (v[j].y > y)) && (x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x))
      inside = !inside;
  }
  return inside ? -d : d;
}

double Ring(double x, double y, double cx, double cy, double r, double halfThickness) {
  return std::abs(std::hypot(x - cx, y - cy) - r) - halfThickness;
}

}  // namespace artgen
