#pragma once

#include "app/Options.h"

// Plays the game in its window (or, with options.script, runs the script between rendered
// frames). Returns the process exit code.
int RunDesktop(const Options& options);
