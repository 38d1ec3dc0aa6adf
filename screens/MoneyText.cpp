#include "screens/MoneyText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "economy/GlobalVariables.h"
#include "platform/Charconv.h"
#include "platform/Services.h"

namespace {

// Writes v with at most `digits` significant digits, correctly rounded, in the general form,
// into out (at least 40 bytes); returns the length.
size_t WriteGeneral(char* out, double v, int digits) {
  if (std::isnan(v)) return static_cast<size_t>(std::snprintf(out, 40, "NaN"));
  if (std::isinf(v)) return static_cast<size_t>(std::snprintf(out, 40, v < 0 ? "-Infinity" : "Infinity"));
  if (v == 0) {
    out[0] = '0';
    return 1;
  }
  char buf[64];
  // The shortest text that reads back is the correctly rounded one whenever it has no more
  // digits than asked for (the value lies far closer to it than to any rounding border).
  auto r = platform::ToChars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  char* e = std::find(buf, r.ptr, 'e');
  int sig = 0;
  for (const char* q = buf; q < e; ++q) sig += *q >= '0' && *q <= '9';
  if (sig > digits) {
    r = platform::ToChars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
    e = std::find(buf, r.ptr, 'e');
  }
  *r.ptr = '\0';
  int exp = std::atoi(e + 1);
  const char* p = buf;
  bool neg = *p == '-';
  if (neg) ++p;
  char mant[32];
  int m = 0;
  for (; p < e; ++p)
    if (*p != '.') mant[m++] = *p;
  while (m > 1 && mant[m - 1] == '0') --m;
  size_t n = 0;
  if (neg) out[n++] = '-';
  if (exp >= digits || exp < -4) {
    out[n++] = mant[0];
    if (m > 1) {
      out[n++] = '.';
      for (int i = 1; i < m; ++i) out[n++] = mant[i];
    }
    n += static_cast<size_t>(std::snprintf(out + n, 16, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp)));
  } else if (exp >= 0) {
    for (int i = 0; i <= exp; ++i) out[n++] = i < m ? mant[i] : '0';
    if (m > exp + 1) {
      out[n++] = '.';
      for (int i = exp + 1; i < m; ++i) out[n++] = mant[i];
    }
  } else {
    out[n++] = '0';
    out[n++] = '.';
    for (int i = 0; i < -exp - 1; ++i) out[n++] = '0';
    for (int i = 0; i < m; ++i) out[n++] = mant[i];
  }
  return n;
}

std::string GeneralText(double v, int digits) {
  char out[64];
  return std::string(out, WriteGeneral(out, v, digits));
}

struct Band {
  double lower;
  double divisor;
  int decimals;  // -1: none
  const char* suffix;
};

// Tested from the top row down; the last row catches everything below 1 000, negatives too.
constexpr Band kBands[] = {
    {1e27, 1e27, 1, " BBB$"}, {1e24, 1e24, 1, " MBB$"}, {1e21, 1e21, 1, " KBB$"}, {1e18, 1e18, 1, " BB$"},
    {1e15, 1e15, 1, " MB$"},  {1e12, 1e12, 1, " KB$"},  {1e9, 1e9, 1, " B$"},     {1e6, 1e6, 1, " M$"},
    {1e4, 1e3, 1, " K$"},     {1e3, 1e3, 2, " K$"},
};

}  // namespace

std::string NumberText(double v) { return GeneralText(v, 15); }
std::string NumberText(float v) { return GeneralText(static_cast<double>(v), 7); }

double RoundToDecimals(double v, int n) {
  static const double kPow[] = {1, 10, 100, 1000};
  double p = n >= 0 && n < 4 ? kPow[n] : std::pow(10.0, n);
  return std::nearbyint(v * p) / p;
}

namespace {
// Writes the short form into out (at least 64 bytes); returns the length, 0 for none.
size_t WriteShort(char* out, double a, bool floorFirst) {
  if (floorFirst) a = std::floor(a);
  // Not a number or beyond every band: no short form, as for 10^30 and more.
  if (!(a < 1e30)) return 0;
  const char* suffix = "$";
  for (const Band& b : kBands) {
    if (a >= b.lower) {
      a = RoundToDecimals(a / b.divisor, b.decimals);
      suffix = b.suffix;
      break;
    }
  }
  size_t n = WriteGeneral(out, a, 15);
  for (const char* s = suffix; *s; ++s) out[n++] = *s;
  return n;
}
}  // namespace

std::string ShortMoneyText(double a, bool floorFirst) {
  char out[64];
  return std::string(out, WriteShort(out, a, floorFirst));
}

namespace {

// Groups the digits of a whole-number text in threes from the right.
std::string Grouped(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

// v (a finite whole number) with no decimals, rounded half away from zero to 15 significant
// digits (with roundDown: cut after them), further integer digits written as 0.
std::string FifteenDigitsGrouped(double v, bool roundDown = false) {
  bool neg = v < 0;
  double a = std::fabs(v);
  if (a < 1) return neg && a >= 0.5 ? "-1" : (a >= 0.5 ? "1" : "0");
  // The exact decimal expansion of a whole double: 309 digits for the largest.
  char buf[320];
  auto r = platform::ToChars(buf, buf + sizeof buf, a, std::chars_format::fixed, 0);
  if (r.ec != std::errc()) return NumberText(v);
  std::string digits(buf, r.ptr);
  if (digits.size() > 15) {
    bool up = !roundDown && digits[15] >= '5';
    std::string head = digits.substr(0, 15);
    if (up) {
      int i = 14;
      while (i >= 0 && head[i] == '9') head[i--] = '0';
      if (i < 0)
        head.insert(head.begin(), '1');
      else
        ++head[i];
    }
    // A carry out of the fifteenth digit makes head one digit longer: the value is 10^L.
    digits = head + std::string(digits.size() - 15, '0');
  }
  return (neg ? "-" : "") + Grouped(digits);
}

}  // namespace

std::string FullMoneyText(double m, int (*digit)(void*), void* ctx) {
  if (!std::isfinite(m)) return NumberText(m) + "$";
  // The doubles nearest to the powers of ten, as written: std::pow misses 10^23 by one step.
  static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                  1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21,
                                  1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32,
                                  1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42, 1e43};
  int k = 0;
  double s = m;
  static const double kTop = 1.0000000000000001e43;
  if (m >= 1e15 && m < kTop) {
    for (int kk = 1; kk <= 28; ++kk) {
      double lo = kPow10[14 + kk], hi = kk == 28 ? kTop : kPow10[15 + kk];
      if (m >= lo && m < hi) {
        k = kk;
        s = m / kPow10[kk];
        break;
      }
    }
  }
  // With low digits to come the leading part is written in plain digits: at exactly 10^43
  // it reaches 10^15, whose general text (1E+15) would swallow the drawn digits as exponent.
  std::string text;
  if (k > 0) {
    char buf[32];
    auto r = platform::ToChars(buf, buf + sizeof buf, std::floor(s), std::chars_format::fixed, 0);
    text.assign(buf, r.ptr);
  } else {
    text = NumberText(std::floor(s));
  }
  for (int i = 0; i < k; ++i) text += static_cast<char>('0' + digit(ctx));
  double v = std::strtod(text.c_str(), nullptr);
  // Near the largest double the 15-digit text rounds above it and reads back as infinity:
  // the amount itself is shown instead, its 15 digits rounded down.
  if (std::isinf(v)) return FifteenDigitsGrouped(m, true) + "$";
  return FifteenDigitsGrouped(v) + "$";
}

void GlobalVariables::GUIMoneyTextOutput(platform::TextLabel* TXT, double MoneyToShow, const std::string& PreFix,
                                         const std::string& PostFix) {
  if (!TXT) return;
  char out[64];
  size_t n = WriteShort(out, MoneyToShow, true);
  if (n == 0) return;
  std::string& t = TXT->text;
  // Rewrite in place: the label keeps its buffer from frame to frame.
  size_t total = PreFix.size() + n + PostFix.size();
  if (t.size() == total && t.compare(0, PreFix.size(), PreFix) == 0 && t.compare(PreFix.size(), n, out, n) == 0 &&
      t.compare(PreFix.size() + n, PostFix.size(), PostFix) == 0)
    return;
  t.assign(PreFix);
  t.append(out, n);
  t.append(PostFix);
}

std::string GlobalVariables::RoundMoneyText(double MoneyToRound) { return ShortMoneyText(MoneyToRound, false); }

namespace {

// Where the scene puts the full amount: under the big readout.
struct FullLineHome {
  const platform::GameObject* object = nullptr;
  platform::Vec3 pos;
  double width = 0, height = 0;
  int fontSize = 0;
};

// Below 1 000 $ (and past the short form's range) the big readout is empty: the full amount
// then stands alone in the middle of the money panel, at the readout's size, and goes back
// under the readout when it shows again.
void PlaceFullLine() {
  static FullLineHome home;
  auto& scene = platform::TheScene();
  platform::GameObject* full = scene.Find("MoneyFullText");
  platform::GameObject* readout = scene.Find("MoneyText");
  platform::GameObject* panel = scene.Find("MoneyPanel");
  if (!full || !full->text || !readout || !readout->text || !panel || panel->Parent() != full->Parent()) return;
  if (home.object != full) home = {full, full->localPosition, full->width, full->height, full->text->fontSize};
  bool alone = readout->text->text.empty();
  platform::Vec3 pos = alone ? panel->localPosition : home.pos;
  double width = alone ? std::min(home.width, panel->width - 40) : home.width;
  double height = alone ? panel->height - 20 : home.height;
  int size = alone ? std::max(readout->text->fontSize, home.fontSize) : home.fontSize;
  if (full->localPosition.x != pos.x || full->localPosition.y != pos.y) full->localPosition = pos;
  full->width = width;
  full->height = height;
  full->text->fontSize = size;
}

}  // namespace

void GlobalVariables::MoneyFullUpdate() {
  PlaceFullLine();
  auto* label = LabelOf("MoneyFullText", "GlobalVariables.MoneyFullUpdate");
  // A new source, seeded from the clock, for each call; digits 0 to 8 (9 is never drawn).
  platform::RandomSource rng = platform::Env().random.Make();
  std::string text = FullMoneyText(
      Money, [](void* c) { return static_cast<platform::RandomSource*>(c)->Range(0, 9); }, &rng);
  if (label) label->text = std::move(text);
}
