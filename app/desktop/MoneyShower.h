#pragma once

#include <SDL.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "app/desktop/SceneLayout.h"

namespace desktop {

// The money that objects with a playing particle effect throw: coins and banknotes that fall
// from a shower's rectangle or burst from a point, then fly on their own until they fade or
// leave the screen. State only; the renderer draws them.
class MoneyShower {
 public:
  struct Particle {
    double x, y, vx, vy, angle, spin, life, size;
    SDL_Color color;
    int kind;  // 0 coin, 1 banknote
    const platform::GameObject* from;
  };

  // Moves every particle by dt seconds and drops those that are gone.
  void Move(double dt);
  // New particles of every playing effect laid out this frame, once a frame; the emitters not
  // laid out are forgotten.
  void EmitAll(const SceneLayout& layout, double dt, long frame);
  // True while the particle's emitter is laid out (the particle is drawn in its place).
  bool EmitterShown(const platform::GameObject* from) const { return emitters_.contains(from); }
  const std::vector<Particle>& Particles() const { return particles_; }

 private:
  struct Emitter {
    double carry = 0;  // fractional particles owed
    long lastSeen = 0;
  };
  void Emit(const Placed& p, double dt, long frame);

  std::unordered_map<const platform::GameObject*, Emitter> emitters_;
  std::vector<Particle> particles_;
  std::mt19937 random_{20260101u};
};

}  // namespace desktop
