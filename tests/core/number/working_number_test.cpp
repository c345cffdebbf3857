/*
 * Replays short sequences of user events on a working number and checks the number, the fields and
 * the drawings that result. Small helpers build Event values, perform hands each one to a
 * Composer, and an Expect states which parts of the final state to compare. The remaining tests
 * look at start-up, at the lists, at handlers run directly and at a catalogue passed in by the
 * test. FormCreate has to run before any event, since it fills the lists and applies the first
 * template.
 */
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

// The text must match the catalogue item character for character, because pickItem compares whole
// strings. Its first template, 220***Т, fixes the third digit, which makes it useful for the cases
// where combo3 is hidden.
constexpr std::u16string_view covered4Axle =
    u"4-осный вагон, объём кузова менее 120 куб.м. (без щитов или самоуплотн. дверей)";

// One thing the user does to the window.
struct Event {
    // The kind decides which other members count: pick reads list and index, pickItem reads list
    // and text, type reads edit and text, and check reads button.
    enum class Kind { pick, pickItem, type, check };
    Kind kind;
    ListField DigitFields::*list = nullptr;
    int index = 0;
    EditField DigitFields::*edit = nullptr;
    // A view does not own its characters, so events must be built from literals or other text that
    // outlives the tables.
    std::u16string_view text{};
    BrakeButton button = BrakeButton::chkBrakeBudka;
};

Event pick(ListField DigitFields::*list, int index) {
    return {.kind = Event::Kind::pick, .list = list, .index = index};
}
// Naming the item by its text keeps a case independent of the item's position in the list.
Event pickItem(ListField DigitFields::*list, std::u16string_view item) {
    return {.kind = Event::Kind::pickItem, .list = list, .text = item};
}
Event type(EditField DigitFields::*edit, std::u16string_view text) {
    return {.kind = Event::Kind::type, .edit = edit, .text = text};
}
Event check(BrakeButton button) {
    return {.kind = Event::Kind::check, .button = button};
}

// An item named by text is looked up only when its event is performed, so the events before it
// must already have filled the list that holds it. If it is missing, the failure is recorded and
// the remaining events still run.
void perform(Composer& composer, const Event& event) {
    switch (event.kind) {
    case Event::Kind::pick:
        composer.number().userPicks(event.list, event.index);
        break;
    case Event::Kind::pickItem:
        composer.pickItem(event.list, event.text);
        break;
    case Event::Kind::type:
        composer.number().userTypes(event.edit, event.text);
        break;
    case Event::Kind::check:
        composer.number().userChecks(event.button);
        break;
    }
}

// The type comes first because its pick fills the characteristic list in which the second item is
// sought. This vector must also stay above sequenceCases: objects in one source file are
// initialised from top to bottom, and that table copies it.
const std::vector<Event> toTransporter{pickItem(cmbType, u"прочие"),
                                       pickItem(cmbChars, u"транспортёр")};

// The first sequence is taken by value, so a shared beginning such as toTransporter is extended in
// a copy and stays as it was.
std::vector<Event> then(std::vector<Event> first, const std::vector<Event>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// What the window shows after the events; a field left out is not looked at.
struct Expect {
    // The number and the drawings are not optional: they are compared in every case, and leaving
    // them out means an empty number or no drawing at all.
    std::u16string_view number{};
    std::vector<std::u16string> drawn{};
    // Counts every number handed over, incomplete ones and repeats included. In
    // SameSerialAgainRaisesNothing the two calls are 200***0 at start-up and 2001230 once, so
    // typing 123 again adds none.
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

// Each case starts from 200***0 with the platform button on. A shortened serial leaves the last
// complete one in the number: after 123 is cut to 12, picking third digit 5 and then the last
// digit 2 gives 2051230 and 2051232. Applying a template empties the serial and takes the first
// digit of the current brake button but leaves that button on, so the hand brake chosen before the
// transporter still gives 9904123.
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
     {type(eOwn, u"123")},
     {.number = u"2001230", .drawn = {u"2001230"}}},
    {"SerialTypedKeyByKey",
     {type(eOwn, u"1"), type(eOwn, u"12"), type(eOwn, u"123")},
     {.number = u"2001230", .drawn = {u"2001230"}}},
    {"SameSerialAgainRaisesNothing",
     {type(eOwn, u"123"), type(eOwn, u"123")},
     {.number = u"2001230", .drawn = {u"2001230"}, .calls = 2}},
    {"SerialCutAtTheLimit",
     {type(eOwn, u"12345")},
     {.number = u"2001230", .drawn = {u"2001230"}, .eOwn = u"123"}},
    {"SerialWithALetter",
     {type(eOwn, u"1"), type(eOwn, u"12"), type(eOwn, u"12a")},
     {.number = u"200***0", .drawn = {}, .eOwn = u"12a"}},
    {"IncompleteSerial", {type(eOwn, u"12")}, {.number = u"200***0", .drawn = {}}},
    {"ShortenedSerialKeepsTheLastComplete",
     {type(eOwn, u"123"), type(eOwn, u"12")},
     {.number = u"2001230", .drawn = {u"2001230"}, .eOwn = u"12"}},
    {"DigitsAfterAShortenedSerialDrawWithIt",
     {type(eOwn, u"123"), type(eOwn, u"12"), pick(combo3, 5), pick(combo7, 2)},
     {.number = u"2051232", .drawn = {u"2001230", u"2051230", u"2051232"}}},
    {"ThirdDigitBeforeTheSerial",
     {pick(combo3, 9), type(eOwn, u"456")},
     {.number = u"2094560", .drawn = {u"2094560"}, .combo3Selected = u"9"}},
    {"FixedThirdDigit",
     {pickItem(cmbChars, covered4Axle), type(eOwn, u"045"), pick(combo7, 1)},
     {.number = u"2200451", .drawn = {u"2200450", u"2200451"}, .combo3Shown = false}},
    {"HiddenThirdDigitTakesNoPick",
     {pickItem(cmbChars, covered4Axle), type(eOwn, u"045"), pick(combo3, 5)},
     {.number = u"2200450", .drawn = {u"2200450"}, .combo3Shown = false}},
    {"SwitchingTemplatesResetsTheFields",
     {type(eOwn, u"123"), pick(combo3, 7), check(BB::chkHandBrake), pick(cmbNumbers, 1)},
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
     {type(eOwn, u"123"), pick(combo7, 1), pick(cmbNumbers, 0)},
     {.number = u"200***0",
      .drawn = {u"2001230", u"2001231"},
      .eOwn = u"",
      .combo7Selected = u"0"}},
    {"SwitchingToAFixedThirdDigit",
     {type(eOwn, u"123"), pick(combo3, 4), pickItem(cmbChars, covered4Axle)},
     {.number = u"220***0", .drawn = {u"2001230", u"2041230"}, .combo3Shown = false}},
    {"SwitchingTheType",
     {type(eOwn, u"123"), pickItem(cmbType, u"цистерна")},
     {.number = u"700***0", .drawn = {u"2001230"}, .eOwn = u"", .combo3Shown = true}},
    {"BrakeButtonsChangeTheDigitAtOnce",
     {type(eOwn, u"123"), check(BB::chkHandBrake), check(BB::chkBrakeNone), pick(combo7, 4)},
     {.number = u"2001238",
      .drawn = {u"2001230", u"2001233", u"2001234", u"2001238"},
      .brake = BB::chkBrakeNone,
      .combo7 = std::vector<std::u16string>{u"4", u"5", u"6", u"7", u"8"},
      .combo7Selected = u"8"}},
    {"BrakeBeforeTheSerial", {check(BB::chkBrakeNone)}, {.number = u"200***4", .drawn = {}}},
    {"BrakeButtonAlreadyOn",
     {type(eOwn, u"123"), pick(combo7, 2), check(BB::chkBrakeBudka)},
     {.number = u"2001232",
      .drawn = {u"2001230", u"2001232"},
      .brake = BB::chkBrakeBudka,
      .combo7Selected = u"2"}},
    {"BrakeButtonBackOn",
     {type(eOwn, u"123"), check(BB::chkHandBrake), check(BB::chkBrakeBudka)},
     {.number = u"2001230",
      .drawn = {u"2001230", u"2001233", u"2001230"},
      .combo7 = std::vector<std::u16string>{u"0", u"1", u"2"}}},
    {"PicksOutsideTheListsAreIgnored",
     {pick(combo7, 3), pick(combo7, -1), pick(combo3, 10), pick(cmbNumbers, 2), pick(cmbType, 6),
      pick(cmbChars, -1)},
     {.number = u"200***0", .drawn = {}, .combo3Selected = u"0", .combo7Selected = u"0"}},
    {"HiddenAxleCountTakesNoInput",
     {type(eAxes, u"12"), type(eOwn, u"345")},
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
     then(toTransporter, {type(eAxes, u"04"), type(eOwn, u"12")}),
     {.number = u"9904120", .drawn = {u"9904120"}}},
    {"TransporterAxleCountAlone",
     then(toTransporter, {type(eAxes, u"04")}),
     {.number = u"9904**0", .drawn = {}}},
    {"TransporterSerialFirst",
     then(toTransporter, {type(eOwn, u"12")}),
     {.number = u"99WW120", .drawn = {}}},
    {"TransporterSerialThenAxleCount",
     then(toTransporter, {type(eOwn, u"12"), type(eAxes, u"04")}),
     {.number = u"9904120", .drawn = {u"9904120"}}},
    {"TransporterSerialCutAtTwo",
     then(toTransporter, {type(eOwn, u"123")}),
     {.number = u"99WW120", .drawn = {}, .eOwn = u"12"}},
    {"TransporterSingleDigitsChangeNothing",
     then(toTransporter, {type(eOwn, u"1"), type(eAxes, u"4")}),
     {.number = u"99WW**0", .drawn = {}, .eOwn = u"1", .eAxes = u"4"}},
    {"TransporterNonDigits",
     then(toTransporter, {type(eAxes, u"0a"), type(eOwn, u"1Т")}),
     {.number = u"99WW**0", .drawn = {}}},
    {"TransporterAxleCountChanged",
     then(toTransporter, {type(eAxes, u"04"), type(eOwn, u"12"), type(eAxes, u"08")}),
     {.number = u"9908120", .drawn = {u"9904120", u"9908120"}}},
    {"TransporterTakesNoThirdDigit",
     then(toTransporter, {type(eAxes, u"04"), type(eOwn, u"12"), pick(combo3, 7)}),
     {.number = u"9904120", .drawn = {u"9904120"}}},
    {"TransporterBrakeDigit",
     then({check(BB::chkHandBrake)},
          then(toTransporter,
               {type(eAxes, u"04"), type(eOwn, u"12"), check(BB::chkBrakeNone), pick(combo7, 2)})),
     {.number = u"9904126", .drawn = {u"9904123", u"9904124", u"9904126"}}},
    {"LeavingTheTransporter",
     then(toTransporter, {type(eAxes, u"04"), type(eOwn, u"12"),
                          pickItem(cmbChars, u"2-осный вагон для перевозки грузов")}),
     {.number = u"900***0",
      .drawn = {u"9904120"},
      .eOwn = u"",
      .eOwnLimit = 3,
      .combo3Shown = true,
      .eAxes = u"04",
      .eAxesShown = false,
      .transporter = false}},
    {"TransporterAgainEmptiesTheAxleCount",
     then(toTransporter, {type(eAxes, u"04"), type(eOwn, u"12"), pick(cmbChars, 0),
                          pickItem(cmbChars, u"транспортёр"), type(eOwn, u"34")}),
     {.number = u"99WW340", .drawn = {u"9904120"}, .eAxes = u"", .eAxesShown = true}},
};

// GoogleTest finds this function through the namespace of SequenceCase and prints a failing case
// by its name instead of as raw bytes.
void PrintTo(const SequenceCase& sequence, std::ostream* out) {
    *out << sequence.name;
}

class DigitFieldSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(DigitFieldSequence, ShowsTheNumberAndFields) {
    const SequenceCase& sequence = GetParam();
    // A fresh Composer for each case keeps fields, brake button and recorded calls from leaking
    // into the next one.
    Composer composer;
    composer.number().FormCreate();
    for (const Event& event : sequence.events) {
        perform(composer, event);
    }

    const Expect& expect = sequence.expect;
    const DigitFields& fields = composer.fields();
    // The number and the fields are compared only after the last event; the drawings alone keep a
    // trace of the steps between.
    EXPECT_EQ(composer.curNumber(), expect.number);
    EXPECT_EQ(composer.drawn(), expect.drawn);
    if (expect.calls) {
        EXPECT_EQ(composer.calls().size(), *expect.calls);
    }
    if (expect.eOwn) {
        EXPECT_EQ(fields.eOwn.text, *expect.eOwn);
    }
    if (expect.eOwnLimit) {
        EXPECT_EQ(fields.eOwn.maxLength, *expect.eOwnLimit);
    }
    // The condition asks whether a value was given, not what it is, so an expected false is still
    // compared. The same holds for the other optional members, such as an empty text or index.
    if (expect.combo3Shown) {
        EXPECT_EQ(fields.combo3.shown, *expect.combo3Shown);
    }
    if (expect.combo3Selected) {
        EXPECT_EQ(fields.combo3.selected(), *expect.combo3Selected);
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
        EXPECT_EQ(fields.combo7.selected(), *expect.combo7Selected);
    }
    if (expect.transporter) {
        EXPECT_EQ(composer.number().isTransporter(), *expect.transporter);
    }
}

INSTANTIATE_TEST_SUITE_P(Events, DigitFieldSequence, testing::ValuesIn(sequenceCases),
                         [](const testing::TestParamInfo<SequenceCase>& param) {
                             // The case name becomes part of the test name, so GoogleTest needs it
                             // to be unique and made of letters, digits and underscores only.
                             return std::string(param.param.name);
                         });

TEST(WorkingNumberStartUp, ListsTheFirstTypeAndAppliesItsFirstTemplate) {
    Composer composer;
    EXPECT_EQ(composer.curNumber(), u"");
    // The serial field starts out as 001 although there is no number yet; applying the first
    // template in FormCreate then empties it.
    EXPECT_EQ(composer.fields().eOwn.text, u"001");

    composer.number().FormCreate();
    const DigitFields& fields = composer.fields();
    EXPECT_EQ(fields.cmbType.items.size(), 6U);
    EXPECT_EQ(fields.cmbType.selected(), u"крытый");
    EXPECT_EQ(fields.cmbChars.items.size(), 5U);
    EXPECT_EQ(fields.cmbChars.selected(), u"2-осный вагон");
    // The first of these gives the starting number 200***0: the open third place takes the 0
    // selected in combo3, the serial is still missing, and the final letter gives way to brake
    // digit 0.
    EXPECT_EQ(fields.cmbNumbers.items, (std::vector<std::u16string>{u"20****Т", u"21****Т"}));
    EXPECT_EQ(fields.cmbNumbers.itemIndex, 0);
    // The number is handed over once, incomplete, so the picture stays empty.
    EXPECT_EQ(composer.calls(), (std::vector<std::u16string>{u"200***0"}));
}

TEST(WorkingNumberLists, CharacteristicPickAppliesItsFirstTemplate) {
    Composer composer;
    composer.number().FormCreate();
    composer.pickItem(cmbChars, covered4Axle);
    const DigitFields& fields = composer.fields();
    EXPECT_EQ(fields.cmbNumbers.items.size(), 21U);
    EXPECT_EQ(fields.cmbNumbers.itemIndex, 0);
    EXPECT_EQ(composer.curNumber(), u"220***0");

    // Index 20 is the last of the 21 templates, so this also checks the upper end of the list.
    composer.number().userPicks(cmbNumbers, 20);
    EXPECT_EQ(composer.curNumber(), u"246***0");
    EXPECT_EQ(fields.cmbNumbers.selected(), u"246***Т");
}

// Run directly, the handlers of the third digit and the axle count write their field into the
// number as the rules state, also while the field is hidden (which the window never does): the
// third digit at position 3 under any template, the axle count at positions 3 and 4 whatever
// the template.
TEST(WorkingNumberHandlers, RunDirectlyTheyWriteTheirFieldEvenWhileHidden) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        // Calling the handler through this pointer goes past userPicks and userTypes, which ignore
        // input to a hidden field.
        void (WorkingNumber::*handler)();
        std::u16string_view before;
        std::u16string_view after;
    };
    // Hiding a field keeps its value, so each case first sets it while it is shown and then picks
    // a template that hides it. In the first, the 7 left in combo3 turns 2200450 into 2270450. In
    // the last, only the 5 of axle count 54 remains in 2251230, because the serial 123 is put
    // again after it and covers the fourth place.
    const std::vector<Case> cases{
        {"ThirdDigitOverTheTemplatesOwn",
         {pick(combo3, 7), pickItem(cmbChars, covered4Axle), type(eOwn, u"045")},
         &WorkingNumber::combo3Change,
         u"2200450",
         u"2270450"},
        {"ThirdDigitOverTheAxleCount",
         {pickItem(cmbType, u"прочие"), pick(combo3, 7), pickItem(cmbChars, u"транспортёр"),
          type(eAxes, u"04"), type(eOwn, u"12")},
         &WorkingNumber::combo3Change,
         u"9904120",
         u"9974120"},
        {"AxleCountOverTheTemplatesOwn",
         then(toTransporter, {type(eAxes, u"54"), pickItem(cmbType, u"крытый"),
                              pickItem(cmbChars, covered4Axle), type(eOwn, u"123")}),
         &WorkingNumber::eAxesChange, u"2201230", u"2251230"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Composer composer;
        composer.number().FormCreate();
        for (const Event& event : c.events) {
            perform(composer, event);
        }
        // Confirms that the events alone have not let the hidden field into the number, so the
        // difference seen afterwards comes from the handler.
        ASSERT_EQ(composer.curNumber(), c.before);
        (composer.number().*c.handler)();
        EXPECT_EQ(composer.curNumber(), c.after);
        // The changed number must also reach the drawing callback, not just be stored.
        EXPECT_EQ(composer.drawn().back(), c.after);
    }
}

// A type with no characteristics, which the built-in catalogue does not have, gives an empty
// characteristic list; choosing it must not make a template of some other line.
constexpr std::array<std::u16string_view, 6> lonelyTypeLines{
    u"//пустой", u"//крытый", u"*2-осный вагон", u"20****Т", u"21****Т", u"//прочие"};

TEST(WorkingNumberLists, TypeWithoutCharacteristicsLeavesTheNumber) {
    // In these lines // opens a type, * opens a characteristic, and the plain lines below it are
    // its templates. The first type is followed directly by another type, so it has no
    // characteristics.
    const Lines lines{lonelyTypeLines};
    std::vector<std::u16string> calls;
    // The callback holds a reference to calls, so calls is declared first and outlives the number.
    WorkingNumber number([&calls](const std::u16string& n) { calls.push_back(n); }, lines);

    number.FormCreate();
    EXPECT_TRUE(number.fields().cmbChars.items.empty());
    // An empty list has no selection, which is shown by index -1.
    EXPECT_EQ(number.fields().cmbChars.itemIndex, -1);
    EXPECT_TRUE(number.fields().cmbNumbers.items.empty());
    EXPECT_EQ(number.curNumber(), u"");

    // Moving to the second type applies 20****Т, and the serial completes it to 2001230. That
    // gives the next steps a complete number that could be damaged.
    number.userPicks(cmbType, 1);
    number.userTypes(eOwn, u"123");
    EXPECT_EQ(number.curNumber(), u"2001230");

    // Emptied here so that any call made by the following steps shows up as an entry.
    calls.clear();
    // Returning to the first type empties the template list, but with no template to apply the
    // number and the typed serial stay as they were, and nothing is drawn.
    number.userPicks(cmbType, 0);
    EXPECT_TRUE(number.fields().cmbNumbers.items.empty());
    EXPECT_EQ(number.fields().cmbNumbers.itemIndex, -1);
    EXPECT_EQ(number.curNumber(), u"2001230");
    EXPECT_EQ(number.fields().eOwn.text, u"123");
    EXPECT_TRUE(calls.empty());

    // Run directly, both steps must also accept that no characteristic is selected: filling the
    // templates for index -1 and then running the change handler neither alters the number nor
    // calls back.
    number.fillTemplateList(-1);
    number.cmbCharsChange();
    EXPECT_EQ(number.curNumber(), u"2001230");
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace vagonum::test
