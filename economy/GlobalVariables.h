#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Controller.h"
#include "platform/Math.h"
#include "platform/Scene.h"

namespace economy_detail {
// An unlock array of 30 entries with only the first item unlocked.
template <class T>
std::vector<T> FirstUnlocked() {
  // The length of 30 matches the initial counts and the literal tables below; a longer catalogue
  // needs this number changed along with them.
  std::vector<T> v(30, T(0));
  v[0] = T(1);
  return v;
}
}  // namespace economy_detail

// The central controller: the game-wide state that every other controller reads and writes,
// the four catalogues, and the start and per-frame sequences. Operations that belong to
// other subsystems (money texts, lists, popups, screen texts, saving) are declared here and
// defined in the files of their subsystems.
class GlobalVariables : public platform::ControllerOf<GlobalVariables> {
 public:
  static constexpr const char* kTypeName = "GlobalVariables";
  // The period of the income tick and of the vault's filling, in seconds.
  static constexpr float kTickPeriod = 0.166f;

  static inline double Money = 0;
  static inline double MoneyToCome = 1;
  static inline double MoneyToComeInSec = 0;
  static inline int64_t RestartCurrency = 0;
  static inline float curr_time = kTickPeriod;
  static inline float curr_timeSave = 1.5f;
  // Suffix of the income label when the language is "EN"; the Russian label takes its suffix from
  // LanguageController.
  static inline std::string PerSec = "/sec";
  static inline float RateToPropertyRise = 1.5f;
  static inline float RateToClicksRise = 1.5f;
  static inline float RateToVaultRise = 1.5f;
  static inline float RateToRestartIncrease = 1.5f;

  // Limits how many entries the income sum reads, and is compared with the length of PropertyOwn
  // every frame. While the two differ, UpgradeCostOfAll("All") runs again on each frame.
  static inline int32_t PropertyCount = 30;
  // The order is binding: entry i here belongs with entry i of the cost, owned, unlock and income
  // arrays, so an item has to be inserted or moved in all of them alike.
  static inline std::vector<std::string> PropertyNames = {
      "Newbie Thief",  "Newbie Burglar",  "Newbie Pickpocket",  "Newbie Robber",  "Newbie Spy",  "Newbie Hacker",
      "Special Thief", "Special Burglar", "Special Pickpocket", "Special Robber", "Special Spy", "Special Hacker",
      "Great Thief",   "Great Burglar",   "Great Pickpocket",   "Great Robber",   "Great Spy",   "Great Hacker",
      "Pro Thief",     "Pro Burglar",     "Pro Pickpocket",     "Pro Robber",     "Pro Spy",     "Pro Hacker",
      "Master Thief",  "Master Burglar",  "Master Pickpocket",  "Master Robber",  "Master Spy",  "Master Hacker"};
  // Single precision keeps about seven significant digits, so large prices are rounded: the last
  // entry, 576000000000, is held as 575999967232. Comparing these values for equality with a
  // double computed elsewhere can fail.
  static inline std::vector<float> PropertyCost = {
      200.0f,         900.0f,         2900.0f,        7000.0f,         18000.0f,        36000.0f,
      72000.0f,       140000.0f,      280000.0f,      560000.0f,       1120000.0f,      2200000.0f,
      4400000.0f,     8800000.0f,     17500000.0f,    35000000.0f,     70000000.0f,     140000000.0f,
      280000000.0f,   560000000.0f,   1120000000.0f,  2240000000.0f,   4500000000.0f,   9000000000.0f,
      18000000000.0f, 36000000000.0f, 72000000000.0f, 140000000000.0f, 288000000000.0f, 576000000000.0f};
  static inline std::vector<float> PropertyCostNew = std::vector<float>(30, 0.0f);
  // Number of units owned per item. The income sum stops at the end of this array, so an array
  // that is too short loses the income of its missing items but is not read out of bounds.
  static inline std::vector<int32_t> PropertyOwn = std::vector<int32_t>(30, 0);
  // Unlock flags, 1 for buyable and 0 for locked. The stored flags are not relied on alone, since
  // RevealUnlockedItems runs after every load done by Start.
  static inline std::vector<int32_t> PropertyCanBuy = economy_detail::FirstUnlocked<int32_t>();
  // Money per second for each unit owned, before RestartModifierPerSec. Four units of the first
  // item and one of the third give 4 x 1 + 5 = 9 per second, which is 1.5 per payment.
  static inline std::vector<float> PropertyIncome = {
      1.0f,        2.0f,        5.0f,        10.0f,        20.0f,        30.0f,       45.0f,      100.0f,
      220.0f,      340.0f,      680.0f,      1370.0f,      2740.0f,      5490.0f,     16450.0f,   33000.0f,
      66150.0f,    133000.0f,   266000.0f,   490000.0f,    980000.0f,    1960000.0f,  3920000.0f, 7840000.0f,
      15750000.0f, 31500000.0f, 63000000.0f, 126000000.0f, 252000000.0f, 500000000.0f};

  // Plays the same part for the click items as PropertyCount does for the properties: bound of the
  // sum and expected length of ClicksOwn.
  static inline int32_t ClicksCount = 30;
  static inline std::vector<std::string> ClicksNames = {
      "Flashlight", "Screwdriver",    "Picklock",    "Scotch Tape",       "Rope",
      "Bag",        "Gloves",         "Binoculars",  "Portable Radio",    "Black Glasses",
      "Mask",       "Baton",          "Knife",       "Zip Tie Handcuffs", "Wirecutter",
      "Crowbar",    "Sledgehammer",   "Axe",         "Handsaw",           "Saw",
      "Drill",      "Dynamite",       "Sticky Bomb", "Grappling Hook",    "Armor Helmet",
      "Weapon Box", "Computer Virus", "Laser Saw",   "Laser Drill",       "EMP Generator"};
  // Prices climb to 16000000000000, far beyond a 32-bit integer, so code that converts one needs a
  // 64-bit or floating type.
  static inline std::vector<float> ClicksCost = {
      10.0f,           65.0f,           350.0f,           950.0f,           6720.0f,          37200.0f,
      84400.0f,        190000.0f,       430000.0f,        970000.0f,        2240000.0f,       5150000.0f,
      12000000.0f,     28000000.0f,     64000000.0f,      148000000.0f,     330000000.0f,     752500000.0f,
      1700000000.0f,   3925000000.0f,   8900000000.0f,    20100000000.0f,   46000000000.0f,   110000000000.0f,
      250000000000.0f, 570000000000.0f, 1300000000000.0f, 3000000000000.0f, 6950000000000.0f, 16000000000000.0f};
  static inline std::vector<float> ClicksCostNew = std::vector<float>(30, 0.0f);
  // MoneyComeInClickSet reads this every frame, so a changed count alters the circle payment
  // without any further call.
  static inline std::vector<int32_t> ClicksOwn = std::vector<int32_t>(30, 0);
  // Money per circle for each unit owned, added to the base of 1. One Flashlight gives 1 + 2 = 3,
  // and with a RestartModifierPerCircle of 2 the circle pays 6.
  static inline std::vector<float> ClicksIncome = {
      2.0f,        6.0f,         10.0f,        20.0f,        35.0f,        65.0f,        120.0f,      300.0f,
      750.0f,      1800.0f,      4777.0f,      8900.0f,      11760.0f,     24000.0f,     48000.0f,    96000.0f,
      192000.0f,   384000.0f,    790000.0f,    1638000.0f,   3200000.0f,   6293000.0f,   12600000.0f, 25200000.0f,
      50400000.0f, 100000000.0f, 199000000.0f, 392000000.0f, 850000000.0f, 1645000000.0f};
  // The one catalogue whose unlock flags are floats (1.0 unlocked, 0.0 locked).
  static inline std::vector<float> ClicksCanBuy = economy_detail::FirstUnlocked<float>();

  static inline std::string AorB = "A";
  static inline int32_t ACount = 0;
  static inline int32_t BCount = 0;

  // Checked against VaultAOwn each frame like the other counts, although neither vault catalogue
  // takes part in the per-second or per-circle sums.
  static inline int32_t VaultACount = 30;
  static inline std::vector<std::string> VaultANames = {"Icecream",
                                                        "Wallet",
                                                        "Phone",
                                                        "TV",
                                                        "Ring",
                                                        "Watch",
                                                        "Lady's Bag",
                                                        "Bicycle",
                                                        "Car",
                                                        "Encashment Car",
                                                        "Helicopter",
                                                        "Vase",
                                                        "Silver Spoon",
                                                        "Yacht",
                                                        "Chips",
                                                        "Picture",
                                                        "Necklace",
                                                        "Golden Cup",
                                                        "Samurai Sword",
                                                        "Champagne",
                                                        "Valuable Egg",
                                                        "Secret flashdrive",
                                                        "Valuable Horse",
                                                        "Statue",
                                                        "Piano",
                                                        "Plane",
                                                        "Space Suit",
                                                        "Rocket",
                                                        "Violin",
                                                        "CryptCoins"};
  static inline std::vector<float> VaultACost = {
      10.0f,           50.0f,           100.0f,          250.0f,           625.0f,           1450.0f,
      4000.0f,         19000.0f,        54000.0f,        156000.0f,        350000.0f,        975000.0f,
      2437500.0f,      6000000.0f,      15000000.0f,     37500000.0f,      93750000.0f,      235000000.0f,
      587000000.0f,    1470000000.0f,   3675000000.0f,   9180000000.0f,    22970000000.0f,   57425000000.0f,
      143500000000.0f, 358900000000.0f, 897000000000.0f, 2250000000000.0f, 5625000000000.0f, 14000000000000.0f};
  static inline std::vector<float> VaultACostNew = std::vector<float>(30, 0.0f);
  static inline std::vector<int32_t> VaultAOwn = std::vector<int32_t>(30, 0);
  static inline std::vector<int32_t> VaultACanBuy = economy_detail::FirstUnlocked<int32_t>();
  // Kept out of MoneyToComeInSec: owning vault items does not raise the income that Timer pays.
  // Vault money reaches the balance through MoneyFromVaultAdd.
  static inline std::vector<float> VaultAIncome = {
      60.0f,           180.0f,          300.0f,           800.0f,           1800.0f,          4800.0f,
      12000.0f,        30000.0f,        80000.0f,         222000.0f,        550000.0f,        1500000.0f,
      3900000.0f,      10100000.0f,     26400000.0f,      66000000.0f,      165000000.0f,     412500000.0f,
      1030000000.0f,   2575000000.0f,   6440000000.0f,    16100000000.0f,   40250000000.0f,   100000000000.0f,
      250000000000.0f, 625000000000.0f, 1580000000000.0f, 3950000000000.0f, 9875000000000.0f, 24700000000000.0f};

  // The second vault catalogue has its own count and arrays, parallel among themselves. An index
  // here has no tie to the item at the same index in the A arrays.
  static inline int32_t VaultBCount = 30;
  static inline std::vector<std::string> VaultBNames = {"Icecream Cart", "Shop",          "Pawnshop",
                                                        "Camera",        "Ring Box",      "Cufflinks",
                                                        "ATM",           "Motocycle",     "Auto Service",
                                                        "Bank",          "Helipad",       "Museum",
                                                        "Silver Plate",  "Villa",         "Casino",
                                                        "Exhibition",    "Valuable Safe", "Stadium",
                                                        "Samurai Armor", "Limousine",     "Castle",
                                                        "Secret Laptop", "Racecourse",    "Snow Residence",
                                                        "Island",        "Airport",       "Secret Laboratory",
                                                        "Satellite",     "Gold Bars",     "Worldwide Database"};
  static inline std::vector<float> VaultBCost = {
      20.0f,           75.0f,           120.0f,           300.0f,           700.0f,           1925.0f,
      12000.0f,        29000.0f,        73500.0f,         183750.0f,        455350.0f,        1140000.0f,
      2915000.0f,      7430000.0f,      18900000.0f,      48200000.0f,      120000000.0f,     306000000.0f,
      765000000.0f,    2103750000.0f,   5736000000.0f,    15600000000.0f,   39000000000.0f,   97500000000.0f,
      243750000000.0f, 600000000000.0f, 1500000000000.0f, 3750000000000.0f, 9375000000000.0f, 23500000000000.0f};
  static inline std::vector<float> VaultBCostNew = std::vector<float>(30, 0.0f);
  static inline std::vector<int32_t> VaultBOwn = std::vector<int32_t>(30, 0);
  static inline std::vector<int32_t> VaultBCanBuy = economy_detail::FirstUnlocked<int32_t>();
  // The last yields exceed what 32-bit integers hold, and a float product with the owned count is
  // rounded to about seven digits as well.
  static inline std::vector<float> VaultBIncome = {
      100.0f,          300.0f,           500.0f,           1300.0f,           3000.0f,           7800.0f,
      20200.0f,        50000.0f,         130000.0f,        356000.0f,         800000.0f,         2000000.0f,
      5200000.0f,      13520000.0f,      35120000.0f,      91300000.0f,       237380000.0f,      617000000.0f,
      1604200000.0f,   4200000000.0f,    11000000000.0f,   29260000000.0f,    78416800000.0f,    211000000000.0f,
      569700000000.0f, 1530000000000.0f, 4131000000000.0f, 11153700000000.0f, 30000000000000.0f, 81000000000000.0f};

  // Factor applied when a circle is paid, not stored in MoneyToCome. The value 1 leaves the
  // payment unchanged.
  static inline double RestartModifierPerCircle = 1;
  // Multiplied in at each timer payment, so a change takes effect from the next payment without
  // recomputing the rate.
  static inline double RestartModifierPerSec = 1;
  static inline double RestartModifierVaultPerHour = 1;
  static inline double RestartModifierVaultMAX = 1;

  // Colour read from the image of "FormOfVault" in Start. Before that it is a default colour, so
  // it must not be used as the normal look of the form any earlier.
  static inline platform::Color CVaultA;
  static inline platform::Color CVaultB;
  // Points to an object of the scene and is not owned here. It is null before Start, and since it
  // comes from Find, a user has to be ready for null afterwards too.
  static inline platform::GameObject* ScrollViewVault = nullptr;

  // Set once the player agrees to review. From then on ReviewCheck no longer opens the popup.
  static inline bool YesOnReview = false;
  // A pending request. ReviewCheck normally raises and clears it in the same call; once
  // YesOnReview is set it stays raised, which also stops new requests.
  static inline bool NeedToShowReview = false;
  // Purchase count at the last request, which keeps one multiple of 40 from asking on every frame.
  // At 40 purchases the popup is asked for once, then not again until 80. Starting at 0 prevents a
  // request before the first purchase, as 0 is a multiple too.
  static inline int32_t ShowReviewInt = 0;

  // Start sequence and per-frame sequence.
  void Start() override;
  // The order inside matters: array sizes first, then the open lists, then the rates, then the
  // timers that depend on them.
  void Update() override;
  void OnApplicationQuit() override;
  void OnApplicationFocus(bool hasFocus) override;

  static void CheckSizeOfAllArrays();

  // Income and money flow.
  static void MoneyComeInSecSet();
  static void MoneyComeInClickSet();
  // Sum over a catalogue of yield x owned: each product in single precision (the count
  // converted to float), added in index order to start in double precision. Items beyond
  // count or beyond either array are left out.
  static double SumOfProducts(const std::vector<float>& yield, const std::vector<int32_t>& owned, int count,
                              double start = 0);
  // The income figures that the owned items give, before the restart multipliers: what the
  // frame steps set MoneyToComeInSec (one tick of crew income) and MoneyToCome (one circle) to.
  // A purchase earns from the next frame on, so these are the figures of the coming frames.
  static double IncomePerTickOfOwned();
  static double IncomePerCircleOfOwned();
  // One tick's share of a per-second crew yield: six ticks a second.
  static double IncomePerTick(double crewYield) { return crewYield / 6.0; }
  // What one income tick and one completed circle add to the money.
  static double TickPay(double incomePerTick) { return incomePerTick * RestartModifierPerSec; }
  static double CirclePay(double incomePerCircle) { return incomePerCircle * RestartModifierPerCircle; }
  // One frame of a tick timer (the income's, the vault's): counts the frame's seconds down; on
  // expiry the timer is set back to the period, the overshoot dropped, and the step is due. So
  // a timer steps at most once a frame.
  static bool TickDue(float& timer, float elapsed);
  // Frames of this length from one tick to the next: 1 at 6 frames a second, 10 at 60, 9 at
  // 50 (5.6 ticks a second). 0 when such frames never bring a tick.
  static int FramesPerTick(float frameSeconds);
  static void Timer();
  static void MoneyComeInSecAdd();
  static void MoneyComeFinger();
  static void MoneyFromVaultAdd(double ValueMoney);

  // Purchases and cost growth.
  static void UpgradeCostOfAll(const std::string& Type);

  // Statistics and review prompt.
  static void ReviewCheck();
  // The first half of the review check: a purchase count on a multiple of 40 asks for the
  // review. Also run after every unit of a batch, which can pass a multiple within one frame.
  static void ReviewMilestone();
  static void OnReviewYesClick();

  // Saved game.
  static void LoadGame();
  // After the load and the sizing of the catalogues: the first item of every catalogue is
  // buyable, and an item whose predecessor is owned as far as a purchase unlocks it is
  // revealed, whatever the stored unlock arrays held.
  static void RevealUnlockedItems();
  static void SaveGame();
  static void TimerSave();
  static void QuitHandler();
  static void FocusHandler(bool hasFocus);

  // Money text.
  static void GUIMoneyTextOutput(platform::TextLabel* TXT, double MoneyToShow, const std::string& PreFix,
                                 const std::string& PostFix);
  static std::string RoundMoneyText(double MoneyToRound);
  // The payment methods call this after each change of Money; a new path that changes the balance
  // has to do so too.
  static void MoneyFullUpdate();

  // Catalogue lists.
  static void SetPropertyName();
  static void SetClickUpgradeName();
  static void SetVaultName();

  // Popups. ShowPopup and ClosePopupWindow are the scene object's operations (buttons).
  void ShowPopup(const std::string& PopupName) { StaticShowPopupImpl(PopupName, false); }
  // Differs from ShowPopup only in the flag passed on. Being static, it serves callers that have
  // no GlobalVariables object at hand.
  static void StaticShowPopup(const std::string& PopupName) { StaticShowPopupImpl(PopupName, true); }
  static void ShowAdjPopup(const std::string& NamePopup, const std::string& NameHeader, const std::string& NameText,
                           const std::string& NameButton, const std::string& Header, const std::string& Text,
                           const std::string& ButtonText);
  void ClosePopupWindow(const std::string& GO) { StaticClosePopupWindow(GO); }
  static void StaticClosePopupWindow(const std::string& sGO);
  static void GUITextUpdate(platform::TextLabel* TextLocal, const std::string& StrText);
  // Copies a template under "POPUpLayer" at the screen centre, scale 1 (the popup mechanism
  // that the vault, level and tutorial popups share).
  static platform::GameObject* CopyPopup(platform::GameObject* templ);

  // Floating numbers and the moving bonus.
  static void NumbersAppear(double MoneyLocal, bool BigNumbers);
  // The bonus button of every copy of "BonusMoneyInst".
  void OnClickOnBonus();

  // Screen text refresh.
  static void LanguageTextUpdate();

  // The text label of the active object name; a missing object stops the game as a fault of
  // the scene. Null when the object has no label.
  static platform::TextLabel* LabelOf(const std::string& name, const std::string& neededBy);

  // Registers the operations and fields of this subsystem for bindings and the runner.
  static void Register();

 private:
  // Common path of both popup entries. ReviewCheck calls it directly with false, because as a
  // static method it cannot use the member ShowPopup.
  static void StaticShowPopupImpl(const std::string& PopupName, bool isStatic);
  // A null label is tolerated here only when the text is to be blanked; otherwise it is handed on
  // to GUIMoneyTextOutput.
  static void WriteMoneyLabel(platform::TextLabel* label, bool withThreshold);
};
