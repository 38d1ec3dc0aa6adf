/*
 * Turns the result of a simulated run into a report, either an HTML page with plots or a CSV
 * table. WriteReportFile picks the format from the path's ending, builds the whole text in memory
 * and then hands it over to be written. The HTML side writes its tables directly and passes the
 * plot data as JSON, through DataJson and ScriptSafe, to a script in the page, so field names and
 * canvas ids must agree between the C++ and that script. The CSV side merges samples, levels,
 * purchases and restarts into one list sorted by time.
 */
#include "app/headless/BalanceReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/headless/ChartLibrary.h"
#include "platform/NumberText.h"
#include "platform/WholeFile.h"
#include "screens/MoneyText.h"

namespace fs = std::filesystem;

namespace {

// Escapes text for element content. The licence passes through here as well: with ">" turned into
// "&gt;", a "-->" inside it cannot end the HTML comment that holds it.
std::string Html(const std::string& s) {
  std::string o;
  o.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&':
        o += "&amp;";
        break;
      case '<':
        o += "&lt;";
        break;
      case '>':
        o += "&gt;";
        break;
      case '"':
        o += "&quot;";
        break;
      default:
        o += c;
    }
  }
  return o;
}

using Json = nlohmann::ordered_json;

// A number for the plots; what a log scale cannot show (0, negative, not finite) is null.
Json Positive(double v) { return std::isfinite(v) && v > 0 ? Json(v) : Json(nullptr); }
// For linear scales, where 0 and negative values can be drawn; only NaN and the infinities become
// null, which the plot shows as a gap.
Json Number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// Hours of play, to a thousandth.
Json HoursOf(double seconds) { return std::round(seconds / 3.6) / 1000.0; }

std::string Clock(double seconds) {
  auto s = static_cast<long long>(std::floor(seconds));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

// Falls back to three significant digits when ShortMoneyText returns no text, so a table cell is
// not left blank; in the fallback 0.5 becomes "0.5$".
std::string Money(double amount) {
  std::string t = ShortMoneyText(amount, true);
  if (!t.empty()) return t;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3g$", amount);
  return buf;
}

// A series a log scale draws (positive) or a linear one.
Json Series(const SimulationResult& r, bool positive, double (*get)(const SimulationSample&)) {
  // Starts as an explicit array because a default Json is null: a run without samples must give
  // [], which the script can map over.
  Json o = Json::array();
  for (const auto& s : r.samples) o.push_back({HoursOf(s.seconds), positive ? Positive(get(s)) : Number(get(s))});
  return o;
}

// The data of the plots. The fields and their meaning are what the page's script reads:
// series of [hours, value], the level steps, the first purchases of each catalogue and the
// restarts as points, the hours played.
Json DataJson(const SimulationResult& r) {
  // ordered_json keeps an object's members in a vector, so adding a key to d can move the earlier
  // ones. Each reference below (series, levels, purchases, restarts) is therefore used up before
  // the next key is added to d; keep that order when adding fields.
  Json d;
  Json& series = d["series"];
  series["money"] = Series(r, true, [](const SimulationSample& s) { return s.money; });
  series["income"] = Series(r, true, [](const SimulationSample& s) { return s.IncomePerSecond(); });
  series["crew"] = Series(r, true, [](const SimulationSample& s) { return s.crewPerSecond; });
  series["circles"] = Series(r, true, [](const SimulationSample& s) { return s.circlesPerSecond; });
  // Divided down to a rate per second so that it shares the money plot's axis with the other
  // incomes: 7200 an hour is drawn as 2.
  series["vault"] = Series(r, true, [](const SimulationSample& s) { return s.vaultPerHour / 3600.0; });
  series["currency"] =
      Series(r, false, [](const SimulationSample& s) { return static_cast<double>(s.restartCurrency); });
  Json& levels = d["levels"] = Json::array();
  // A pair that starts with a number becomes a JSON array, [hours, level]. The points further down
  // are lists of pairs that start with a string, which become objects with x, y and so on.
  for (const auto& l : r.levels) levels.push_back({HoursOf(l.seconds), l.level});
  // The level line runs on to the end of the run.
  if (!r.samples.empty()) levels.push_back({HoursOf(r.samples.back().seconds), r.samples.back().level});
  Json& purchases = d["purchases"];
  // Every catalogue gets its array, even when nothing was bought from it. The script finds the
  // arrays by name through its own cats list, so a change to what CatalogueName returns has to be
  // made there too.
  for (int c = 0; c < kCatalogueCount; ++c) {
    auto cat = static_cast<Catalogue>(c);
    Json& points = purchases[CatalogueName(cat)] = Json::array();
    for (const auto& p : r.firstPurchases)
      if (p.catalogue == cat)
        points.push_back({{"x", HoursOf(p.seconds)}, {"y", p.item}, {"name", p.name}, {"price", Money(p.price)}});
  }
  Json& restarts = d["restarts"] = Json::array();
  for (const auto& x : r.restarts)
    restarts.push_back({{"x", HoursOf(x.seconds)}, {"y", x.gained}, {"total", x.currencyAfter}, {"level", x.level}});
  // The script uses this as the right end of the time axis in all four plots.
  d["hours"] = HoursOf(r.simulatedSeconds);
  return d;
}

// The data as the text of a <script> element: no "<", ">" or "&" in it (they can only stand
// in strings, where their escapes mean the same), so no name can close the element.
std::string ScriptSafe(const Json& d) {
  // Compact output with UTF-8 left as it is. The replace handler puts U+FFFD in place of invalid
  // UTF-8 bytes, where the default handler would throw and lose the report.
  const std::string text = d.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string o;
  o.reserve(text.size());
  for (char c : text) {
    if (c == '<')
      o += "\\u003c";
    else if (c == '>')
      o += "\\u003e";
    else if (c == '&')
      o += "\\u0026";
    else
      o += c;
  }
  return o;
}

// The fixed height of .chart matters: the script turns maintainAspectRatio off, so Chart.js takes
// a plot's size from this box. The class names are the ones WriteHtmlReport puts on its elements.
constexpr const char* kStyle = R"(
body{font-family:system-ui,-apple-system,"DejaVu Sans",sans-serif;margin:2rem auto;max-width:1100px;color:#1d2330;padding:0 1rem}
h1{font-size:1.6rem;margin-bottom:.2rem}h2{font-size:1.2rem;margin-top:2.2rem;border-bottom:1px solid #d5d9e2;padding-bottom:.2rem}
.settings{color:#4a5366}.chart{position:relative;height:380px}.note{color:#4a5366;font-size:.9rem}
table{border-collapse:collapse;width:100%;font-size:.88rem}th,td{text-align:left;padding:.2rem .5rem;border-bottom:1px solid #eceef3}
th{background:#f4f5f8;position:sticky;top:0}td.num{text-align:right;font-variant-numeric:tabular-nums}
.summary{width:auto}.summary td{border:none;padding:.1rem 2rem .1rem 0}.never{color:#9aa1b1}
)";

// Draws the four plots from the data element; Chart.js is defined by the script before it.
constexpr const char* kPlots = R"(
(function () {
  const d = JSON.parse(document.getElementById('report-data').textContent);
  Chart.defaults.animation = false;
  Chart.defaults.maintainAspectRatio = false;
  Chart.defaults.font.family = 'system-ui, "DejaVu Sans", sans-serif';
  const colours = ['#2f6fdb', '#d6542f', '#2f9e5a', '#9c4fd6', '#c9a227', '#333a48'];
  const hours = {type: 'linear', min: 0, max: d.hours, title: {display: true, text: 'hours played'}};
  const line = (label, data, i, extra) => Object.assign({label, data, borderColor: colours[i],
    backgroundColor: colours[i], pointRadius: 0, borderWidth: 2, spanGaps: false, parse: true}, extra || {});
  const pairs = (rows) => rows.map(([x, y]) => ({x, y}));
  new Chart(document.getElementById('plot-money'), {
    type: 'line',
    data: {datasets: [
      line('money', pairs(d.series.money), 5, {borderWidth: 2.5}),
      line('all income per second', pairs(d.series.income), 0),
      line('crew per second', pairs(d.series.crew), 1, {borderDash: [6, 3]}),
      line('circles per second', pairs(d.series.circles), 2, {borderDash: [2, 2]}),
      line('vault per second', pairs(d.series.vault), 3, {borderDash: [8, 3, 2, 3]})]},
    options: {scales: {x: hours, y: {type: 'logarithmic', title: {display: true, text: '$ (log scale)'}}},
      plugins: {legend: {position: 'bottom'}}}
  });
  const cats = [['Property', 'crew'], ['Clicks', 'tools'], ['VaultA', 'vault income'], ['VaultB', 'vault capacity']];
  new Chart(document.getElementById('plot-purchases'), {
    type: 'scatter',
    data: {datasets: cats.map(([key, role], i) => ({label: role + ' (' + key + ')', data: d.purchases[key],
      backgroundColor: colours[i], borderColor: colours[i], pointRadius: 4}))},
    options: {scales: {x: hours, y: {min: 0, max: 31, title: {display: true, text: 'item number'}, ticks: {stepSize: 5}}},
      plugins: {legend: {position: 'bottom'}, tooltip: {callbacks: {label: (c) =>
        c.raw.name + ' #' + c.raw.y + ': ' + c.raw.price + ' at ' + c.raw.x.toFixed(3) + ' h'}}}}
  });
  new Chart(document.getElementById('plot-levels'), {
    type: 'line',
    data: {datasets: [line('level', pairs(d.levels), 0, {stepped: true})]},
    options: {scales: {x: hours, y: {title: {display: true, text: 'level'}, beginAtZero: true}},
      plugins: {legend: {display: false}}}
  });
  new Chart(document.getElementById('plot-restarts'), {
    type: 'line',
    data: {datasets: [
      line('restart currency held', pairs(d.series.currency), 2, {stepped: true}),
      {type: 'scatter', label: 'currency a restart gave', data: d.restarts, backgroundColor: colours[1],
       borderColor: colours[1], pointRadius: 6, pointStyle: 'triangle'}]},
    options: {scales: {x: hours, y: {title: {display: true, text: 'credit cards'}, beginAtZero: true}},
      plugins: {legend: {position: 'bottom'}}}
  });
  document.body.setAttribute('data-plots', 'drawn');
})();
)";

}  // namespace

// Looks only at the last four characters and minds their case: "run.csv" gives Csv, while
// "run.CSV" and "run.csv.html" give Html. The length test comes first because the subtraction
// would wrap round for a shorter path.
ReportFormat ReportFormatOf(const std::string& path) {
  const std::string ext = ".csv";
  if (path.size() >= ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0)
    return ReportFormat::Csv;
  return ReportFormat::Html;
}

// Writes the page from top to bottom in one pass. The order matters to the browser, which runs
// scripts as it meets them: the chart library in the head, then the canvases and the data element,
// and the drawing script last.
void WriteHtmlReport(const SimulationResult& r, std::ostream& o) {
  const auto& s = r.settings;
  // A run without samples still gets its summary table, filled from a default sample.
  const SimulationSample last = r.samples.empty() ? SimulationSample{} : r.samples.back();
  o << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    << "<title>Zandorix balancing report: " << Html(StrategyName(s.strategy)) << ", " << platform::ShortestText(s.hours)
    << " h</title>\n<style>" << kStyle << "</style>\n";
  // The library as shipped, with its banner, and its licence beside it.
  o << "<!-- Chart.js " << ChartLibraryVersion() << ", embedded so the report needs no network.\n"
    << Html(std::string(ChartLibraryLicence())) << "-->\n<script>" << ChartLibraryScript() << "</script>\n</head>\n";

  o << "<body>\n<h1>Balancing report</h1>\n<p class=\"settings\">Strategy <b>" << StrategyName(s.strategy) << "</b>, "
    << platform::ShortestText(s.hours) << " hours of play from " << Html(r.startClock) << ", "
    << platform::ShortestText(s.circlesPerSecond) << " circles a second, " << s.frameRate << " frames a second, seed "
    << s.seed << ".</p>\n";
  // The time the simulation took is rounded to hundredths before printing, so 12.3456 shows as
  // 12.35.
  o << "<table class=\"summary\">\n"
    << "<tr><td>money at the end</td><td>" << Html(Money(last.money)) << "</td></tr>\n"
    << "<tr><td>income at the end</td><td>" << Html(Money(last.IncomePerSecond())) << " a second</td></tr>\n"
    << "<tr><td>level</td><td>" << last.level << "</td></tr>\n"
    << "<tr><td>purchases</td><td>" << r.purchases << "</td></tr>\n"
    << "<tr><td>circles</td><td>" << r.circles << "</td></tr>\n"
    << "<tr><td>restarts</td><td>" << r.restarts.size() << ", restart currency held " << last.restartCurrency
    << "</td></tr>\n"
    << "<tr><td>diamonds</td><td>" << last.diamonds << "</td></tr>\n"
    << "<tr><td>simulated in</td><td>" << platform::ShortestText(std::round(r.realSeconds * 100) / 100) << " s ("
    << r.frames << " frames)</td></tr>\n</table>\n";

  // The ids of the canvases here and below are what the drawing script looks up; rename them in
  // both places.
  o << "<h2>Money and income</h2>\n<div class=\"chart\"><canvas id=\"plot-money\" "
       "aria-label=\"money and income over time, log scale\"></canvas></div>\n";
  o << "<h2>First purchase of each item</h2>\n<div class=\"chart\"><canvas id=\"plot-purchases\" "
       "aria-label=\"first purchase of each item\"></canvas></div>\n";
  o << "<h2>Level</h2>\n<div class=\"chart\"><canvas id=\"plot-levels\" aria-label=\"level over time\"></canvas>"
       "</div>\n";
  o << "<h2>Restarts</h2>\n";
  if (r.restarts.empty())
    o << "<p class=\"note\">No restart in this run: the strategy restarts once a restart gives at least as much "
         "currency as all before it together.</p>\n";
  // Written even when there was no restart, because the script draws this plot in any case and it
  // also shows the restart currency held.
  o << "<div class=\"chart\"><canvas id=\"plot-restarts\" aria-label=\"restarts and their currency\"></canvas>"
       "</div>\n";
  if (!r.restarts.empty()) {
    o << "<table>\n<tr><th>time</th><th>money before</th><th>level</th><th>currency gained</th><th>held after</th>"
         "</tr>\n";
    for (const auto& x : r.restarts)
      o << "<tr><td>" << Clock(x.seconds) << "</td><td class=\"num\">" << Html(Money(x.moneyBefore))
        << "</td><td class=\"num\">" << x.level << "</td><td class=\"num\">" << x.gained << "</td><td class=\"num\">"
        << x.currencyAfter << "</td></tr>\n";
    o << "</table>\n";
  }

  o << "<h2>First purchases</h2>\n<table>\n<tr><th>catalogue</th><th>#</th><th>item</th><th>first bought at</th>"
       "<th>price</th><th>run</th></tr>\n";
  // Goes through the catalogues' own item lists and not through the purchases, so items the run
  // did not buy are listed too.
  for (int c = 0; c < kCatalogueCount; ++c) {
    auto cat = static_cast<Catalogue>(c);
    const auto& names = CatalogueItems(cat);
    for (size_t i = 0; i < names.size(); ++i) {
      const FirstPurchase* p = nullptr;
      // Item numbers in the result start at 1 while i starts at 0, so names[0] is matched with
      // item 1. p stays null when the item was not bought.
      for (const auto& f : r.firstPurchases)
        if (f.catalogue == cat && f.item == static_cast<int>(i) + 1) p = &f;
      o << "<tr" << (p ? "" : " class=\"never\"") << "><td>" << CatalogueRole(cat) << "</td><td class=\"num\">" << i + 1
        << "</td><td>" << Html(names[i]) << "</td>";
      // Both branches write three cells, which together with the catalogue, number and name fill
      // the six columns of the header.
      if (p)
        o << "<td class=\"num\">" << Clock(p->seconds) << "</td><td class=\"num\">" << Html(Money(p->price))
          << "</td><td class=\"num\">" << p->run << "</td>";
      else
        o << "<td>not bought</td><td></td><td></td>";
      o << "</tr>\n";
    }
  }
  o << "</table>\n";
  // The type application/json keeps the browser from running this element; the script after it
  // reads the text and parses it.
  o << "<script type=\"application/json\" id=\"report-data\">" << ScriptSafe(DataJson(r)) << "</script>\n";
  // Has to follow the canvases and the data element, since it looks them up at once and does not
  // wait for the page to load.
  o << "<script>" << kPlots << "</script>\n</body>\n</html>\n";
}

namespace {

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside it: the text 5" nail is written as "5"" nail".
std::string Csv(const std::string& s) {
  if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
  std::string o = "\"";
  for (char c : s) {
    if (c == '"') o += '"';
    o += c;
  }
  return o + "\"";
}

// One line of the CSV before sorting. Events of different kinds share this shape so that a single
// sort can put them in order.
struct CsvRow {
  double seconds;
  // Within one moment: what the frame brought (a level, the sample), then what the player
  // did before the next frame (purchases, a restart).
  int order;
  std::string event, detail;
  // Borrowed from the SimulationResult being written, which must stay alive and unchanged until
  // the rows are printed.
  const SimulationSample* state;
};

}  // namespace

// Collects the rows kind by kind, sorts them by time and prints them with the state of the game
// that belongs to each event.
void WriteCsvReport(const SimulationResult& r, std::ostream& o) {
  // The names must stay in step with the fields streamed at the end of this method: fourteen
  // columns, in the same order.
  o << "seconds,event,detail,money,income_per_second,crew_per_second,circles_per_second,vault_per_hour,"
       "money_in_vault,level,restart_currency,diamonds,purchases,restarts\n";
  std::vector<CsvRow> rows;
  for (const auto& s : r.samples) rows.push_back({s.seconds, 1, "sample", "", &s});
  for (const auto& p : r.firstPurchases)
    rows.push_back({p.seconds, 2, "first_purchase",
                    std::string(CatalogueName(p.catalogue)) + " " + std::to_string(p.item) + " " + p.name + " for " +
                        platform::ShortestText(p.price),
                    &p.after});
  // A level recorded at time 0 is where the run began and not something that happened in it, so it
  // gets no row; the HTML plot does keep it as the start of its line.
  for (const auto& l : r.levels)
    if (l.seconds > 0) rows.push_back({l.seconds, 0, "level", std::to_string(l.level), &l.after});
  for (const auto& x : r.restarts)
    rows.push_back({x.seconds, 2, "restart", "gained " + std::to_string(x.gained), &x.after});
  // Stable, because purchases and restarts share order 2 and were added in that sequence: with
  // both at 60 seconds, the purchase is printed before the restart. Purchases made at the same
  // moment likewise keep the result's order.
  std::stable_sort(rows.begin(), rows.end(), [](const CsvRow& a, const CsvRow& b) {
    return a.seconds != b.seconds ? a.seconds < b.seconds : a.order < b.order;
  });
  for (const auto& row : rows) {
    const auto& s = *row.state;
    // Only the detail goes through Csv, as it can hold item names; the events are fixed words and
    // the rest are numbers. The vault's rate stays per hour here, as its column says, while the
    // plot shows it per second.
    o << platform::ShortestText(row.seconds) << "," << row.event << "," << Csv(row.detail) << ","
      << platform::ShortestText(s.money) << "," << platform::ShortestText(s.IncomePerSecond()) << ","
      << platform::ShortestText(s.crewPerSecond) << "," << platform::ShortestText(s.circlesPerSecond) << ","
      << platform::ShortestText(s.vaultPerHour) << "," << platform::ShortestText(s.moneyInVault) << "," << s.level
      << "," << s.restartCurrency << "," << s.diamonds << "," << s.purchases << "," << s.restarts << "\n";
  }
}

// Finds out whether a report could be written by creating and removing an empty file in the same
// folder. A report that already exists at the path is neither opened nor changed.
bool CheckReportPath(const std::string& path, std::string& error) {
  std::error_code ec;
  // With ec given, a path that does not exist or cannot be examined counts as no folder and raises
  // no exception; the probe below then finds the reason.
  if (fs::is_directory(path, ec)) {
    error = "cannot write the report " + path + ": it is a folder";
    return false;
  }
  fs::path folder = fs::path(path).parent_path();
  // A bare file name such as "report.html" has an empty parent path, which stands for the current
  // folder.
  if (folder.empty()) folder = ".";
  // The process id in the name keeps runs going on at the same time from tripping over each
  // other's probe.
  std::string probe = (folder / (".zandorix-report-probe-" + std::to_string(getpid()))).string();
  // O_EXCL makes the call fail when the name is already taken, so the unlink below removes only a
  // file created here.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    // errno is read straight after the failed open; a folder that does not exist gives "No such
    // file or directory" here.
    error = "cannot write the report " + path + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

// Returns false with the reason in error when the file could not be written; error is left alone
// on success.
bool WriteReportFile(const std::string& path, const SimulationResult& r, std::string& error) {
  std::ostringstream text;
  if (ReportFormatOf(path) == ReportFormat::Csv)
    WriteCsvReport(r, text);
  else
    WriteHtmlReport(r, text);
  // The text is complete before the file is touched, so nothing is written to the path while the
  // report is still being put together.
  if (platform::Status s = platform::WriteFileWhole(path, text.str(), 0644, "the report"); !s) {
    error = s.Error();
    return false;
  }
  return true;
}
