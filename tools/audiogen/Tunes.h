#pragma once

#include "Midi.h"

namespace audiogen {

// The three tunes, in one light heist style: a short logo sting, a tense loop for the time
// before the tutorial and a relaxed swing loop for the game. Loop lengths are whole bars.
Song LogoSting();
Song TenseLoop();
Song GameLoop();
constexpr double kStingBeats = 4, kTenseBeats = 64, kGameBeats = 64;

}  // namespace audiogen
