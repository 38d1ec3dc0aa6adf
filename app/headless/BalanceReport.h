#pragma once

#include <ostream>
#include <string>

#include "app/headless/Simulation.h"

// The balancing report of a simulated run: a self-contained HTML page (the charting library
// and the data inside, no network needed) or the same series as CSV.
enum class ReportFormat { Html, Csv };

// .csv is CSV; anything else (.html, .htm) is HTML.
ReportFormat ReportFormatOf(const std::string& path);

void WriteHtmlReport(const SimulationResult& r, std::ostream& out);
// One table in time order: a row for every sample, first purchase, level and restart, each
// with the state of the game at that moment.
void WriteCsvReport(const SimulationResult& r, std::ostream& out);

// Checks before a long run that a report can be written at path: its folder exists and
// takes a new file, and path is not a folder. False with a one-line reason.
bool CheckReportPath(const std::string& path, std::string& error);
// Writes the report under a temporary name beside path, then renames it over path, so a
// reader never sees half a report. False with a one-line reason; nothing is left behind.
bool WriteReportFile(const std::string& path, const SimulationResult& r, std::string& error);
