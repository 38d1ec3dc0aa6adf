#pragma once

#include <string>
#include <vector>

#include "platform/RecordingAudio.h"
#include "platform/Services.h"

// The headless audio back end of the environment, with clip lengths given by the test.
inline platform::RecordingAudio& Recording() {
  return *dynamic_cast<platform::RecordingAudio*>(platform::Env().audio.get());
}

// The plays of one player since the last Clear, as "clip" or "clip (muted)".
inline std::vector<std::string> PlaysOf(const std::string& player) {
  std::vector<std::string> out;
  for (const std::string& p : Recording().plays)
    if (p.rfind(player + ":", 0) == 0) out.push_back(p.substr(player.size() + 1));
  return out;
}

// Lengths of the clips as the generator makes them, near enough for the rules under test.
inline void GiveClipsLengths() {
  auto& r = Recording();
  r.SetLength("Sounds/MoneyRound", 0.45);
  r.SetLength("Sounds/PopupAppear", 0.32);
  r.SetLength("Sounds/ButtonPress", 0.06);
  r.SetLength("Sounds/LevelUP", 1.3);
  r.SetLength("Sounds/BuyAny", 0.75);
  r.SetLength("Music/Item Store 2 END", 2.8);
  r.SetLength("Music/Espionage LOOP STILL", 32);
  r.SetLength("Music/Item Store 2 LOOP", 40);
}
