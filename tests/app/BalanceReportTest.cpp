#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/headless/BalanceReport.h"

namespace {

using nlohmann::json;

// The text of the page's data element, as a browser hands it to the plots' script: from the
// element's start tag to the first "</script" after it.
std::string DataText(const std::string& page) {
  const std::string open = "<script type=\"application/json\" id=\"report-data\">";
  const size_t start = page.find(open);
  if (start == std::string::npos) return {};
  const size_t end = page.find("</script", start + open.size());
  return page.substr(start + open.size(), end - start - open.size());
}

SimulationSample At(double seconds, double money, double crew, int64_t currency, int32_t level) {
  SimulationSample s;
  s.seconds = seconds;
  s.money = money;
  s.crewPerSecond = crew;
  s.restartCurrency = currency;
  s.level = level;
  return s;
}

// The plots read series of [hours, value] (null where a log scale has no place), the level
// steps up to the end, the first purchases by catalogue and the restarts as points; names
// that could close the element or are no UTF-8 stay inside it.
TEST(BalanceReport, TheDataElementHoldsWhatThePlotsRead) {
  SimulationResult r;
  r.settings.hours = 1;
  r.simulatedSeconds = 3600;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  r.samples = {At(0, 0, 0, 0, 1), At(1800, nan, -1, 0, 2), At(3600, 2.5e9, 12.5, 7, 3)};
  r.levels = {{0, 1, {}}, {900, 2, {}}, {2000, 3, {}}};
  const std::string hostile = "Flash</script><b>\"light\" & \\ \xC3\xBC";
  FirstPurchase tool;
  tool.seconds = 10;
  tool.catalogue = Catalogue::Clicks;
  tool.item = 1;
  tool.name = hostile;
  tool.price = 10;
  FirstPurchase bag = tool;
  bag.catalogue = Catalogue::VaultA;
  bag.item = 2;
  bag.name = "Bag\xFF";
  r.firstPurchases = {tool, bag};
  RestartRecord restart;
  restart.seconds = 3000;
  restart.gained = 250;
  restart.currencyAfter = 300;
  restart.level = 10;
  r.restarts = {restart};

  std::ostringstream page;
  WriteHtmlReport(r, page);
  const std::string text = DataText(page.str());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_of("<>&"), std::string::npos) << text;
  const json d = json::parse(text, nullptr, false);
  ASSERT_FALSE(d.is_discarded()) << text;

  EXPECT_EQ(d["series"]["money"], json::parse("[[0, null], [0.5, null], [1, 2.5e9]]"));
  EXPECT_EQ(d["series"]["crew"], json::parse("[[0, null], [0.5, null], [1, 12.5]]"));
  // The currency is drawn on a linear scale: 0 is a point.
  EXPECT_EQ(d["series"]["currency"], json::parse("[[0, 0], [0.5, 0], [1, 7]]"));
  for (const char* name : {"income", "circles", "vault"}) EXPECT_EQ(d["series"][name].size(), 3u) << name;
  EXPECT_EQ(d["levels"], json::parse("[[0, 1], [0.25, 2], [0.556, 3], [1, 3]]"));

  ASSERT_EQ(d["purchases"]["Clicks"].size(), 1u);
  const json& p = d["purchases"]["Clicks"][0];
  EXPECT_EQ(p["x"], 0.003);
  EXPECT_EQ(p["y"], 1);
  EXPECT_EQ(p["name"], hostile);
  EXPECT_EQ(p["price"], "10$");
  EXPECT_EQ(d["purchases"]["VaultA"][0]["name"], "Bag\xEF\xBF\xBD") << "a stray byte becomes U+FFFD";
  EXPECT_EQ(d["purchases"]["Property"], json::array());
  EXPECT_EQ(d["purchases"]["VaultB"], json::array());
  EXPECT_EQ(d["restarts"], json::parse(R"([{"x": 0.833, "y": 250, "total": 300, "level": 10}])"));
  EXPECT_EQ(d["hours"], 1);
}

}  // namespace
