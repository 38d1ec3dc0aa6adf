#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How values that a damaged or edited store can hold are brought into the game's fields.
namespace saved_values {

// A money amount: finite values as they are; +infinity as the largest double, NaN and
// -infinity as 0 (each with a warning naming the key).
double FiniteAmount(const std::string& key, double stored);

// A stored amount (a double, or a float when single): NaN and -infinity cannot be read and are
// taken from the store's backup copy when that holds a readable amount; then as FiniteAmount.
double StoredAmount(const std::string& key, bool single);

// Owned counts below zero read as 0 (with a warning naming the key).
void NoNegativeCounts(const std::string& key, std::vector<int32_t>& counts);

// The restart currency, stored as a float: nearest whole number, ties to even. NaN and
// -infinity give 0; other amounts beyond the 64-bit range are capped at its ends.
int64_t WholeCurrency(float stored);

}  // namespace saved_values
