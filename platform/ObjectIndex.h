#pragma once

#include <cstddef>
#include <vector>

namespace platform {

class GameObject;

// Finds the number kept for an object: a flat table of open addressing, cleared and filled
// again every frame without allocating (it keeps its room).
class ObjectIndex {
 public:
  // Empties it, with room for n objects.
  void Reset(size_t n);
  // Sets the object's number (the last one set counts).
  void Set(const GameObject* o, int value);
  void Erase(const GameObject* o);
  // The number set for the object, or -1.
  int Get(const GameObject* o) const;

 private:
  struct Slot {
    const GameObject* object;
    int value;
  };
  size_t Home(const GameObject* o) const;
  void Grow();
  std::vector<Slot> slots_;  // a power of two long, at most half full
  size_t mask_ = 0, used_ = 0;
  int shift_ = 64;
};

}  // namespace platform
