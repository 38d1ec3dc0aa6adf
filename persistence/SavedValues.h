#pragma once

#include <cstdint>
#include <string>

// How values that a damaged or edited store can hold are brought into the game's fields.
namespace saved_values {

// A money amount: finite values as they are; +infinity as the largest double, NaN and
// -infinity as 0 (each with a warning naming the key).
double FiniteAmount(const std::string& key, double stored);

// The restart currency, stored as a float: nearest whole number, ties to even. NaN and
// -infinity give 0; other amounts beyond the 64-bit range are capped at its ends.
int64_t WholeCurrency(float stored);

}  // namespace saved_values
