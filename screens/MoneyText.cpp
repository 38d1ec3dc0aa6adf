#include "screens/MoneyText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "economy/GlobalVariables.h"
#include "platform/Services.h"

namespace {

// Writes v with `digits` significant digits, correctly rounded, in the general form.
std::string GeneralText(double v, int digits) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  if (v == 0) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
  std::string s(buf, r.ptr);
  // s: [-]d.ddddde[+-]xx
  bool neg = s[0] == '-';
  if (neg) s.erase(0, 1);
  auto epos = s.find('e');
  int exp = std::atoi(s.c_str() + epos + 1);
  std::string mant;
  for (size_t i = 0; i < epos; ++i)
    if (s[i] != '.') mant += s[i];
  while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
  std::string out;
  if (exp >= digits || exp < -4) {
    out = mant.substr(0, 1);
    if (mant.size() > 1) out += "." + mant.substr(1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    out += eb;
  } else if (exp >= 0) {
    if (static_cast<int>(mant.size()) <= exp + 1) {
      out = mant + std::string(exp + 1 - mant.size(), '0');
    } else {
      out = mant.substr(0, exp + 1) + "." + mant.substr(exp + 1);
    }
  } else {
    out = "0." + std::string(-exp - 1, '0') + mant;
  }
  return neg ? "-" + out : out;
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
  double p = std::pow(10.0, n);
  return std::nearbyint(v * p) / p;
}

std::string ShortMoneyText(double a, bool floorFirst) {
  if (floorFirst) a = std::floor(a);
  // Not a number or beyond every band: no short form, as for 10^30 and more.
  if (!(a < 1e30)) return "";
  for (const Band& b : kBands) {
    if (a >= b.lower) return NumberText(RoundToDecimals(a / b.divisor, b.decimals)) + b.suffix;
  }
  return NumberText(a) + "$";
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

// v (a whole number) with no decimals, rounded half away from zero to 15 significant digits,
// further integer digits written as 0.
std::string FifteenDigitsGrouped(double v) {
  bool neg = v < 0;
  double a = std::fabs(v);
  if (a < 1) return neg && a >= 0.5 ? "-1" : (a >= 0.5 ? "1" : "0");
  char buf[128];
  // The exact decimal expansion of a whole double up to ~1e43 fits in 50 digits.
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, 0);
  std::string digits(buf, r.ptr);
  if (digits.size() > 15) {
    bool up = digits[15] >= '5';
    std::string head = digits.substr(0, 15);
    if (up) {
      int i = 14;
      while (i >= 0 && head[i] == '9') head[i--] = '0';
      if (i < 0) head.insert(head.begin(), '1');
      else ++head[i];
    }
    // A carry out of the fifteenth digit makes head one digit longer: the value is 10^L.
    digits = head + std::string(digits.size() - 15, '0');
  }
  return (neg ? "-" : "") + Grouped(digits);
}

}  // namespace

std::string FullMoneyText(double m, int (*digit)(void*), void* ctx) {
  if (!std::isfinite(m)) return NumberText(m) + "$";
  int k = 0;
  double s = m;
  static const double kTop = 1.0000000000000001e43;
  if (m >= 1e15 && m < kTop) {
    for (int kk = 1; kk <= 28; ++kk) {
      double lo = std::pow(10.0, 14 + kk), hi = kk == 28 ? kTop : std::pow(10.0, 15 + kk);
      if (m >= lo && m < hi) {
        k = kk;
        s = m / std::pow(10.0, kk);
        break;
      }
    }
  }
  std::string text = NumberText(std::floor(s));
  for (int i = 0; i < k; ++i) text += static_cast<char>('0' + digit(ctx));
  double v = std::strtod(text.c_str(), nullptr);
  return FifteenDigitsGrouped(v) + "$";
}

void GlobalVariables::GUIMoneyTextOutput(platform::TextLabel* TXT, double MoneyToShow, const std::string& PreFix,
                                         const std::string& PostFix) {
  std::string s = ShortMoneyText(MoneyToShow, true);
  if (s.empty() || !TXT) return;
  std::string text;
  text.reserve(PreFix.size() + s.size() + PostFix.size());
  text += PreFix;
  text += s;
  text += PostFix;
  if (TXT->text != text) TXT->text = std::move(text);
}

std::string GlobalVariables::RoundMoneyText(double MoneyToRound) { return ShortMoneyText(MoneyToRound, false); }

void GlobalVariables::MoneyFullUpdate() {
  auto* label = LabelOf("MoneyFullText", "GlobalVariables.MoneyFullUpdate");
  // A new source, seeded from the clock, for each call; digits 0 to 8 (9 is never drawn).
  platform::RandomSource rng = platform::Env().random.Make();
  std::string text = FullMoneyText(
      Money, [](void* c) { return static_cast<platform::RandomSource*>(c)->Range(0, 9); }, &rng);
  if (label) label->text = std::move(text);
}
