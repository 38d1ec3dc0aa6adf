#pragma once

#include "Canvas.h"

namespace artgen {

// The game's logo for the start screen: a vault door with a gold dial over the name.
Canvas Logo();
// The icons beside the music and sound switches: a note and a speaker.
Canvas MusicIcon();
Canvas SoundIcon();

}  // namespace artgen
