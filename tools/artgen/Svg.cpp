/*
 * Builds an SVG document as text, one element per shape. Each drawing call appends its element to
 * body_, so call order is paint order and later shapes cover earlier ones. Text wraps what has
 * gathered so far in the root element without changing it, and Save writes that result to disk.
 */
#include "Svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace artgen {

namespace {

// A number with at most three decimals and no trailing zeros.
std::string Num(double v) {
  char buf[32];
  // Tiny values become plain zero first, since -0.0002 would otherwise print as "-0.000" and end
  // up as "-0".
  std::snprintf(buf, sizeof buf, "%.3f", std::abs(v) < 0.0005 ? 0.0 : v);
  std::string s = buf;
  // The three fixed decimals guarantee a point that stops the trimming, so 100 goes "100.000",
  // "100.", "100" and keeps its own zeros.
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string Colour(Rgba c) {
  // Clamping keeps each channel to two hex digits, which buf has just room for; 0.5 becomes 128,
  // written 80.
  auto ch = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ch(c.r), ch(c.g), ch(c.b));
  return buf;
}

std::string Fill(Rgba c) {
  std::string s = " fill=\"" + Colour(c) + "\"";
  if (c.a < 1) s += " fill-opacity=\"" + Num(c.a) + "\"";
  return s;
}

std::string Stroke(Rgba c, double width) {
  std::string s = " fill=\"none\" stroke=\"" + Colour(c) + "\" stroke-width=\"" + Num(width) + "\"";
  if (c.a < 1) s += " stroke-opacity=\"" + Num(c.a) + "\"";
  return s;
}

}  // namespace

void Svg::Circle(double cx, double cy, double r, Rgba c) {
  body_ += "  <circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\"" + Fill(c) + "/>\n";
}

void Svg::Ring(double cx, double cy, double r, double halfThickness, Rgba c) {
  // A stroke is centred on its path, so twice halfThickness reaches that far to either side of r.
  body_ += "  <circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\"" +
           Stroke(c, 2 * halfThickness) + "/>\n";
}

void Svg::Box(double cx, double cy, double hw, double hh, double r, double angleDeg, Rgba c) {
  // With hw 10, hh 4 and r 6 the radius becomes 4; a larger rx would give elliptical corners.
  r = std::min({r, hw, hh});
  std::string turn = angleDeg != 0 ? " rotate(" + Num(angleDeg) + ")" : "";
  // The box is laid out around the origin, so it turns about its own centre before being moved to
  // cx, cy.
  body_ += "  <rect transform=\"translate(" + Num(cx) + " " + Num(cy) + ")" + turn + "\" x=\"" + Num(-hw) + "\" y=\"" +
           Num(-hh) + "\" width=\"" + Num(2 * hw) + "\" height=\"" + Num(2 * hh) + "\" rx=\"" + Num(r) + "\"" +
           Fill(c) + "/>\n";
}

void Svg::Line(Pt a, Pt b, double r, Rgba c) {
  body_ += "  <line x1=\"" + Num(a.x) + "\" y1=\"" + Num(a.y) + "\" x2=\"" + Num(b.x) + "\" y2=\"" + Num(b.y) + "\"" +
           Stroke(c, 2 * r) + " stroke-linecap=\"round\"/>\n";
}

void Svg::Polygon(const std::vector<Pt>& pts, Rgba c) {
  std::string points;
  for (const Pt& p : pts) points += (points.empty() ? "" : " ") + Num(p.x) + "," + Num(p.y);
  body_ += "  <polygon points=\"" + points + "\"" + Fill(c) + "/>\n";
}

std::string Svg::Text() const {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         std::to_string(w_) + "\" height=\"" + std::to_string(h_) + "\" viewBox=\"0 0 " + std::to_string(w_) + " " +
         std::to_string(h_) + "\">\n" + body_ + "</svg>\n";
}

bool Svg::Save(const std::string& file, std::string& error) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << Text();
  // Closing flushes the buffer, so the check below also catches late write errors besides a failed
  // open.
  out.close();
  if (!out) {
    error = file + ": cannot write the picture";
    return false;
  }
  return true;
}

}  // namespace artgen
