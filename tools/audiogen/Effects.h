#pragma once

#include "Wave.h"

namespace audiogen {

// The sound effects, synthesised directly (mono).
Wave Coin();        // a circle pays: two bright rising notes
Wave Click();       // a button: a soft, short tick
Wave PopupOpen();   // a popup opens: a gentle rising blip
Wave LevelChime();  // a level is reached: a bell arpeggio
Wave Till();        // a purchase: the drawer's clack and the till's bell

}  // namespace audiogen
