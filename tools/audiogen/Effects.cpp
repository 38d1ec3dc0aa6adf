#include "Effects.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace audiogen {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

Wave Silence(double seconds) {
  Wave w;
  w.s.assign(static_cast<size_t>(seconds * kRate), 0.0f);
  return w;
}

double Hz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

// A tone with partials (ratio, level, decay time) under an attack and exponential decays.
struct Partial {
  double ratio, level, decay;
};
void Tone(Wave& w, double at, double freq, double length, double attack, std::initializer_list<Partial> partials,
          double level) {
  size_t start = static_cast<size_t>(at * kRate), n = static_cast<size_t>(length * kRate);
  for (size_t i = 0; i < n && start + i < w.s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double env = t < attack ? t / attack : 1.0;
    double rel = std::min(1.0, (length - t) / 0.01);  // no click at the cut
    double v = 0;
    for (const Partial& p : partials) v += p.level * std::exp(-t / p.decay) * std::sin(kTwoPi * freq * p.ratio * t);
    w.s[start + i] += static_cast<float>(level * env * rel * v);
  }
}

// Noise through a one-pole filter: low-passed with lowCut == 0, else band-limited.
void Noise(Wave& w, double at, double length, double decay, double smooth, double level, uint32_t seed) {
  size_t start = static_cast<size_t>(at * kRate), n = static_cast<size_t>(length * kRate);
  double lp = 0, prev = 0;
  for (size_t i = 0; i < n && start + i < w.s.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    double white = (seed >> 8) / double(1 << 24) * 2 - 1;
    lp += smooth * (white - lp);
    double band = lp - prev;  // the change keeps the highs of the filtered noise
    prev = lp;
    double t = static_cast<double>(i) / kRate;
    w.s[start + i] += static_cast<float>(level * std::exp(-t / decay) * (band * 4 + lp * 0.3));
  }
}

}  // namespace

Wave Coin() {
  Wave w = Silence(0.45);
  const std::initializer_list<Partial> bright = {{1, 1, 0.25}, {2, 0.25, 0.08}, {3, 0.12, 0.05}};
  Tone(w, 0.0, Hz(83), 0.08, 0.002, bright, 0.5);    // B5
  Tone(w, 0.07, Hz(88), 0.38, 0.002, bright, 0.55);  // E6
  return w;
}

Wave Click() {
  Wave w = Silence(0.06);
  Tone(w, 0, 1900, 0.05, 0.0005, {{1, 1, 0.006}}, 0.45);
  Tone(w, 0, 190, 0.05, 0.001, {{1, 1, 0.012}}, 0.5);
  Noise(w, 0, 0.02, 0.004, 0.5, 0.25, 7);
  return w;
}

Wave PopupOpen() {
  Wave w = Silence(0.32);
  // A glide from 520 Hz up to 880 Hz, then a soft ping on top.
  double phase = 0;
  size_t n = static_cast<size_t>(0.12 * kRate);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate, f = 520 + (880 - 520) * (t / 0.12);
    phase += kTwoPi * f / kRate;
    double env = std::sin(std::numbers::pi * t / 0.12);
    w.s[i] += static_cast<float>(0.4 * env * (std::sin(phase) + 0.15 * std::sin(2 * phase)));
  }
  Tone(w, 0.1, 1320, 0.22, 0.003, {{1, 1, 0.07}, {2, 0.2, 0.03}}, 0.3);
  return w;
}

Wave LevelChime() {
  Wave w = Silence(1.3);
  // Bells: a strong fundamental with the inharmonic partials of a struck bar.
  const std::initializer_list<Partial> bell = {{1, 1, 0.5}, {2.76, 0.35, 0.18}, {5.4, 0.15, 0.08}};
  const int keys[4] = {84, 88, 91, 96};  // C6 E6 G6 C7
  for (int i = 0; i < 4; ++i) Tone(w, i * 0.085, Hz(keys[i]), 1.3 - i * 0.085, 0.002, bell, 0.28);
  return w;
}

Wave Till() {
  Wave w = Silence(0.75);
  Noise(w, 0.0, 0.03, 0.006, 0.7, 0.12, 11);              // the key's clack
  Tone(w, 0.015, 110, 0.09, 0.002, {{1, 1, 0.03}}, 0.2);  // the drawer's thunk
  Noise(w, 0.03, 0.05, 0.01, 0.35, 0.08, 23);
  const std::initializer_list<Partial> bell = {{1, 1, 0.35}, {2.4, 0.3, 0.12}, {3.9, 0.12, 0.06}};
  Tone(w, 0.1, 2093, 0.65, 0.001, bell, 0.3);   // C7
  Tone(w, 0.1, 2637, 0.65, 0.001, bell, 0.22);  // E7
  return w;
}

}  // namespace audiogen
