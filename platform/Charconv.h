#pragma once

#include <charconv>

// Floating-point std::to_chars / std::from_chars, with the same results and the same forms.
// Standard libraries without them (the browser build's) get a version made of printf and
// strtod that keeps the guarantees the game relies on: the shortest text reads back to the
// same value, and a parse accepts only what from_chars accepts.
namespace platform {

std::to_chars_result ToChars(char* first, char* last, double v);
std::to_chars_result ToChars(char* first, char* last, float v);
std::to_chars_result ToChars(char* first, char* last, double v, std::chars_format fmt);
std::to_chars_result ToChars(char* first, char* last, double v, std::chars_format fmt, int precision);
std::from_chars_result FromChars(const char* first, const char* last, double& v);
std::from_chars_result FromChars(const char* first, const char* last, float& v);

// The version made of printf and strtod, built everywhere so that it is checked against the
// standard one where that exists.
namespace printed {
std::to_chars_result ToChars(char* first, char* last, double v);
std::to_chars_result ToChars(char* first, char* last, float v);
std::to_chars_result ToChars(char* first, char* last, double v, std::chars_format fmt);
std::to_chars_result ToChars(char* first, char* last, double v, std::chars_format fmt, int precision);
std::from_chars_result FromChars(const char* first, const char* last, double& v);
std::from_chars_result FromChars(const char* first, const char* last, float& v);
}  // namespace printed

}  // namespace platform
