/*
 * Gathers notes and channel setup as timed raw MIDI messages and turns them into a one-track MIDI
 * file in memory. Program and Note only append, whatever the order in time; File sorts a copy by
 * tick and rank, so the song can still grow afterwards.
 */
#include "Midi.h"

#include <algorithm>
#include <cmath>

namespace audiogen {

long Song::Tick(double beat) const { return std::lround(beat * kPpq); }

void Song::Program(int channel, int program, int volume, int reverb) {
  auto ch = static_cast<uint8_t>(channel & 15);
  // Rank 0 at tick 0 puts the setup ahead of notes that start there.
  events_.push_back({0, 0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(program)}});
  events_.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 7, static_cast<uint8_t>(volume)}});
  events_.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 91, static_cast<uint8_t>(reverb)}});
}

void Song::Note(int channel, double beat, double length, int key, int velocity) {
  auto ch = static_cast<uint8_t>(channel & 15);
  auto k = static_cast<uint8_t>(std::clamp(key, 0, 127));
  // At least 1, since a note-on with velocity 0 means note-off.
  auto v = static_cast<uint8_t>(std::clamp(velocity, 1, 127));
  events_.push_back({Tick(beat), 2, {static_cast<uint8_t>(0x90 | ch), k, v}});
  // Rank 1 sorts before a note-on at the same tick, so a repeated key is released first and not
  // cut off at once.
  events_.push_back({Tick(beat + length), 1, {static_cast<uint8_t>(0x80 | ch), k, 0}});
}

std::vector<uint8_t> Song::File(double endBeat) const {
  std::vector<Event> ev = events_;
  ev.push_back({Tick(endBeat), 3, {0xBF, 110, 0}});  // an unused controller: silence to the end
  std::stable_sort(ev.begin(), ev.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<uint8_t> track;
  // Seven bits per byte, highest group first, with the top bit set on all but the last: 200
  // becomes 0x81 0x48.
  auto vlq = [&](unsigned long v) {
    uint8_t buf[5];
    int n = 0;
    buf[n++] = v & 0x7f;
    while (v >>= 7) buf[n++] = static_cast<uint8_t>((v & 0x7f) | 0x80);
    while (n) track.push_back(buf[--n]);
  };
  auto usPerBeat = static_cast<uint32_t>(std::lround(60000000.0 / bpm_));
  vlq(0);
  track.insert(track.end(), {0xFF, 0x51, 0x03, static_cast<uint8_t>(usPerBeat >> 16),
                             static_cast<uint8_t>(usPerBeat >> 8), static_cast<uint8_t>(usPerBeat)});
  long last = 0;
  for (const Event& e : ev) {
    vlq(static_cast<unsigned long>(e.tick - last));
    last = e.tick;
    track.insert(track.end(), e.bytes.begin(), e.bytes.end());
  }
  vlq(0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, kPpq >> 8, kPpq & 0xff, 'M', 'T', 'r', 'k'};
  auto n = static_cast<uint32_t>(track.size());
  // The track is built first because its byte count, high byte first, goes ahead of it.
  f.insert(f.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                     static_cast<uint8_t>(n)});
  f.insert(f.end(), track.begin(), track.end());
  return f;
}

}  // namespace audiogen
