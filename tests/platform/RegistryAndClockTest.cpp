/*
 * Checks the registry, which reaches fields and operations by name and text, and the calendar
 * arithmetic behind the clock. The registry tests set a field from text, read it back and compare
 * it, expecting an empty error on success and an exact message on refusal. Some use the game's own
 * GlobalVariables; the others use Probe, whose static members take the values and log the calls.
 * The clock tests build dates, take differences and push times past both ends of the calendar.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/TestScene.h"

#include "app/GameRegistry.h"
#include "economy/GlobalVariables.h"
#include "platform/Clock.h"
#include "platform/Registry.h"

namespace {

// GlobalVariables serves as the real example: Money keeps a double's precision, PropertyCost holds
// floats and PropertyOwn has 30 elements, with indices 0 to 29.
TEST(Registry, FieldsReadAndCompareInTheirOwnType) {
  RegisterGame();
  auto& r = platform::Registry::Instance();
  std::string out;
  EXPECT_EQ(r.SetField("GlobalVariables.Money", "0.1").Error(), "");
  EXPECT_EQ(r.GetField("GlobalVariables.Money", out).Error(), "");
  EXPECT_EQ(out, "0.1");
  EXPECT_EQ(r.GetField("GlobalVariables.PropertyCost[22]", out).Error(), "");
  EXPECT_EQ(out, "4.5e+09") << "the float's shortest text";
  bool equal = false;
  std::string seen;
  // Floats of this size are 512 apart, so 4500000000 is held as 4499999744. Both texts read as the
  // same float, and the comparison must convert the given text to the field's type before judging.
  EXPECT_EQ(r.CompareField("GlobalVariables.PropertyCost[22]", "4499999744", equal, seen).Error(), "");
  EXPECT_TRUE(equal) << "compared as a float";
  // As floats these two would be equal; as doubles they differ, so Money must not be narrowed on
  // the way.
  EXPECT_EQ(r.CompareField("GlobalVariables.Money", "0.1000000001", equal, seen).Error(), "");
  EXPECT_FALSE(equal);
  EXPECT_EQ(r.GetField("GlobalVariables.PropertyOwn[30]", out).Error(), "index 30 is beyond the array's 30 elements");
  EXPECT_EQ(r.SetField("GlobalVariables.Money", "lots").Error(),
            "\"lots\" is not a value of the type of GlobalVariables.Money");
  EXPECT_EQ(r.GetField("GlobalVariables.Money[1]", out).Error(), "field \"GlobalVariables.Money\" is not an array");
}

// One field of every kind the registry reads and writes, and operations of every argument kind.
// Each case runs in a process of its own, so every field starts from these values.
struct Probe {
  static inline double D = 0;
  static inline float F = 0;
  static inline int32_t I = 0;
  static inline int64_t L = 0;
  static inline bool B = false;
  static inline std::string T;
  static inline platform::Color C;
  // The starting elements matter to the cases: setting FA[1] to 7 must read back as "0 7", with
  // the first element untouched.
  static inline std::vector<float> FA{0, 0};
  // std::vector<bool> packs its elements into bits and gives no plain bool reference, so it needs
  // a case apart from the other arrays.
  static inline std::vector<bool> BA{false, false};
  static inline std::vector<std::string> TA{"a", "b"};
  // The operations append their kind and argument here, so a test can see which one ran, with what
  // value, and that a refused one did not run.
  static inline std::string calls;
  static void Take(int v) { calls += "int " + std::to_string(v) + ";"; }
  static void Flag(bool v) { calls += std::string("bool ") + (v ? "true" : "false") + ";"; }
  static void Say(const std::string& v) { calls += "text " + v + ";"; }
  // Returns a value, unlike the other operations, so that registering and calling a function with
  // a result is covered too.
  static int Poke() { return static_cast<int>((calls += "poke;").size()); }

  // Tests get the registry through this function, so the Probe names are registered before the
  // first lookup. The members are written with :: here and looked up with a dot, as in "Probe.D".
  static platform::Registry& Registered() {
    REGISTER_FIELD(Probe::D);
    REGISTER_FIELD(Probe::F);
    REGISTER_FIELD(Probe::I);
    REGISTER_FIELD(Probe::L);
    REGISTER_FIELD(Probe::B);
    REGISTER_FIELD(Probe::T);
    REGISTER_FIELD(Probe::C);
    REGISTER_FIELD(Probe::FA);
    REGISTER_FIELD(Probe::BA);
    REGISTER_FIELD(Probe::TA);
    REGISTER_OP(Probe::Take);
    REGISTER_OP(Probe::Flag);
    REGISTER_OP(Probe::Say);
    REGISTER_OP(Probe::Poke);
    return platform::Registry::Instance();
  }
};

// One text to set and what must come of it. Exactly one of readBack and error matters: a null
// readBack selects the refusal.
struct FieldCase {
  const char* field;
  const char* value;
  const char* readBack;  // what the field reads afterwards, or null when the set is refused
  const char* error;     // the refusal
};
class FieldCodecs : public ::testing::TestWithParam<FieldCase> {};
TEST_P(FieldCodecs, SetThenReadBackInTheFieldsOwnType) {
  auto c = GetParam();
  auto& r = Probe::Registered();
  platform::Status set = r.SetField(c.field, c.value);
  // A refused case ends here, before anything is read back.
  if (!c.readBack) {
    EXPECT_EQ(set.Error(), c.error);
    return;
  }
  ASSERT_TRUE(set) << set.Error();
  std::string base = c.field;
  // Drops the index, so that setting "Probe.FA[1]" reads back the whole of "Probe.FA" and shows
  // that its neighbours kept their values. Without a bracket, find gives npos and the name stays
  // whole.
  base = base.substr(0, base.find('['));
  std::string out;
  ASSERT_TRUE(r.GetField(base, out));
  EXPECT_EQ(out, c.readBack);
  bool equal = false;
  std::string seen;
  // The text just read is given back for comparison: what the registry writes must parse to the
  // value the field holds.
  ASSERT_TRUE(r.CompareField(base, c.readBack, equal, seen));
  EXPECT_TRUE(equal) << seen;
}
// Values sit at the edges of the types: 2147483648 is one more than an int32_t holds, and
// 9007199254740993 is 2^53 + 1, which would change if it passed through a double. Setting FA to
// three numbers grows it from two. A text array cannot be set whole, because its elements may hold
// spaces themselves: after TA[1] is "b c" the array reads "a b c".
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldCodecs,
    ::testing::Values(
        FieldCase{"Probe.D", "0.1", "0.1", ""}, FieldCase{"Probe.D", "+1e308", "1e+308", ""},
        FieldCase{"Probe.F", "4499999744", "4.5e+09", ""}, FieldCase{"Probe.I", "-2147483648", "-2147483648", ""},
        FieldCase{"Probe.I", "2147483648", nullptr, "\"2147483648\" is not a value of the type of Probe.I"},
        FieldCase{"Probe.L", "9007199254740993", "9007199254740993", ""}, FieldCase{"Probe.B", "True", "true", ""},
        FieldCase{"Probe.B", "yes", nullptr, "\"yes\" is not a value of the type of Probe.B"},
        FieldCase{"Probe.T", "two words", "two words", ""}, FieldCase{"Probe.C", "1 0.5 0 0.25", "1 0.5 0 0.25", ""},
        FieldCase{"Probe.C", "1 0.5 0", nullptr, "\"1 0.5 0\" is not a value of the type of Probe.C"},
        FieldCase{"Probe.FA", "1.5 2 3", "1.5 2 3", ""}, FieldCase{"Probe.FA[1]", "7", "0 7", ""},
        FieldCase{"Probe.FA[3]", "7", nullptr, "index 3 is beyond the array's 2 elements"},
        FieldCase{"Probe.FA", "1 x", nullptr, "\"1 x\" is not a value of the type of Probe.FA"},
        FieldCase{"Probe.BA", "true false true", "true false true", ""},
        FieldCase{"Probe.BA[1]", "true", "false true", ""}, FieldCase{"Probe.TA[1]", "b c", "a b c", ""},
        FieldCase{"Probe.TA", "x y", nullptr, "a text array is set one element at a time"},
        FieldCase{"Probe.D[0]", "1", nullptr, "field \"Probe.D\" is not an array"},
        FieldCase{"Probe.FA[-1]", "1", nullptr, "bad index in \"Probe.FA[-1]\""},
        FieldCase{"Probe.Nothing", "1", nullptr, "unknown field \"Probe.Nothing\""}),
    [](const auto& info) { return CaseName(info.index, info.param.field); });

TEST(Registry, FieldsCompareAsTheirTypeReadsThem) {
  auto& r = Probe::Registered();
  // Starts as true so that the first expectation fails if the comparison leaves it alone.
  bool equal = true;
  std::string seen;
  ASSERT_TRUE(r.SetField("Probe.D", "nan"));
  ASSERT_TRUE(r.CompareField("Probe.D", "nan", equal, seen));
  EXPECT_FALSE(equal) << "NaN equals nothing";
  ASSERT_TRUE(r.SetField("Probe.FA", "0.1 2"));
  // 0.100000001 and 0.1 round to the same float, and 2.0 equals 2, although the texts differ.
  ASSERT_TRUE(r.CompareField("Probe.FA", "0.100000001 2.0", equal, seen));
  EXPECT_TRUE(equal) << "compared element by element as floats";
  ASSERT_TRUE(r.CompareField("Probe.FA", "0.1", equal, seen));
  EXPECT_FALSE(equal) << "a shorter array differs";
  // A text that is no whole number is a fault for an integer field, not merely an unequal value.
  EXPECT_EQ(r.CompareField("Probe.I", "1.5", equal, seen).Error(), "\"1.5\" is not a value of the type of Probe.I");
}

// The comparison the window makes every frame (a tab's selected look) answers as the full one,
// faults included, without the text of what the field holds.
TEST(Registry, FieldEqualsAnswersAsCompareField) {
  auto& r = Probe::Registered();
  ASSERT_TRUE(r.SetField("Probe.FA", "0.1 2"));
  ASSERT_TRUE(r.SetField("Probe.I", "3"));
  // Mixes equal and unequal values with the faults: a text of the wrong type, an index past the
  // end, a negative one, a missing bracket, an index on a plain field and unknown names.
  const std::pair<const char*, const char*> asked[] = {
      {"Probe.I", "3"},     {"Probe.I", "4"},     {"Probe.I", "x"},       {"Probe.FA", "0.1 2"},
      {"Probe.FA[1]", "2"}, {"Probe.FA[0]", "2"}, {"Probe.FA[2]", "2"},   {"Probe.FA[-1]", "2"},
      {"Probe.FA[1", "2"},  {"Probe.D[0]", "1"},  {"Probe.Nothing", "1"}, {"Probe.Nothing[0]", "1"}};
  for (const auto& [field, value] : asked) {
    bool full = false, quick = false;
    std::string seen;
    const platform::Status compared = r.CompareField(field, value, full, seen);
    const platform::Status equals = r.FieldEquals(field, value, quick);
    EXPECT_EQ(equals.Error(), compared.Error()) << field << " " << value;
    // After a fault neither result means anything, so then just the messages have to agree.
    if (compared) {
      EXPECT_EQ(quick, full) << field << " " << value;
    }
  }
}

// An empty error means the call succeeds, and ran is what the log must hold afterwards, empty for
// a refusal.
struct OpCase {
  const char* op;
  const char* arg;  // null: called without an argument
  const char* error;
  const char* ran;
};
class OpArguments : public ::testing::TestWithParam<OpCase> {};
TEST_P(OpArguments, ConvertToTheParameterOrRefuse) {
  auto c = GetParam();
  auto& r = Probe::Registered();
  // Empties the log, so that it holds this call alone even if another case ran before in the same
  // process.
  Probe::calls.clear();
  // The last argument says whether an argument was given at all. The text alone cannot tell, since
  // a missing one is passed as "".
  platform::Status s = r.Call(c.op, c.arg ? c.arg : "", c.arg != nullptr);
  EXPECT_EQ(s.Error(), c.error);
  // Ok must agree with the message: true exactly when the expected error is the empty text.
  EXPECT_EQ(s.Ok(), *c.error == 0);
  EXPECT_EQ(Probe::calls, c.ran);
}
// A missing argument is treated by parameter type: Say runs with an empty text, while Take
// refuses. Poke goes the other way and refuses any argument it is given, here "1".
INSTANTIATE_TEST_SUITE_P(
    Cases, OpArguments,
    ::testing::Values(OpCase{"Probe.Take", "-2147483648", "", "int -2147483648;"},
                      OpCase{"Probe.Take", "2147483648",
                             "operation \"Probe.Take\" needs a whole number, got \"2147483648\"", ""},
                      OpCase{"Probe.Take", nullptr, "operation \"Probe.Take\" needs a whole number, got \"\"", ""},
                      OpCase{"Probe.Flag", "False", "", "bool false;"},
                      OpCase{"Probe.Flag", "1", "operation \"Probe.Flag\" needs true or false, got \"1\"", ""},
                      OpCase{"Probe.Say", "a b", "", "text a b;"}, OpCase{"Probe.Say", nullptr, "", "text ;"},
                      OpCase{"Probe.Poke", nullptr, "", "poke;"},
                      OpCase{"Probe.Poke", "1", "operation \"Probe.Poke\" takes no argument", ""},
                      OpCase{"Probe.Steal", nullptr, "unknown operation \"Probe.Steal\"", ""}),
    [](const auto& info) { return CaseName(info.index, info.param.op); });

struct DateCase {
  int y, mo, d, h, mi, s;
  bool valid;
};
class DateParts : public ::testing::TestWithParam<DateCase> {};
// MakeDateTime gives an empty optional for parts that form no date, so has_value is the whole
// answer.
TEST_P(DateParts, FormOnlyValidDates) {
  auto c = GetParam();
  EXPECT_EQ(platform::MakeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s).has_value(), c.valid);
}
// February 29 exists in 2024 but not in 2023, and April has no 31st. Hour 24, minute 60 and second
// 60 are each one past their last value.
INSTANTIATE_TEST_SUITE_P(Cases, DateParts,
                         ::testing::Values(DateCase{2026, 12, 23, 11, 0, 0, true}, DateCase{0, 0, 0, 0, 0, 0, false},
                                           DateCase{2024, 2, 29, 0, 0, 0, true}, DateCase{2023, 2, 29, 0, 0, 0, false},
                                           DateCase{2026, 4, 31, 0, 0, 0, false}, DateCase{2026, 13, 1, 0, 0, 0, false},
                                           DateCase{2026, 1, 1, 24, 0, 0, false}, DateCase{2026, 1, 1, 0, 60, 0, false},
                                           DateCase{2026, 1, 1, 0, 0, 60, false}, DateCase{-5, 1, 1, 0, 0, 0, false}),
                         [](const auto& info) {
                           // Three cases share the date 2026-1-1 and differ in the time alone;
                           // GoogleTest needs distinct names, so the index goes in as well.
                           return CaseName(info.index, std::to_string(info.param.y) + "_" +
                                                           std::to_string(info.param.mo) + "_" +
                                                           std::to_string(info.param.d));
                         });

TEST(Clock, DifferencesInHoursAndSecondsAcrossMonthsAndYears) {
  auto a = *platform::MakeDateTime(2026, 12, 31, 23, 0, 0);
  auto b = *platform::MakeDateTime(2027, 1, 1, 1, 0, 30);
  // From 23:00:00 to 01:00:30 the next day is two hours and 30 seconds, 2 * 3600 + 30 = 7230. The
  // second argument is taken from the first, so swapping them gives a negative number.
  EXPECT_DOUBLE_EQ(platform::DiffSeconds(b, a), 7230);
  EXPECT_DOUBLE_EQ(platform::DiffHours(b, a), 7230.0 / 3600.0);
  EXPECT_LT(platform::DiffSeconds(a, b), 0);
  platform::SettableClock clock(a);
  // Moving the clock by the same 7230 seconds must land on b, carrying over into the new day,
  // month and year.
  clock.Advance(7230);
  auto now = clock.Now();
  EXPECT_EQ(now.year, 2027);
  EXPECT_EQ(now.hour, 1);
  EXPECT_EQ(now.minute, 0);
  EXPECT_DOUBLE_EQ(now.second, 30);
}

// Counts of seconds beyond the years 1 to 9999 give the nearest end instead of dates no
// integer can hold.
TEST(Clock, SecondsBeyondTheCalendarStopAtItsEnds) {
  // Ties both constants to the calendar: the last is the final second of 9999, the first the
  // opening second of year 1.
  EXPECT_EQ(platform::kLastSecond, platform::ToSeconds(*platform::MakeDateTime(9999, 12, 31, 23, 59, 59)));
  EXPECT_EQ(platform::kFirstSecond, platform::ToSeconds(*platform::MakeDateTime(1, 1, 1, 0, 0, 0)));
  struct Case {
    double seconds;
    int year, month, day;
  };
  // NaN compares false with everything, so it needs a decided outcome of its own: it goes to the
  // first day, as the huge negative count does.
  for (Case c : {Case{1e300, 9999, 12, 31}, Case{-1e300, 1, 1, 1}, Case{std::nan(""), 1, 1, 1},
                 Case{std::numeric_limits<double>::infinity(), 9999, 12, 31}}) {
    platform::DateTime t = platform::FromSeconds(c.seconds);
    EXPECT_EQ(t.year, c.year) << c.seconds;
    EXPECT_EQ(t.month, c.month) << c.seconds;
    EXPECT_EQ(t.day, c.day) << c.seconds;
  }
  platform::SettableClock clock(*platform::MakeDateTime(2026, 12, 24, 10, 0, 0));
  clock.Advance(1e300);
  EXPECT_EQ(clock.Now().year, 9999);
  // Starts from the end the previous step stopped at, and must still reach the other end.
  clock.Advance(-1e300);
  EXPECT_EQ(clock.Now().year, 1);
}

}  // namespace
