/*
 * Builds three pictures by painting shapes back to front on a fresh transparent canvas, so the
 * order of the calls decides what stays visible. Disc and Stroke pair a distance function with its
 * bounding box for Canvas::Fill. Word scales the unit-box strokes from Letter to pixels and draws
 * them through Polyline, which chains strokes.
 */
#include "Logo.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace artgen {

namespace {

constexpr double kPi = std::numbers::pi;

void Disc(Canvas& c, double x, double y, double r, Rgba col) {
  c.Fill([=](double u, double v) { return Circle(u, v, x, y, r); }, col, x - r, y - r, x + r, y + r);
}
void Stroke(Canvas& c, Pt a, Pt b, double r, Rgba col) {
  c.Fill([=](double u, double v) { return Capsule(u, v, a, b, r); }, col, std::min(a.x, b.x) - r,
         std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r);
}
// Segments are blended one by one and their round ends fill the corners; a translucent colour
// would show twice where they overlap.
void Polyline(Canvas& c, const std::vector<Pt>& pts, double r, Rgba col) {
  for (size_t i = 1; i < pts.size(); ++i) Stroke(c, pts[i - 1], pts[i], r, col);
}
// Points along an elliptic arc; angles in degrees, counter-clockwise, y up in letter space.
void Arc(std::vector<Pt>& pts, double cx, double cy, double rx, double ry, double from, double to) {
  // Both ends are included, giving 19 points: steps of 10 degrees for a half turn, 20 for a full
  // one.
  const int n = 18;
  for (int i = 0; i <= n; ++i) {
    double a = (from + (to - from) * i / n) * kPi / 180;
    pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
}

// Letters of the name as strokes in a box 1 wide and 1.4 high, y up.
std::vector<std::vector<Pt>> Letter(char ch) {
  std::vector<Pt> a;
  switch (ch) {
    case 'Z':
      return {{{0, 1.4}, {1, 1.4}, {0, 0}, {1, 0}}};
    case 'A':
      return {{{0, 0}, {0.5, 1.4}, {1, 0}}, {{0.22, 0.5}, {0.78, 0.5}}};
    case 'N':
      return {{{0, 0}, {0, 1.4}, {1, 0}, {1, 1.4}}};
    case 'D':
      a = {{0, 0}, {0, 1.4}, {0.3, 1.4}};
      // Runs clockwise from (0.3, 1.4) through (1, 0.7) to (0.3, 0); the line back to the origin
      // then closes the letter.
      Arc(a, 0.3, 0.7, 0.7, 0.7, 90, -90);
      a.push_back({0, 0});
      return {a};
    case 'O':
      Arc(a, 0.5, 0.7, 0.5, 0.7, 0, 360);
      return {a};
    case 'R':
      a = {{0, 0}, {0, 1.4}, {0.55, 1.4}};
      Arc(a, 0.55, 1.05, 0.4, 0.35, 90, -90);
      a.push_back({0, 0.7});
      return {a, {{0.45, 0.7}, {1, 0}}};
    case 'I':
      return {{{0.5, 0}, {0.5, 1.4}}, {{0.2, 1.4}, {0.8, 1.4}}, {{0.2, 0}, {0.8, 0}}};
    case 'X':
      return {{{0, 0}, {1, 1.4}}, {{0, 1.4}, {1, 0}}};
    default:
      // No strokes, but Word still moves on by a full letter, so an unknown character leaves a
      // blank.
      return {};
  }
}

void Word(Canvas& c, const char* text, double cx, double baseline, double height, double weight, Rgba col) {
  double s = height / 1.4, gap = 0.38;
  int n = 0;
  for (const char* p = text; *p; ++p) ++n;
  // Eight letters at height 60 give s = 42.86 and a width of about 457, so centred on 256 they
  // start near x = 27.6.
  double width = n * s + (n - 1) * gap * s;
  double x = cx - width / 2;
  for (const char* p = text; *p; ++p, x += s * (1 + gap))
    for (auto& line : Letter(*p)) {
      std::vector<Pt> pts;
      for (auto& q : line) pts.push_back({x + q.x * s, baseline - q.y * s});
      Polyline(c, pts, weight, col);
    }
}

}  // namespace

Canvas Logo() {
  Canvas c(512, 512);
  const double cx = 256, cy = 200;
  Rgba steel = Hex(0x5b6682), dark = Hex(0x262d44), gold = Hex(0xffd54a), deep = Hex(0xb8860b);
  // The door: a steel rim with bolts, a darker face, the wheel and the dial.
  Disc(c, cx, cy, 170, Hex(0x0c0f1a, 0.6f));
  // Each smaller disc leaves a ring of the one below: steel shows from 140 to 165, and the bolts,
  // spanning 147 to 159, sit inside it.
  Disc(c, cx, cy, 165, steel);
  Disc(c, cx, cy, 140, dark);
  for (int i = 0; i < 12; ++i) {
    double a = i * kPi / 6;
    Disc(c, cx + 153 * std::cos(a), cy + 153 * std::sin(a), 6, Hex(0xc9d1e6));
  }
  for (int i = 0; i < 3; ++i) {
    double a = kPi / 6 + i * kPi / 3;
    Pt p0{cx + 112 * std::cos(a), cy + 112 * std::sin(a)}, p1{cx - 112 * std::cos(a), cy - 112 * std::sin(a)};
    Stroke(c, p0, p1, 11, Hex(0xc9d1e6));
    Disc(c, p0.x, p0.y, 16, Hex(0xc9d1e6));
    Disc(c, p1.x, p1.y, 16, Hex(0xc9d1e6));
  }
  Disc(c, cx, cy, 70, deep);
  Disc(c, cx, cy, 62, gold);
  for (int i = 0; i < 24; ++i) {
    // Even ticks start further in and are longer, 14 pixels against 8.
    double a = i * kPi / 12, r0 = i % 2 ? 48 : 42;
    Stroke(c, {cx + r0 * std::cos(a), cy + r0 * std::sin(a)}, {cx + 56 * std::cos(a), cy + 56 * std::sin(a)}, 2, deep);
  }
  Disc(c, cx, cy, 26, deep);
  Disc(c, cx, cy, 20, Hex(0xffe58a));
  Stroke(c, {cx + 6, cy + 6}, {cx + 40, cy + 40}, 5, Hex(0xd23c4b));
  // A robber's mask across the door, with two eye holes.
  c.Fill([=](double u, double v) { return RoundBox(u, v, cx, cy - 100, 118, 20, 18); }, Hex(0x111111, 0.92f), cx - 140,
         cy - 130, cx + 140, cy - 70);
  // Painted white rather than cut out, as Fill never lowers the alpha of a pixel.
  Disc(c, cx - 44, cy - 100, 11, Hex(0xffffff, 0.95f));
  Disc(c, cx + 44, cy - 100, 11, Hex(0xffffff, 0.95f));
  // The name in gold with a dark outline.
  Word(c, "ZANDORIX", cx, 476, 60, 11, Hex(0x0c0f1a));
  // Thinner by 4 and raised by 3, so the dark edge is 1 pixel above the letters and 7 below.
  Word(c, "ZANDORIX", cx, 473, 60, 7, gold);
  return c;
}

Canvas MusicIcon() {
  Canvas c(96, 96);
  Rgba w = Hex(0xffffff);
  c.Fill([](double u, double v) { return RoundBox(u, v, 34, 70, 14, 10, 10, -20); }, w, 10, 50, 60, 90);
  // The second head and the foot of its stem repeat the first, moved by (36, -8).
  c.Fill([](double u, double v) { return RoundBox(u, v, 70, 62, 14, 10, 10, -20); }, w, 46, 42, 96, 82);
  Stroke(c, {45, 68}, {45, 16}, 4, w);
  Stroke(c, {81, 60}, {81, 10}, 4, w);
  c.Fill([](double u, double v) { return Polygon(u, v, {{41, 12}, {85, 4}, {85, 18}, {41, 26}}); }, w, 40, 2, 86, 28);
  return c;
}

Canvas SoundIcon() {
  Canvas c(96, 96);
  Rgba w = Hex(0xffffff);
  c.Fill([](double u, double v) { return RoundBox(u, v, 20, 48, 10, 14, 3); }, w, 8, 32, 32, 64);
  c.Fill([](double u, double v) { return Polygon(u, v, {{26, 36}, {50, 14}, {50, 82}, {26, 60}}); }, w, 24, 12, 52, 84);
  // Two sound waves: arcs to the right of the speaker.
  for (double r : {16.0, 30.0}) {
    c.Fill(
        [r](double u, double v) {
          double d = Ring(u, v, 52, 48, r, 3.5);
          double a = std::atan2(v - 48, u - 52);
          // Beyond about 49 degrees either way the distance is raised to at least 1, which Fill
          // turns into no cover, cutting the ring to an arc.
          return std::abs(a) < 0.85 ? d : std::max(d, 1.0);
        },
        w, 52, 48 - r - 4, 52 + r + 4, 48 + r + 4);
  }
  return c;
}

}  // namespace artgen
