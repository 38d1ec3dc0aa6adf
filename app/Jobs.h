#pragma once

#include "app/Options.h"

// The command-line jobs that run without a window and end. Each returns the process's exit
// code: 0 done, 1 a fault of a file or the game (one line on standard error), 2 bad usage.

// Plays the game headless at full speed with a scripted player and writes the report.
int RunSimulationJob(const Options& options);
// Writes the saved game of the data folder as one line of text to a file or "-".
int RunExportSaveJob(const Options& options);
// Checks a save text whole, keeps the current game as a dated backup, then replaces it.
int RunImportSaveJob(const Options& options);
// Lists the dated backups: date, money, level, size.
int RunListSavesJob(const Options& options);
// Puts the backup of a date back, keeping the current game as a backup first.
int RunRestoreSaveJob(const Options& options);
