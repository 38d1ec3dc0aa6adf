#pragma once

#include <memory>
#include <string>

#include "platform/Prefs.h"

// Opens the player's preferences store in the data directory (creating the directory when
// needed). Returns null with a one-line reason when the store cannot be used, for example
// because another copy of the game holds it.
// paced: the game runs at the clock's pace (the window), so saves are written by the store's
// writer thread while the next frames run; otherwise (the headless runner, which runs as
// fast as it can) each commit waits for its save.
std::unique_ptr<platform::Prefs> OpenPlayerStore(const std::string& dataDir, std::string& error, bool paced);
// The default data directory: $XDG_DATA_HOME/zandorix, else ~/.local/share/zandorix.
std::string DefaultDataDir();
