#pragma once

#include <string>

// The general decimal text of a double: at most 15 significant digits, "." as the decimal
// point, no grouping, trailing zeros and a bare point dropped; exponent form ("1.5E+43") for
// an integer part of more than 15 digits or a magnitude below 0.0001.
std::string NumberText(double v);
// The same for a single-precision value, with at most 7 significant digits.
std::string NumberText(float v);
// Rounds to n decimals: times 10^n, nearest integer with ties to even, divided again.
double RoundToDecimals(double v, int n);
// The short money form without prefix or postfix ("12.5 K$"); empty for 10^30 or more.
// With floorFirst the amount is first rounded down to a whole number.
std::string ShortMoneyText(double amount, bool floorFirst);
// The full grouped money text of an amount, with random low digits drawn from digits.
std::string FullMoneyText(double m, int (*digit)(void*), void* ctx);
