/*
 * Turns floats and doubles into text and back with the results of to_chars and from_chars. The
 * public functions at the end go through chosen, which is settled at compile time: the standard
 * library's functions, or the printed ones built on snprintf, strtof and strtod. When printing
 * without a precision, the printed version searches for the shortest scientific text first and
 * derives the plain form from its digits.
 */
#include "platform/Charconv.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Libraries that convert only integers leave the feature macro undefined, so its absence selects
// the printed version.
#define ZANDORIX_STD_FLOAT_CHARS 1
#endif

namespace platform {

namespace printed {

namespace {

// Writes the whole text or nothing, and adds no terminating zero: the end of the text is the
// returned pointer.
std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  return {std::copy(text.begin(), text.end(), first), std::errc()};
}

// Empty means the text did not fit. The largest double has 309 digits before the point, so it fits
// with no decimals, while 90 decimals would make 400 characters and leave no room for the
// terminator.
std::string Printed(const char* format, int precision, double v) {
  char buf[400];
  int n = std::snprintf(buf, sizeof buf, format, precision, v);
  return n > 0 && n < static_cast<int>(sizeof buf) ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string Special(double v) {
  // NaN compares false with everything, so its sign has to come from the sign bit.
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  return v < 0 ? "-inf" : "inf";
}

// The scientific text with the fewest digits that reads back to v in its own type.
template <class T>
std::string ShortestScientific(T v) {
  // 9 significant digits identify any float and 17 any double, so the last round always reads
  // back. For 1500 one digit gives 2e+03, which fails, and two give 1.5e+03, which ends the
  // search.
  const int most = sizeof(T) == sizeof(float) ? 9 : 17;
  std::string text;
  for (int digits = 1; digits <= most; ++digits) {
    text = Printed("%.*e", digits - 1, static_cast<double>(v));
    T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text.c_str(), nullptr))
                                        : static_cast<T>(std::strtod(text.c_str(), nullptr));
    if (back == v) break;
  }
  return text;
}

// The same digits in plain form: "1.5e+03" as "1500".
std::string FixedOf(const std::string& sci) {
  // Expects finite scientific text, as the e must be there. 1.25e+01 has digits 125 and two whole
  // places, giving 12.5; 1.5e-03 gets two zeros after the point, giving 0.0015.
  size_t e = sci.find('e');
  std::string sign = sci[0] == '-' ? "-" : "";
  std::string digits;
  for (size_t i = sign.size(); i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  int exp = std::atoi(sci.c_str() + e + 1);
  if (exp >= 0) {
    auto whole = static_cast<size_t>(exp) + 1;
    if (digits.size() <= whole) return sign + digits + std::string(whole - digits.size(), '0');
    return sign + digits.substr(0, whole) + "." + digits.substr(whole);
  }
  return sign + "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
}

// Shortest round trip; the plain form unless the scientific one is shorter.
template <class T>
std::to_chars_result Shortest(char* first, char* last, T v) {
  if (!std::isfinite(v)) return Put(first, last, Special(v));
  if (v == 0) return Put(first, last, std::signbit(v) ? "-0" : "0");
  std::string sci = ShortestScientific(v);
  std::string fixed = FixedOf(sci);
  // Equal lengths go to the plain form: 10000 stays plain against 1e+04, but 100000 becomes 1e+05.
  if (fixed.size() > sci.size()) return Put(first, last, sci);
  // A whole number wider than its shortest digits is written with its exact digits (as
  // long as the padded form).
  if (fixed.find('.') == std::string::npos) fixed = Printed("%.*f", 0, static_cast<double>(v));
  return Put(first, last, fixed);
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& v) {
  // from_chars takes no blanks, no plus sign and no hexadecimal prefix; strtod would.
  const char* p = first;
  if (p < last && *p == '-') ++p;
  if (p == last ||
      !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N'))
    return {first, std::errc::invalid_argument};
  if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    v = 0;  // from_chars reads the 0 and stops at the x
    return {p + 1, std::errc()};
  }
  // The input need not end in a zero, which strtod relies on, so it reads a copy that ends at
  // last.
  std::string text(first, last);
  char* end = nullptr;
  // A successful strtod leaves errno alone, so an older ERANGE would be taken for this call's.
  errno = 0;
  double d = sizeof(T) == sizeof(float) ? static_cast<double>(std::strtof(text.c_str(), &end))
                                        : std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  // Carries the stopping place in the copy back to the caller's buffer.
  const char* stop = first + (end - text.c_str());
  // ERANGE can also be set for tiny values that are still representable; those are accepted. 1e400
  // is refused, with v left as it was.
  if (errno == ERANGE && (std::isinf(d) || d == 0)) return {stop, std::errc::result_out_of_range};
  v = static_cast<T>(d);
  return {stop, std::errc()};
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, double v) { return Shortest(first, last, v); }
std::to_chars_result ToChars(char* first, char* last, float v) { return Shortest(first, last, v); }

std::to_chars_result ToChars(char* first, char* last, double v, std::chars_format fmt) {
  if (fmt != std::chars_format::scientific) return Shortest(first, last, v);
  if (!std::isfinite(v)) return Put(first, last, Special(v));
  if (v == 0) return Put(first, last, std::signbit(v) ? "-0e+00" : "0e+00");
  return Put(first, last, ShortestScientific(v));
}

std::to_chars_result ToChars(char* first, char* last, double v, std::chars_format fmt, int precision) {
  if (!std::isfinite(v)) return Put(first, last, Special(v));
  const char* format = fmt == std::chars_format::fixed        ? "%.*f"
                       : fmt == std::chars_format::scientific ? "%.*e"
                                                              : "%.*g";
  std::string text = Printed(format, precision, v);
  if (text.empty()) return {last, std::errc::value_too_large};
  return Put(first, last, text);
}

std::from_chars_result FromChars(const char* first, const char* last, double& v) { return Parse(first, last, v); }
std::from_chars_result FromChars(const char* first, const char* last, float& v) { return Parse(first, last, v); }

}  // namespace printed

// The library's own where it has them, else the printed version.
namespace chosen {
#ifdef ZANDORIX_STD_FLOAT_CHARS
using std::from_chars;
using std::to_chars;
#else
// The number and types of the arguments pick the printed overload, so the public functions below
// read the same in either build.
template <class... Args>
std::to_chars_result to_chars(char* first, char* last, Args... args) {
  return printed::ToChars(first, last, args...);
}
template <class T>
std::from_chars_result from_chars(const char* first, const char* last, T& v) {
  return printed::FromChars(first, last, v);
}
#endif
}  // namespace chosen

std::to_chars_result ToChars(char* first, char* last, double v) { return chosen::to_chars(first, last, v); }
std::to_chars_result ToChars(char* first, char* last, float v) { return chosen::to_chars(first, last, v); }
std::to_chars_result ToChars(char* first, char* last, double v, std::chars_format fmt) {
  return chosen::to_chars(first, last, v, fmt);
}
std::to_chars_result ToChars(char* first, char* last, double v, std::chars_format fmt, int precision) {
  return chosen::to_chars(first, last, v, fmt, precision);
}
std::from_chars_result FromChars(const char* first, const char* last, double& v) {
  return chosen::from_chars(first, last, v);
}
std::from_chars_result FromChars(const char* first, const char* last, float& v) {
  return chosen::from_chars(first, last, v);
}

}  // namespace platform
