#pragma once

#include <string_view>

// The charting library that balancing reports embed: Chart.js, pinned in third_party/chartjs
// (MIT licence), built into the game so that a report opens offline.
std::string_view ChartLibraryScript();
std::string_view ChartLibraryLicence();
std::string_view ChartLibraryVersion();
