/*
 * Fills the interface texts and the Russian catalogue names for the chosen language, and marks
 * that language in the popups. SetLang only stores the code and raises NeedChangeLanguage; the
 * next Update sees the flag, has UpdateSettings rewrite the strings and refresh the screen, and
 * then sets the marks. Fixed texts come from one table, which also drives their registration,
 * while sentences that quote a price or an offer name are built anew on each fill. Start must run
 * after the saved game is loaded, hence the start rank given in Register.
 */
#include "language/LanguageController.h"

#include <array>

#include "audio/SoundController.h"
#include "economy/GlobalVariables.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "progression/RestartLogic.h"
#include "screens/MoneyText.h"

using platform::TheScene;

namespace {

using L = LanguageController;

// One interface text in both languages.
struct TextRow {
  // The member's name without its class, which Register puts in front. The compiler does not check
  // this literal against target, so a renamed member or a copied row needs both changed, or the
  // text is registered under a wrong name.
  const char* field;
  // The address of a static string, not a copy. UpdateSettings assigns through it and Register
  // hands the same address to the registry, so a language change needs no new registration.
  std::string* target;
  // Neither translation may be null, because assigning a null pointer to a std::string is
  // undefined. Spaces at the ends belong to the text: "Own: " ends with one and " Credit Cards"
  // begins with one, in both languages.
  const char* en;
  const char* ru;
};

// Every fixed interface text. The three texts built from game data at fill time, and the
// Russian-only per-second postfix, are handled by UpdateSettings itself.
const std::array kTexts = {
    TextRow{"WelcomePopUP1", &L::WelcomePopUP1, "Welcome to the \"Zandorix\"", "Добро пожаловать в игру \"Zandorix\""},
    TextRow{"WelcomePopUP2", &L::WelcomePopUP2, "Do you want to start tutorial?", "Вы желаете пройти обучение?"},
    TextRow{"WelcomePopUP3", &L::WelcomePopUP3, "(you get free diamonds)", "(вы получите бриллианты)"},
    TextRow{"BeforePopUp1", &L::BeforePopUp1, "Hey, you!", "Эй, ты!"},
    TextRow{"BeforePopUp2", &L::BeforePopUp2, "Well, you signed that deal. So...",
            "Раз уж подписался на это дело, то..."},
    TextRow{"BeforePopUp3", &L::BeforePopUp3, "I'm on the lookout and you take the cash!",
            "Я стою на стреме, а ты берешь бабло!"},
    TextRow{"BeforePopUp4", &L::BeforePopUp4, "If something happens I'll get in touch by walkie-talkie.",
            "Я буду выходить на связь по рации."},
    TextRow{"BeforePopUp5", &L::BeforePopUp5, "Did you understand what I said?", "Все понятно?"},
    TextRow{"ButtonContinue", &L::ButtonContinue, "Continue", "Продолжить"},
    TextRow{"ButtonStartTraning", &L::ButtonStartTraning, "START", "ПРОЙТИ"},
    TextRow{"ButtonSkipTraning", &L::ButtonSkipTraning, "Skip", "Нет"},
    TextRow{"Traning1PopUP", &L::Traning1PopUP,
            "To earn Money do circle moves in center of screen or clicks in the same place!\nMake 10 circles/clicks",
            "Чтобы взять деньги, делай пальцем круги в центре экрана или кликай туда же!\nСделай 10 кругов/кликов"},
    TextRow{"Traning2PopUP", &L::Traning2PopUP, "Alright! Let's buy some upgrades for your finger",
            "Отлично! Давай купим немного улучшений для твоего пальца"},
    TextRow{"Traning3PopUP", &L::Traning3PopUP, "Just click on the second tab and buy something",
            "Просто кликни на вторую вкладку внизу экрана и купи что-нибудь"},
    TextRow{"Traning4PopUP", &L::Traning4PopUP, "Ok. Now you will get more money for one circle/click",
            "Окей. Теперь ты будешь получать больше денег за один круг/клик"},
    TextRow{"Traning5PopUP", &L::Traning5PopUP, "Click on the first tab", "Нажми на первую слева вкладку внизу экрана"},
    TextRow{"Traning6PopUP", &L::Traning6PopUP, "Here you can buy upgrades for your heisters",
            "Здесь ты можешь купить улучшения для твоих грабителей"},
    TextRow{"Traning7PopUP", &L::Traning7PopUP, "More heisters = more money in sec",
            "Больше грабителей = больше денег в секунду"},
    TextRow{"Traning8PopUP", &L::Traning8PopUP, "Close that tab", "Теперь закрой вкладку"},
    TextRow{"Traning9PopUP", &L::Traning9PopUP, "You have offshore account. You can find it on the left middle tab",
            "У тебя есть оффшорный счет. Ты можешь найти его в левой стороне экрана"},
    TextRow{"Traning10PopUP", &L::Traning10PopUP, "Here you can take your money and check stats for offshore account",
            "Здесь ты можешь забрать выручку и проверить статистику по оффшорному счету"},
    TextRow{"Traning11PopUP", &L::Traning11PopUP, "Alright. Close offshore tab",
            "Прекрасно, закрой вкладку оффшорного счета"},
    TextRow{"Traning12PopUP", &L::Traning12PopUP, "Now you need to buy your first thief",
            "Теперь тебе нужно купить первого грабителя"},
    TextRow{"Traning14PopUP", &L::Traning14PopUP, "Ok. I send you 3 diamonds for your work",
            "Окей. Я выслал тебе 3 бриллианта за работу"},
    TextRow{"Traning15PopUP", &L::Traning15PopUP, "Click on the third tab",
            "Нажми на третью вкладку в правом нижнем углу экрана"},
    TextRow{"Traning16PopUP", &L::Traning16PopUP, "Here you can buy upgrades for your offshore account",
            "В этой вкладке ты можешь купить улучшения для твоего оффшорного счета"},
    TextRow{"Traning17PopUP", &L::Traning17PopUP, "But now we need second tab - \"Diamonds\". Select it!",
            "Но сейчас нам нужна вторая вкладка в этом меню - \"Бриллианты\". Выбери ее!"},
    TextRow{"Traning19PopUP", &L::Traning19PopUP, "Congratulations! You need to get as much money as you can!",
            "Поздравляю. Теперь ты должен заработать столько денег, сколько сможешь!"},
    TextRow{"Traning20PopUP", &L::Traning20PopUP, "You will be great Heister. Stay in touch!",
            "Ты готов стать главой преступной империи! Оставайся на связи"},
    TextRow{"PostfixForRounds", &L::PostfixForRounds, "/round", "/круг"},
    TextRow{"PostfixForSecound", &L::PostfixForSecound, "/sec", "/сек"},
    TextRow{"PostfixForHour", &L::PostfixForHour, "/hour", "/час"},
    TextRow{"PostfixForMax", &L::PostfixForMax, "/MAX", "/МАКС"},
    TextRow{"Own", &L::Own, "Own: ", "Есть: "},
    TextRow{"Max", &L::Max, "MAX", "МАКС"},
    TextRow{"BuyAmountOne", &L::BuyAmountOne, "×1", "×1"},
    TextRow{"BuyAmountTen", &L::BuyAmountTen, "×10", "×10"},
    TextRow{"BuyAmountMax", &L::BuyAmountMax, "×MAX", "×МАКС"},
    TextRow{"Offshore", &L::Offshore, "Offshore account", "Оффшорный счет"},
    TextRow{"BuyOfferText1", &L::BuyOfferText1, "You buy \"", "Вы купили \""},
    TextRow{"BuyOfferText2", &L::BuyOfferText2, " Thank you! Enjoy!", " Спасибо! Наслаждайтесь!"},
    TextRow{"BuyOfferText3", &L::BuyOfferText3, " You get ", " Вы получили "},
    TextRow{"OfferHeader", &L::OfferHeader, "Boost", "Усиление"},
    TextRow{"DiamondTitle", &L::DiamondTitle, "DIAMONDS", "БРИЛЛИАНТЫ"},
    TextRow{"OffshoreTitle", &L::OffshoreTitle, "OFFSHORE", "ОФФШОР"},
    TextRow{"DiamondSkl1", &L::DiamondSkl1, "Diamond", "Бриллиант"},
    TextRow{"DiamondSkl2", &L::DiamondSkl2, "Diamonds", "Бриллианта"},
    TextRow{"DiamondSkl3", &L::DiamondSkl3, "Diamonds", "Бриллиантов"},
    TextRow{"NoticeSettingsHeader", &L::NoticeSettingsHeader, "Settings", "Настройки"},
    TextRow{"NoticeSettingsLanguage", &L::NoticeSettingsLanguage, "Language:", "Язык:"},
    TextRow{"NoticeSettingsVolume", &L::NoticeSettingsVolume, "Sound:", "Звук:"},
    TextRow{"NoticeSelectLanguage", &L::NoticeSelectLanguage, "Choose your language:", "Выберите свой язык:"},
    TextRow{"PopupVaultHeader", &L::PopupVaultHeader, "Welcome back!", "С Возвращением!"},
    TextRow{"PopupVaultNotice", &L::PopupVaultNotice, "Your offshore account gets:", "Ваш оффшорный счет получил:"},
    TextRow{"PopupVaultButtonX2", &L::PopupVaultButtonX2, "DOUBLE IT (X2)", "УДВОИТЬ (X2)"},
    TextRow{"PopupLARHeader", &L::PopupLARHeader, "Review", "Отзыв"},
    TextRow{"PopupLARNotice", &L::PopupLARNotice, "Do you like our game? Please leave a review! ;)",
            "Вам нравится наша игра? Пожалуйста, оставьте отзыв! ;)"},
    TextRow{"PopupLARYes", &L::PopupLARYes, "YES", "ДА"},
    TextRow{"PopupLARButtonNoT", &L::PopupLARButtonNoT, "Not now, thanks", "Спасибо, позже"},
    TextRow{"PopupVaultResumeNotice", &L::PopupVaultResumeNotice, "AD is loaded. Are you ready to double your money?",
            "Ролик готов. Вы готовы УДВОИТЬ деньги?"},
    TextRow{"PopupVaultResumeButtonX2", &L::PopupVaultResumeButtonX2, "DOUBLE MONEY", "УДВОИТЬ ДЕНЬГИ"},
    TextRow{"PopupVaultResumeButtonNo", &L::PopupVaultResumeButtonNo, "No, thanks", "Нет, спасибо"},
    TextRow{"PopupLevelNotice", &L::PopupLevelNotice, "Congratulations! New Level!",
            "Поздравляем! Вы заработали новый уровень!"},
    TextRow{"PopupLevelButtonTake", &L::PopupLevelButtonTake, "Take", "Взять"},
    TextRow{"RestartTitle", &L::RestartTitle, "Retired Menu", "Уход на покой"},
    TextRow{"RestartCurrency", &L::RestartCurrency, " Credit Cards", " Кредиток"},
    TextRow{"RestartInfoNotice1", &L::RestartInfoNotice1, "You have: ", "У вас есть: "},
    TextRow{"RestartInfoNotice2", &L::RestartInfoNotice2,
            "Do you want to reset your progress? You will get: ", "Сбросьте свой прогресс и получите: "},
    TextRow{"RestartInfoButton", &L::RestartInfoButton, "Reset", "Сброс"},
    TextRow{"RestartSorryHeader", &L::RestartSorryHeader, "Sorry", "Извините"},
    TextRow{"RestartSorryText", &L::RestartSorryText,
            "You won't get anything if you make reset now. You can't make reset.",
            "Вы ничего не получите от сброса. Сброс невозможен."},
    TextRow{"RestartPopupNotice", &L::RestartPopupNotice, "Are you sure that you want reset game and get ",
            "Вы уверены, что хотите сделать сброс за "},
    TextRow{"RestartPopupHeader", &L::RestartPopupHeader, "Reset", "Сброс"},
    TextRow{"RestartPopupButtonNo", &L::RestartPopupButtonNo, "No, thanks", "Нет, спасибо"},
    TextRow{"Next", &L::Next, "NEXT", "СЛЕДУЮЩИЕ"},
    TextRow{"Previous", &L::Previous, "PREVIOUS", "ПРЕДЫДУЩИЕ"},
    TextRow{"Yes", &L::Yes, "YES", "ДА"},
    TextRow{"AdvertThankYou", &L::AdvertThankYou, "Thank you!", "Спасибо!"},
    TextRow{"AdvertSorry", &L::AdvertSorry, "Sorry", "Извините"},
    TextRow{"AdvertSuccesOne", &L::AdvertSuccesOne, " Diamond was added to your account",
            " бриллиант добавлен на ваш счет"},
    TextRow{"AdvertSuccesOnes", &L::AdvertSuccesOnes, " Diamonds were added to your account",
            " бриллиантов добавлено на ваш счет"},
    TextRow{"AdvertFailedOne", &L::AdvertFailedOne, "AD isn't loaded. Please wait and try again",
            "Реклама не загружена. Пожалуйста, подождите и попробуйте снова"},
    TextRow{"AdvertSkipOne", &L::AdvertSkipOne,
            "You skip AD. To receive a reward you need to look at advertising completely",
            "Вы пропустили рекламу. Чтобы получить вознаграждение, вы должны досмотреть рекламу до конца"},
    TextRow{"AdvertSuccesDouble", &L::AdvertSuccesDouble,
            " were added to your account. Also you can take more from Offshore Account",
            " было добавлено на ваш счет. Вы можете открыть оффшорный счет и забрать остальные деньги"},
    TextRow{"AdvertFailedDouble", &L::AdvertFailedDouble,
            "AD isn't loaded. Please wait. When it will ready you can get your Double Money",
            "Реклама не загружена. Пожалуйста, подождите, когда реклама будет загружена, мы вам сообщим"},
    TextRow{"AdvertSkipDouble", &L::AdvertSkipDouble,
            "You skip AD. To receive a reward you need to look at advertising completely",
            "Вы пропустили рекламу. Чтобы получить вознаграждение, вы должны досмотреть рекламу до конца"},
};

// The first entry of a list, or nothing for an empty one.
std::string FirstOf(const std::vector<std::string>& v) { return v.empty() ? std::string() : v.front(); }

// The base cost of the first crew member as a plain single-precision number ("200").
std::string FirstCrewCost() {
  // Reads the base costs and not PropertyCostNew, so the tutorial sentence does not follow the
  // growing price. The check is needed because front() on an empty vector is undefined; the
  // sentence then merely lacks its number.
  const auto& cost = GlobalVariables::PropertyCost;
  return cost.empty() ? std::string() : NumberText(cost.front());
}

// Unlike the crew cost above, this amount goes through RoundMoneyText, the game's own money
// format, and not through NumberText.
std::string RestartThresholdText() {
  return GlobalVariables::RoundMoneyText(static_cast<double>(RestartLogic::RestartBorder));
}

}  // namespace

// Fills the Russian lists whatever the language is, since UpdateSettings does so only in its
// Russian branch. It then calls UpdateSettings directly, so the texts are filled at the start even
// if NeedChangeLanguage is 0.
void LanguageController::Start() {
  RULangMassive();
  auto& scene = TheScene();
  // Only first values: once SetSelected finds a settings popup, it overwrites both pointers with
  // that popup's own children.
  SelectedEN = scene.Find("SelectedEN");
  SelectedRU = scene.Find("SelectedRU");
  UpdateSettings();
}

// Two SetLang calls between two frames cause one refill, with the later code, because only the
// last code is kept and the flag does not count.
void LanguageController::Update() {
  if (NeedChangeLanguage == 1) UpdateSettings();
  // Runs each frame and not just after a change, because a popup copy can open at any moment and
  // its marks must then match the language.
  SetSelected();
}

// Rewrites no text itself, so strings read right after this call are still in the old language
// until the next Update. The code is stored unchecked and compared exactly: "RU" and "EN" match,
// "ru" does not.
void LanguageController::SetLang(const std::string& LANG) {
  NeedChangeLanguage = 1;
  PrefferedLanguage = LANG;
  SoundController::PlaySound(SoundController::ButtonPress);
}

// Rewrites the strings in place, then clears the flag and refreshes the labels. Without the
// clearing, Update would refill everything on each frame. Calling it again with the same language
// gives the same texts unless the quoted costs, offer names or threshold have changed.
void LanguageController::UpdateSettings() {
  if (PrefferedLanguage == "RU") {
    // Must come before Traning18PopUP is built below, which quotes the first entry of
    // DiamondOfferNamesRU; an empty list would leave empty quotation marks in the sentence.
    RULangMassive();
    for (const TextRow& row : kTexts) *row.target = row.ru;
    // The English branch does not touch this string, so it keeps its Russian value after a switch
    // back to English. Code that shows it has to check the language first.
    PerSecRU = "/сек";
    // The number is copied into the sentence now. With the initial first cost of 200 it reads
    // "Заработай 200$ ...", and a later change of PropertyCost shows only after the next fill.
    Traning13PopUP = "Заработай " + FirstCrewCost() + "$ и купи его в первой вкладке";
    // The offer name comes from the list filled a few lines above, so the tutorial names the offer
    // just as the Russian list does: "Вперед на 1 час".
    Traning18PopUP =
        "Отлично. Теперь купи первое улучшение - \"" + FirstOf(DiamondOfferNamesRU) + "\" и закрой вкладку";
    // Built here and not kept in the table because the threshold is a value of RestartLogic; a
    // number typed into the text could drift away from it.
    RestartInfoNoticeNotReach = "Чтобы сделать сброс, ваш денежный счет должен достигнуть: " + RestartThresholdText();
  } else if (PrefferedLanguage == "EN") {
    // Visits the same rows as the Russian branch, so a switch leaves no table text behind in the
    // other language.
    for (const TextRow& row : kTexts) *row.target = row.en;
    Traning13PopUP = "Just make " + FirstCrewCost() + "$ and buy it in first tab.";
    // The English offer names belong to DiamondLogic, while the Russian ones are kept in this
    // class. A change to the first offer therefore has to be made in both places.
    Traning18PopUP =
        "Alright. Now buy first boost - \"" + FirstOf(DiamondLogic::DiamondOfferNames) + "\" and close tab";
    RestartInfoNoticeNotReach = "To make reset your money account you must reach " + RestartThresholdText();
  }
  // Any other code (an empty one from a save without the key) keeps every text as it is.
  NeedChangeLanguage = 0;
  // Has to follow the assignments above, or the refresh would work from the previous language's
  // strings. It also runs for an unknown code, when the texts have not changed.
  GlobalVariables::LanguageTextUpdate();
}

// Replaces whole lists instead of appending, so the repeated calls from Start and UpdateSettings
// cannot double the entries. The entries carry no key: position alone ties a name to its item, so
// an item inserted or moved in the English catalogue must be inserted or moved here too.
void LanguageController::RULangMassive() {
  // Five ranks of six trades, in the order of PropertyNames: the index is rank times 6 plus trade.
  // Index 14 is 2 * 6 + 2, "Бывалый Карманник", which matches "Great Pickpocket".
  PropertyNamesRU = {
      "Новичок Вор", "Новичок Взломщик", "Новичок Карманник", "Новичок Грабитель", "Новичок Шпион", "Новичок Хакер",
      "Спец Вор",    "Спец Взломщик",    "Спец Карманник",    "Спец Грабитель",    "Спец Шпион",    "Спец Хакер",
      "Бывалый Вор", "Бывалый Взломщик", "Бывалый Карманник", "Бывалый Грабитель", "Бывалый Шпион", "Бывалый Хакер",
      "Профи Вор",   "Профи Взломщик",   "Профи Карманник",   "Профи Грабитель",   "Профи Шпион",   "Профи Хакер",
      "Мастер Вор",  "Мастер Взломщик",  "Мастер Карманник",  "Мастер Грабитель",  "Мастер Шпион",  "Мастер Хакер"};
  // Thirty names, as many as ClicksCount. Index 5, "Сумка", is "Bag" in ClicksNames and shares its
  // cost and income.
  ClicksNamesRU = {"Фонарик",
                   "Отвертка",
                   "Отмычка",
                   "Скотч",
                   "Веревка",
                   "Сумка",
                   "Перчатки",
                   "Бинокль",
                   "Портативная Рация",
                   "Черные Очки",
                   "Маска",
                   "Дубинка",
                   "Нож",
                   "Стяжка-Наручники",
                   "Кусачки",
                   "Лом",
                   "Кувалда",
                   "Топор",
                   "Ручная Пила",
                   "Пила",
                   "Дрель",
                   "Динамит",
                   "Бомба-липучка",
                   "Кошка",
                   "Защитный Шлем",
                   "Коробка с Оружием",
                   "Компьютерный Вирус",
                   "Лазерная Пила",
                   "Лазерная Дрель",
                   "ЭМИ Генератор"};
  // Pairs with VaultANames. The A and B lists have equal length but different items, so swapping
  // them would go unnoticed by any size check: index 0 is "Мороженое" here and "Тележка с
  // Мороженым" in B.
  VaultANamesRU = {"Мороженое",
                   "Кошелек",
                   "Телефон",
                   "Телевизор",
                   "Кольцо",
                   "Часы",
                   "Дамская Сумочка",
                   "Велосипед",
                   "Машина",
                   "Инкассаторская машина",
                   "Вертолет",
                   "Ваза",
                   "Серебряная Ложка",
                   "Яхта",
                   "Фишки",
                   "Картина",
                   "Ожерелье",
                   "Золотой Кубок",
                   "Самурайский Меч",
                   "Шампанское",
                   "Ценное Яйцо",
                   "Секретная Флешка",
                   "Ценный Жеребец",
                   "Статуя",
                   "Пианино",
                   "Самолет",
                   "Скафандр",
                   "Ракета",
                   "Скрипка",
                   "КриптоКоины"};
  // Pairs with VaultBNames; index 9, "Банк", is "Bank" there.
  VaultBNamesRU = {"Тележка с Мороженым",
                   "Магазин",
                   "Ломбард",
                   "Камера",
                   "Коробочка",
                   "Запонки",
                   "Банкомат",
                   "Мотоцикл",
                   "Автосервис",
                   "Банк",
                   "Вертолетная Площадка",
                   "Музей",
                   "Серебряная Тарелка",
                   "Вилла",
                   "Казино",
                   "Выставка",
                   "Ценный Сейф",
                   "Стадион",
                   "Самурайская Броня",
                   "Лимузин",
                   "Замок",
                   "Секретный Ноутбук",
                   "Ипподром",
                   "Зимняя Резиденция",
                   "Остров",
                   "Аэропорт",
                   "Секретная Лаборатория",
                   "Спутник",
                   "Золотые Слитки",
                   "Всемирная База Данных"};
  // Four upgrades in the order clicks, money per second, offshore profit, offshore maximum. The
  // descriptions below follow the same order, so an entry moved in one list must be moved in the
  // other.
  RestartPropertyNameRU = {"Улучшение для Кликов", "Улучшение для Денег/Сек", "Улучшение для Оффшорной прибыли",
                           "Улучшение для Оффшорного МАКС"};
  // The 10% is plain text and is not computed from any multiplier, so a change to the real bonus
  // does not reach these lines.
  RestartDescriptionRU = {"+10% к заработку за клик", "+10% к заработку в сек", "+10% к заработку в офф. счете",
                          "+10% к вместимости офф. счета"};
  // The first entry is also quoted by the tutorial text Traning18PopUP, so reordering the offers
  // changes what the tutorial tells the player to buy.
  DiamondOfferNamesRU = {"Вперед на 1 час", "Вперед на 6 часов", "Вперед на 12 часов", "Вперед на 24 часа",
                         "Удвоить деньги"};
  // One line for each offer name above, at the same index: entry 3 is "Вперед на 24 часа" there
  // and describes the same span as 1 day here.
  DiamondOfferDescriptionRU = {"Вы получите деньги за 1 час", "Вы получите деньги за 6 часов",
                               "Вы получите деньги за 12 часов", "Вы получите деньги за 1 день",
                               "Вы получите ваши деньги еще раз"};
}

// Looks the popups up afresh on each call instead of trusting the stored pointers, since a copy
// can appear or go between frames. The settings and intro popups are handled independently, so the
// absence of one does not stop the other.
void LanguageController::SetSelected() {
  struct Marks {
    const char* popup;
    const char* copy;  // the name of its open copy
    // References to the controller's own pointers, so assigning to en or ru in the loop updates
    // SelectedEN and its fellows and not a temporary.
    platform::GameObject*& en;
    platform::GameObject*& ru;
  };
  // The open copy is found by its exact name, the template's name plus "(Clone)". Renaming a popup
  // means changing both strings of its row.
  Marks popups[] = {{"PopupSettings", "PopupSettings(Clone)", SelectedEN, SelectedRU},
                    {"PopupIntro", "PopupIntro(Clone)", SelectedIntroEN, SelectedIntroRU}};
  auto& scene = TheScene();
  for (Marks& m : popups) {
    // An open copy takes the marks while it exists; the template otherwise, so the next
    // copy starts right.
    platform::GameObject* popup = scene.Find(m.copy);
    if (!popup) popup = scene.Find(m.popup);
    // With neither copy nor template found, the stored pointers keep their former values, so other
    // code should not take them as proof that the popup still exists.
    if (!popup) continue;
    // Stored before the null check, so a popup without this child leaves a null pointer in the
    // controller's field.
    m.en = popup->FindChild("SelectedEN");
    m.ru = popup->FindChild("SelectedRU");
    // Both marks are needed, because each branch below uses both pointers. A popup with just one
    // of them is left as it is.
    if (!m.en || !m.ru) continue;
    // Exactly one mark ends up active: "EN" shows the first and hides the second, "RU" does the
    // reverse. With any other code neither branch runs and the marks stay as they were.
    if (PrefferedLanguage == "EN") {
      m.en->SetActive(true);
      m.ru->SetActive(false);
    } else if (PrefferedLanguage == "RU") {
      m.ru->SetActive(true);
      m.en->SetActive(false);
    }
  }
}

// Table texts are registered by a loop, the rest by hand. A string that UpdateSettings fills
// outside the table therefore needs its own line here.
void LanguageController::Register() {
  auto& r = platform::Registry::Instance();
  // Starts second: its first fill reads the loaded language.
  r.ControllerClass<LanguageController>(/*startRank=*/1);
  // A caller that goes through this operation gets the delayed change with the button sound, while
  // UpdateSettings below applies the current code at once and silently.
  REGISTER_OP(LanguageController::SetLang);
  REGISTER_OP(LanguageController::SetSelected);
  REGISTER_OP(LanguageController::UpdateSettings);
  REGISTER_OP(LanguageController::RULangMassive);
  REGISTER_FIELD(LanguageController::PrefferedLanguage);
  REGISTER_FIELD(LanguageController::NeedChangeLanguage);
  // Builds the name from the class and the row, for example "LanguageController.Own". A new row in
  // the table is registered here without further work.
  for (const TextRow& row : kTexts) r.Field(std::string("LanguageController.") + row.field, row.target);
  // The three sentences built at fill time have no table row, so the loop above misses them; the
  // same holds for PerSecRU.
  REGISTER_FIELD(LanguageController::Traning13PopUP);
  REGISTER_FIELD(LanguageController::Traning18PopUP);
  REGISTER_FIELD(LanguageController::RestartInfoNoticeNotReach);
  REGISTER_FIELD(LanguageController::PerSecRU);
  // The Russian lists are registered apart from the English catalogues, which stay with their own
  // classes. Switching the language does not swap one for the other, so whoever shows a name must
  // choose the list.
  REGISTER_FIELD(LanguageController::PropertyNamesRU);
  REGISTER_FIELD(LanguageController::ClicksNamesRU);
  REGISTER_FIELD(LanguageController::VaultANamesRU);
  REGISTER_FIELD(LanguageController::VaultBNamesRU);
  REGISTER_FIELD(LanguageController::RestartPropertyNameRU);
  REGISTER_FIELD(LanguageController::RestartDescriptionRU);
  REGISTER_FIELD(LanguageController::DiamondOfferNamesRU);
  REGISTER_FIELD(LanguageController::DiamondOfferDescriptionRU);
}
