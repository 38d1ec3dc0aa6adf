#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "persistence/SaveKeys.h"
#include "platform/Clock.h"

// Writing the key table's rows into the preferences store and reading them back into the
// game's fields, by each key's rule.
namespace saved_values {

// Writes the whole table in its order, the save time from one reading of the clock.
void SaveAllRows();
// Writes every key of the owner, in the table's order.
void SaveRowsOf(SaveOwner owner);
// Reads every key of the owner that the load reads back, in the table's order.
void LoadRowsOf(SaveOwner owner);
// The save time as the store holds it: nothing when a part is missing or the parts form no
// date and time.
std::optional<platform::DateTime> StoredSaveTime();

// How values that a damaged or edited store can hold are brought into the game's fields.

// A money amount: finite values as they are; +infinity as the largest double, NaN and
// -infinity as 0 (each with a warning naming the key).
double FiniteAmount(const std::string& key, double stored);

// A stored amount (a double, or a float when single): NaN and -infinity cannot be read and are
// taken from the store's backup copy when that holds a readable amount; then as FiniteAmount.
double StoredAmount(const std::string& key, bool single);

// The restart currency: read as a single-precision amount (NaN and -infinity from the backup
// copy when it holds a readable one), then as WholeCurrency.
int64_t StoredCurrency(const std::string& key);

// Owned counts below zero read as 0 (with a warning naming the key).
void NoNegativeCounts(const std::string& key, std::vector<int32_t>& counts);

// The restart currency, stored as a float: nearest whole number, ties to even. NaN and
// -infinity give 0; other amounts beyond the 64-bit range are capped at its ends.
int64_t WholeCurrency(float stored);

}  // namespace saved_values
