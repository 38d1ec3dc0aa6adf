#pragma once

#include <cstdint>
#include <vector>

namespace audiogen {

// A tune as General MIDI events, written as a standard MIDI file (format 0) for the
// synthesiser. Times are in beats from the start.
class Song {
 public:
  explicit Song(double bpm) : bpm_(bpm) {}
  double Bpm() const { return bpm_; }
  double SecondsOf(double beats) const { return beats * 60.0 / bpm_; }

  void Program(int channel, int program, int volume, int reverb);
  void Note(int channel, double beat, double length, int key, int velocity);
  // The file; a silent event at endBeat keeps the synthesiser going until then (the tail).
  std::vector<uint8_t> File(double endBeat) const;

 private:
  struct Event {
    long tick;
    int order;  // at the same tick: set-up first, then note ends, then note starts
    std::vector<uint8_t> bytes;
  };
  static constexpr int kPpq = 480;
  long Tick(double beat) const;
  double bpm_;
  std::vector<Event> events_;
};

}  // namespace audiogen
