/*
 * Simulates thrown money in coordinates where y grows upwards. EmitAll walks the laid-out objects
 * and lets Emit add particles at a steady rate, while Move ages and drops them without looking at
 * their emitters, so money outlives the effect that threw it.
 */
#include "app/desktop/MoneyShower.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/Primitives.h"

namespace desktop {

using platform::GameObject;

namespace {
constexpr size_t kMaxParticles = 600;
constexpr double kParticlesPerSecond = 45;
}  // namespace

void MoneyShower::Move(double dt) {
  // Particles fly on their own once emitted.
  for (Particle& q : particles_) {
    q.vy -= 900 * dt;
    q.x += q.vx * dt;
    q.y += q.vy * dt;
    q.angle += q.spin * dt;
    q.life -= dt;
  }
  // Money that has fallen below the screen is gone.
  std::erase_if(particles_, [](const Particle& q) { return q.life <= 0 || q.y < -q.size; });
}

void MoneyShower::EmitAll(const SceneLayout& layout, double dt, long frame) {
  for (const Placed& p : layout.Entries())
    if (p.object->particles) Emit(p, dt, frame);
  // Emit stamped every emitter laid out this frame; one that comes back later starts with nothing
  // owed.
  std::erase_if(emitters_, [&](const auto& e) { return e.second.lastSeen != frame; });
}

void MoneyShower::Emit(const Placed& p, double dt, long frame) {
  const GameObject& o = *p.object;
  Emitter& e = emitters_[&o];
  e.lastSeen = frame;
  if (!o.particles->playing) {
    e.carry = 0;
    return;
  }
  // At 60 frames per second each frame adds 0.75: the first emits none, the second reaches 1.5,
  // emits one and keeps 0.5.
  e.carry += kParticlesPerSecond * dt;
  std::uniform_real_distribution<double> u(0, 1);
  SDL_Color c = ToSdl(o.particles->color);
  // The floor keeps money visible from an object scaled to almost nothing; its rectangle below
  // uses the true scale, and an empty one gives a burst.
  double scale = std::max(std::abs(p.scaleX), 0.2);
  double w = o.width * std::abs(p.scaleX), h = o.height * std::abs(p.scaleY);
  while (e.carry >= 1 && particles_.size() < kMaxParticles) {
    e.carry -= 1;
    Particle q{};
    if (w > 0 && h > 0) {
      // A shower: money falls from the top of the object's rectangle across its width.
      q.x = p.x + (u(random_) - 0.5) * w;
      q.y = p.y + h / 2 - u(random_) * h * 0.15;
      q.vx = (u(random_) - 0.5) * 160;
      q.vy = -(150 + u(random_) * 300);
      // Taller rectangles give longer lives: a height of 700 gives 1.4 to 1.9 seconds.
      q.life = 0.4 + h / 700.0 + u(random_) * 0.5;
    } else {
      // A burst from the object's centre.
      double a = u(random_) * 3.14159265358979 * 2;
      double speed = 350 + u(random_) * 450;
      q.x = p.x;
      q.y = p.y;
      q.vx = std::cos(a) * speed;
      // The added 300 lifts the whole burst before gravity pulls it down.
      q.vy = std::sin(a) * speed + 300;
      q.life = 0.9 + u(random_) * 0.6;
    }
    q.angle = u(random_) * 360;
    q.spin = (u(random_) - 0.5) * 540;
    q.size = (44 + u(random_) * 28) * scale;
    q.color = c;
    q.kind = u(random_) < 0.6 ? 0 : 1;
    q.from = &o;
    particles_.push_back(q);
  }
}
}  // namespace desktop
