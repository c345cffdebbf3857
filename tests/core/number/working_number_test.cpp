#include "catalogue/catalogue.h"
#include "composer.h"
#include "number/working_number.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vagonum::test {
namespace {

constexpr std::u16string_view covered4Axle =
    u"4-осный вагон, объём кузова менее 120 куб.м. (без щитов или самоуплотн. дверей)";

// One thing the user does to the window.
struct Event {
    enum class Kind { pick, pickItem, type, check };
    Kind kind;
    ListField DigitFields::*list = nullptr;
    int index = 0;
    EditField DigitFields::*edit = nullptr;
    std::u16string_view text{};
    BrakeButton button = BrakeButton::chkBrakeBudka;
};

Event Pick(ListField DigitFields::*list, int index) {
    return {.kind = Event::Kind::pick, .list = list, .index = index};
}
Event PickItem(ListField DigitFields::*list, std::u16string_view item) {
    return {.kind = Event::Kind::pickItem, .list = list, .text = item};
}
Event Type(EditField DigitFields::*edit, std::u16string_view text) {
    return {.kind = Event::Kind::type, .edit = edit, .text = text};
}
Event Check(BrakeButton button) {
    return {.kind = Event::Kind::check, .button = button};
}

void Perform(Composer& composer, const Event& event) {
    switch (event.kind) {
    case Event::Kind::pick:
        composer.Number().UserPicks(event.list, event.index);
        break;
    case Event::Kind::pickItem:
        composer.PickItem(event.list, event.text);
        break;
    case Event::Kind::type:
        composer.Number().UserTypes(event.edit, event.text);
        break;
    case Event::Kind::check:
        composer.Number().UserChecks(event.button);
        break;
    }
}

const std::vector<Event> toTransporter{PickItem(cmbType, u"прочие"),
                                       PickItem(cmbChars, u"транспортёр")};

std::vector<Event> Then(std::vector<Event> first, const std::vector<Event>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// What the window shows after the events; a field left out is not looked at.
struct Expect {
    std::u16string_view number{};
    std::vector<std::u16string> drawn{};
    std::optional<std::size_t> calls{};
    std::optional<std::u16string_view> eOwn{};
    std::optional<int> eOwnLimit{};
    std::optional<bool> combo3Shown{};
    std::optional<std::u16string_view> combo3Selected{};
    std::optional<std::u16string_view> eAxes{};
    std::optional<bool> eAxesShown{};
    std::optional<BrakeButton> brake{};
    std::optional<std::vector<std::u16string>> combo7{};
    std::optional<std::u16string_view> combo7Selected{};
    std::optional<bool> transporter{};
};

struct SequenceCase {
    const char* name;
    std::vector<Event> events;
    Expect expect;
};

using BB = BrakeButton;

const SequenceCase sequenceCases[] = {
    {"StartUp",
     {},
     {.number = u"200***0",
      .drawn = {},
      .eOwn = u"",
      .eOwnLimit = 3,
      .combo3Shown = true,
      .combo3Selected = u"0",
      .eAxes = u"",
      .eAxesShown = false,
      .brake = BB::chkBrakeBudka,
      .combo7 = std::vector<std::u16string>{u"0", u"1", u"2"},
      .combo7Selected = u"0",
      .transporter = false}},
    {"SerialCompletesTheNumber",
     {Type(eOwn, u"123")},
     {.number = u"2001230", .drawn = {u"2001230"}}},
    {"SerialTypedKeyByKey",
     {Type(eOwn, u"1"), Type(eOwn, u"12"), Type(eOwn, u"123")},
     {.number = u"2001230", .drawn = {u"2001230"}}},
    {"SameSerialAgainRaisesNothing",
     {Type(eOwn, u"123"), Type(eOwn, u"123")},
     {.number = u"2001230", .drawn = {u"2001230"}, .calls = 2}},
    {"SerialCutAtTheLimit",
     {Type(eOwn, u"12345")},
     {.number = u"2001230", .drawn = {u"2001230"}, .eOwn = u"123"}},
    {"SerialWithALetter",
     {Type(eOwn, u"1"), Type(eOwn, u"12"), Type(eOwn, u"12a")},
     {.number = u"200***0", .drawn = {}, .eOwn = u"12a"}},
    {"IncompleteSerial", {Type(eOwn, u"12")}, {.number = u"200***0", .drawn = {}}},
    {"ShortenedSerialKeepsTheLastComplete",
     {Type(eOwn, u"123"), Type(eOwn, u"12")},
     {.number = u"2001230", .drawn = {u"2001230"}, .eOwn = u"12"}},
    {"DigitsAfterAShortenedSerialDrawWithIt",
     {Type(eOwn, u"123"), Type(eOwn, u"12"), Pick(combo3, 5), Pick(combo7, 2)},
     {.number = u"2051232", .drawn = {u"2001230", u"2051230", u"2051232"}}},
    {"ThirdDigitBeforeTheSerial",
     {Pick(combo3, 9), Type(eOwn, u"456")},
     {.number = u"2094560", .drawn = {u"2094560"}, .combo3Selected = u"9"}},
    {"FixedThirdDigit",
     {PickItem(cmbChars, covered4Axle), Type(eOwn, u"045"), Pick(combo7, 1)},
     {.number = u"2200451", .drawn = {u"2200450", u"2200451"}, .combo3Shown = false}},
    {"HiddenThirdDigitTakesNoPick",
     {PickItem(cmbChars, covered4Axle), Type(eOwn, u"045"), Pick(combo3, 5)},
     {.number = u"2200450", .drawn = {u"2200450"}, .combo3Shown = false}},
    {"SwitchingTemplatesResetsTheFields",
     {Type(eOwn, u"123"), Pick(combo3, 7), Check(BB::chkHandBrake), Pick(cmbNumbers, 1)},
     {.number = u"210***3",
      .drawn = {u"2001230", u"2071230", u"2071233"},
      .eOwn = u"",
      .eOwnLimit = 3,
      .combo3Shown = true,
      .combo3Selected = u"0",
      .brake = BB::chkHandBrake,
      .combo7 = std::vector<std::u16string>{u"3"},
      .combo7Selected = u"3"}},
    {"PickingTheSelectedTemplateAppliesItAfresh",
     {Type(eOwn, u"123"), Pick(combo7, 1), Pick(cmbNumbers, 0)},
     {.number = u"200***0",
      .drawn = {u"2001230", u"2001231"},
      .eOwn = u"",
      .combo7Selected = u"0"}},
    {"SwitchingToAFixedThirdDigit",
     {Type(eOwn, u"123"), Pick(combo3, 4), PickItem(cmbChars, covered4Axle)},
     {.number = u"220***0", .drawn = {u"2001230", u"2041230"}, .combo3Shown = false}},
    {"SwitchingTheType",
     {Type(eOwn, u"123"), PickItem(cmbType, u"цистерна")},
     {.number = u"700***0", .drawn = {u"2001230"}, .eOwn = u"", .combo3Shown = true}},
    {"BrakeButtonsChangeTheDigitAtOnce",
     {Type(eOwn, u"123"), Check(BB::chkHandBrake), Check(BB::chkBrakeNone), Pick(combo7, 4)},
     {.number = u"2001238",
      .drawn = {u"2001230", u"2001233", u"2001234", u"2001238"},
      .brake = BB::chkBrakeNone,
      .combo7 = std::vector<std::u16string>{u"4", u"5", u"6", u"7", u"8"},
      .combo7Selected = u"8"}},
    {"BrakeBeforeTheSerial", {Check(BB::chkBrakeNone)}, {.number = u"200***4", .drawn = {}}},
    {"BrakeButtonAlreadyOn",
     {Type(eOwn, u"123"), Pick(combo7, 2), Check(BB::chkBrakeBudka)},
     {.number = u"2001232",
      .drawn = {u"2001230", u"2001232"},
      .brake = BB::chkBrakeBudka,
      .combo7Selected = u"2"}},
    {"BrakeButtonBackOn",
     {Type(eOwn, u"123"), Check(BB::chkHandBrake), Check(BB::chkBrakeBudka)},
     {.number = u"2001230",
      .drawn = {u"2001230", u"2001233", u"2001230"},
      .combo7 = std::vector<std::u16string>{u"0", u"1", u"2"}}},
    {"PicksOutsideTheListsAreIgnored",
     {Pick(combo7, 3), Pick(combo7, -1), Pick(combo3, 10), Pick(cmbNumbers, 2), Pick(cmbType, 6),
      Pick(cmbChars, -1)},
     {.number = u"200***0", .drawn = {}, .combo3Selected = u"0", .combo7Selected = u"0"}},
    {"HiddenAxleCountTakesNoInput",
     {Type(eAxes, u"12"), Type(eOwn, u"345")},
     {.number = u"2003450", .drawn = {u"2003450"}, .eAxes = u""}},
    {"TransporterApplied",
     toTransporter,
     {.number = u"99WW**0",
      .drawn = {},
      .eOwn = u"",
      .eOwnLimit = 2,
      .combo3Shown = false,
      .eAxes = u"",
      .eAxesShown = true,
      .transporter = true}},
    {"TransporterAxleCountFirst",
     Then(toTransporter, {Type(eAxes, u"04"), Type(eOwn, u"12")}),
     {.number = u"9904120", .drawn = {u"9904120"}}},
    {"TransporterAxleCountAlone",
     Then(toTransporter, {Type(eAxes, u"04")}),
     {.number = u"9904**0", .drawn = {}}},
    {"TransporterSerialFirst",
     Then(toTransporter, {Type(eOwn, u"12")}),
     {.number = u"99WW120", .drawn = {}}},
    {"TransporterSerialThenAxleCount",
     Then(toTransporter, {Type(eOwn, u"12"), Type(eAxes, u"04")}),
     {.number = u"9904120", .drawn = {u"9904120"}}},
    {"TransporterSerialCutAtTwo",
     Then(toTransporter, {Type(eOwn, u"123")}),
     {.number = u"99WW120", .drawn = {}, .eOwn = u"12"}},
    {"TransporterSingleDigitsChangeNothing",
     Then(toTransporter, {Type(eOwn, u"1"), Type(eAxes, u"4")}),
     {.number = u"99WW**0", .drawn = {}, .eOwn = u"1", .eAxes = u"4"}},
    {"TransporterNonDigits",
     Then(toTransporter, {Type(eAxes, u"0a"), Type(eOwn, u"1Т")}),
     {.number = u"99WW**0", .drawn = {}}},
    {"TransporterAxleCountChanged",
     Then(toTransporter, {Type(eAxes, u"04"), Type(eOwn, u"12"), Type(eAxes, u"08")}),
     {.number = u"9908120", .drawn = {u"9904120", u"9908120"}}},
    {"TransporterTakesNoThirdDigit",
     Then(toTransporter, {Type(eAxes, u"04"), Type(eOwn, u"12"), Pick(combo3, 7)}),
     {.number = u"9904120", .drawn = {u"9904120"}}},
    {"TransporterBrakeDigit",
     Then({Check(BB::chkHandBrake)},
          Then(toTransporter,
               {Type(eAxes, u"04"), Type(eOwn, u"12"), Check(BB::chkBrakeNone), Pick(combo7, 2)})),
     {.number = u"9904126", .drawn = {u"9904123", u"9904124", u"9904126"}}},
    {"LeavingTheTransporter",
     Then(toTransporter, {Type(eAxes, u"04"), Type(eOwn, u"12"),
                          PickItem(cmbChars, u"2-осный вагон для перевозки грузов")}),
     {.number = u"900***0",
      .drawn = {u"9904120"},
      .eOwn = u"",
      .eOwnLimit = 3,
      .combo3Shown = true,
      .eAxes = u"04",
      .eAxesShown = false,
      .transporter = false}},
    {"TransporterAgainEmptiesTheAxleCount",
     Then(toTransporter, {Type(eAxes, u"04"), Type(eOwn, u"12"), Pick(cmbChars, 0),
                          PickItem(cmbChars, u"транспортёр"), Type(eOwn, u"34")}),
     {.number = u"99WW340", .drawn = {u"9904120"}, .eAxes = u"", .eAxesShown = true}},
};

void PrintTo(const SequenceCase& sequence, std::ostream* out) {
    *out << sequence.name;
}

class DigitFieldSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(DigitFieldSequence, ShowsTheNumberAndFields) {
    const SequenceCase& sequence = GetParam();
    Composer composer;
    composer.Number().FormCreate();
    for (const Event& event : sequence.events) {
        Perform(composer, event);
    }

    const Expect& expect = sequence.expect;
    const DigitFields& fields = composer.Fields();
    EXPECT_EQ(composer.curNumber(), expect.number);
    EXPECT_EQ(composer.Drawn(), expect.drawn);
    if (expect.calls) {
        EXPECT_EQ(composer.Calls().size(), *expect.calls);
    }
    if (expect.eOwn) {
        EXPECT_EQ(fields.eOwn.text, *expect.eOwn);
    }
    if (expect.eOwnLimit) {
        EXPECT_EQ(fields.eOwn.maxLength, *expect.eOwnLimit);
    }
    if (expect.combo3Shown) {
        EXPECT_EQ(fields.combo3.shown, *expect.combo3Shown);
    }
    if (expect.combo3Selected) {
        EXPECT_EQ(fields.combo3.Selected(), *expect.combo3Selected);
    }
    if (expect.eAxes) {
        EXPECT_EQ(fields.eAxes.text, *expect.eAxes);
    }
    if (expect.eAxesShown) {
        EXPECT_EQ(fields.eAxes.shown, *expect.eAxesShown);
    }
    if (expect.brake) {
        EXPECT_EQ(fields.brake, *expect.brake);
    }
    if (expect.combo7) {
        EXPECT_EQ(fields.combo7.items, *expect.combo7);
    }
    if (expect.combo7Selected) {
        EXPECT_EQ(fields.combo7.Selected(), *expect.combo7Selected);
    }
    if (expect.transporter) {
        EXPECT_EQ(composer.Number().isTransporter(), *expect.transporter);
    }
}

INSTANTIATE_TEST_SUITE_P(Events, DigitFieldSequence, testing::ValuesIn(sequenceCases),
                         [](const testing::TestParamInfo<SequenceCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(WorkingNumberStartUp, ListsTheFirstTypeAndAppliesItsFirstTemplate) {
    Composer composer;
    EXPECT_EQ(composer.curNumber(), u"");
    EXPECT_EQ(composer.Fields().eOwn.text, u"001");

    composer.Number().FormCreate();
    const DigitFields& fields = composer.Fields();
    EXPECT_EQ(fields.cmbType.items.size(), 6U);
    EXPECT_EQ(fields.cmbType.Selected(), u"крытый");
    EXPECT_EQ(fields.cmbChars.items.size(), 5U);
    EXPECT_EQ(fields.cmbChars.Selected(), u"2-осный вагон");
    EXPECT_EQ(fields.cmbNumbers.items, (std::vector<std::u16string>{u"20****Т", u"21****Т"}));
    EXPECT_EQ(fields.cmbNumbers.itemIndex, 0);
    // The number is handed over once, incomplete, so the picture stays empty.
    EXPECT_EQ(composer.Calls(), (std::vector<std::u16string>{u"200***0"}));
}

TEST(WorkingNumberLists, CharacteristicPickAppliesItsFirstTemplate) {
    Composer composer;
    composer.Number().FormCreate();
    composer.PickItem(cmbChars, covered4Axle);
    const DigitFields& fields = composer.Fields();
    EXPECT_EQ(fields.cmbNumbers.items.size(), 21U);
    EXPECT_EQ(fields.cmbNumbers.itemIndex, 0);
    EXPECT_EQ(composer.curNumber(), u"220***0");

    composer.Number().UserPicks(cmbNumbers, 20);
    EXPECT_EQ(composer.curNumber(), u"246***0");
    EXPECT_EQ(fields.cmbNumbers.Selected(), u"246***Т");
}

// A type with no characteristics, which the built-in catalogue does not have, gives an empty
// characteristic list; choosing it must not make a template of some other line.
constexpr std::array<std::u16string_view, 6> lonelyTypeLines{
    u"//пустой", u"//крытый", u"*2-осный вагон", u"20****Т", u"21****Т", u"//прочие"};

TEST(WorkingNumberLists, TypeWithoutCharacteristicsLeavesTheNumber) {
    const Lines lines{lonelyTypeLines};
    std::vector<std::u16string> calls;
    WorkingNumber number([&calls](const std::u16string& n) { calls.push_back(n); }, lines);

    number.FormCreate();
    EXPECT_TRUE(number.Fields().cmbChars.items.empty());
    EXPECT_EQ(number.Fields().cmbChars.itemIndex, -1);
    EXPECT_TRUE(number.Fields().cmbNumbers.items.empty());
    EXPECT_EQ(number.curNumber(), u"");

    number.UserPicks(cmbType, 1);
    number.UserTypes(eOwn, u"123");
    EXPECT_EQ(number.curNumber(), u"2001230");

    calls.clear();
    number.UserPicks(cmbType, 0);
    EXPECT_TRUE(number.Fields().cmbNumbers.items.empty());
    EXPECT_EQ(number.Fields().cmbNumbers.itemIndex, -1);
    EXPECT_EQ(number.curNumber(), u"2001230");
    EXPECT_EQ(number.Fields().eOwn.text, u"123");
    EXPECT_TRUE(calls.empty());

    number.FillTemplateList(-1);
    number.cmbCharsChange();
    EXPECT_EQ(number.curNumber(), u"2001230");
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace vagonum::test
