// Makes the game's pictures at build time: one badge per catalogue item (colour by tier,
// pictogram by what the item is), the question mark, the diamond offers, the money shower's
// coin and banknote, the moving bonus and the main background. Usage: zandorix_artgen OUTPUT_FOLDER;
// zandorix_artgen --icons ICON_FOLDER writes the desktop's icons (hicolor/SIZE/apps/zandorix.png
// and hicolor/scalable/apps/zandorix.svg).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Logo.h"
#include "Svg.h"
#include "economy/GlobalVariables.h"
#include "progression/DiamondLogic.h"

using namespace artgen;

namespace {

// Builds each picture in memory from simple shapes and writes it out as a file, stopping at the
// first one that cannot be saved. The drawing functions return a finished Canvas, and Save turns
// it into a PNG under the output folder. Most of them draw through a Pen, which maps small unit
// coordinates to pixels, so one set of shapes can be drawn at different sizes and places. Later
// shapes cover earlier ones, so the order of the calls is part of each picture. Catalogue badges
// take their colour, pips and pictogram from an item's position and name, so reordering or
// renaming items changes their pictures.
constexpr int kIcon = 160;

// Newbie, Special, Great, Pro, Master: the same five bands for crew, tools and the vault.
const unsigned kTierColors[5] = {0x3fa34d, 0x2f7fd8, 0x8e4fd6, 0xe0832f, 0xd23c4b};

// Draws in unit coordinates (-1..1, y up) around a centre; with an SVG beside the canvas,
// every shape goes into both.
struct Pen {
  // The pen holds a reference and draws straight into the caller's canvas, so the canvas must
  // outlive it. Two pens may share one canvas, as the shadow and the pictogram do.
  Canvas& c;
  // The centre in pixels and the number of pixels per unit. With centre (80, 74) and scale 44, the
  // point (0.5, 1) lands on pixel (102, 30). Shapes may go beyond one unit where the canvas has
  // room, as on the wide banknote.
  double cx, cy, s;
  // Optional and not owned. When it is null, the shapes go to the canvas alone.
  Svg* svg = nullptr;
  double X(double x) const { return cx + x * s; }
  // Pixel rows count downwards while the drawings count upwards, hence the minus sign.
  double Y(double y) const { return cy - y * s; }
  // The pattern the other shapes follow: convert to pixels, then hand Fill a function that is
  // negative inside the shape, a colour and the pixel rectangle the shape occupies. A rectangle
  // that is too small would cut the shape off.
  void Circle(double x, double y, double r, Rgba col) {
    double px = X(x), py = Y(y), pr = r * s;
    c.Fill([=](double u, double v) { return artgen::Circle(u, v, px, py, pr); }, col, px - pr, py - pr, px + pr,
           py + pr);
    if (svg) svg->Circle(px, py, pr, col);
  }
  // Here r is the middle of the band and t reaches out to each side of it, so the rectangle has to
  // extend to r + t.
  void Ring(double x, double y, double r, double t, Rgba col) {
    double px = X(x), py = Y(y), pr = r * s, pt = t * s;
    c.Fill([=](double u, double v) { return artgen::Ring(u, v, px, py, pr, pt); }, col, px - pr - pt, py - pr - pt,
           px + pr + pt, py + pr + pt);
    if (svg) svg->Ring(px, py, pr, pt, col);
  }
  // Takes half sizes, so hw 0.5 gives a box one unit wide. The angle changes sign because flipping
  // the y axis also flips the direction of a turn.
  void Box(double x, double y, double hw, double hh, double r, Rgba col, double angle = 0) {
    // Half the diagonal is the farthest a corner can get from the centre, so a rectangle of this
    // reach holds the box at any angle. Half sizes of 30 and 40 pixels give 50.
    double px = X(x), py = Y(y), w = hw * s, h = hh * s, pr = r * s, e = std::hypot(w, h);
    c.Fill([=](double u, double v) { return artgen::RoundBox(u, v, px, py, w, h, pr, -angle); }, col, px - e, py - e,
           px + e, py + e);
    if (svg) svg->Box(px, py, w, h, pr, -angle, col);
  }
  // A stroke with round ends, where r is half its thickness. The ends reach r past the two points,
  // so the rectangle grows by the same amount.
  void Line(double x0, double y0, double x1, double y1, double r, Rgba col) {
    Pt a{X(x0), Y(y0)}, b{X(x1), Y(y1)};
    double pr = r * s;
    c.Fill([=](double u, double v) { return artgen::Capsule(u, v, a, b, pr); }, col, std::min(a.x, b.x) - pr,
           std::min(a.y, b.y) - pr, std::max(a.x, b.x) + pr, std::max(a.y, b.y) + pr);
    if (svg) svg->Line(a, b, pr, col);
  }
  // Takes the points by value because the loop overwrites them with their pixel positions, leaving
  // the caller's list untouched. The extreme starting values are replaced by the first point, so
  // the list must not be empty if the rectangle is to mean anything.
  void Poly(std::vector<Pt> pts, Rgba col) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (auto& p : pts) {
      p = {X(p.x), Y(p.y)};
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    c.Fill([pts](double u, double v) { return artgen::Polygon(u, v, pts); }, col, x0, y0, x1, y1);
    if (svg) svg->Polygon(pts, col);
  }
};

// The two colours a pictogram is drawn in: light for the body, dark for details on top of it.
// Passing them in lets the same drawing code serve for the shadow and for the picture itself.
struct Ink {
  Rgba light, dark;
};

std::string Lower(std::string s) {
  // The cast to unsigned char matters because tolower has undefined behaviour for negative values,
  // which a plain char can hold for non-ASCII bytes.
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}
// True if at least one word occurs anywhere in the text, even inside a longer word: "ring" is also
// found in "string". The comparison is case-sensitive, so callers pass a lowered name and
// lower-case words.
bool Has(const std::string& s, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (s.find(w) != std::string::npos) return true;
  return false;
}

// ---- pictograms ---------------------------------------------------------------------------

void Person(Pen& p, const Ink& k, int role) {
  p.Box(0, -0.62, 0.7, 0.42, 0.36, k.light);  // shoulders
  p.Circle(0, 0.22, 0.36, k.light);           // head
  switch (role) {
    case 0:  // thief: eye mask
      // The mask is laid over the head first, then the eye holes are put back in the light ink, so
      // the three calls cannot change places.
      p.Box(0, 0.28, 0.42, 0.11, 0.08, k.dark);
      p.Circle(-0.15, 0.28, 0.055, k.light);
      p.Circle(0.15, 0.28, 0.055, k.light);
      break;
    case 1:  // burglar: beanie and a sack
      p.Box(0, 0.48, 0.38, 0.14, 0.12, k.dark);
      p.Circle(0.62, -0.3, 0.3, k.dark);
      p.Line(0.62, -0.02, 0.62, 0.08, 0.06, k.dark);
      break;
    case 2:  // pickpocket: a wallet in hand
      p.Box(0.45, -0.5, 0.28, 0.2, 0.06, k.dark);
      p.Circle(0.55, -0.5, 0.06, k.light);
      break;
    case 3:  // robber: bandana over the face
      p.Poly({{-0.38, 0.2}, {0.38, 0.2}, {0, -0.16}}, k.dark);
      break;
    case 4:  // spy: hat and dark glasses
      p.Line(-0.5, 0.5, 0.5, 0.5, 0.06, k.dark);
      p.Box(0, 0.64, 0.26, 0.14, 0.06, k.dark);
      p.Circle(-0.14, 0.24, 0.1, k.dark);
      p.Circle(0.14, 0.24, 0.1, k.dark);
      break;
    default:  // hacker: hood and a laptop
      p.Ring(0, 0.22, 0.4, 0.06, k.dark);
      p.Box(0, -0.62, 0.52, 0.3, 0.06, k.dark);
      p.Box(0, -0.6, 0.4, 0.2, 0.02, k.light);
      p.Line(-0.2, -0.6, 0.16, -0.6, 0.035, k.dark);
      break;
  }
}

// Picks a drawing by the first group of words that matches the lowered name, so the order of the
// branches decides names that fit several. A name with both "ring" and "box" takes the ring
// branch, which adds the box itself. Before adding a word, check that no earlier branch already
// catches it and that it does not steal names from later ones.
void Pictogram(Pen& p, const Ink& k, const std::string& catalogue, const std::string& name, int index) {
  const std::string n = Lower(name);
  const Rgba L = k.light, D = k.dark;
  // Property ignores the name and goes by position. Since a tier also spans six positions, the
  // items of one full tier show six different people.
  if (catalogue == "property") return Person(p, k, index % 6);
  if (Has(n, {"flashlight"})) {
    // The beam comes first so the torch lies over its narrow end. It keeps the ink's colour but
    // sets its own opacity, 0.45, to look like light rather than a solid part.
    p.Poly({{0.05, 0.2}, {0.85, 0.6}, {0.85, -0.6}, {0.05, -0.2}}, Rgba{L.r, L.g, L.b, 0.45f});
    p.Box(-0.35, 0, 0.5, 0.2, 0.1, L);
    p.Box(0.12, 0, 0.08, 0.26, 0.04, L);
  } else if (Has(n, {"picklock"})) {
    // A pick with a wavy tip beside the L of a tension wrench.
    p.Box(-0.55, -0.55, 0.14, 0.3, 0.08, L, 45);
    p.Line(-0.35, -0.35, 0.45, 0.45, 0.045, L);
    p.Line(0.45, 0.45, 0.58, 0.42, 0.045, L);
    p.Line(0.58, 0.42, 0.62, 0.6, 0.045, L);
    p.Line(0.62, 0.6, 0.78, 0.62, 0.045, L);
    p.Line(0.1, -0.75, 0.75, -0.1, 0.045, L);
    p.Line(0.75, -0.1, 0.62, 0.05, 0.045, L);
  } else if (Has(n, {"screwdriver"})) {
    p.Line(-0.6, -0.6, 0.0, 0.0, 0.16, L);
    p.Line(0.0, 0.0, 0.7, 0.7, 0.05, L);
  } else if (Has(n, {"knife", "sword"})) {
    p.Poly({{-0.15, -0.25}, {0.15, -0.25}, {0.1, 0.85}, {-0.15, 0.55}}, L);
    p.Box(0, -0.3, 0.34, 0.06, 0.03, L);
    p.Box(0, -0.62, 0.09, 0.28, 0.06, L);
  } else if (Has(n, {"tape"})) {
    // A wide roll seen from its side, the strip pulled off it and cut in teeth.
    p.Circle(-0.15, 0.15, 0.62, L);
    // The hole is painted in the dark ink rather than cut out, so it has to follow the light disc.
    // The thin dark ring then suggests the layers of the roll.
    p.Circle(-0.15, 0.15, 0.3, D);
    p.Ring(-0.15, 0.15, 0.46, 0.025, D);
    p.Poly({{0.25, -0.33}, {0.85, -0.62}, {0.8, -0.85}, {0.1, -0.45}}, L);
    for (int i = 0; i < 3; ++i)
      p.Poly({{0.85 - i * 0.02, -0.62 + i * 0.0}, {0.95, -0.66 - i * 0.08}, {0.82, -0.7 - i * 0.08}}, L);
  } else if (Has(n, {"rope"})) {
    // A coil of twisted rope with its loose end hanging from it, a knot at the end.
    for (double r : {0.62, 0.42}) {
      p.Ring(0, 0.12, r, 0.09, L);
      for (int i = 0; i < 18; ++i) {
        double a = i * 3.14159265358979 / 9;
        double x = std::cos(a) * r, y = 0.12 + std::sin(a) * r;
        p.Line(x - 0.05, y - 0.05, x + 0.05, y + 0.05, 0.018, D);
      }
    }
    p.Line(0.55, -0.15, 0.45, -0.55, 0.08, L);
    p.Line(0.45, -0.55, 0.62, -0.8, 0.08, L);
    p.Circle(0.62, -0.82, 0.13, L);
  } else if (Has(n, {"bag"})) {
    p.Ring(0, 0.35, 0.28, 0.07, L);
    p.Box(0, -0.2, 0.7, 0.5, 0.2, L);
    p.Circle(0, -0.2, 0.17, D);
  } else if (Has(n, {"glove"})) {
    p.Box(0, -0.3, 0.45, 0.45, 0.2, L);
    // Four fingers, evenly spaced at x = -0.33, -0.11, 0.11 and 0.33, starting inside the palm so
    // that no gap shows between them.
    for (int i = 0; i < 4; ++i) p.Line(-0.33 + i * 0.22, 0, -0.33 + i * 0.22, 0.62, 0.1, L);
    p.Line(-0.45, -0.2, -0.75, 0.2, 0.11, L);
  } else if (Has(n, {"glasses"})) {
    // Dark sunglasses: two wide lenses on a thin bridge, the arms going back.
    p.Box(-0.42, -0.05, 0.34, 0.24, 0.14, L);
    p.Box(0.42, -0.05, 0.34, 0.24, 0.14, L);
    p.Box(-0.42, -0.05, 0.26, 0.17, 0.1, D);
    p.Box(0.42, -0.05, 0.26, 0.17, 0.1, D);
    p.Line(-0.1, 0.12, 0.1, 0.12, 0.04, L);
    p.Line(-0.76, 0.12, -0.92, 0.3, 0.04, L);
    p.Line(0.76, 0.12, 0.92, 0.3, 0.04, L);
  } else if (Has(n, {"binocular"})) {
    // Two tall barrels joined in the middle, their wide lenses below.
    p.Box(-0.36, 0.2, 0.2, 0.42, 0.12, L);
    p.Box(0.36, 0.2, 0.2, 0.42, 0.12, L);
    p.Box(0, 0.3, 0.2, 0.1, 0.04, L);
    p.Circle(-0.36, -0.35, 0.3, L);
    p.Circle(0.36, -0.35, 0.3, L);
    p.Circle(-0.36, -0.35, 0.17, D);
    p.Circle(0.36, -0.35, 0.17, D);
  } else if (Has(n, {"radio", "phone", "laptop", "computer", "tv", "database", "flashdrive", "atm"})) {
    // Upright devices get a tall case with a screen, and the others a wide screen on a foot. A
    // name that has words of both kinds is drawn tall.
    bool tall = Has(n, {"phone", "radio", "flashdrive", "atm"});
    if (tall) {
      p.Box(0, -0.05, 0.4, 0.7, 0.12, L);
      p.Box(0, 0.1, 0.28, 0.38, 0.04, D);
      if (Has(n, {"radio"})) p.Line(0.3, 0.6, 0.5, 0.95, 0.05, L);
    } else {
      p.Box(0, 0.12, 0.78, 0.5, 0.08, L);
      p.Box(0, 0.12, 0.64, 0.38, 0.03, D);
      p.Box(0, -0.56, 0.3, 0.07, 0.03, L);
    }
    // Sits in the middle of the wide screen, whose centre is also at y = 0.12, and must come after
    // the screen to stay visible.
    if (Has(n, {"virus", "computer", "database"})) p.Circle(0, 0.12, 0.14, L);
  } else if (Has(n, {"mask", "helmet", "armor", "suit"})) {
    p.Box(0, 0.05, 0.6, 0.72, 0.5, L);
    p.Box(0, 0.15, 0.45, 0.15, 0.12, D);
    if (Has(n, {"mask"})) p.Box(0, -0.4, 0.18, 0.06, 0.05, D);
  } else if (Has(n, {"hammer", "axe"})) {
    p.Line(-0.55, -0.75, 0.35, 0.45, 0.08, L);
    // The handle is shared by both tools. The blade is chosen only if the name has "axe", so the
    // hammer's head is the fallback.
    if (Has(n, {"axe"}))
      p.Poly({{0.15, 0.3}, {0.55, 0.85}, {0.85, 0.35}, {0.45, 0.15}}, L);
    else
      p.Box(0.35, 0.45, 0.45, 0.2, 0.05, L, 37);
  } else if (Has(n, {"saw"})) {
    // "hand" separates the flat saw with a grip from the round blade, which is what any other saw
    // gets.
    if (Has(n, {"hand"})) {
      p.Poly({{-0.6, 0.3}, {0.8, 0.0}, {0.8, -0.3}, {-0.6, -0.3}}, L);
      p.Box(-0.72, 0, 0.18, 0.34, 0.12, L);
    } else {
      std::vector<Pt> star;
      for (int i = 0; i < 24; ++i) {
        // Points 15 degrees apart alternate between radius 0.78 and 0.62, so 24 points make 12
        // teeth. The count must stay even, or two points of the same radius would meet where the
        // outline closes.
        double a = i * 3.14159265358979 / 12, r = i % 2 ? 0.62 : 0.78;
        star.push_back({std::cos(a) * r, std::sin(a) * r});
      }
      p.Poly(star, L);
      p.Circle(0, 0, 0.18, D);
    }
    // Drawn last, and in a fixed red instead of the ink, so the beam crosses over the blade.
    if (Has(n, {"laser"})) p.Line(-0.9, -0.9, 0.9, 0.9, 0.04, Hex(0xff5a5a));
  } else if (Has(n, {"drill"})) {
    p.Box(-0.2, 0.15, 0.45, 0.24, 0.12, L);
    p.Box(-0.35, -0.35, 0.13, 0.35, 0.06, L);
    p.Poly({{0.25, 0.28}, {0.85, 0.15}, {0.25, 0.02}}, L);
    if (Has(n, {"laser"})) p.Line(0.85, 0.15, 1.0, 0.15, 0.05, Hex(0xff5a5a));
  } else if (Has(n, {"crowbar", "baton", "hook", "wirecutter"})) {
    // The words of this group are tested again one by one, with the crowbar as what remains. A new
    // word added to the outer list alone would therefore be drawn as a crowbar.
    if (Has(n, {"wirecutter"})) {
      p.Line(-0.6, -0.7, 0.35, 0.5, 0.09, L);
      p.Line(0.6, -0.7, -0.35, 0.5, 0.09, L);
    } else if (Has(n, {"hook"})) {
      p.Line(0, -0.8, 0, 0.6, 0.08, L);
      p.Ring(-0.3, 0.5, 0.3, 0.07, L);
      p.Ring(0.3, 0.5, 0.3, 0.07, L);
      // The dark block spans y = 0.7 to 1.1 and paints over the tops of the two rings, which reach
      // 0.87, so that they read as open hooks.
      p.Box(0, 0.9, 0.7, 0.2, 0.0, D);
    } else if (Has(n, {"baton"})) {
      // A straight club with its side grip.
      p.Line(-0.15, -0.8, -0.15, 0.8, 0.11, L);
      p.Line(-0.15, -0.3, 0.3, -0.3, 0.09, L);
      p.Line(0.3, -0.3, 0.3, -0.1, 0.09, L);
    } else {
      p.Line(-0.6, -0.7, 0.55, 0.6, 0.1, L);
      p.Line(0.55, 0.6, 0.25, 0.78, 0.1, L);
    }
  } else if (Has(n, {"dynamite"})) {
    // Three sticks at x = -0.3, 0 and 0.3. The dark band that follows has to come after them to
    // appear tied round the bundle.
    for (int i = -1; i <= 1; ++i) p.Box(i * 0.3, -0.15, 0.13, 0.55, 0.06, L);
    p.Box(0, -0.15, 0.5, 0.08, 0.02, D);
    p.Line(0, 0.4, 0.3, 0.75, 0.04, L);
  } else if (Has(n, {"bomb"})) {
    p.Circle(-0.1, -0.15, 0.58, L);
    p.Line(0.3, 0.3, 0.55, 0.62, 0.06, L);
    p.Circle(0.62, 0.72, 0.12, Hex(0xffe066));
  } else if (Has(n, {"emp", "virus", "satellite"})) {
    if (Has(n, {"virus"})) {
      // Eight spikes, one every 45 degrees, each ending in a small ball. They start at the centre
      // and the body drawn afterwards hides their inner ends.
      for (int i = 0; i < 8; ++i) {
        double a = i * 3.14159265358979 / 4;
        p.Line(0, 0, std::cos(a) * 0.8, std::sin(a) * 0.8, 0.06, L);
        p.Circle(std::cos(a) * 0.8, std::sin(a) * 0.8, 0.1, L);
      }
      p.Circle(0, 0, 0.45, L);
      p.Circle(0.12, 0.1, 0.1, D);
    } else if (Has(n, {"satellite"})) {
      p.Box(0, 0, 0.2, 0.2, 0.04, L, 45);
      p.Box(-0.55, -0.55, 0.3, 0.14, 0.02, L, 45);
      p.Box(0.55, 0.55, 0.3, 0.14, 0.02, L, 45);
    } else {
      p.Ring(0, 0, 0.72, 0.07, L);
      // A lightning bolt whose second three points mirror the first three through the centre, so
      // it sits balanced in the ring. Moving one point means moving its opposite as well.
      p.Poly({{0.1, 0.6}, {-0.35, -0.05}, {0.0, -0.05}, {-0.1, -0.6}, {0.35, 0.05}, {0.0, 0.05}}, L);
    }
  } else if (Has(n, {"handcuffs", "ring", "necklace", "cufflinks"})) {
    if (Has(n, {"handcuffs", "cufflinks"})) {
      p.Ring(-0.38, -0.1, 0.3, 0.08, L);
      p.Ring(0.38, -0.1, 0.3, 0.08, L);
      p.Line(-0.1, 0.15, 0.1, 0.15, 0.05, L);
    } else if (Has(n, {"necklace"})) {
      p.Ring(0, 0.2, 0.55, 0.05, L);
      p.Poly({{0, -0.2}, {0.2, -0.45}, {0, -0.75}, {-0.2, -0.45}}, L);
    } else {
      p.Ring(0, -0.2, 0.45, 0.1, L);
      p.Poly({{-0.22, 0.3}, {0.22, 0.3}, {0.34, 0.5}, {0, 0.78}, {-0.34, 0.5}}, L);
      // The box is laid over the lower part of the ring, which then seems to stand in it.
      if (Has(n, {"box"})) p.Box(0, -0.55, 0.7, 0.2, 0.05, L);
    }
  } else if (Has(n, {"box", "safe", "bars"})) {
    if (Has(n, {"bars"})) {
      p.Poly({{-0.75, -0.6}, {-0.55, -0.2}, {-0.05, -0.2}, {0.1, -0.6}}, L);
      p.Poly({{0.0, -0.6}, {0.2, -0.2}, {0.65, -0.2}, {0.8, -0.6}}, L);
      p.Poly({{-0.4, -0.1}, {-0.2, 0.3}, {0.3, 0.3}, {0.45, -0.1}}, L);
    } else {
      // The body and the dark lid line are common to the safe and the box. The safe adds a dial,
      // the box a small handle above its top edge.
      p.Box(0, -0.1, 0.72, 0.6, 0.1, L);
      p.Line(-0.72, 0.2, 0.72, 0.2, 0.035, D);
      if (Has(n, {"safe"})) {
        p.Ring(0, -0.2, 0.25, 0.06, D);
        p.Line(0, -0.2, 0.15, -0.05, 0.04, D);
      } else {
        p.Box(0, 0.6, 0.22, 0.06, 0.04, L);
      }
    }
  } else if (Has(n, {"car", "cycle", "limousine"})) {
    // Names with "cycle" reach this branch, but only these two spellings get two wheels and a
    // frame. Anything else here is drawn as a car.
    if (Has(n, {"bicycle", "motocycle"})) {
      p.Ring(-0.5, -0.3, 0.3, 0.07, L);
      p.Ring(0.5, -0.3, 0.3, 0.07, L);
      p.Poly({{-0.5, -0.3}, {-0.05, 0.3}, {0.5, -0.3}, {0.0, -0.3}}, L);
      p.Line(0.5, -0.3, 0.35, 0.4, 0.06, L);
    } else {
      // Half the length of the body. Only this changes for the limousine, as the cabin and the
      // wheels stay where they are.
      double len = Has(n, {"limousine"}) ? 0.92 : 0.8;
      p.Box(0, -0.15, len, 0.28, 0.14, L);
      p.Poly({{-0.45, 0.1}, {-0.25, 0.45}, {0.3, 0.45}, {0.5, 0.1}}, L);
      p.Circle(-0.5, -0.45, 0.2, D);
      p.Circle(0.5, -0.45, 0.2, D);
      if (Has(n, {"encashment", "cart"})) p.Circle(0, -0.1, 0.1, D);
    }
  } else if (Has(n, {"helicopter", "helipad"})) {
    p.Box(-0.05, -0.1, 0.45, 0.32, 0.3, L);
    p.Line(0.3, -0.05, 0.85, 0.1, 0.07, L);
    p.Line(-0.8, 0.45, 0.7, 0.45, 0.05, L);
    p.Line(-0.05, 0.2, -0.05, 0.45, 0.05, L);
    p.Line(-0.5, -0.6, 0.4, -0.6, 0.05, L);
  } else if (Has(n, {"plane", "airport"})) {
    p.Line(-0.8, -0.8, 0.75, 0.75, 0.12, L);
    p.Poly({{-0.2, 0.15}, {-0.85, 0.25}, {-0.85, 0.05}, {0.05, -0.15}}, L);
    p.Poly({{0.15, -0.2}, {0.25, -0.85}, {0.05, -0.85}, {-0.15, 0.05}}, L);
  } else if (Has(n, {"rocket", "space"})) {
    p.Box(0, 0.05, 0.24, 0.6, 0.22, L);
    p.Poly({{-0.24, -0.3}, {-0.5, -0.7}, {-0.24, -0.55}}, L);
    p.Poly({{0.24, -0.3}, {0.5, -0.7}, {0.24, -0.55}}, L);
    p.Circle(0, 0.2, 0.1, D);
    // The flame keeps its own orange whatever inks are passed in.
    p.Poly({{-0.12, -0.62}, {0.12, -0.62}, {0, -0.9}}, Hex(0xffb347));
  } else if (Has(n, {"yacht", "island"})) {
    if (Has(n, {"island"})) {
      p.Box(0, -0.6, 0.8, 0.16, 0.16, L);
      p.Line(0, -0.5, 0.15, 0.4, 0.06, L);
      p.Poly({{0.15, 0.4}, {-0.5, 0.2}, {0.15, 0.55}, {0.7, 0.2}}, L);
    } else {
      p.Poly({{-0.8, -0.25}, {0.8, -0.25}, {0.55, -0.6}, {-0.6, -0.6}}, L);
      p.Poly({{-0.05, -0.15}, {-0.05, 0.8}, {-0.6, -0.15}}, L);
      p.Poly({{0.05, -0.15}, {0.05, 0.6}, {0.45, -0.15}}, L);
    }
  } else if (Has(n, {"watch", "camera"})) {
    if (Has(n, {"camera"})) {
      // Body, dark lens, then a light spot in the lens. Each layer is smaller than the one before
      // and would vanish if drawn earlier.
      p.Box(0, -0.1, 0.75, 0.5, 0.12, L);
      p.Box(-0.35, 0.45, 0.18, 0.1, 0.04, L);
      p.Circle(0, -0.1, 0.3, D);
      p.Circle(0, -0.1, 0.16, L);
    } else {
      p.Box(0, 0, 0.22, 0.8, 0.08, L);
      p.Circle(0, 0, 0.45, L);
      p.Circle(0, 0, 0.34, D);
      p.Line(0, 0, 0, 0.24, 0.04, L);
      p.Line(0, 0, 0.18, 0, 0.04, L);
    }
  } else if (Has(n, {"icecream"})) {
    p.Poly({{-0.3, 0.05}, {0.3, 0.05}, {0, -0.8}}, L);
    p.Circle(0, 0.3, 0.34, L);
    if (Has(n, {"cart"})) p.Box(0, -0.6, 0.7, 0.1, 0.05, L);
  } else if (Has(n, {"vase", "cup", "champagne", "egg"})) {
    if (Has(n, {"egg"})) {
      p.Box(0, -0.05, 0.45, 0.65, 0.45, L);
      p.Line(-0.4, 0, 0.4, 0, 0.05, D);
    } else if (Has(n, {"cup"})) {
      p.Box(0, 0.3, 0.5, 0.35, 0.3, L);
      p.Ring(-0.55, 0.35, 0.18, 0.05, L);
      p.Ring(0.55, 0.35, 0.18, 0.05, L);
      p.Line(0, -0.1, 0, -0.5, 0.08, L);
      p.Box(0, -0.62, 0.35, 0.1, 0.05, L);
    } else if (Has(n, {"champagne"})) {
      p.Box(0, -0.25, 0.26, 0.55, 0.18, L);
      p.Box(0, 0.5, 0.09, 0.3, 0.04, L);
      p.Box(0, -0.2, 0.26, 0.12, 0.0, D);
    } else {
      p.Circle(0, -0.25, 0.45, L);
      p.Box(0, 0.4, 0.18, 0.35, 0.06, L);
      p.Box(0, 0.72, 0.3, 0.06, 0.04, L);
    }
  } else if (Has(n, {"chips", "coin", "wallet", "plate", "spoon"})) {
    if (Has(n, {"spoon"})) {
      p.Box(0.0, 0.4, 0.22, 0.32, 0.22, L);
      p.Line(0, 0.1, 0, -0.8, 0.07, L);
    } else if (Has(n, {"plate"})) {
      p.Circle(0, 0, 0.75, L);
      p.Ring(0, 0, 0.5, 0.04, D);
    } else if (Has(n, {"wallet"})) {
      p.Box(0, -0.1, 0.75, 0.5, 0.12, L);
      p.Box(0.45, -0.1, 0.3, 0.17, 0.08, D);
    } else {
      // Three flat chips stacked from the bottom up, at y = -0.55, -0.25 and 0.05, each shifted
      // 0.05 to the right so the pile looks uneven.
      for (int i = 0; i < 3; ++i) p.Box(-0.2 + i * 0.05, -0.55 + i * 0.3, 0.5, 0.12, 0.12, L);
      p.Circle(0.35, 0.45, 0.32, L);
      p.Ring(0.35, 0.45, 0.2, 0.04, D);
    }
  } else if (Has(n, {"picture", "exhibition", "statue", "museum"})) {
    if (Has(n, {"statue"})) {
      p.Circle(0, 0.55, 0.2, L);
      p.Poly({{-0.25, 0.3}, {0.25, 0.3}, {0.15, -0.45}, {-0.15, -0.45}}, L);
      p.Box(0, -0.62, 0.4, 0.14, 0.04, L);
    } else if (Has(n, {"museum"})) {
      p.Poly({{-0.85, 0.35}, {0, 0.8}, {0.85, 0.35}}, L);
      // Five columns from x = -0.66 to 0.66, between the gable above and the step below.
      for (int i = -2; i <= 2; ++i) p.Box(i * 0.33, -0.15, 0.08, 0.42, 0.02, L);
      p.Box(0, -0.65, 0.85, 0.08, 0.02, L);
    } else {
      p.Box(0, 0, 0.8, 0.62, 0.04, L);
      p.Box(0, 0, 0.66, 0.48, 0.02, D);
      p.Poly({{-0.6, -0.4}, {-0.2, 0.15}, {0.1, -0.15}, {0.3, 0.05}, {0.6, -0.4}}, L);
      p.Circle(0.35, 0.25, 0.1, L);
    }
  } else if (Has(n, {"horse", "racecourse"})) {
    p.Poly({{-0.6, -0.8}, {-0.5, 0.1}, {-0.1, 0.6}, {0.5, 0.7}, {0.7, 0.4}, {0.2, 0.3}, {0.3, -0.1}, {0.4, -0.8}}, L);
    p.Circle(0.3, 0.55, 0.05, D);
  } else if (Has(n, {"piano"})) {
    p.Box(0, 0, 0.8, 0.5, 0.08, L);
    // Seven dark lines divide the lower half into white keys.
    for (int i = -3; i <= 3; ++i) p.Line(i * 0.2, -0.45, i * 0.2, 0.0, 0.025, D);
    // Black keys sit midway between those lines, at x = -0.5, -0.3, 0.1, 0.3 and 0.5. Skipping i =
    // 0 leaves the gap that splits them into a pair and a group of three, as on a real keyboard.
    for (int i = -2; i <= 3; ++i)
      if (i != 0) p.Box(i * 0.2 - 0.1, 0.2, 0.05, 0.18, 0.01, D);
  } else if (Has(n, {"violin"})) {
    p.Circle(0, -0.4, 0.36, L);
    p.Circle(0, 0.05, 0.27, L);
    p.Line(0, 0.2, 0, 0.85, 0.07, L);
    p.Line(0, -0.7, 0, 0.7, 0.02, D);
  } else if (Has(n, {"casino"})) {
    p.Box(0, 0, 0.62, 0.62, 0.14, L, 15);
    p.Circle(-0.25, 0.25, 0.1, D);
    p.Circle(0.25, -0.25, 0.1, D);
    p.Circle(0, 0, 0.1, D);
  } else if (Has(n, {"stadium"})) {
    p.Ring(0, 0, 0.7, 0.12, L);
    p.Box(0, 0, 0.45, 0.3, 0.28, L);
  } else if (Has(n, {"laboratory"})) {
    p.Poly({{-0.15, 0.7}, {0.15, 0.7}, {0.15, 0.1}, {0.6, -0.7}, {-0.6, -0.7}, {-0.15, 0.1}}, L);
    p.Poly({{-0.4, -0.35}, {0.4, -0.35}, {0.55, -0.62}, {-0.55, -0.62}}, D);
  } else if (Has(n, {"castle", "residence", "villa"})) {
    if (Has(n, {"castle"})) {
      p.Box(0, -0.3, 0.7, 0.45, 0.02, L);
      // The step of 2 makes i take only -1 and 1, one tower on each side.
      for (int i = -1; i <= 1; i += 2) p.Box(i * 0.6, 0.05, 0.16, 0.8, 0.02, L);
      p.Poly({{-0.8, 0.8}, {-0.6, 1.0}, {-0.4, 0.8}}, L);
      p.Poly({{0.4, 0.8}, {0.6, 1.0}, {0.8, 0.8}}, L);
      p.Box(0, -0.5, 0.16, 0.25, 0.14, D);
    } else {
      p.Poly({{-0.85, 0.05}, {0, 0.7}, {0.85, 0.05}}, L);
      p.Box(0, -0.35, 0.65, 0.42, 0.02, L);
      p.Box(0, -0.5, 0.15, 0.27, 0.02, D);
      // The snow follows the slopes of the roof and shares its peak at y = 0.7, so the two
      // polygons have to be changed together.
      if (Has(n, {"snow"})) p.Poly({{-0.55, 0.25}, {0, 0.7}, {0.55, 0.25}, {0, 0.5}}, Hex(0xdff3ff));
    }
  } else if (Has(n, {"shop", "bank", "service"})) {
    p.Box(0, -0.25, 0.75, 0.5, 0.03, L);
    if (Has(n, {"bank"})) {
      p.Poly({{-0.85, 0.3}, {0, 0.75}, {0.85, 0.3}}, L);
      // The columns use the dark ink because they stand on a light wall; in the light one they
      // would not show.
      for (int i = -2; i <= 2; ++i) p.Box(i * 0.3, -0.25, 0.07, 0.4, 0.01, D);
    } else {
      p.Poly({{-0.85, 0.25}, {0.85, 0.25}, {0.7, 0.6}, {-0.7, 0.6}}, L);
      // The stripes lean inwards, with steps of 0.34 at the bottom and 0.3 at the top, to match
      // the awning, which narrows from 0.85 to 0.7.
      for (int i = -2; i <= 2; ++i) p.Line(i * 0.34, 0.25, i * 0.3, 0.6, 0.02, D);
      p.Box(-0.3, -0.4, 0.16, 0.35, 0.02, D);
      p.Box(0.3, -0.2, 0.22, 0.16, 0.02, D);
    }
  } else {
    // Whatever has no picture of its own shows a gem (the vault's loot) or a wrench (a tool).
    if (catalogue == "clicks") {
      p.Line(-0.55, -0.55, 0.3, 0.3, 0.12, L);
      p.Ring(0.45, 0.45, 0.3, 0.1, L);
      // A dark square turned by 45 degrees covers the outer side of the ring, which opens the jaw
      // of the wrench.
      p.Box(0.6, 0.6, 0.12, 0.12, 0.0, D, 45);
    } else {
      p.Poly({{-0.7, 0.3}, {-0.35, 0.65}, {0.35, 0.65}, {0.7, 0.3}, {0, -0.7}}, L);
      // A translucent dark triangle shades the gem below its widest line, leaving the top facet
      // brighter.
      p.Poly({{-0.7, 0.3}, {0.7, 0.3}, {0, -0.7}}, Rgba{D.r, D.g, D.b, 0.35f});
    }
  }
}

// ---- pictures ------------------------------------------------------------------------------

// The badge all icons share: a rounded square in the tier's colour with a light rim, a gloss,
// the pictogram and the tier's pips (1 to 5) at the foot.
Canvas Badge(Rgba base, int pips) {
  Canvas c(kIcon, kIcon);
  const double m = 8, r = 34;
  // Makes the badge's outline, shrunk by a number of pixels on each side. The corner radius
  // shrinks by the same amount, so the nested outlines keep an even distance round the corners:
  // inset 0 has half size 72 and radius 34, inset 6 has 66 and 28.
  auto box = [&](double inset) {
    return [=](double x, double y) {
      return RoundBox(x, y, kIcon / 2.0, kIcon / 2.0, kIcon / 2.0 - m - inset, kIcon / 2.0 - m - inset, r - inset);
    };
  };
  // The drop shadow is the full outline moved 4 pixels down, painted first so that only its lower
  // edge shows.
  c.Fill([&](double x,
             double y) { return RoundBox(x, y, kIcon / 2.0, kIcon / 2.0 + 4, kIcon / 2.0 - m, kIcon / 2.0 - m, r); },
         Rgba{0, 0, 0, 0.35f}, 0, 0, kIcon, kIcon);
  // The rim is not a ring of its own. The whole outline is filled in a light tint, and the body
  // with inset 6 then covers all but a 6 pixel border.
  c.Fill(box(0), Mix(base, Rgba{1, 1, 1, 1}, 0.45f), 0, 0, kIcon, kIcon);
  Rgba top = Mix(base, Rgba{1, 1, 1, 1}, 0.18f), bottom = Mix(base, Rgba{0, 0, 0, 1}, 0.3f);
  c.Fill(
      box(6), [=](double, double y) { return Mix(top, bottom, static_cast<float>(y / kIcon)); }, 0, 0, kIcon, kIcon);
  // Taking the larger of two distances keeps only what lies inside both shapes. A big circle
  // centred above the badge reaches down to y = 60, so the gloss covers the upper part and ends in
  // a curve.
  c.Fill([&](double x, double y) { return std::max(box(8)(x, y), Circle(x, y, kIcon / 2.0, -60, 120)); },
         Rgba{1, 1, 1, 0.12f}, 0, 0, kIcon, kIcon);
  for (int i = 0; i < pips; ++i) {
    // Centres the row whatever its length, 15 pixels apart. Five pips run from x = 50 to 110, and
    // two stand at 72.5 and 87.5.
    double x = kIcon / 2.0 + (i - (pips - 1) / 2.0) * 15;
    c.Fill([=](double u, double v) { return Circle(u, v, x, 137, 4.5); }, Rgba{1, 1, 1, 0.9f}, x - 6, 130, x + 6, 144);
  }
  return c;
}

bool Save(const Canvas& c, const std::filesystem::path& root, const std::string& resource) {
  // The extension is appended as text, so a dot within an item's name does no harm. The resource
  // may contain folders, which are created below.
  std::filesystem::path file = root / (resource + ".png");
  std::error_code ec;
  // The error code keeps this call from throwing, and it is not examined. Whether the picture
  // counts as saved depends on SavePng alone.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string error;
  if (!c.SavePng(file.string(), error)) {
    std::cerr << "zandorix_artgen: " << error << "\n";
    return false;
  }
  return true;
}

// Draws and saves one badge per name, in list order. It stops at the first failure and leaves the
// files already written in place. An empty list counts as success. Kind selects the pictograms and
// folder the destination, which is how two vault folders can share one kind.
bool CatalogueIcons(const std::filesystem::path& root, const std::string& folder, const std::string& kind,
                    const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    // Six items to a tier, with everything from item 24 on in the last one. Item 13 gives 13 / 6 =
    // 2, the third colour and three pips.
    int tier = static_cast<int>(std::min<size_t>(i / 6, 4));
    Rgba base = Hex(kTierColors[tier]);
    Canvas c = Badge(base, tier + 1);
    // The centre lies 6 pixels above the middle of the badge to leave room for the pips.
    Pen p{c, kIcon / 2.0, kIcon / 2.0 - 6, 44};
    // A soft shadow under the pictogram keeps it readable on every tier colour.
    Canvas shadowless = c;
    Pen shadow{c, kIcon / 2.0 + 2, kIcon / 2.0 - 3, 44};
    // Light parts become translucent black and the dark ink is fully transparent, so details
    // painted straight in the dark ink add nothing to the shadow.
    Ink shadowInk{Rgba{0, 0, 0, 0.25f}, Rgba{0, 0, 0, 0}};
    // The shadow pass has to come first, since both passes paint on the same canvas. Its pen is
    // offset by 2 pixels to the right and 3 down, and both passes get the same name and index so
    // that the shapes match.
    Pictogram(shadow, shadowInk, kind, names[i], static_cast<int>(i));
    Pictogram(p, Ink{Rgba{1, 1, 1, 1}, Mix(base, Rgba{0, 0, 0, 1}, 0.45f)}, kind, names[i], static_cast<int>(i));
    if (!Save(c, root, "OwnGraphics/" + folder + "/" + names[i])) return false;
  }
  return true;
}

Canvas QuestionMark() {
  Canvas c = Badge(Hex(0x6b7280), 0);
  Pen p{c, kIcon / 2.0, kIcon / 2.0 - 4, 44};
  Rgba w{1, 1, 1, 1};
  // The hook is built from 14 short strokes. The angle falls from 3.3 radians, just past the
  // left-hand side, over the top to -0.48 at the lower right; with y pointing up, falling angles
  // run clockwise. Round stroke ends hide the joints.
  for (int i = 0; i <= 14; ++i) {
    double a0 = 3.3 - i * 0.27, a1 = 3.3 - (i + 1) * 0.27;
    if (i == 14) break;
    p.Line(std::cos(a0) * 0.38, 0.35 + std::sin(a0) * 0.38, std::cos(a1) * 0.38, 0.35 + std::sin(a1) * 0.38, 0.12, w);
  }
  p.Line(0.0, -0.03, 0.0, -0.25, 0.12, w);
  p.Circle(0, -0.62, 0.14, w);
  return c;
}

// The offers: a clock whose filled share shows the hours paid at once, or two coins for the
// doubling.
Canvas Offer(int index) {
  Canvas c = Badge(Hex(0x17a2b8), 0);
  Pen p{c, kIcon / 2.0, kIcon / 2.0 - 2, 46};
  Rgba w{1, 1, 1, 1}, d = Hex(0x0b5563), gold = Hex(0xffd54a);
  const double hours[4] = {1, 6, 12, 24};
  if (index < 4) {
    p.Circle(0, 0, 0.78, w);
    // The part of a full day: 1 hour gives 1/24, 6 give a quarter and 24 the whole face.
    double share = hours[index] / 24;
    double px = p.X(0), py = p.Y(0), pr = 0.66 * p.s;
    // Fills a wedge, which the pen has no shape for. Angles left of twelve come out negative and
    // are lifted by a full turn, so they run from 0 to 2 pi. For 6 hours the limit is pi / 2,
    // three o'clock. Beyond it the distance is raised to at least 1, which counts as outside, and
    // the tiny margin keeps rounding from dropping the limit itself.
    c.Fill(
        [=](double x, double y) {
          double a = std::atan2(x - px, -(y - py));  // 0 at twelve o'clock, clockwise
          if (a < 0) a += 2 * 3.14159265358979;
          double inside = Circle(x, y, px, py, pr);
          return a <= share * 2 * 3.14159265358979 + 1e-9 ? inside : std::max(inside, 1.0);
        },
        gold, px - pr, py - pr, px + pr, py + pr);
    for (int i = 0; i < 12; ++i) {
      // Sine gives x and cosine gives y, so the marks start at twelve o'clock and go clockwise in
      // steps of 30 degrees.
      double a = i * 3.14159265358979 / 6;
      p.Line(std::sin(a) * 0.6, std::cos(a) * 0.6, std::sin(a) * 0.7, std::cos(a) * 0.7, 0.03, d);
    }
    p.Line(0, 0, 0, 0.5, 0.05, d);
    p.Line(0, 0, 0.32, 0, 0.05, d);
    p.Circle(0, 0, 0.07, d);
  } else {
    // The second coin lies lower to the right and overlaps the first, so each coin is finished
    // before the next begins.
    for (int k = 0; k < 2; ++k) {
      double x = k ? 0.25 : -0.25, y = k ? -0.2 : 0.2;
      p.Circle(x, y, 0.52, Hex(0xb8860b));
      p.Circle(x, y, 0.46, gold);
      p.Ring(x, y, 0.34, 0.04, Hex(0xb8860b));
    }
  }
  return c;
}

Canvas Coin() {
  Canvas c(64, 64);
  // A scale of 30 on a half width of 32 leaves a 2 pixel margin around the coin.
  Pen p{c, 32, 32, 30};
  p.Circle(0, 0, 1.0, Hex(0xb8860b));
  p.Circle(0, 0, 0.86, Hex(0xffd54a));
  p.Ring(0, 0, 0.62, 0.07, Hex(0xe0a800));
  p.Line(0, -0.42, 0, 0.42, 0.1, Hex(0xb8860b));
  p.Box(-0.18, 0.2, 0.2, 0.08, 0.08, Hex(0xb8860b));
  p.Box(0.18, -0.2, 0.2, 0.08, 0.08, Hex(0xb8860b));
  return c;
}

Canvas Banknote() {
  Canvas c(96, 52);
  // The scale follows the height, so the note is 1.9 units to each side and 1 up and down: 45.6 of
  // the 48 pixels available, and 24 of 26.
  Pen p{c, 48, 26, 24};
  p.Box(0, 0, 1.9, 1.0, 0.15, Hex(0x2e7d32));
  p.Box(0, 0, 1.72, 0.82, 0.1, Hex(0x66bb6a));
  p.Circle(0, 0, 0.5, Hex(0x2e7d32));
  p.Circle(0, 0, 0.38, Hex(0xa5d6a7));
  p.Circle(-1.3, 0, 0.14, Hex(0x2e7d32));
  p.Circle(1.3, 0, 0.14, Hex(0x2e7d32));
  return c;
}

// The moving bonus: a tied money bag with a dollar sign, in a warm glow, with a banknote
// sticking out of its neck, so it reads as money at a glance while it flies.
// The money bag with its dollar sign, drawn by the pen's centre and scale.
void MoneyBag(Pen& p) {
  // The banknote goes first so that the neck and the knot cover its lower part.
  p.Box(0.2, 0.62, 0.34, 0.16, 0.04, Hex(0x2e7d32), -25);
  p.Box(0.2, 0.62, 0.28, 0.11, 0.03, Hex(0x66bb6a), -25);
  p.Circle(0, -0.22, 0.68, Hex(0x8d5a2b));
  p.Circle(0, -0.2, 0.6, Hex(0xc98a45));
  p.Poly({{-0.3, 0.5}, {0.3, 0.5}, {0.16, 0.3}, {-0.16, 0.3}}, Hex(0xc98a45));
  p.Box(0, 0.3, 0.22, 0.06, 0.05, Hex(0x5d3a1a));
  p.Circle(-0.22, 0.02, 0.12, Rgba{1, 1, 1, 0.18f});
  p.Line(0, -0.62, 0, 0.16, 0.05, Hex(0xffd54a));
  // From here on, five straight strokes trace an angular S from the upper right to the lower left,
  // over the upright bar.
  p.Line(0.2, -0.04, -0.2, -0.04, 0.07, Hex(0xffd54a));
  p.Line(-0.2, -0.04, -0.2, -0.22, 0.07, Hex(0xffd54a));
  p.Line(-0.2, -0.22, 0.2, -0.22, 0.07, Hex(0xffd54a));
  p.Line(0.2, -0.22, 0.2, -0.42, 0.07, Hex(0xffd54a));
  p.Line(0.2, -0.42, -0.2, -0.42, 0.07, Hex(0xffd54a));
}

Canvas BonusBag() {
  Canvas c(240, 240);
  Pen p{c, 120, 120, 110};
  // Dividing the distance by 48 makes it change very slowly, so the edge of the circle spreads
  // into a wide soft halo instead of a sharp line. It is painted before the bag to stay behind it.
  c.Fill([](double x, double y) { return Circle(x, y, 120, 120, 70) / 48.0; }, Rgba{1, 0.84f, 0.3f, 0.35f}, 0, 0, 240,
         240);
  MoneyBag(p);
  return c;
}

// The window's and the desktop menu's icon: the money bag on the game's night-blue tile with
// a gold rim, drawn at SIZE pixels (designed at 256), and into the SVG when one is given.
Canvas AppIcon(int size = 256, Svg* svg = nullptr) {
  Canvas c(size, size);
  // Positions and scales are multiplied by this, so the picture keeps its proportions. At size 48
  // it is 0.1875, and the tile's centre moves from 128 to 24.
  const double u = size / 256.0;
  Pen tile{c, 128 * u, 128 * u, 128 * u, svg};
  // The gold tile is covered by a slightly smaller blue one, and the rim is what remains: 0.06 of
  // 128, or almost 8 pixels at size 256.
  tile.Box(0, 0, 0.96, 0.96, 0.26, Hex(0xffd54a));
  tile.Box(0, 0, 0.9, 0.9, 0.22, Hex(0x1f2740));
  // The bag hangs 8 design pixels below the tile's centre.
  Pen bag{c, 128 * u, 136 * u, 96 * u, svg};
  MoneyBag(bag);
  return c;
}

// The phone's home-screen icon that the launcher cuts to its own shape: the tile fills the
// whole square and the bag stays inside the middle circle of 80 % that every shape keeps.
Canvas MaskableIcon(int size) {
  Canvas c(size, size);
  const double s = size / 256.0;
  Pen tile{c, 128 * s, 128 * s, 128 * s};
  tile.Box(0, 0, 1.0, 1.0, 0.0, Hex(0x1f2740));
  // At design size the ring ends at 98 + 4 = 102 pixels from the centre, just inside the kept
  // circle's radius of 102.4. A larger ring would be cut by some launchers.
  c.Fill([=](double x, double y) { return Ring(x, y, 128 * s, 128 * s, 98 * s, 4 * s); }, Hex(0xffd54a), 0, 0, size,
         size);
  // At this scale the lowest point of the bag is about 67 design pixels from the centre, well
  // inside the ring.
  Pen bag{c, 128 * s, 134 * s, 68 * s};
  MoneyBag(bag);
  return c;
}

// The desktop's icon theme folders: the icon at each size a menu, a dock or a software
// centre asks for, and as an SVG for any other size.
constexpr int kDesktopIconSizes[] = {48, 64, 128, 256, 512};

bool DesktopIcons(const std::filesystem::path& root) {
  // Each size is drawn afresh rather than scaled down from a large picture. A failure ends the run
  // before the SVG is written.
  for (int size : kDesktopIconSizes) {
    std::string folder = std::to_string(size) + "x" + std::to_string(size);
    if (!Save(AppIcon(size), root, "hicolor/" + folder + "/apps/zandorix")) return false;
  }
  // The SVG is given the same 256 by 256 size as the canvas drawn with it, because both receive
  // the same pixel coordinates. That canvas is discarded here, as the PNG of this size was saved
  // in the loop.
  Svg svg(256, 256);
  AppIcon(256, &svg);
  std::filesystem::path file = root / "hicolor/scalable/apps/zandorix.svg";
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string error;
  if (!svg.Save(file.string(), error)) {
    std::cerr << "zandorix_artgen: " << error << "\n";
    return false;
  }
  return true;
}

// The main screen's backdrop: the steel wall of a strong room at night, riveted plates in
// staggered rows, the great round door of the vault behind the playfield, and a glow where
// the playfield sits.
Canvas Background() {
  const int w = 270, h = 480;
  Canvas c(w, h);
  Rgba top = Hex(0x1c2436), bottom = Hex(0x0b0e17);
  // A constant -1 counts as inside everywhere, so this gradient covers the entire canvas and gives
  // the later translucent layers an opaque ground.
  c.Fill([](double, double) { return -1.0; },
         [=](double, double y) { return Mix(top, bottom, static_cast<float>(y / h)); }, 0, 0, w, h);
  const double rowH = 40, plateW = 90;
  for (int row = 0; row * rowH < h; ++row) {
    const double y = row * rowH;
    // Odd rows move left by half a plate, 45 pixels, which staggers the upright seams like
    // brickwork.
    const double shift = row % 2 ? plateW / 2 : 0;
    // The seam under a row of plates, dark with a faint light edge below it.
    c.Fill([=](double, double v) { return std::abs(v - y) - 0.6; }, Rgba{0, 0, 0, 0.35f}, 0, y - 2, w, y + 2);
    c.Fill([=](double, double v) { return std::abs(v - y - 1.4) - 0.4; }, Rgba{1, 1, 1, 0.04f}, 0, y, w, y + 3);
    // Starting at -shift and running past the right edge leaves no bare strip at either side.
    // Parts of the outer plates lie off the canvas.
    for (double x = -shift; x < w + plateW; x += plateW) {
      c.Fill([=](double u, double v) { return std::abs(u - x) - 0.6; }, Rgba{0, 0, 0, 0.3f}, x - 2, y, x + 2, y + rowH);
      // Four rivets per plate, 7 pixels in from its edges. Each is a dark spot with a light one
      // slightly up and to the left of it, which makes it look raised.
      for (double rx : {x + 7, x + plateW - 7})
        for (double ry : {y + 7, y + rowH - 7}) {
          c.Fill([=](double u, double v) { return Circle(u, v, rx + 0.5, ry + 0.6, 1.7); }, Rgba{0, 0, 0, 0.3f}, rx - 3,
                 ry - 3, rx + 3, ry + 3);
          c.Fill([=](double u, double v) { return Circle(u, v, rx, ry, 1.5); }, Rgba{1, 1, 1, 0.1f}, rx - 3, ry - 3,
                 rx + 3, ry + 3);
        }
    }
  }
  // The vault's door: a heavy ring with its bolts, dim against the wall.
  const double cx = 135, cy = 230;
  // The translucent dark disc dims the plates behind the door, and the ring and bolts are laid
  // over it.
  c.Fill([=](double u, double v) { return Circle(u, v, cx, cy, 122); }, Rgba{0.02f, 0.03f, 0.05f, 0.45f}, cx - 124,
         cy - 124, cx + 124, cy + 124);
  c.Fill([=](double u, double v) { return Ring(u, v, cx, cy, 114, 7); }, Rgba{0.55f, 0.6f, 0.72f, 0.16f}, cx - 124,
         cy - 124, cx + 124, cy + 124);
  // Sixteen bolts, 22.5 degrees apart, centred on the ring's middle radius of 114. The two numbers
  // have to change together.
  for (int i = 0; i < 16; ++i) {
    const double a = i * 3.14159265358979 / 8, bx = cx + std::cos(a) * 114, by = cy + std::sin(a) * 114;
    c.Fill([=](double u, double v) { return Circle(u, v, bx, by, 3.2); }, Rgba{0.75f, 0.8f, 0.9f, 0.2f}, bx - 5, by - 5,
           bx + 5, by + 5);
  }
  // Centred on the door and stretched over 60 pixels, this blue haze is laid over everything drawn
  // so far.
  c.Fill([](double x, double y) { return Circle(x, y, 135, 230, 120) / 60.0; }, Rgba{0.35f, 0.45f, 0.9f, 0.1f}, 0, 0, w,
         h);
  return c;
}

// The playfield: the steel door of a safe, a ring of bolts round a dark recess in which the
// dial turns.
Canvas SafeDoor() {
  // The radii in this picture are plain pixels, chosen for this size. Changing n moves the centre
  // but does not scale the shapes.
  const double n = 450, m = n / 2;
  Canvas c(static_cast<int>(n), static_cast<int>(n));
  // The gradient runs along the diagonal: u + v is 0 at the top left and 900 at the bottom right,
  // so t goes from 0 to 1.
  c.Fill([=](double u, double v) { return Circle(u, v, m, m, 222); },
         [=](double u, double v) {
           // Brushed steel, lit from the top left.
           const float t = static_cast<float>(std::clamp((u + v) / (2 * n), 0.0, 1.0));
           return Mix(Hex(0x6b7590), Hex(0x262c3b), t);
         },
         0, 0, n, n);
  c.Fill([=](double u, double v) { return Ring(u, v, m, m, 214, 3); }, Rgba{1, 1, 1, 0.12f}, 0, 0, n, n);
  for (int i = 0; i < 12; ++i) {
    // The extra 0.26 radians, about 15 degrees, turns the circle by half a step, so no bolt sits
    // exactly at the top or at the side. At radius 196 the bolts fill the band between the recess
    // at 172 and the light line at 214.
    const double a = i * 3.14159265358979 / 6 + 0.26, bx = m + std::cos(a) * 196, by = m + std::sin(a) * 196;
    c.Fill([=](double u, double v) { return Circle(u, v, bx + 1.5, by + 2, 11); }, Rgba{0, 0, 0, 0.35f}, bx - 14,
           by - 14, bx + 14, by + 14);
    // Each bolt has its own small gradient, measured from its centre: 0.5 in the middle, lighter
    // towards the upper left and darker towards the lower right, in line with the light on the
    // door.
    c.Fill([=](double u, double v) { return Circle(u, v, bx, by, 10); },
           [=](double u, double v) {
             return Mix(Hex(0xc9d2e3), Hex(0x6c778f),
                        static_cast<float>(std::clamp((u - bx + v - by + 20) / 40, 0.0, 1.0)));
           },
           bx - 12, by - 12, bx + 12, by + 12);
  }
  // The recess covers the middle of the steel disc. Its edge then gets a dark line and, 4 pixels
  // further out, a faint light one, which makes it look sunken.
  c.Fill([=](double u, double v) { return Circle(u, v, m, m, 172); }, Hex(0x12161f), 0, 0, n, n);
  c.Fill([=](double u, double v) { return Ring(u, v, m, m, 172, 2.5); }, Rgba{0, 0, 0, 0.6f}, 0, 0, n, n);
  c.Fill([=](double u, double v) { return Ring(u, v, m, m, 176, 1.5); }, Rgba{1, 1, 1, 0.1f}, 0, 0, n, n);
  return c;
}

// The safe's dial, which turns as circles are drawn: a gold face with its scale of marks, a
// knurled rim and a raised hub.
Canvas Dial() {
  const double n = 320, m = n / 2;
  Canvas c(static_cast<int>(n), static_cast<int>(n));
  // The knurled rim: a toothed edge round the face.
  std::vector<Pt> rim;
  for (int i = 0; i < 120; ++i) {
    // Points 3 degrees apart alternate between radius 158 and 152, giving 60 teeth. The face drawn
    // next has radius 146, so the teeth stay visible around it.
    const double a = i * 3.14159265358979 / 60, r = i % 2 ? 152 : 158;
    rim.push_back({m + std::cos(a) * r, m + std::sin(a) * r});
  }
  c.Fill([rim](double u, double v) { return Polygon(u, v, rim); }, Hex(0x8a6a20), 0, 0, n, n);
  c.Fill([=](double u, double v) { return Circle(u, v, m, m, 146); },
         [=](double u, double v) {
           const float t = static_cast<float>(std::clamp((u + v) / (2 * n), 0.0, 1.0));
           return Mix(Hex(0xf3cf62), Hex(0xa67b1f), t);
         },
         0, 0, n, n);
  for (int i = 0; i < 100; ++i) {
    const double a = i * 3.14159265358979 / 50;
    // Each tenth mark is also a fifth one, so the test for major has to come first when the length
    // is chosen.
    const bool major = i % 10 == 0, middle = i % 5 == 0;
    // The marks share their outer end and differ only in how far they reach inwards: 36 pixels for
    // a tenth, 24 for a fifth and 16 for the others.
    const double r0 = major ? 104 : middle ? 116 : 124, r1 = 140;
    const Pt p0{m + std::cos(a) * r0, m + std::sin(a) * r0}, p1{m + std::cos(a) * r1, m + std::sin(a) * r1};
    const double t = major ? 3.2 : 1.6;
    c.Fill([=](double u, double v) { return Capsule(u, v, p0, p1, t); }, Rgba{0.23f, 0.16f, 0.04f, 0.85f},
           std::min(p0.x, p1.x) - 4, std::min(p0.y, p1.y) - 4, std::max(p0.x, p1.x) + 4, std::max(p0.y, p1.y) + 4);
  }
  // The mark the numbers are read against, and the hub.
  c.Fill(
      [=](double u, double v) {
        return Polygon(u, v, {{m - 9, 16}, {m + 9, 16}, {m, 34}});
      },
      Hex(0xd23c4b), m - 10, 14, m + 10, 36);
  // The hub is a dark disc with a smaller light one on top, leaving an 8 pixel edge.
  c.Fill([=](double u, double v) { return Circle(u, v, m, m, 62); }, Hex(0x9c741e), 0, 0, n, n);
  // The gradient is fitted to the hub alone. Its bounding square starts at 160 - 54 = 106, so u +
  // v runs from 212 to 428, a span of 216. Using the gradient of the whole dial would leave the
  // hub almost flat.
  c.Fill([=](double u, double v) { return Circle(u, v, m, m, 54); },
         [=](double u, double v) {
           const float t = static_cast<float>(std::clamp((u + v - 2 * (m - 54)) / 216, 0.0, 1.0));
           return Mix(Hex(0xffe08a), Hex(0xb8891f), t);
         },
         0, 0, n, n);
  return c;
}

// The guide's robber: a burglar in a striped jumper and a knitted cap with a black eye mask,
// a walkie-talkie in his raised hand. Drawn in unit coordinates, the bust filling the picture.
Canvas Robber() {
  Canvas c(380, 475);
  // The centre is below the middle to make room for the cap. The bottom edge lies at about y =
  // -1.06, so the jumper, centred at -1.08, is cut off there and the figure ends as a bust.
  Pen p{c, 190, 285, 180};
  Rgba skin = Hex(0xf0c39a), skinShade = Hex(0xd9a27a), ink = Hex(0x1b1f2e), mask = Hex(0x15171f);
  Rgba capRed = Hex(0xc8323c), capDark = Hex(0x8e1f28), white = Hex(0xf4f4f6), stripe = Hex(0x20242f);
  // Shoulders and the striped jumper.
  p.Box(0, -1.08, 0.98, 0.42, 0.36, ink);
  p.Box(0, -1.08, 0.93, 0.38, 0.32, white);
  // The stripes stay inside the jumper's rounded outline.
  const double jx = p.X(0), jy = p.Y(-1.08), jw = 0.93 * p.s, jh = 0.38 * p.s, jr = 0.32 * p.s;
  for (int i = 0; i < 4; ++i) {
    const double sy = p.Y(-0.82 - i * 0.17), sh = 0.045 * p.s;
    // A point is painted only if it is inside both the jumper and the stripe's band, because the
    // larger of the two distances decides. That trims the stripe's ends to the rounded shoulder.
    c.Fill([=](double x, double y) { return std::max(RoundBox(x, y, jx, jy, jw, jh, jr), std::abs(y - sy) - sh); },
           stripe, jx - jw, sy - sh - 1, jx + jw, sy + sh + 1);
  }
  // Neck and head.
  p.Box(0, -0.58, 0.2, 0.18, 0.08, skinShade);
  p.Circle(0, -0.05, 0.56, ink);
  p.Circle(0, -0.05, 0.52, skin);
  p.Circle(-0.54, -0.08, 0.12, skinShade);
  p.Circle(0.54, -0.08, 0.12, skinShade);
  // The eye mask with its eye holes and the knot's tails.
  p.Box(0, 0.02, 0.6, 0.15, 0.12, mask);
  p.Line(0.55, 0.04, 0.78, -0.1, 0.05, mask);
  p.Line(0.55, 0.02, 0.74, -0.2, 0.045, mask);
  p.Circle(-0.2, 0.02, 0.085, white);
  p.Circle(0.2, 0.02, 0.085, white);
  // The pupils sit 0.02 to the right of the eye centres, so he glances towards the hand with the
  // walkie-talkie.
  p.Circle(-0.18, 0.01, 0.04, ink);
  p.Circle(0.22, 0.01, 0.04, ink);
  // Nose, a sly grin and stubble.
  p.Circle(0, -0.16, 0.07, skinShade);
  p.Line(-0.2, -0.32, 0.16, -0.3, 0.03, ink);
  p.Line(0.16, -0.3, 0.22, -0.25, 0.03, ink);
  for (int i = 0; i < 9; ++i) {
    // The remainder makes the height cycle through -0.39, -0.42 and -0.45, so nine dots in even
    // steps look scattered.
    double x = -0.28 + i * 0.07, y = -0.42 - 0.03 * ((i % 3) - 1);
    p.Circle(x, y, 0.012, skinShade);
  }
  // The knitted cap with its rolled brim and pompom.
  p.Poly({{-0.55, 0.2}, {-0.45, 0.55}, {-0.2, 0.72}, {0.2, 0.72}, {0.45, 0.55}, {0.55, 0.2}}, capRed);
  // The brim follows the crown so that it hides its lower edge.
  p.Box(0, 0.22, 0.6, 0.1, 0.08, capDark);
  // The ribs are 0.14 apart at the brim and 0.12 at the top, drawing together as the cap narrows.
  for (int i = 0; i < 7; ++i) p.Line(-0.42 + i * 0.14, 0.32, -0.36 + i * 0.12, 0.62, 0.018, capDark);
  p.Circle(0, 0.8, 0.13, white);
  // The raised hand with the walkie-talkie and its aerial.
  p.Line(0.72, -0.85, 0.78, -0.35, 0.15, ink);
  p.Line(0.72, -0.85, 0.78, -0.35, 0.12, white);
  p.Line(0.62, -0.62, 0.86, -0.6, 0.03, stripe);
  p.Box(0.8, -0.2, 0.14, 0.24, 0.05, ink);
  p.Box(0.8, -0.14, 0.1, 0.09, 0.02, Hex(0x7fdcff));
  p.Circle(0.8, -0.33, 0.035, Hex(0x3fae5a));
  p.Line(0.88, 0.04, 0.9, 0.3, 0.025, ink);
  p.Circle(0.9, 0.31, 0.04, capRed);
  // The hand comes last so that it overlaps the left edge of the walkie-talkie and seems to hold
  // it.
  p.Circle(0.72, -0.36, 0.11, skin);
  return c;
}

// The guide's arrow: a fat gold arrow pointing down with a dark rim, turned in the scene to
// point elsewhere.
Canvas Arrow() {
  Canvas c(130, 150);
  Pen p{c, 65, 75, 60};
  // The outline is listed in order round the arrow, and the tip is the lowest point. At scale 60
  // it lies 67 pixels below the centre, within the 75 available.
  std::vector<Pt> shape = {{-0.38, 1.1}, {0.38, 1.1},   {0.38, 0.05}, {0.92, 0.05},
                           {0, -1.12},   {-0.92, 0.05}, {-0.38, 0.05}};
  p.Poly(shape, Hex(0x5a3d00));
  // A smaller copy of the outline, with its own corners so that a dark border remains on all
  // sides.
  std::vector<Pt> inner = {{-0.27, 1.0}, {0.27, 1.0},    {0.27, -0.06}, {0.66, -0.06},
                           {0, -0.92},   {-0.66, -0.06}, {-0.27, -0.06}};
  p.Poly(inner, Hex(0xffd54a));
  // A light strip down the left part of the shaft. Its left edge matches that of the gold shape,
  // so it does not touch the border.
  std::vector<Pt> shine = {{-0.27, 1.0}, {-0.08, 1.0}, {-0.08, -0.06}, {-0.27, -0.06}};
  p.Poly(shine, Hex(0xfff0b0));
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  // Returns 0 when everything was written, 1 when a picture could not be saved and 2 for wrong
  // arguments, so a build step can tell them apart.
  if (argc == 3 && std::string(argv[1]) == "--icons") return DesktopIcons(argv[2]) ? 0 : 1;
  if (argc != 2) {
    std::cerr << "usage: zandorix_artgen OUTPUT_FOLDER | --icons ICON_FOLDER\n";
    return 2;
  }
  std::filesystem::path root = argv[1];
  using GV = GlobalVariables;
  // The && chain runs from left to right and stops at the first failure, so later pictures are
  // then neither drawn nor saved. The paths are relative to the output folder.
  bool ok =
      CatalogueIcons(root, "ICONSproperty", "property", GV::PropertyNames) &&
      CatalogueIcons(root, "ICONSclicks", "clicks", GV::ClicksNames) &&
      CatalogueIcons(root, "ICONSvaultA", "vault", GV::VaultANames) &&
      CatalogueIcons(root, "ICONSvaultB", "vault", GV::VaultBNames) &&
      Save(QuestionMark(), root, "OwnGraphics/ICONS/QuestionMark") && Save(Coin(), root, "OwnGraphics/FX/Coin") &&
      Save(Banknote(), root, "OwnGraphics/FX/Banknote") && Save(Background(), root, "OwnGraphics/Backgrounds/Main") &&
      Save(SafeDoor(), root, "OwnGraphics/Playfield/SafeDoor") && Save(Dial(), root, "OwnGraphics/Playfield/Dial") &&
      Save(artgen::Logo(), root, "OwnGraphics/LOGO/LogoGame") &&
      Save(artgen::MusicIcon(), root, "OwnGraphics/ICONS/Music") &&
      Save(artgen::SoundIcon(), root, "OwnGraphics/ICONS/Sound") &&
      Save(BonusBag(), root, "OwnGraphics/Bonus/MoneyBag") && Save(AppIcon(), root, "OwnGraphics/ICONS/AppIcon") &&
      Save(AppIcon(192), root, "Site/icon-192") && Save(AppIcon(512), root, "Site/icon-512") &&
      Save(MaskableIcon(512), root, "Site/icon-maskable-512") && Save(Robber(), root, "OwnGraphics/Tutorial/Robber") &&
      Save(Arrow(), root, "OwnGraphics/Tutorial/Arrow");
  // Skipped if anything above failed, and ended by the first offer that cannot be saved. An
  // offer's position selects its picture while its name becomes the file name, so the first four
  // names have to stay in the order of the hours in Offer.
  for (size_t i = 0; ok && i < DiamondLogic::DiamondOfferNames.size(); ++i)
    ok = Save(Offer(static_cast<int>(i)), root, "OwnGraphics/ICONSDiamondOffer/" + DiamondLogic::DiamondOfferNames[i]);
  return ok ? 0 : 1;
}
