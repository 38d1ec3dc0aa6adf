#include "platform/ObjectIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>

using platform::GameObject;
using platform::ObjectIndex;

namespace {

// The table the layout and the tracker find objects in, against the standard map, through
// growth, runs that wrap around its end and removals from the middle of a run.
TEST(ObjectIndex, KeepsWhatTheStandardMapKeeps) {
  std::mt19937 random(7);
  ObjectIndex index;
  std::unordered_map<const GameObject*, int> model;
  index.Reset(4);
  auto object = [](uint32_t n) {
    // Addresses as objects have them: far apart, aligned alike.
    return reinterpret_cast<const GameObject*>(static_cast<uintptr_t>(n + 1) * 768);
  };
  for (int step = 0; step < 20000; ++step) {
    const GameObject* o = object(random() % 600);
    const int value = static_cast<int>(random() % 1000);
    switch (random() % 3) {
      case 0:
        index.Set(o, value);
        model[o] = value;
        break;
      case 1:
        index.Erase(o);
        model.erase(o);
        break;
      default:
        break;
    }
    if (step % 997 == 0)
      for (uint32_t n = 0; n < 600; ++n) {
        auto it = model.find(object(n));
        ASSERT_EQ(index.Get(object(n)), it == model.end() ? -1 : it->second) << "object " << n << " at step " << step;
      }
  }
  index.Reset(10);
  for (uint32_t n = 0; n < 600; ++n) EXPECT_EQ(index.Get(object(n)), -1) << "emptied";
  EXPECT_EQ(index.Get(nullptr), -1);
}

}  // namespace
