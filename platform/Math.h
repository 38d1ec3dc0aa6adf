#pragma once

#include <cmath>

namespace platform {

struct Vec3 {
  double x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
};

// Red, green, blue and alpha as single-precision values from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// Rounds to the nearest whole number, ties to the even number (the game's rule for every
// conversion of a double or float to an integer).
inline double RoundHalfEven(double v) { return std::nearbyint(v); }

}  // namespace platform
