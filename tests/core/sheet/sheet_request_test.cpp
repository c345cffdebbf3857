/*
 * Checks how planSheet turns the texts and switches of a sheet request into a plan: the chosen
 * numbers, the marks on a typed list, the warnings, the options, the digit size, and either a
 * sheet or the first wrong field with its sentence. The tests start from goodRequest, change a few
 * fields and plan again. Expected numbers come from asking the valid-number tables directly with
 * the same pattern, count and seed or start, so a test fails when the request is read differently,
 * not when a table changes its choice. seriesPattern and eightSeriesPattern, which turn a number
 * into its series, are checked on their own too.
 */
#include "catalogue/number_list.h"
#include "eight/check_digit.h"
#include "eight/numbers.h"
#include "sheet/sheet_request.h"
#include "text/text.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace vagonum {
namespace {

// A request that gives a sheet: one whole number, 2.3 mm digits on A5.
SheetRequest goodRequest() {
    // The count 10 and the seed 7 are repeated as plain arguments wherever a test asks the tables
    // for the expected numbers, so a change here must be made there as well. The source is left at
    // its default, which prints the current number: a request whose current is unfinished fails on
    // that field with nothing else changed. byScale is not set either, so the height is read and
    // the scale and prototype height wait until a test turns it on.
    SheetRequest request;
    request.current = u"2201234";
    request.pattern = u"220***Т";
    request.count = u"10";
    request.seed = u"7";
    request.height = u"2,3";
    request.scale = u"H0";
    request.prototypeHeight = u"200";
    request.paper = u"A5";
    request.margin = u"10";
    request.gap = u"2";
    return request;
}

// Gives the numbers the spelling a plan holds, digits without a hyphen, and keeps order and
// repeats, so that a comparison also checks the order of the choice.
std::vector<std::u16string> formatted(const std::vector<std::uint32_t>& numbers) {
    std::vector<std::u16string> out;
    for (const std::uint32_t number : numbers) {
        out.push_back(formatNumber(number));
    }
    return out;
}

// Each way of choosing gives what the valid numbers themselves give for the same values, which is
// what the command line's numbers command prints.
TEST(PlanSheet, ChoosesNumbersEachWay) {
    // The same text as the pattern in goodRequest: the expected choices below are made from this
    // one, and the two must stay equal.
    const NumberPattern pattern = *parseNumberPattern(u"220***Т");
    const ValidNumbers& valid = builtInValidNumbers();
    SheetRequest request = goodRequest();

    // The current number is taken alone; the pattern, count and seed that the request also holds
    // play no part.
    request.source = NumberSource::Current;
    EXPECT_EQ(planSheet(request).numbers, std::vector<std::u16string>{u"2201234"});
    // The 8-digit window's number, whose template is empty.
    SheetRequest eight = request;
    // The last digit is a check digit. Doubling every other digit of 5565013 from the first, and
    // adding up the digits of the results, gives 1 + 5 + 3 + 5 + 0 + 1 + 6 = 21, and 9 more reach
    // the next ten. With any other last digit the number would be refused.
    eight.current = u"55650139";
    eight.templ = u"";
    const SheetPlan current = planSheet(eight);
    ASSERT_TRUE(current.sheet) << toUtf8(current.error);
    EXPECT_EQ(current.numbers, std::vector<std::u16string>{u"55650139"});

    request.source = NumberSource::Random;
    const SheetPlan random = planSheet(request);
    EXPECT_EQ(random.numbers, formatted(*valid.choose(pattern, 10, 7).numbers));
    EXPECT_EQ(planSheet(request).numbers, random.numbers) << "the seed reproduces the choice";
    // Spaces round the seed are dropped, and another seed gives another choice from the same
    // pattern.
    request.seed = u" 8 ";
    EXPECT_NE(planSheet(request).numbers, random.numbers);

    request.source = NumberSource::CountOn;
    // The hyphen is only spelling: the start is read as 2205000, and counting goes upwards from
    // there.
    request.start = u"220-5000";
    EXPECT_EQ(planSheet(request).numbers, formatted(*valid.from(pattern, 10, 2205000).numbers));
    // An empty start is no fault. It counts as 0, so the numbers begin with the lowest one the
    // pattern has.
    request.start = u"";
    EXPECT_EQ(planSheet(request).numbers, formatted(*valid.from(pattern, 10, 0).numbers));

    request.source = NumberSource::List;
    // One list with a hyphen, an empty line, leading spaces, a Windows line end and a last line
    // without an end; none of them may disturb the numbers or the counting of lines.
    request.list = u"220-1234\n\n  2205678\r\n9999999";
    const SheetPlan listed = planSheet(request);
    EXPECT_EQ(listed.numbers, (std::vector<std::u16string>{u"2201234", u"2205678", u"9999999"}));
    ASSERT_TRUE(listed.sheet);
    // 9999999 fits no template: marked where it stands, and printed all the same.
    ASSERT_EQ(listed.marks.size(), 1u);
    EXPECT_EQ(listed.marks[0].line, 4u);
    // A mark is either an error, which stops the sheet, or a doubt, which leaves it standing. This
    // one is a doubt.
    EXPECT_FALSE(listed.marks[0].error);

    // 8-digit numbers beside 7-digit ones, in every way they are written; one the 2005 table has
    // no row for is marked and printed, and so is a 7-digit one no template has.
    request.list = u"6001293-7\n2201234 5565 0139\n00000000, 9999999\n23899271";
    // The four lines give six numbers: "5565 0139" is one number written with a space, while the
    // space before it parts it from 2201234.
    const SheetPlan both = planSheet(request);
    ASSERT_TRUE(both.sheet) << toUtf8(both.error);
    EXPECT_EQ(both.numbers, (std::vector<std::u16string>{u"60012937", u"2201234", u"55650139",
                                                         u"00000000", u"9999999", u"23899271"}));
    ASSERT_EQ(both.marks.size(), 1u);
    EXPECT_EQ(both.marks[0].line, 3u);
    EXPECT_FALSE(both.marks[0].error);
    EXPECT_EQ(both.marks[0].reason,
              u"номера 0000000-0 нет в справочнике 2005 г.; он будет напечатан");
    ASSERT_EQ(both.sheet->pages.front().decals.size(), 6u);
    // Decals follow the order of the list, 7-digit and 8-digit numbers mixed: index 2 is the third
    // number read.
    EXPECT_EQ(both.sheet->pages.front().decals[2].number, u"55650139");
    // A wrong check digit on a line with a doubtful number marks the line as wrong, for that.
    request.list = u"9999999 00000000 55650138 55650137";
    // The line has two doubtful numbers before two wrong ones. The error outranks the doubts that
    // come first, and of the two errors the first, 5565013-8, gives the reason.
    const SheetPlan wrong = planSheet(request);
    EXPECT_FALSE(wrong.sheet);
    ASSERT_EQ(wrong.marks.size(), 1u);
    EXPECT_TRUE(wrong.marks[0].error);
    EXPECT_EQ(wrong.marks[0].reason,
              u"у номера 5565013-8 неверная контрольная цифра, должна быть 9");

    // Several numbers on a line, one with a space; the line is marked once.
    request.list = u"\uFEFF555 1234, 9999999 9999998\n2201234";
    // The list opens with a byte order mark, as a text pasted from a file may. It must not become
    // part of the first number, nor make the line an error.
    const SheetPlan several = planSheet(request);
    ASSERT_TRUE(several.sheet) << toUtf8(several.error);
    EXPECT_EQ(several.numbers,
              (std::vector<std::u16string>{u"5551234", u"9999999", u"9999998", u"2201234"}));
    ASSERT_EQ(several.marks.size(), 1u);
    EXPECT_EQ(several.marks[0].line, 1u);
    EXPECT_FALSE(several.marks[0].error);
}

// The counterpart of formatted for 8-digit numbers. The values hold the check digit as their last
// place, so 6001293-7 is the value 60012937.
std::vector<std::u16string> formattedEight(const std::vector<std::uint32_t>& numbers) {
    std::vector<std::u16string> out;
    for (const std::uint32_t number : numbers) {
        out.push_back(eight::formatEightDigit(number));
    }
    return out;
}

// An 8-character pattern, and the series of an 8-digit working number, choose among the valid
// 8-digit numbers as the command line's numbers command does.
TEST(PlanSheet, ChoosesEightDigitNumbersOfAPatternOrOfTheSeries) {
    const eight::EightNumbers& valid = eight::eightNumbers();
    SheetRequest request = goodRequest();
    // A valid 8-digit number stands in the form while numbers are chosen by pattern or series; the
    // template is empty, as an 8-digit number has none.
    request.current = u"55650139";
    request.templ = u"";
    // The second spelling has outer spaces and a hyphen before the check digit's place. Both must
    // choose from the same numbers.
    for (const std::u16string_view text : {u"6001??3?", u" 6001??3-? "}) {
        SCOPED_TRACE(toUtf8(text));
        // Parsed from the plain spelling in both rounds and not from text, so the odd spelling is
        // held against a fixed expectation.
        const eight::EightPattern pattern = *eight::parseEightPattern(u"6001??3?");
        request.pattern = text;
        request.source = NumberSource::Random;
        SheetPlan plan = planSheet(request);
        ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
        EXPECT_EQ(plan.numbers, formattedEight(*valid.choose(pattern, 10, 7).numbers));
        request.source = NumberSource::CountOn;
        // Three spellings of one start, each read as 60015030. For 6001503 the check digit is 9,
        // so no number with the final 0 is valid, and counting reaches 60015039 first.
        for (const std::u16string_view start : {u"6001503-0", u"60015030", u"6001 5030"}) {
            request.start = start;
            plan = planSheet(request);
            ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
            EXPECT_EQ(plan.numbers, formattedEight(*valid.from(pattern, 10, 60015030).numbers));
            // A start with a wrong check digit is counted on from, and said to be wrong.
            EXPECT_EQ(plan.warnings, std::vector<std::u16string>{
                                         u"У начального номера 6001503-0 неверная контрольная "
                                         u"цифра, должна быть 9; номера взяты с первого верного "
                                         u"после него."});
        }
        // With its right check digit the start is itself the first number taken, and there is
        // nothing to warn of.
        request.start = u"6001503-9";
        plan = planSheet(request);
        ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
        EXPECT_EQ(plan.numbers.front(), u"60015039");
        EXPECT_TRUE(plan.warnings.empty());
        request.start = u"";
        plan = planSheet(request);
        ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
        EXPECT_EQ(plan.numbers, formattedEight(*valid.from(pattern, 10, 0).numbers));
        // The lowest fit: the free places are 00, and 6001003 has the check digit 0.
        EXPECT_EQ(plan.numbers.front(), u"60010030");
    }

    // Each number is tried at random first and then counting on, with its series worked out afresh
    // by seriesOf. Both switches must use that series and leave the request's pattern, still set
    // from the loop above, alone.
    for (const std::u16string_view current : {u"55650139", u"60012937", u"23899271"}) {
        SCOPED_TRACE(toUtf8(current));
        request.source = NumberSource::Series;
        request.current = current;
        request.seriesCountOn = false;
        const eight::EightPattern series = *eight::seriesOf(current);
        SheetPlan plan = planSheet(request);
        ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
        EXPECT_EQ(plan.numbers, formattedEight(*valid.choose(series, 10, 7).numbers));
        request.seriesCountOn = true;
        plan = planSheet(request);
        ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
        EXPECT_EQ(plan.numbers,
                  formattedEight(*valid.from(series, 10, eight::eightDigitValue(current)).numbers));
        // Counting on includes the number it starts from, so the current wagon opens its own
        // sheet.
        EXPECT_EQ(plan.numbers.front(), current);
        for (const std::u16string& number : plan.numbers) {
            // The check digit is worked out anew for every number of the series; keeping the
            // current one's last digit would make most of them wrong. The first three digits are
            // the part that these series have in common.
            EXPECT_TRUE(eight::hasRightCheckDigit(number)) << toUtf8(number);
            EXPECT_EQ(number.substr(0, 3), current.substr(0, 3));
        }
    }
    EXPECT_EQ(eightSeriesPattern(u"60012937"), u"600?\?\?\?-?");
    EXPECT_EQ(eightSeriesPattern(u"20000097"), u"200?\?\?9-?"); // the row has 9 at place 7
    // Seven digits are no 8-digit number, and the answer is an empty pattern instead of an error.
    EXPECT_EQ(eightSeriesPattern(u"6001293"), u"");

    // A wagon renumbered since 2005: the table has no row for 2942676, and its series is every
    // number of 294???6 with its check digit.
    {
        request.source = NumberSource::Series;
        request.current = u"29426764";
        EXPECT_EQ(eightSeriesPattern(request.current), u"294???6-?");
        // Three free places give 10 * 10 * 10 = 1000 numbers. The check digit follows from the
        // other seven, so its "?" adds none.
        const eight::CheckedNumbers series(*eight::seriesOf(request.current));
        ASSERT_EQ(series.count(), 1000u);
        // The switch still holds true from the loop above and has to be cleared before the random
        // choice.
        request.seriesCountOn = false;
        SheetPlan plan = planSheet(request);
        ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
        EXPECT_EQ(plan.numbers, formattedEight(*series.choose(10, 7).numbers));
        request.seriesCountOn = true;
        plan = planSheet(request);
        ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
        EXPECT_EQ(plan.numbers, formattedEight(*series.from(10, 29426764).numbers));
        // 29426764 is valid by its check digit alone, so counting on can begin with it although
        // the table does not know it.
        EXPECT_EQ(plan.numbers.front(), u"29426764");
    }

    struct Fault {
        NumberSource source;
        std::u16string_view current, pattern, count, start;
        RequestField field;
        std::u16string_view error;
    };
    // The pattern, not the current number, decides how long a start must be. An 8-character
    // pattern refuses 600-1993, and a 7-character one refuses 6001993-0 even though the current
    // number has eight digits. A series depends on the current number instead, so a wrong check
    // digit there is a fault of Current. The last pattern has nine places and fits neither kind.
    constexpr Fault kFaults[] = {
        {NumberSource::Series, u"55650138", u"", u"5", u"", RequestField::Current,
         u"Номер 5565013-8: неверная контрольная цифра, должна быть 9."},
        {NumberSource::CountOn, u"55650139", u"6001??3?", u"3", u"600-1993", RequestField::Start,
         u"Начальный номер: для 8-значного шаблона нужны восемь цифр, например 6001293-7."},
        {NumberSource::CountOn, u"55650139", u"220???4", u"3", u"6001993-0", RequestField::Start,
         u"Начальный номер: нужны семь цифр, например 220-1234."},
        {NumberSource::Random, u"55650139", u"6001??3??", u"3", u"", RequestField::Pattern,
         u"«6001??3??» — не шаблон: нужны семь цифр или знаков «?» и «*» (220-\?\?\?\?), «Т» на "
         u"месте тормоза, или строка шаблона (220***Т); для 8-значных номеров — восемь цифр или "
         u"знаков «?» (6001??3-?)."},
    };
    for (const Fault& f : kFaults) {
        SCOPED_TRACE(toUtf8(f.error));
        // Starts again from the good request, as the same variable still carries the switch,
        // template and number of the blocks above.
        request = goodRequest();
        request.source = f.source;
        request.current = f.current;
        request.pattern = f.pattern;
        request.count = f.count;
        request.start = f.start;
        const SheetPlan plan = planSheet(request);
        EXPECT_FALSE(plan.sheet);
        EXPECT_EQ(plan.errorField, f.field) << toUtf8(plan.error);
        EXPECT_EQ(plan.error, f.error) << toUtf8(plan.error);
    }
}

// A pattern with fewer numbers than asked for gives a sheet of all it has, and says so.
TEST(PlanSheet, TakesAllThePatternHasWhenAskedForMore) {
    const struct {
        NumberSource source;
        std::u16string_view current, templ, pattern, count, start;
        bool seriesCountOn;
        std::size_t taken;
        std::u16string_view warning;
    } kCases[] = {
        {NumberSource::Random, u"55650139", u"", u"6001??3?", u"101", u"", false, 100,
         u"Шаблону 6001??3? подходят только 100 номеров, а нужно 101: взяты все."},
        {NumberSource::CountOn, u"55650139", u"", u"6001??3?", u"3", u"6001993-0", false, 1,
         u"Шаблону 6001??3?, начиная с 6001993-0, подходит только 1 номер, а нужно 3: взят он "
         u"один."},
        {NumberSource::Random, u"2201234", u"220***Т", u"220***Т", u"9001", u"", false, 9000,
         u"Шаблону 220***Т подходят только 9000 номеров, а нужно 9001: взяты все."},
        {NumberSource::CountOn, u"2201234", u"220***Т", u"220***Т", u"10", u"2209998", false, 1,
         u"Шаблону 220***Т, начиная с 220-9998, подходит только 1 номер, а нужно 10: взят он "
         u"один."},
        {NumberSource::Series, u"9912345", u"", u"", u"101", u"", false, 100,
         u"Шаблону 9912??5 подходят только 100 номеров, а нужно 101: взяты все."},
        {NumberSource::Series, u"9912995", u"", u"", u"2", u"", true, 1,
         u"Шаблону 9912??5, начиная с 991-2995, подходит только 1 номер, а нужно 2: взят он "
         u"один."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(toUtf8(c.warning));
        SheetRequest request = goodRequest();
        request.source = c.source;
        request.current = c.current;
        request.templ = c.templ;
        request.pattern = c.pattern;
        request.count = c.count;
        request.start = c.start;
        request.seriesCountOn = c.seriesCountOn;
        const SheetPlan plan = planSheet(request);
        ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
        EXPECT_EQ(plan.numbers.size(), c.taken);
        // The set drops repeats, so equal sizes show that no number was used twice to fill up the
        // count.
        EXPECT_EQ(std::set<std::u16string>(plan.numbers.begin(), plan.numbers.end()).size(),
                  c.taken);
        // Searched for and not compared with the whole list, because another warning can stand
        // beside it: the start 6001993-0 also has a wrong check digit, the right one being 2.
        EXPECT_NE(std::find(plan.warnings.begin(), plan.warnings.end(), c.warning),
                  plan.warnings.end());
    }
    // A pattern no number fits still has no sheet.
    SheetRequest none = goodRequest();
    none.source = NumberSource::CountOn;
    none.pattern = u"220***Т";
    // Above every number that begins with 220, so nothing is left to count. One number too few is
    // a warning, but none at all is a fault.
    none.start = u"9000000";
    const SheetPlan plan = planSheet(none);
    EXPECT_FALSE(plan.sheet);
    // The start can be read and the pattern is right, so the fault is laid on the count, which
    // cannot be met even in part.
    EXPECT_EQ(plan.errorField, RequestField::Count);
    EXPECT_EQ(plan.error, u"Шаблону 220***Т, начиная с 900-0000, не подходит ни один номер.");
}

TEST(PlanSheet, ReadsSizeAndPage) {
    SheetRequest request = goodRequest();
    SheetPlan plan = planSheet(request);
    ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
    // The height is typed with a decimal comma, "2,3".
    EXPECT_DOUBLE_EQ(plan.sheet->size.digitHeight, 2.3);
    EXPECT_EQ(plan.options.paper->name, u"A5");

    // From here the size comes from 200 mm on the wagon divided by the 87 of H0, about 2.299 mm.
    // The height of 2.3 stays in the request but is not read.
    request.byScale = true;
    // The values are given by position: knock-out, mirror, then the ink.
    request.style = {true, true, {}};
    request.labels = true;
    request.margin = u"5";
    request.gap = u"0";
    plan = planSheet(request);
    ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
    EXPECT_NEAR(plan.sheet->size.digitHeight, 200.0 / 87, 1e-12);
    EXPECT_TRUE(plan.sheet->style.knockOut && plan.sheet->style.mirror);
    EXPECT_TRUE(plan.options.labels);
    EXPECT_EQ(plan.options.margin, 5);
    EXPECT_EQ(plan.options.gap, 0);

    // Without a paper the one decal gets a page of its own size, as on the command line.
    request.paper = u"";
    plan = planSheet(request);
    ASSERT_TRUE(plan.sheet);
    EXPECT_FALSE(plan.options.paper);
    // The ruler belongs to a sheet of paper; a page cut to the size of its decal has no place for
    // it.
    EXPECT_TRUE(plan.sheet->pages.front().ruler.empty());
}

// The first setting that is wrong is named, in a sentence, and nothing is laid out.
TEST(PlanSheet, NamesTheFirstWrongSetting) {
    struct Case {
        // A plain function pointer, which a lambda turns into only while it captures nothing. Each
        // change therefore works on the request alone.
        void (*change)(SheetRequest&);
        RequestField field;
        // When empty, the case checks the field and that there is some sentence, but not its
        // wording.
        std::u16string_view error;
    };
    // Cases with two faults fix the order of the checks: the ink is named before the choke, the
    // choke before the cut distance, and the cut distance before the inset of the marks. Moving a
    // check in planSheet past another changes which field the user is sent to. Texts out of range
    // and texts that are no number are both tried, as they fail in different ways but must name
    // the same field.
    const Case cases[] = {
        {[](SheetRequest& r) { r.current = u"220***Т"; }, RequestField::Current,
         u"Номер 220-***Т ещё не набран до конца: наберите его в главном окне или выберите "
         u"другие номера."},
        {[](SheetRequest& r) { r.source = NumberSource::Random, r.pattern = u"22"; },
         RequestField::Pattern, u""},
        {[](SheetRequest& r) { r.source = NumberSource::Random, r.count = u"0"; },
         RequestField::Count, u"Сколько номеров: нужно целое число от 1 до 100000."},
        {[](SheetRequest& r) { r.source = NumberSource::Random, r.count = u"100001"; },
         RequestField::Count, u""},
        {[](SheetRequest& r) { r.source = NumberSource::Random, r.seed = u"18446744073709551616"; },
         RequestField::Seed, u""},
        {[](SheetRequest& r) { r.source = NumberSource::CountOn, r.start = u"22-1234"; },
         RequestField::Start, u""},
        {[](SheetRequest& r) { r.source = NumberSource::List, r.list = u"2201234\nабв\n12\n"; },
         RequestField::List,
         u"Строка 2 списка — не 7- и не 8-значный номер: «абв». Строк с ошибками в списке: 2."},
        // A line of several texts that are no numbers counts once.
        {[](SheetRequest& r) {
             r.source = NumberSource::List, r.list = u"2201234\nабв где, 12\n2201235 13";
         },
         RequestField::List,
         u"Строка 2 списка — не 7- и не 8-значный номер: «абв». Строк с ошибками в списке: 2."},
        // A character a quote would hide is written out as the command line writes it.
        {[](SheetRequest& r) { r.source = NumberSource::List, r.list = u"22\u00A0-1\n"; },
         RequestField::List, u"Строка 1 списка — не 7- и не 8-значный номер: «22\\u00A0-1»."},
        {[](SheetRequest& r) {
             // The length 4 keeps the zero character, where the string would otherwise end. An
             // octal escape takes at most three digits, so "\0002" is a zero character followed by
             // the digit 2, and the message shows it as \x00 and 2.
             r.source = NumberSource::List, r.list = std::u16string(u"1\0002\n", 4);
         },
         RequestField::List, u"Строка 1 списка — не 7- и не 8-значный номер: «1\\x002»."},
        // A wrong check digit is a wrong line too, named by its number.
        {[](SheetRequest& r) {
             r.source = NumberSource::List, r.list = u"2201234\n5565 0138, 2201235\nабв";
         },
         RequestField::List,
         u"Строка 2 списка — у номера 5565013-8 неверная контрольная цифра, должна быть 9. Строк "
         u"с ошибками в списке: 2."},
        {[](SheetRequest& r) { r.current = u"55650138"; }, RequestField::Current,
         u"Номер 5565013-8: неверная контрольная цифра, должна быть 9."},
        {[](SheetRequest& r) { r.source = NumberSource::List, r.list = u" \n"; },
         RequestField::List, u"Список пуст: впишите номера, например 220-1234."},
        {[](SheetRequest& r) { r.height = u"-1"; }, RequestField::Height, u""},
        {[](SheetRequest& r) { r.height = u"0,09"; }, RequestField::Height,
         u"Высота цифр: нужно число миллиметров от 0,1 до 100000, например 2,3."},
        {[](SheetRequest& r) {
             // 100000 mm divided by 0.0001 is 1000000000 mm, far over the limit of 100000. Each
             // text is in order by itself, and only the result is not.
             r.byScale = true, r.scale = u"1:0.0001", r.prototypeHeight = u"100000";
         },
         RequestField::PrototypeHeight,
         u"Высота цифр на вагоне 100000 мм в масштабе 1:0.0001 даёт цифры больше 100000 мм: нужно "
         u"от 0,1 до 100000 мм."},
        {[](SheetRequest& r) { r.byScale = true, r.scale = u"Z", r.prototypeHeight = u"21"; },
         RequestField::PrototypeHeight, u""},
        {[](SheetRequest& r) { r.byScale = true, r.scale = u"HOO"; }, RequestField::Scale, u""},
        {[](SheetRequest& r) { r.byScale = true, r.prototypeHeight = u""; },
         RequestField::PrototypeHeight, u""},
        {[](SheetRequest& r) { r.paper = u"A3"; }, RequestField::Paper, u""},
        // Without a paper the paper's field is closed: what asks for more decals is named.
        {[](SheetRequest& r) { r.source = NumberSource::Random, r.paper = u""; },
         RequestField::Count,
         u"На лист по размеру наклейки помещается один номер: для нескольких выберите бумагу."},
        {[](SheetRequest& r) {
             // The list is what asks for a second decal, so the list is named, just as the count
             // is for a random choice.
             r.source = NumberSource::List, r.list = u"2201234 2201235", r.paper = u"";
         },
         RequestField::List, u""},
        {[](SheetRequest& r) { r.copies = u"2", r.paper = u""; }, RequestField::Copies,
         u"На лист по размеру наклейки помещается одна наклейка: для нескольких копий выберите "
         u"бумагу."},
        {[](SheetRequest& r) { r.skip = u"3", r.paper = u""; }, RequestField::Skip, u""},
        {[](SheetRequest& r) { r.margin = u"x"; }, RequestField::Margin, u""},
        {[](SheetRequest& r) { r.gap = u"-2"; }, RequestField::Gap, u""},
        {[](SheetRequest& r) { r.copies = u"0"; }, RequestField::Copies,
         u"Копий каждого номера: нужно целое число от 1 до 100."},
        {[](SheetRequest& r) { r.copies = u"101"; }, RequestField::Copies, u""},
        {[](SheetRequest& r) { r.copies = u"два"; }, RequestField::Copies, u""},
        {[](SheetRequest& r) {
             // Either value is allowed by itself, but 2 * 50001 = 100002 decals pass the limit of
             // 100000. The limit holds for the product, and the copies are named.
             r.source = NumberSource::Random, r.pattern = u"2??????", r.count = u"50001",
             r.copies = u"2";
         },
         RequestField::Copies,
         u"2 копии 50001 номера — больше 100000 наклеек: столько на одни листы не печатается."},
        {[](SheetRequest& r) { r.skip = u"-1"; }, RequestField::Skip,
         u"Пропустить мест: нужно целое число от 0 до 100000."},
        {[](SheetRequest& r) { r.skip = u"100001"; }, RequestField::Skip, u""},
        {[](SheetRequest& r) { r.ink = u"8B1A1"; }, RequestField::Ink,
         u"Цвет печати «8B1A1»: нужен цвет в виде RRGGBB, например 8B1A1A."},
        {[](SheetRequest& r) { r.ink = u"красный"; }, RequestField::Ink, u""},
        {[](SheetRequest& r) { r.ink = u"белыйй"; }, RequestField::Ink, u""},
        // The white plate's choke, the cut line's distance and the marks, each only when asked.
        {[](SheetRequest& r) { r.white = true, r.choke = u"1,01"; }, RequestField::Choke,
         u"Сужение белой подложки: нужно число миллиметров от 0 до 1, например 0,1."},
        {[](SheetRequest& r) { r.white = true, r.choke = u"-0,1"; }, RequestField::Choke, u""},
        {[](SheetRequest& r) { r.white = true, r.choke = u""; }, RequestField::Choke, u""},
        {[](SheetRequest& r) { r.ink = u"#12345", r.white = true, r.choke = u"x"; },
         RequestField::Ink, u""},
        {[](SheetRequest& r) { r.cut = true, r.cutDistance = u"5,01"; }, RequestField::CutDistance,
         u"Отступ линии реза: нужно число миллиметров от 0 до 5, например 1."},
        {[](SheetRequest& r) { r.cut = true, r.cutDistance = u"один"; }, RequestField::CutDistance,
         u""},
        {[](SheetRequest& r) {
             // Both values are too large, 2 over 1 and 6 over 5, and the choke is reported.
             r.white = true, r.choke = u"2", r.cut = true, r.cutDistance = u"6";
         },
         RequestField::Choke, u""},
        {[](SheetRequest& r) { r.marks = true, r.markInset = u"0"; }, RequestField::MarkInset,
         u"Отступ меток: нужно число миллиметров больше 0 и не больше 50, например 10."},
        {[](SheetRequest& r) { r.marks = true, r.markInset = u"50,5"; }, RequestField::MarkInset,
         u""},
        {[](SheetRequest& r) { r.marks = true, r.markLength = u"100,1"; }, RequestField::MarkLength,
         u"Длина меток: нужно число миллиметров больше 0 и не больше 100, например 20."},
        {[](SheetRequest& r) { r.marks = true, r.markLength = u""; }, RequestField::MarkLength,
         u""},
        {[](SheetRequest& r) { r.marks = true, r.markThickness = u"0"; },
         RequestField::MarkThickness,
         u"Толщина меток: нужно число миллиметров больше 0, не больше 5 и меньше длины меток, "
         u"например 0,3."},
        {[](SheetRequest& r) { r.marks = true, r.markThickness = u"5,5"; },
         RequestField::MarkThickness, u""},
        {[](SheetRequest& r) { r.marks = true, r.markLength = u"3", r.markThickness = u"3"; },
         RequestField::MarkThickness, u""},
        {[](SheetRequest& r) {
             // The distance is over its limit and the inset is no number; the distance is
             // reported.
             r.cut = true, r.cutDistance = u"9", r.marks = true, r.markInset = u"x";
         },
         RequestField::CutDistance, u""},
        // Marks need a sheet of paper, and room on it.
        {[](SheetRequest& r) { r.marks = true, r.paper = u""; }, RequestField::Paper,
         u"Метки для резки ставятся на лист бумаги: выберите бумагу."},
        {[](SheetRequest& r) { r.marks = true, r.paper = u"60x60"; }, RequestField::Paper,
         u"Лист 60 × 60 мм мал для меток резки (отступ 10 мм, длина 20 мм) и наклейки номера "
         u"220-1234: для них нужен лист не меньше 59,4 × 78,19 мм."},
        // The layout's faults, each named as the setting it is about.
        {[](SheetRequest& r) { r.gap = u"179"; }, RequestField::Gap,
         u"Промежуток 179 мм слишком велик: его оставляют и над линейкой, и наклейке высотой 2,69 "
         u"мм не остаётся места (от верхнего поля до линейки 180,5 мм)."},
        {[](SheetRequest& r) { r.margin = u"74"; }, RequestField::Margin,
         u"Поля по 74 мм не оставляют места на листе 148 × 210 мм."},
        {[](SheetRequest& r) { r.paper = u"30x30"; }, RequestField::Paper, u""},
        {[](SheetRequest& r) { r.skip = u"100000"; }, RequestField::Skip, u""},
        {[](SheetRequest& r) { r.height = u"50"; }, RequestField::Layout,
         u"Наклейка номера 220-1234 (247,86 × 58,57 мм) больше места для наклеек на листе (128 × "
         u"178,5 мм)."},
    };
    // The last cases fail only when the page is laid out, since each value is possible by itself.
    // On A5 with margins of 10 mm, 148 - 20 = 128 mm are left across and 180.5 mm down to the
    // ruler. A gap of 179 mm leaves 1.5 mm of that for a decal 2.69 mm high, so the gap is named;
    // with the usual gap of 2 mm, 178.5 mm remain, as the case with 50 mm digits says.
    for (const Case& c : cases) {
        // A fresh request for each case, so that no earlier change is left in it.
        SheetRequest request = goodRequest();
        c.change(request);
        const SheetPlan plan = planSheet(request);
        // Set after planning because the sentence itself is what tells one case from another in a
        // failure.
        SCOPED_TRACE(toUtf8(plan.error));
        EXPECT_EQ(plan.errorField, c.field);
        EXPECT_FALSE(plan.sheet);
        EXPECT_FALSE(plan.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(plan.error, c.error);
        }
    }
}

// The serial places become "?", every other digit stays: the brake digit, the third digit and the
// transporter's axle count.
TEST(SeriesPattern, KeepsEveryDigitButTheSerial) {
    struct Case {
        std::u16string_view number, templ, pattern;
    };
    constexpr Case kCases[] = {
        {u"2201234", u"220***Т", u"220???4"},
        {u"2201234", u"220***T", u"220???4"}, // the Latin letter
        {u"2051238", u"20****Т", u"205???8"}, // the third digit picked stays
        {u"9912345", u"99WW**T", u"9912??5"}, // the axle count stays
        {u"2201239", u"220***Т", u""},        // 9 is no brake digit
        {u"2211234", u"220***Т", u""},
        {u"220123", u"220***Т", u""},
        {u"220***Т", u"220***Т", u""},
        {u"2201234", u"", u""},
        {u"2201234", u"220***", u""},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(seriesPattern(c.number, c.templ), c.pattern)
            << toUtf8(c.number) << " of " << toUtf8(c.templ);
    }
}

// The series chooses as a pattern of the current number's series would, at random or counting on
// from the current number; without its template the catalogue's is taken.
TEST(PlanSheet, ChoosesNumbersOfTheCurrentWagonsSeries) {
    const ValidNumbers& valid = builtInValidNumbers();
    struct Case {
        std::u16string_view current, templ, pattern;
    };
    // The rows without a template must give the same pattern as those with one, which shows that
    // the catalogue's template was found.
    constexpr Case kCases[] = {
        {u"2201234", u"220***Т", u"220???4"}, {u"2201234", u"", u"220???4"},
        {u"2051238", u"20****Т", u"205???8"}, {u"9912345", u"99WW**T", u"9912??5"},
        {u"9912345", u"", u"9912??5"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(toUtf8(c.current) + " of " + toUtf8(c.templ));
        SheetRequest request = goodRequest();
        request.source = NumberSource::Series;
        request.current = c.current;
        request.templ = c.templ;
        // No pattern at all: were it read for a series, the plan would fail on it.
        request.pattern = u"ignored";
        request.count = u"5";
        const NumberPattern pattern = *parseNumberPattern(c.pattern);
        SheetPlan plan = planSheet(request);
        ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
        EXPECT_EQ(plan.numbers, formatted(*valid.choose(pattern, 5, 7).numbers));
        // The random choice above used the seed 7; counting on starts from the current number's
        // own value and needs no seed.
        request.seriesCountOn = true;
        // Text that would be a wrong seed if it were read, so a plan that still succeeds shows
        // that it was not.
        request.seed = u"not read";
        plan = planSheet(request);
        ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
        EXPECT_EQ(plan.numbers, formatted(*valid.from(pattern, 5, numberValue(c.current)).numbers));
        EXPECT_EQ(plan.numbers.front(), c.current);
    }

    struct Fault {
        std::u16string_view current;
        std::u16string_view count;
        bool countOn;
        RequestField field;
        std::u16string_view error;
    };
    // Two ways to have no series: a number still holding template signs, and a whole one whose
    // last digit 9 is no brake digit. They get different sentences but name the same field.
    constexpr Fault kFaults[] = {
        {u"220***Т", u"5", false, RequestField::Current,
         u"Номер 220-***Т ещё не набран до конца: наберите его в главном окне или выберите "
         u"другие номера."},
        {u"2201239", u"5", false, RequestField::Current,
         u"Номер 220-1239 не подходит ни к одному шаблону: серии у него нет."},
    };
    for (const Fault& f : kFaults) {
        SheetRequest request = goodRequest();
        request.source = NumberSource::Series;
        request.current = f.current;
        // With no template given, the catalogue has to be searched, and for these numbers it finds
        // none.
        request.templ = u"";
        request.count = f.count;
        request.seriesCountOn = f.countOn;
        const SheetPlan plan = planSheet(request);
        EXPECT_FALSE(plan.sheet);
        EXPECT_EQ(plan.errorField, f.field) << toUtf8(plan.error);
        EXPECT_EQ(plan.error, f.error) << toUtf8(plan.error);
    }
}

// What the new settings ask for reaches the layout.
TEST(PlanSheet, ReadsCopiesSkipInkRulerAndCaption) {
    SheetRequest request = goodRequest();
    request.copies = u" 3 ";
    // Skipping moves the decals and takes none away. A number with 2.3 mm digits is about 11.4 mm
    // wide (247.86 * 2.3 / 50), so the third place is still in the first row of 128 mm, to the
    // right of the margin at 10.
    request.skip = u"2";
    request.ink = u" 8b1a1a ";
    request.ruler = false;
    request.caption = false;
    // The knock-out is taken from this style, while the ink comes from the text above, read
    // without "#" and in small letters.
    request.style = {true, false, {0x12, 0x34, 0x56}}; // its ink is not the setting
    const SheetPlan plan = planSheet(request);
    ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
    EXPECT_EQ(plan.options.copies, 3);
    EXPECT_EQ(plan.options.skip, 2u);
    EXPECT_FALSE(plan.options.ruler);
    EXPECT_FALSE(plan.options.caption);
    EXPECT_EQ(plan.sheet->style.ink, (Ink{0x8B, 0x1A, 0x1A}));
    EXPECT_TRUE(plan.sheet->style.knockOut);
    const Page& page = plan.sheet->pages.front();
    // One number with three copies makes three decals; the two skipped places do not count among
    // them.
    EXPECT_EQ(page.decals.size(), 3u);
    EXPECT_TRUE(page.ruler.empty());
    EXPECT_TRUE(page.texts.empty());
    // Two places skipped: the first copy is not at the top-left corner.
    EXPECT_GT(page.decals.front().left, 10);
    EXPECT_EQ(planSheet(goodRequest()).sheet->style.ink, Ink{}) << "black unless asked";
}

// Each setting is read whatever the others hold: the size is known beside a wrong page, and the
// page beside a wrong size.
TEST(PlanSheet, ReadsEachSettingOnItsOwn) {
    SheetRequest request = goodRequest();
    request.paper = u"A3";
    // Read although the paper is wrong. Stopping at the first fault would leave the copies at
    // their default.
    request.copies = u"4";
    SheetPlan plan = planSheet(request);
    EXPECT_EQ(plan.errorField, RequestField::Paper);
    // The plan keeps a size of its own beside the sheet's, so the size is there even when no sheet
    // could be laid out.
    ASSERT_TRUE(plan.size);
    EXPECT_DOUBLE_EQ(plan.size->digitHeight, 2.3);
    EXPECT_EQ(plan.options.copies, 4);

    request = goodRequest();
    request.source = NumberSource::Random;
    request.count = u"0";
    request.byScale = true;
    // A second fault, after the count in the order of the checks. It must not push the count out
    // of errorField, and the margin read beside it must still arrive.
    request.gap = u"x";
    plan = planSheet(request);
    EXPECT_EQ(plan.errorField, RequestField::Count) << "the first fault is named";
    ASSERT_TRUE(plan.size);
    EXPECT_NEAR(plan.size->digitHeight, 200.0 / 87, 1e-12);
    EXPECT_EQ(plan.options.paper->name, u"A5");
    EXPECT_EQ(plan.options.margin, 10);

    request = goodRequest();
    request.height = u"0";
    request.margin = u"3";
    plan = planSheet(request);
    EXPECT_EQ(plan.errorField, RequestField::Height);
    // A height of 0 gives no size at all, not a size of zero, so nothing can be worked out from it
    // by mistake.
    EXPECT_FALSE(plan.size);
    EXPECT_EQ(plan.options.margin, 3);
    // Warnings about thin strokes need a size, and without one they are left out.
    EXPECT_TRUE(plan.warnings.empty());
}

// The decal form reads a pattern and a scale as modellers write them, as it reads the plain ones.
TEST(PlanSheet, TakesAPatternAndAScaleAsModellersWriteThem) {
    // Planned by scale and at random with the seed 7, so that both the pattern and the scale have
    // an effect on what is compared.
    SheetRequest plain = goodRequest();
    plain.source = NumberSource::Random;
    plain.byScale = true;
    const SheetPlan expected = planSheet(plain);
    ASSERT_TRUE(expected.sheet) << toUtf8(expected.error);
    const struct {
        std::u16string_view pattern;
        std::u16string_view scale;
    } kCases[] = {
        {u"220***т", u"HO"},
        {u"220 ***t", u"НО"},
        {u"220–***Т", u"ho"},
        {u"220 ???т", u"HO (1:87)"},
        {u"220\u00A0***Т\n", u" Ho\u00A0"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(toUtf8(c.pattern) + " " + toUtf8(c.scale));
        SheetRequest request = plain;
        request.pattern = c.pattern;
        request.scale = c.scale;
        const SheetPlan plan = planSheet(request);
        ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
        // Count and seed are the same throughout, so equal numbers mean that the pattern was
        // understood in the same way.
        EXPECT_EQ(plan.numbers, expected.numbers);
        ASSERT_TRUE(plan.size);
        // Compared exactly: each spelling has to lead to the same scale, not to one close to it.
        EXPECT_EQ(plan.size->digitHeight, expected.size->digitHeight);
    }
}

// Warnings go with the sheet, or with the size when something else is wrong.
TEST(PlanSheet, WarnsOfThinStrokesAndPngPagesTooLarge) {
    struct Case {
        const char* name;
        std::u16string_view height;
        std::u16string_view paper;
        int dpi;
        // The complete list in its order, strokes on paper first and then the PNG, so a warning
        // too many fails as well.
        std::vector<std::u16string_view> warnings;
    };
    // A stroke is 8 / 70 of the digit height. At 0.44 mm that is 0.0503 mm, just enough; at 0.43
    // mm it is 0.0491, too thin although the message rounds it to 0.05. At 1200 dpi the latter is
    // still 2.3 dots, so the PNG warning stays away until 0.1 mm, with 0.54 dots. For the large
    // page, 236 dpi gives 46457 dots a side and 2.158 * 10^9 in all, which is over the limit.
    const Case kCases[] = {
        {"H0 at 1200 dpi", u"2,3", u"A5", 1200, {}},
        {"0.44 mm, just thick enough", u"0,44", u"A5", 1200, {}},
        {"0.43 mm",
         u"0,43",
         u"A5",
         1200,
         {u"Штрихи цифр тоньше 0,05 мм (0,05 мм): такие не всякий принтер пропечатает."}},
        {"0.1 mm",
         u"0,1",
         u"A5",
         1200,
         {u"Штрихи цифр тоньше 0,05 мм (0,01 мм): такие не всякий принтер пропечатает.",
          u"В PNG при 1200 точках на дюйм штрихи цифр тоньше двух точек: они выйдут неровными; "
          u"возьмите разрешение больше или цифры крупнее."}},
        // 8 / 70 of 1.2 mm is 0.137 mm: 1.62 dots at 300 dpi, 2.02 at 371.
        {"1.2 mm at 300 dpi",
         u"1,2",
         u"A5",
         300,
         {u"В PNG при 300 точках на дюйм штрихи цифр тоньше двух точек: они выйдут неровными; "
          u"возьмите разрешение больше или цифры крупнее."}},
        {"1.2 mm at 371 dpi", u"1,2", u"A5", 371, {}},
        {"1.2 mm at 1 dpi",
         u"1,2",
         u"A5",
         1,
         {u"В PNG при 1 точке на дюйм штрихи цифр тоньше двух точек: они выйдут неровными; "
          u"возьмите разрешение больше или цифры крупнее."}},
        // 5000 mm at 1200 dpi is 236220 dots a side; at 235 dpi 46260, 2.14 * 10^9 in all.
        {"a 5 m page at 1200 dpi",
         u"2,3",
         u"5000x5000",
         1200,
         {u"Лист в PNG при 1200 точках на дюйм вышел бы 236220 × 236220 точек, больше, чем можно "
          u"записать: возьмите разрешение меньше или сохраните SVG или PDF."}},
        {"a 5 m page at 235 dpi", u"2,3", u"5000x5000", 235, {}},
        {"a 5 m page at 236 dpi",
         u"2,3",
         u"5000x5000",
         236,
         {u"Лист в PNG при 236 точках на дюйм вышел бы 46457 × 46457 точек, больше, чем можно "
          u"записать: возьмите разрешение меньше или сохраните SVG или PDF."}},
        {"thin strokes beside a wrong paper",
         u"0,2",
         u"A3",
         1200,
         {u"Штрихи цифр тоньше 0,05 мм (0,02 мм): такие не всякий принтер пропечатает.",
          u"В PNG при 1200 точках на дюйм штрихи цифр тоньше двух точек: они выйдут неровными; "
          u"возьмите разрешение больше или цифры крупнее."}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SheetRequest request = goodRequest();
        request.height = c.height;
        request.paper = c.paper;
        request.dpi = c.dpi;
        const SheetPlan plan = planSheet(request);
        // A3 is not among the papers taken, so that row has no sheet and shows that warnings can
        // come from the size alone.
        EXPECT_EQ(plan.sheet.has_value(), c.paper != u"A3") << toUtf8(plan.error);
        // Stops the test when the counts differ, as the loop uses one index for both lists.
        ASSERT_EQ(plan.warnings.size(), c.warnings.size());
        for (std::size_t i = 0; i < c.warnings.size(); ++i) {
            EXPECT_EQ(plan.warnings[i], c.warnings[i]) << toUtf8(plan.warnings[i]);
        }
    }
}

// White digits print nothing on white paper; a white knock-out's ground and any other colour do.
TEST(PlanSheet, WarnsOfWhiteDigits) {
    const std::u16string_view kWhite =
        u"Цифры цвета #FFFFFF на белой бумаге не видны, а обычный принтер белым не печатает: "
        u"возьмите другой цвет или выворотку.";
    struct Case {
        const char* name;
        std::u16string_view ink;
        bool knockOut;
        std::u16string_view height;
        bool warned;
    };
    // White typed as a colour code warns, while the word for white does not, as it chooses another
    // way of printing. The comparison is exact, so FFFFFE already passes. The row with the height
    // 0 has no size and no sheet, and still warns, because the colour alone decides.
    const Case kCases[] = {
        {"white digits", u"#FFFFFF", false, u"2,3", true},
        {"white digits typed in small letters", u"ffffff", false, u"2,3", true},
        {"white digits beside a wrong height", u"FFFFFF", false, u"0", true},
        {"a white knock-out", u"#FFFFFF", true, u"2,3", false},
        {"nearly white", u"#FFFFFE", false, u"2,3", false},
        {"black", u"#000000", false, u"2,3", false},
        {"white alone, in Russian", u"белый", false, u"2,3", false},
        // White alone is meant for clear film and a printer with white.
        {"white alone", u"White", false, u"2,3", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SheetRequest request = goodRequest();
        request.ink = c.ink;
        request.style.knockOut = c.knockOut;
        request.height = c.height;
        const SheetPlan plan = planSheet(request);
        // Counts this one sentence, which has to appear once at most; other warnings beside it do
        // not matter here.
        EXPECT_EQ(std::count(plan.warnings.begin(), plan.warnings.end(), kWhite), c.warned ? 1 : 0);
    }
}

TEST(PlanSheet, ReadsTheWhitePlateTheCutLinesAndTheMarks) {
    SheetRequest request = goodRequest();
    request.source = NumberSource::Random;
    // Of this style the mirror is kept. Its white plate and its choke of 0.7 are replaced by what
    // the request's own fields say.
    request.style = {false, true, {}, WhitePlate::Only, 0.7}; // its white is not the setting
    request.white = true;
    request.choke = u" 0,25 ";
    request.cut = true;
    // Zero is a real distance, a cut along the decal's edge, and must not be taken for "no cut".
    request.cutDistance = u" 0 ";
    request.marks = true;
    request.markInset = u"7,5";
    request.markLength = u" 15 ";
    // A decimal point, where the inset above has a comma: both are read.
    request.markThickness = u"0.5";
    SheetPlan plan = planSheet(request);
    ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
    EXPECT_EQ(plan.sheet->style.white, WhitePlate::Under);
    EXPECT_DOUBLE_EQ(plan.sheet->style.choke, 0.25);
    EXPECT_TRUE(plan.sheet->style.mirror);
    // The option holds a value, 0.0; with the switch off it is empty, as checked further down.
    EXPECT_EQ(plan.options.cut, 0.0);
    EXPECT_EQ(plan.options.marks, (RegistrationMarks{7.5, 15, 0.5}));
    const Page& page = plan.sheet->pages.front();
    // One cut line for each decal of the page.
    EXPECT_EQ(page.cuts.size(), page.decals.size());
    EXPECT_EQ(page.marks.size(), 3u);

    // Without the switches, their texts are not read, wrong or not.
    request.white = false;
    request.cut = false;
    request.marks = false;
    // The same wrong text for all three. With its switch on, each would be a fault of its own
    // field.
    request.choke = request.cutDistance = request.markInset = u"x";
    plan = planSheet(request);
    ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
    EXPECT_EQ(plan.sheet->style.white, WhitePlate::None);
    // The choke goes back to the default and does not keep the 0.25 of the plan before.
    EXPECT_DOUBLE_EQ(plan.sheet->style.choke, kDefaultChoke);
    EXPECT_FALSE(plan.options.cut);
    EXPECT_FALSE(plan.options.marks);
    EXPECT_TRUE(plan.sheet->pages.front().cuts.empty());
    EXPECT_TRUE(plan.sheet->pages.front().marks.empty());

    // White as the ink, in either language and any case, is white alone, and never choked.
    for (const std::u16string_view ink : {u"white", u" WHITE ", u"Белый", u"БЕЛЫЙ", u"белый"}) {
        SCOPED_TRACE(toUtf8(ink));
        request.ink = ink;
        // The switch is on again while the choke still holds "x". That the plan succeeds shows
        // that white alone does not read it.
        request.white = true;
        plan = planSheet(request);
        ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
        EXPECT_EQ(plan.sheet->style.white, WhitePlate::Only);
        // The word sets the ink to full white as well, yet brings no warning about white digits,
        // unlike the code FFFFFF.
        EXPECT_EQ(plan.sheet->style.ink, (Ink{0xFF, 0xFF, 0xFF}));
        EXPECT_TRUE(plan.warnings.empty()) << toUtf8(plan.warnings.front());
    }
}

// A choke of half the thinnest stroke leaves no white under it; H0 digits of 2.3 mm have strokes
// of 0.26 mm.
TEST(PlanSheet, WarnsOfAChokeThatLeavesNoWhite) {
    const std::u16string_view kWarning =
        u"Сужение белой подложки 0,14 мм не меньше половины самого тонкого штриха цифр (0,26 мм): "
        u"под ним белого не останется; возьмите сужение меньше.";
    struct Case {
        const char* name;
        std::u16string_view choke;
        std::u16string_view ink;
        bool knockOut;
        bool warned;
    };
    // The stroke of 2.3 mm digits is 2.3 * 8 / 70 = 0.263 mm and its half 0.131 mm. A choke of
    // 0.13 is just below that and leaves a thread of white, and 0.14 leaves nothing. The ink's
    // colour makes no difference unless it is white alone.
    const Case kCases[] = {
        {"a choke of less than half", u"0,13", u"000000", false, false},
        {"half the stroke and more", u"0,14", u"000000", false, true},
        {"under coloured digits", u"0,14", u"8B1A1A", false, true},
        // A knock-out's plate is the ground, which the choke only keeps off the digits.
        {"a knock-out", u"0,14", u"000000", true, false},
        {"white alone", u"0,14", u"white", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SheetRequest request = goodRequest();
        request.white = true;
        request.choke = c.choke;
        request.ink = c.ink;
        request.style.knockOut = c.knockOut;
        const SheetPlan plan = planSheet(request);
        ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
        EXPECT_EQ(std::count(plan.warnings.begin(), plan.warnings.end(), kWarning),
                  c.warned ? 1 : 0);
        // The total is checked too, so no other warning may come with these requests.
        EXPECT_EQ(plan.warnings.size(), c.warned ? 1u : 0u);
    }
}

} // namespace
} // namespace vagonum
