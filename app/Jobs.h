#pragma once

#include "app/Options.h"

// The command-line jobs that run without a window and end. Each returns the process's exit
// code: 0 done, 1 a fault of a file or the game (one line on standard error), 2 bad usage.

// Plays the game headless at full speed with a scripted player and writes the report.
int RunSimulationJob(const Options& options);
