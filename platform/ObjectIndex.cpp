/*
 * Maps object addresses to numbers by hashing and then probing slot by slot, wrapping at the
 * table's end. Set keeps at least half the slots empty, and an empty slot is what ends a fruitless
 * probe.
 */
#include "platform/ObjectIndex.h"

#include <algorithm>
#include <cstdint>

namespace platform {

size_t ObjectIndex::Home(const GameObject* o) const {
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(o) * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
}

void ObjectIndex::Reset(size_t n) {
  // For n = 20 the size doubles from 16 to 64 with bits = 6, so Home keeps the product's top six
  // bits.
  size_t size = 16;
  int bits = 4;
  while (size < 2 * n) {
    size *= 2;
    ++bits;
  }
  if (slots_.size() != size) slots_.resize(size);
  std::fill(slots_.begin(), slots_.end(), Slot{nullptr, -1});
  mask_ = size - 1;
  shift_ = 64 - bits;
  used_ = 0;
}

void ObjectIndex::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  // Passing the old slot count as n at least doubles the table, 16 to 32; Set then counts the
  // entries afresh.
  Reset(old.size());
  for (const Slot& s : old)
    if (s.object) Set(s.object, s.value);
}

void ObjectIndex::Set(const GameObject* o, int value) {
  if (slots_.empty() || 2 * (used_ + 1) > slots_.size()) Grow();
  for (size_t i = Home(o);; i = (i + 1) & mask_) {
    Slot& s = slots_[i];
    if (s.object == o) {
      s.value = value;
      return;
    }
    if (!s.object) {
      s = Slot{o, value};
      ++used_;
      return;
    }
  }
}

int ObjectIndex::Get(const GameObject* o) const {
  if (slots_.empty() || !o) return -1;
  for (size_t i = Home(o);; i = (i + 1) & mask_) {
    const Slot& s = slots_[i];
    if (s.object == o) return s.value;
    if (!s.object) return -1;
  }
}

void ObjectIndex::Erase(const GameObject* o) {
  if (slots_.empty() || !o) return;
  size_t i = Home(o);
  while (slots_[i].object != o) {
    if (!slots_[i].object) return;
    i = (i + 1) & mask_;
  }
  // Those after it in its run move up where their home allows, so that no look-up stops short.
  for (size_t j = (i + 1) & mask_; slots_[j].object; j = (j + 1) & mask_) {
    const size_t home = Home(slots_[j].object);
    // An entry whose home lies after the gap, up to its own slot, must stay. With 16 slots and the
    // gap at 15, an entry in slot 1 stays if its home is 0 and moves if it is 15.
    const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (between) continue;
    slots_[i] = slots_[j];
    i = j;
  }
  slots_[i] = Slot{nullptr, -1};
  --used_;
}

}  // namespace platform
