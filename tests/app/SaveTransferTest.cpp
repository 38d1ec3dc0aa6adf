/*
 * Checks that a saved game survives as one word of text, and that texts which hold no such game
 * are refused with an exact message. Rows are read from the preferences store, encoded and decoded
 * back; CheckSavedRows judges rows without the text step and answers with an empty string when it
 * accepts them. The text is a format name, a version, a checksum and Base64 content, joined by
 * dots, and the content has one line of key, kind and value for each row. Tests that launch a game
 * work through the platform environment's store, which SaveGame fills and ReadSavedRows reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/device/SaveStore.h"
#include "app/device/SaveTransfer.h"
#include "economy/GlobalVariables.h"
#include "persistence/PackedPrefs.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "support/TestScene.h"

namespace {

// A saved game as the game itself writes it, with values away from their defaults.
SavedRows GameSave() {
  StartGame();
  platform::Env().log.SetEcho(false);
  GlobalVariables::Money = 1234567.890123;
  GlobalVariables::PropertyOwn[3] = 7;
  GlobalVariables::ClicksOwn[0] = 3;
  GlobalVariables::RestartCurrency = 250;
  DiamondLogic::Diamond = 12;
  // These frames must leave Money as it was set: the round trip below expects exactly
  // 1234567.890123 from this save.
  RunFrames(2);
  GlobalVariables::SaveGame();
  return ReadSavedRows(*platform::Env().prefs);
}

TEST(SaveText, TableHoldsEveryKeyTheGameSavesWithItsKind) {
  SavedRows rows = GameSave();
  auto* memory = dynamic_cast<platform::MemoryPrefs*>(platform::Env().prefs.get());
  ASSERT_NE(memory, nullptr);
  // Set equality works both ways: a key the game saves but the table lacks fails, and so does a
  // table key that is not saved. Sets hide order and repeats, which the test of the key order
  // covers.
  std::set<std::string> saved, table;
  for (const auto& [key, value] : memory->Values()) saved.insert(key);
  for (const SavedKey& k : SavedKeys()) table.insert(k.key);
  EXPECT_EQ(saved, table);
  EXPECT_EQ(CheckSavedRows(rows), "");
}

TEST(SaveText, RoundTripGivesTheSameGameKeyForKey) {
  SavedRows rows = GameSave();
  std::string text = EncodeSaveText(rows);
  EXPECT_EQ(text.find_first_of(" \t\r\n"), std::string::npos) << "one word of text";
  SavedRows back;
  // Blanks and line ends around the text are dropped, as copying and pasting may add them. A
  // carriage return inside the content counts as part of a value instead.
  platform::Status read = DecodeSaveText("  " + text + "\r\n", back);
  ASSERT_TRUE(read.Ok()) << read.Error();
  EXPECT_EQ(back, rows);
  // A float would come back as 1234567.875, so this also shows that the money keeps its double
  // precision.
  EXPECT_EQ(std::get<double>(back["Money"]), 1234567.890123);
}

// A memory store that notes the keys in the order they are written.
class KeyOrder : public platform::MemoryPrefs {
 public:
  // Each override notes the key and still passes the write on, so the store can be read back
  // afterwards. A key written twice would be noted twice.
  void SetInt(const std::string& k, int32_t v) override { keys.push_back(k), MemoryPrefs::SetInt(k, v); }
  void SetFloat(const std::string& k, float v) override { keys.push_back(k), MemoryPrefs::SetFloat(k, v); }
  void SetString(const std::string& k, const std::string& v) override {
    keys.push_back(k), MemoryPrefs::SetString(k, v);
  }
  void SetDouble(const std::string& k, double v) override { keys.push_back(k), MemoryPrefs::SetDouble(k, v); }
  std::vector<std::string> keys;
};

// The export, the import and the backups list the keys by the table: it must follow the
// order in which the game itself saves them.
TEST(SaveText, ListsTheKeysInTheOrderTheGameSavesThem) {
  StartGame();
  platform::Env().log.SetEcho(false);
  // Goes in after StartGame, so that the list holds the writes of SaveGame alone. The reference is
  // taken before ownership moves to the environment and stays good as long as the store stays
  // there.
  auto store = std::make_unique<KeyOrder>();
  KeyOrder& written = *store;
  platform::Env().prefs = std::move(store);
  GlobalVariables::SaveGame();
  ASSERT_EQ(written.keys.size(), SavedKeys().size());

  std::string text = EncodeSaveText(ReadSavedRows(*platform::Env().prefs));
  // Base64 has no dot, so what follows the last dot is the whole content.
  auto content = PackedPrefs::DecodeBase64(text.substr(text.rfind('.') + 1));
  ASSERT_TRUE(content.has_value());
  std::vector<std::string> exported;
  std::string line;
  for (uint8_t byte : *content) {
    if (byte != '\n') {
      line += static_cast<char>(byte);
      continue;
    }
    exported.push_back(line.substr(0, line.find('\t')));
    line.clear();
  }
  EXPECT_EQ(exported, written.keys);
}

// Values at the ends of their ranges are a saved game like any other.
TEST(SaveText, ValuesAtTheEndsOfTheirRangesAreTakenIn) {
  // The pairs hold the lowest and highest value of a field, and Diamond goes up to 2147483647, the
  // largest 32-bit int. The language may be empty as long as the tab before its value is there.
  for (const char* line :
       {"RYear\tint\t1\n", "RYear\tint\t9999\n", "RMonth\tint\t1\n", "RMonth\tint\t12\n", "RDay\tint\t1\n",
        "RDay\tint\t31\n", "RHour\tint\t0\n", "RHour\tint\t23\n", "RMinute\tint\t0\n", "RMinute\tint\t59\n",
        "RSecond\tint\t0\n", "RSecond\tint\t59\n", "Diamond\tint\t0\n", "Diamond\tint\t2147483647\n",
        "SoundMuted\tflag\t0\n", "PrefferedLanguage\tstring\t\n"}) {
    SavedRows rows;
    platform::Status read =
        DecodeSaveText(WrapSaveContent(std::string("Money\tdouble\t0\nTutorialDone\tflag\t1\n") + line), rows);
    EXPECT_TRUE(read.Ok()) << line << read.Error();
  }
}

struct Damaged {
  const char* what;
  std::string text;
  std::string error;
};

// Texts whose checksum is right but whose content is not a saved game of this game.
std::string Edited(const std::string& extraLine, bool withMarker = true) {
  // The extra row becomes the third line of the content, which is the number the "line without
  // value" case expects. Without the marker row the rest is well formed but counts as no saved
  // game.
  return WrapSaveContent(std::string("Money\tdouble\t5\n") + (withMarker ? "TutorialDone\tflag\t1\n" : "") + extraLine);
}

std::vector<Damaged> DamagedTexts() {
  std::string good = WrapSaveContent("Money\tdouble\t5\nTutorialDone\tflag\t1\n");
  std::string flipped = good;
  // Swaps the sixth character from the end for another Base64 letter. It lies before the last
  // group of four, so the padding stays whole and the checksum has to catch the change.
  flipped[flipped.size() - 6] = flipped[flipped.size() - 6] == 'A' ? 'B' : 'A';
  std::string version2 = good;
  version2.replace(std::string("zandorix-save.").size(), 1, "2");
  // The content of good is 35 bytes, so 48 Base64 characters, and cutting 7 leaves 41, which is no
  // multiple of four. 4294967296 is 2^32 and would wrap to a valid 0 in 32 bits, so it must be
  // caught while parsing. Array entries are counted from 0, which makes the -4 in {1, -4} entry 1,
  // and 31 entries are one more than allowed.
  return {
      {"empty", "", "the save text is empty"},
      {"blanks", " \n\t\r\n", "the save text is empty"},
      {"foreign", "{\"Money\": 5}",
       "this is not a saved game of Zandorix: the text does not start with \"zandorix-save.\""},
      {"other version", version2, "the save text is of version 2; this game reads version 1"},
      {"no version", "zandorix-save.", "the save text is cut short or damaged after its format name"},
      {"no checksum", "zandorix-save.1.abc", "the save text is cut short or damaged: no checksum of 8 hex digits"},
      {"truncated", good.substr(0, good.size() - 7),
       "the save text is damaged or cut short: its content is not whole Base64"},
      {"one letter changed", flipped, "the save text is damaged or was edited: its checksum does not match"},
      {"unknown key", Edited("Cheat\tint\t1\n"), "the save text holds the unknown key \"Cheat\""},
      {"key twice", Edited("Money\tdouble\t6\n"), "the save text holds the key \"Money\" twice"},
      {"wrong kind", Edited("Diamond\tfloat\t3\n"), "\"Diamond\" is of kind int, the save text says \"float\""},
      {"not a number", Edited("Diamond\tint\t3x\n"), "\"Diamond\" holds \"3x\", not a int"},
      {"beyond 32 bits", Edited("Diamond\tint\t4294967296\n"), "\"Diamond\" holds \"4294967296\", not a int"},
      {"negative count", Edited("Diamond\tint\t-1\n"), "\"Diamond\" -1 is below 0"},
      {"month 13", Edited("RMonth\tint\t13\n"), "\"RMonth\" 13 is not from 1 to 12"},
      {"month 0", Edited("RMonth\tint\t0\n"), "\"RMonth\" 0 is not from 1 to 12"},
      {"hour 24", Edited("RHour\tint\t24\n"), "\"RHour\" 24 is not from 0 to 23"},
      {"hour below 0", Edited("RHour\tint\t-1\n"), "\"RHour\" -1 is not from 0 to 23"},
      {"second 60", Edited("RSecond\tint\t60\n"), "\"RSecond\" 60 is not from 0 to 59"},
      {"flag 2", Edited("SoundMuted\tflag\t2\n"), "\"SoundMuted\" is a flag and holds 2"},
      {"infinite vault", Edited("MoneyInVault\tfloat\tinf\n"), "\"MoneyInVault\" is not a finite number"},
      {"language far too long", Edited("PrefferedLanguage\tstring\t" + std::string(2000, 'E') + "\n"),
       "\"PrefferedLanguage\" is a text of 2000 bytes, far longer than any the game writes"},
      {"array text far too long", Edited("PropertyOwn\tint array\t" + std::string(5000, 'A') + "\n"),
       "\"PropertyOwn\" is a text of 5000 bytes, far longer than any packed array"},
      {"array not Base64", Edited("PropertyOwn\tint array\t***\n"), "\"PropertyOwn\" is not Base64 text"},
      {"array of floats as ints",
       Edited("PropertyOwn\tint array\t" + PackedPrefs::EncodeBase64(PackedPrefs::PackFloats({1.0f})) + "\n"),
       "\"PropertyOwn\" is a packed array of another kind"},
      {"array too long",
       Edited("PropertyOwn\tint array\t" +
              PackedPrefs::EncodeBase64(PackedPrefs::PackInts(std::vector<int32_t>(31, 0))) + "\n"),
       "\"PropertyOwn\" has 31 entries, at most 30 expected"},
      {"owned below 0",
       Edited("ClicksOwn\tint array\t" + PackedPrefs::EncodeBase64(PackedPrefs::PackInts({1, -4})) + "\n"),
       "\"ClicksOwn\" entry 1 is below 0"},
      {"unlock flag 5",
       Edited("VaultACanBuy\tint array\t" + PackedPrefs::EncodeBase64(PackedPrefs::PackInts({1, 5})) + "\n"),
       "\"VaultACanBuy\" entry 1 is an unlock flag other than 0 or 1"},
      {"no marker", Edited("", false), "the save text holds no saved game (the key \"TutorialDone\" is missing)"},
      {"line without value", Edited("Diamond\tint\n"), "line 3 of the save text is not key, kind, value"},
      {"last line cut", WrapSaveContent("Money\tdouble\t5\nTutorialDone\tflag\t1"),
       "the save text's content is cut short at line 2"},
      // What a refusal quotes: a few dozen bytes, control bytes escaped.
      {"unknown key of escape sequences", Edited("\x1b[2J\x1b[H\x1b]0;owned\x07\tint\t1\n"),
       "the save text holds the unknown key \"\\x1b[2J\\x1b[H\\x1b]0;owned\\x07\""},
      {"long unknown key", Edited(std::string(100000, 'k') + "\tint\t1\n"),
       "the save text holds the unknown key \"" + std::string(40, 'k') + "...\" (100000 bytes)"},
      {"long value", Edited("Diamond\tint\t" + std::string(300000, '9') + "\n"),
       "\"Diamond\" holds \"" + std::string(40, '9') + "...\" (300000 bytes), not a int"},
      {"kind of escape bytes", Edited("Diamond\t\x1b[31m\r\t3\n"),
       "\"Diamond\" is of kind int, the save text says \"\\x1b[31m\\x0d\""},
      {"line ends CRLF", WrapSaveContent("Money\tdouble\t5\r\nTutorialDone\tflag\t1\r\n"),
       "\"Money\" holds \"5\\x0d\", not a double"},
  };
}

class DamagedSaveText : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedSaveText, IsRefusedSayingWhatIsWrong) {
  SavedRows rows;
  platform::Status read = DecodeSaveText(GetParam().text, rows);
  EXPECT_FALSE(read.Ok());
  EXPECT_EQ(read.Error(), GetParam().error);
}

// GoogleTest calls DamagedTexts while it registers the cases, before a test body runs, so the list
// must not rely on a started game.
INSTANTIATE_TEST_SUITE_P(SaveText, DamagedSaveText, ::testing::ValuesIn(DamagedTexts()),
                         [](const auto& info) { return CaseName(info.index, info.param.what); });

std::string Times(const std::string& s, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += s;
  return all;
}

TEST(SaveText, RefusalsQuoteWholeCharactersAndEscapeTheRest) {
  const std::string cyrillic = "\xd0\x96";  // one letter, two bytes
  struct Case {
    // The limit is 40 bytes of the source, not of the quoted form: 50 line feeds show as 40
    // escapes, 160 characters. After 39 letters a two-byte character would end at byte 41, so it
    // is left out whole and 39 remain. The count in brackets is the full length. Quote marks and
    // backslashes are escaped too, so a value cannot seem to end early or pass for an escape.
    std::string text, quoted;
  } cases[] = {
      {"", "\"\""},
      {"EN", "\"EN\""},
      {cyrillic + cyrillic, "\"" + cyrillic + cyrillic + "\""},
      {std::string(39, 'a') + cyrillic, "\"" + std::string(39, 'a') + "...\" (41 bytes)"},
      {"a\"b\\c", "\"a\\x22b\\x5cc\""},
      {"\xff\xd0", "\"\\xff\\xd0\""},  // not UTF-8, and a letter cut off
      {"\xc2\x9b"
       "2J",
       "\"\\xc2\\x9b2J\""},                     // the eight-bit control sequence introducer
      {"\xe0\x80\x80", "\"\\xe0\\x80\\x80\""},  // an overlong form
      {std::string(50, '\n'), "\"" + Times("\\x0a", 40) + "...\" (50 bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedForMessage(c.text), c.quoted) << c.quoted;
}

// The form in which the rows hold an array: packed to bytes, then written as Base64 text.
std::string PackedInts(const std::vector<int32_t>& v) { return PackedPrefs::EncodeBase64(PackedPrefs::PackInts(v)); }
std::string PackedFloats(const std::vector<float>& v) { return PackedPrefs::EncodeBase64(PackedPrefs::PackFloats(v)); }

// Writes rows into the store as an import does.
void PutInStore(const SavedRows& rows) {
  // Nothing is cleared first: a key that rows lacks keeps what the store already has.
  platform::Prefs& p = *platform::Env().prefs;
  for (const auto& [key, value] : rows) {
    if (auto* i = std::get_if<int32_t>(&value))
      p.SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&value))
      p.SetFloat(key, *f);
    else if (auto* d = std::get_if<double>(&value))
      p.SetDouble(key, *d);
    else
      p.SetString(key, std::get<std::string>(value));
  }
}

// Games that the load reads and repairs: each is accepted as a save text and as the rows of a
// store (an export or a restore), and after one launch its saved game is accepted again.
struct Repairable {
  const char* what;
  SavedRows edits;
  // Runs on the game as saved after the launch, to show what was repaired and what was kept. The
  // reference is not const because the checks read with operator[].
  std::function<void(SavedRows& saved)> check;
};

std::vector<Repairable> RepairableGames() {
  const float inf = std::numeric_limits<float>::infinity();
  const int32_t most = std::numeric_limits<int32_t>::max();
  std::vector<float> prices(30, inf);
  // With the infinities around them, the NaN and the negative number give the load three kinds of
  // value that cannot serve as a price.
  prices[1] = std::numeric_limits<float>::quiet_NaN();
  prices[2] = -5;
  return {
      {"stored prices beyond the largest float",
       {{"PropertyCostNew", PackedFloats(prices)}, {"VaultBCostNew", PackedFloats({inf})}},
       [](SavedRows& saved) {
         auto u =
             PackedPrefs::UnpackFloats(*PackedPrefs::DecodeBase64(std::get<std::string>(saved["PropertyCostNew"])));
         // Stops before the indexing below if the saved array is shorter; the launch has to write
         // all 30 prices.
         ASSERT_EQ(u.values.size(), 30u);
         EXPECT_EQ(u.values[0], 200.0f) << "worked out again from the owned count";
       }},
      {"a language the game has no texts for",
       {{"PrefferedLanguage", std::string("DE")}},
       [](SavedRows& saved) { EXPECT_EQ(std::get<std::string>(saved["PrefferedLanguage"]), "DE"); }},
      {"every owned count at the largest int",
       {{"PropertyOwn", PackedInts(std::vector<int32_t>(30, most))},
        {"ClicksOwn", PackedInts(std::vector<int32_t>(30, most))},
        {"VaultAOwn", PackedInts(std::vector<int32_t>(30, most))},
        {"VaultBOwn", PackedInts(std::vector<int32_t>(30, most))},
        {"PropertyCanBuy", PackedInts(std::vector<int32_t>(30, 1))},
        {"VaultACanBuy", PackedInts(std::vector<int32_t>(30, 1))},
        {"VaultBCanBuy", PackedInts(std::vector<int32_t>(30, 1))}},
       [most](SavedRows& saved) {
         auto u = PackedPrefs::UnpackInts(*PackedPrefs::DecodeBase64(std::get<std::string>(saved["VaultBOwn"])));
         ASSERT_EQ(u.values.size(), 30u);
         // The count is kept, neither lowered nor wrapped. A wrapped one would be negative, and an
         // owned count below 0 is refused.
         EXPECT_EQ(u.values[29], most);
       }},
  };
}

class RepairableGame : public ::testing::TestWithParam<Repairable> {};

TEST_P(RepairableGame, IsAcceptedAndStaysAcceptedAfterALaunch) {
  // Every case starts from money and three flags, with no arrays. The edits below replace or add
  // to these rows.
  SavedRows rows = {
      {"Money", 5000.0}, {"TutorialDone", int32_t{1}}, {"BeforeDone", int32_t{1}}, {"BeforeDoneDone", int32_t{1}}};
  for (const auto& [key, value] : GetParam().edits) rows[key] = value;
  SavedRows imported;
  platform::Status read = DecodeSaveText(EncodeSaveText(rows), imported);
  ASSERT_TRUE(read.Ok()) << "import: " << read.Error();
  EXPECT_EQ(CheckSavedRows(rows), "") << "export and restore";

  // The store must be filled before StartGame, whose launch loads and repairs the rows; SaveGame
  // later writes the outcome over them.
  PutInStore(imported);
  StartGame();
  platform::Env().log.SetEcho(false);
  RunFrames(30);
  GlobalVariables::SaveGame();
  SavedRows saved = ReadSavedRows(*platform::Env().prefs);
  EXPECT_EQ(CheckSavedRows(saved), "") << "export after a launch";
  SavedRows again;
  read = DecodeSaveText(EncodeSaveText(saved), again);
  EXPECT_TRUE(read.Ok()) << "import after a launch: " << read.Error();
  // An ASSERT inside check leaves only that function, not this test, so it comes after all else.
  GetParam().check(saved);
}

INSTANTIATE_TEST_SUITE_P(SaveText, RepairableGame, ::testing::ValuesIn(RepairableGames()),
                         [](const auto& info) { return CaseName(info.index, info.param.what); });

// Buying the first crew member 206 times takes its price past the largest float; the game
// saves that price as it stands, and the game is still one that moves and restores.
TEST(SaveText, AGameBoughtPastTheLargestPriceIsAccepted) {
  StartGame();
  platform::Env().log.SetEcho(false);
  // A price that is still a finite float is at most about 3.4e38, so 1e300 is ample for the
  // purchases below.
  GlobalVariables::Money = 1e300;
  for (int i = 0; i < 206; ++i) {
    // The argument counts from 1: "1" raises PropertyOwn[0].
    platform::Status bought = platform::Registry::Instance().Call("BuyLogic.BuyProperty", "1", true);
    ASSERT_TRUE(bought.Ok()) << bought.Error();
  }
  ASSERT_EQ(GlobalVariables::PropertyOwn[0], 206);
  // Makes sure that the overflow has happened; with a finite price the rest would show nothing
  // new. An infinite price passes the check, although an infinite MoneyInVault is refused.
  ASSERT_TRUE(std::isinf(GlobalVariables::PropertyCostNew[0]));
  RunFrames(2);
  GlobalVariables::SaveGame();
  SavedRows rows = ReadSavedRows(*platform::Env().prefs);
  EXPECT_EQ(CheckSavedRows(rows), "");
  SavedRows back;
  platform::Status read = DecodeSaveText(EncodeSaveText(rows), back);
  ASSERT_TRUE(read.Ok()) << read.Error();
  EXPECT_EQ(back.size(), rows.size());
}

}  // namespace
