/*
 * Exercises the form behind a sheet of number decals, from the typed settings to the texts and
 * file names a user is shown. A test hands the form the working number and the settings, calls
 * replan, and then reads what follows from the plan: marked fields, status, count and size lines,
 * file lists and notes. Changes to the number or the settings reach the plan only at the next
 * replan, so that call has to come before the plan is read. Free functions for seeds, list
 * entries, formats and questions are checked by themselves. Expected texts are whole Russian
 * sentences, plural forms included.
 */
#include "sheet/decal_form.h"
#include "text/text.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace vagonum {
namespace {

// The loops over this array are what proves that no other field is marked and that unmarked tool
// tips have one line. A field that is not listed here is not looked at by them.
constexpr FormField kAllFields[] = {
    FormField::Pattern, FormField::Count,       FormField::Seed,      FormField::Start,
    FormField::List,    FormField::Height,      FormField::Scale,     FormField::PrototypeHeight,
    FormField::Ink,     FormField::PaperChoice, FormField::PaperSize, FormField::Margin,
    FormField::Gap,     FormField::Copies,      FormField::Skip,
};

// The starting point of most tests: ten random numbers of one pattern, with the seed fixed so that
// each run plans the same numbers. It yields a sheet of one page without warnings, so a fault or a
// warning in a test comes from what that test changed.
DecalSettings templateSettings() {
    DecalSettings settings;
    settings.source = NumberSource::Random;
    // Moved in whole: an assignment of a short literal here sets one compiler's overlap warning
    // off, wrongly.
    settings.pattern = std::u16string(u"220***Т");
    settings.count = std::u16string(u"10");
    settings.seed = std::u16string(u"7");
    return settings;
}

// The number goes in before the settings, because following a number may fill in the pattern and
// the start; the settings given last are then the ones planned. The default number is complete and
// belongs to the default template, so a series and the current number can both be chosen.
DecalForm formOf(const DecalSettings& settings, std::u16string_view current = u"2201234",
                 std::u16string_view templ = u"220***Т") {
    DecalForm form;
    form.followNumber(current, templ);
    form.update(settings);
    form.replan();
    return form;
}

// Settings and the one field each marks: the field that holds the fault, never one beside it,
// with the reason the status tells.
TEST(DecalForm, MarksTheFieldAtFaultAndNoOther) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so each row can carry
        // its own change. A lambda that captures something would not compile here.
        void (*change)(DecalSettings&);
        // No value means that no field may be marked. It does not mean that the settings are
        // right: a faulty line of the list marks nothing here and still leaves no sheet.
        std::optional<FormField> marked;
        std::u16string_view status; // empty: not looked at
    };
    // Each row spoils one setting of an otherwise working form. The seed is 2^64, one more than
    // the largest 64-bit value, the ink has five hexadecimal digits instead of six, and the custom
    // paper has one side where two are needed.
    const Case cases[] = {
        {"right", [](DecalSettings&) {}, std::nullopt, u""},
        {"pattern", [](DecalSettings& s) { s.pattern = u"22"; }, FormField::Pattern, u""},
        // The series' pattern is the working number's: the pattern field is not at fault.
        {"series of a number without one",
         [](DecalSettings& s) { s.source = NumberSource::Series, s.pattern = u"22"; }, std::nullopt,
         u""},
        {"count", [](DecalSettings& s) { s.count = u"0"; }, FormField::Count,
         u"Сколько номеров: нужно целое число от 1 до 100000."},
        {"seed", [](DecalSettings& s) { s.seed = u"18446744073709551616"; }, FormField::Seed, u""},
        {"start", [](DecalSettings& s) { s.source = NumberSource::CountOn, s.start = u"22-1234"; },
         FormField::Start, u""},
        {"empty list", [](DecalSettings& s) { s.source = NumberSource::List, s.list = u" \n"; },
         FormField::List, u"Список пуст: впишите номера, например 220-1234."},
        // A faulty line is marked where it stands, not the whole list.
        {"faulty line",
         [](DecalSettings& s) { s.source = NumberSource::List, s.list = u"2201234\nабв"; },
         std::nullopt, u"Строка 2 списка — не 7- и не 8-значный номер: «абв»."},
        {"height", [](DecalSettings& s) { s.byScale = false, s.height = u"-1"; }, FormField::Height,
         u""},
        {"scale", [](DecalSettings& s) { s.scale = u"HX"; }, FormField::Scale, u""},
        {"prototype", [](DecalSettings& s) { s.prototypeHeight = u""; }, FormField::PrototypeHeight,
         u""},
        {"ink", [](DecalSettings& s) { s.ink = u"#12345"; }, FormField::Ink, u""},
        {"named paper", [](DecalSettings& s) { s.paperName = u"A3"; }, FormField::PaperChoice, u""},
        {"custom paper",
         [](DecalSettings& s) { s.paper = PaperKind::Custom, s.customPaper = u"5"; },
         FormField::PaperSize, u""},
        {"own page with many numbers", [](DecalSettings& s) { s.paper = PaperKind::OwnPage; },
         FormField::Count,
         u"На лист по размеру наклейки помещается один номер: для нескольких выберите бумагу."},
        // The sheet's settings stay as they were for a paper chosen again, and do not count.
        {"own page keeps the sheet's settings",
         [](DecalSettings& s) {
             // The current number is a single one, which is what a page of the decal's own size
             // takes. With that fault out of the way, 3 copies and 5 skipped places would show up
             // as faults if they were counted.
             s.source = NumberSource::Current, s.paper = PaperKind::OwnPage, s.copies = 3,
             s.skip = 5;
         },
         std::nullopt, u""},
        {"margin", [](DecalSettings& s) { s.margin = u"x"; }, FormField::Margin, u""},
        {"gap", [](DecalSettings& s) { s.gap = u"-2"; }, FormField::Gap, u""},
        {"copies", [](DecalSettings& s) { s.copies = 0; }, FormField::Copies,
         u"Копий каждого номера: нужно целое число от 1 до 100."},
        {"skip", [](DecalSettings& s) { s.skip = 100000; }, FormField::Skip, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so that one row's change does not reach the next.
        DecalSettings settings = templateSettings();
        c.change(settings);
        const DecalForm form = formOf(settings);
        for (const FormField field : kAllFields) {
            // An empty optional is unequal to every field, so a row without a marked field expects
            // all of them to be unmarked.
            const bool marked = c.marked == field;
            EXPECT_EQ(form.isMarked(field), marked) << static_cast<int>(field);
            // A reason goes with a mark and with nothing else: a field that is marked without a
            // reason fails here, and so does a reason on an unmarked field.
            EXPECT_EQ(form.reason(field).empty(), !marked) << static_cast<int>(field);
            if (marked) {
                EXPECT_EQ(form.reason(field), form.plan().error);
            }
        }
        const FormMessage status = form.status(std::nullopt, {});
        // The condition is the whole of "marked or no sheet", since || binds tighter than the
        // conditional operator. The second half is needed for faults that no field holds. A sheet
        // without faults has the tone Warning even when the status text is empty, as in the row
        // "right".
        EXPECT_EQ(status.tone, c.marked || !form.plan().sheet ? Tone::Error : Tone::Warning);
        EXPECT_EQ(form.plan().sheet.has_value(), status.tone != Tone::Error);
        if (!c.status.empty()) {
            // Compared as UTF-8, so that a failure prints readable Russian sentences rather than
            // escaped UTF-16 units.
            EXPECT_EQ(toUtf8(status.text), toUtf8(c.status));
        }
    }
}

TEST(DecalForm, SizeLineFollowsTheSizeAndResolution) {
    struct Case {
        void (*change)(DecalSettings&);
        std::u16string_view line;
    };
    // Dots are the height in millimetres times the dpi, divided by 25.4 and rounded: 3 * 1200 /
    // 25.4 = 141.7 gives 142, and 3 * 72 / 25.4 = 8.5 gives 9. The rows with a scale agree with a
    // prototype height of 200 mm: 200 / 87 is 2.3 and 200 / 43.5 is 4.6. The noun follows the
    // number, as in 109 точек, 142 точки and 1 точка.
    const Case cases[] = {
        {[](DecalSettings&) {}, u"Высота цифр: 2,3 мм (1:87), при 1200 dpi — 109 точек"},
        {[](DecalSettings& s) { s.byScale = false, s.height = u"3"; },
         u"Высота цифр: 3 мм, при 1200 dpi — 142 точки"},
        {[](DecalSettings& s) { s.byScale = false, s.height = u"3", s.dpi = 72; },
         u"Высота цифр: 3 мм, при 72 dpi — 9 точек"},
        {[](DecalSettings& s) { s.byScale = false, s.height = u"0,3", s.dpi = 90; },
         u"Высота цифр: 0,3 мм, при 90 dpi — 1 точка"},
        {[](DecalSettings& s) { s.scale = u"1:43,5"; },
         u"Высота цифр: 4,6 мм (1:43,5), при 1200 dpi — 217 точек"},
        // A size that cannot be read has no line of figures, whatever else is right.
        {[](DecalSettings& s) { s.scale = u"HX"; }, u"Высота цифр: —"},
    };
    for (const Case& c : cases) {
        DecalSettings settings = templateSettings();
        c.change(settings);
        EXPECT_EQ(toUtf8(formOf(settings).sizeLine()), toUtf8(c.line));
    }
}

TEST(DecalForm, CountLineCountsDecalsNumbersAndPages) {
    struct Case {
        std::u16string_view count;
        int copies;
        std::u16string_view line;
    };
    // Decals are numbers times copies: 11 numbers in 2 copies are 22 decals. The numbers are told
    // apart from the decals only in the rows with more than one copy, where the two counts differ.
    // The noun goes by the last digits, so 21 takes the form of 1, while 5 and 1000 take the
    // plural genitive.
    const Case cases[] = {
        {u"1", 1, u"1 наклейка на 1 листе"},
        {u"2", 1, u"2 наклейки на 1 листе"},
        {u"21", 1, u"21 наклейка на 1 листе"},
        {u"11", 2, u"22 наклейки (11 номеров) на 1 листе"},
        {u"1", 5, u"5 наклеек (1 номер) на 1 листе"},
        {u"1000", 1, u"1000 наклеек на 2 листах (показан первый)"},
    };
    for (const Case& c : cases) {
        DecalSettings settings = templateSettings();
        settings.count = c.count;
        settings.copies = c.copies;
        EXPECT_EQ(toUtf8(formOf(settings).countLine()), toUtf8(c.line));
    }
    DecalSettings wrong = templateSettings();
    wrong.count = u"0";
    // Without a sheet there is nothing to count, and the line is empty; the fault itself is told
    // by the status.
    EXPECT_EQ(formOf(wrong).countLine(), u"");
}

// The line names the page shown; a page past the last, as a stale one may be, is the last.
TEST(DecalForm, CountLineNamesThePageShown) {
    struct Case {
        std::u16string_view count;
        // Counted from zero, while the text counts from one: 1 is told as "2-й", and 0 has a word
        // of its own, "первый".
        std::size_t shown;
        std::u16string_view line;
    };
    // Index 7 is past the end of two pages and becomes the second, but with 6000 decals on 8 pages
    // it is the eighth itself. A sheet of one page names no page shown, whatever the index.
    const Case cases[] = {
        {u"1000", 0, u"1000 наклеек на 2 листах (показан первый)"},
        {u"1000", 1, u"1000 наклеек на 2 листах (показан 2-й)"},
        {u"1000", 7, u"1000 наклеек на 2 листах (показан 2-й)"},
        {u"6000", 7, u"6000 наклеек на 8 листах (показан 8-й)"},
        {u"6000", 2, u"6000 наклеек на 8 листах (показан 3-й)"},
        {u"1", 3, u"1 наклейка на 1 листе"},
    };
    for (const Case& c : cases) {
        DecalSettings settings = templateSettings();
        settings.count = c.count;
        const DecalForm form = formOf(settings);
        EXPECT_EQ(toUtf8(form.countLine(c.shown)), toUtf8(c.line)) << c.shown;
        // The free function gives the same line from the plan alone, so the two must stay in step.
        EXPECT_EQ(toUtf8(countLineOf(form.plan(), c.shown)), toUtf8(c.line)) << c.shown;
    }
    DecalSettings wrong = templateSettings();
    wrong.count = u"0";
    // A page index changes nothing when there is no sheet.
    EXPECT_EQ(formOf(wrong).countLine(1), u"");
}

// A character that shows as nothing or as a plain space is quoted by its escape, so that the
// quote tells what was typed; a long text is cut after 40 characters, never inside one.
TEST(DecalForm, QuotesALineAsItWasTyped) {
    DecalSettings settings = templateSettings();
    settings.source = NumberSource::List;
    // The last line is 39 letters and one character outside the basic plane, which takes two
    // UTF-16 units, 41 units together. A plain cut at 40 would leave half of that character, so
    // the quote ends after the 39 letters.
    settings.list = u"999\u00A09999\nа\u200Bб\n" + std::u16string(39, u'ж') + u"\U0001F600";
    const DecalForm form = formOf(settings);
    // The doubled backslash stands for the six visible characters of the escape, not for the space
    // itself. The no-break space does not stop the digits from being read as a number, which is
    // why this line is a warning, while the zero-width space among letters below belongs to an
    // error.
    EXPECT_EQ(form.lineTrouble(1),
              (FormMessage{u"Строка 1 списка: «999\\u00A09999» — номер, которого нет ни в одном "
                           u"шаблоне; он будет напечатан.",
                           Tone::Warning}));
    EXPECT_EQ(
        form.lineTrouble(2),
        (FormMessage{u"Строка 2 списка: «а\\u200Bб» — не 7- и не 8-значный номер.", Tone::Error}));
    EXPECT_EQ(form.lineTrouble(3), (FormMessage{u"Строка 3 списка: «" + std::u16string(39, u'ж') +
                                                    u"…» — не 7- и не 8-значный номер.",
                                                Tone::Error}));
}

// Seven digits no template has that are an 8-digit number of the 2005 table short of its check
// digit are told what that number would be.
TEST(DecalForm, SevenDigitsShortOfAnEightDigitNumberNameIt) {
    DecalSettings settings = templateSettings();
    settings.source = NumberSource::List;
    // A comma parts two numbers, a blank inside one does not, so the first line holds 2201234 and
    // 5934 973. The first of them is in order, and the quote shows the second with its blank, as
    // typed.
    settings.list = u"2201234, 5934 973\n9999999";
    const DecalForm form = formOf(settings);
    // The check digit comes from doubling every second digit of 5934973 from the first on and
    // adding the digits: 1 + 9 + 6 + 4 + 9 + 7 + 6 = 42, and 8 more make 50. Hence 5934973-8.
    EXPECT_EQ(form.lineTrouble(1),
              (FormMessage{u"Строка 1 списка: «5934 973» — номер, которого нет ни в одном "
                           u"шаблоне; он будет напечатан; если это 8-значный номер без контрольной "
                           u"цифры — 5934973-8.",
                           Tone::Warning}));
    // 9999999 is offered no 8-digit reading, so the sentence ends after saying that it will be
    // printed.
    EXPECT_EQ(form.lineTrouble(2),
              (FormMessage{u"Строка 2 списка: «9999999» — номер, которого нет ни в одном "
                           u"шаблоне; он будет напечатан.",
                           Tone::Warning}));
}

// Each faulty line names the number or text at fault, not the whole line; several faulty lines
// are summed up in one sentence that names them all.
TEST(DecalForm, TellsEachFaultyLineAndSumsThemUp) {
    DecalSettings settings = templateSettings();
    settings.source = NumberSource::List;
    // Mixes the three ends of line: \r\n counts as one end, and a lone \r ends a line as well.
    // That makes seven lines, the fifth of them empty. The comma and the semicolon both part
    // numbers within a line.
    settings.list = u"2201234\r\n2201235, абв\n9999999; 2201236\n5565 0138\n\n00000000\rгде";
    const DecalForm form = formOf(settings);
    ASSERT_FALSE(form.plan().sheet);
    EXPECT_EQ(form.faultyLines(), (std::vector<std::size_t>{2, 4, 7}));

    struct Case {
        std::size_t line;
        std::optional<FormMessage> trouble;
    };
    const Case cases[] = {
        {1, std::nullopt},
        {2, FormMessage{u"Строка 2 списка: «абв» — не 7- и не 8-значный номер.", Tone::Error}},
        {3, FormMessage{u"Строка 3 списка: «9999999» — номер, которого нет ни в одном шаблоне; он "
                        u"будет напечатан.",
                        Tone::Warning}},
        {4, FormMessage{u"Строка 4 списка: у номера 5565013-8 неверная контрольная цифра, должна "
                        u"быть 9.",
                        Tone::Error}},
        {5, std::nullopt},
        {6, FormMessage{u"Строка 6 списка: номера 0000000-0 нет в справочнике 2005 г.; он будет "
                        u"напечатан.",
                        Tone::Warning}},
        {7, FormMessage{u"Строка 7 списка: «где» — не 7- и не 8-значный номер.", Tone::Error}},
        {8, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(form.lineTrouble(c.line), c.trouble);
        // While the list is edited, its line under the cursor is told of first.
        const FormMessage status = form.status(c.line, {});
        const FormMessage sheetFault{form.errorSentence(), Tone::Error};
        EXPECT_EQ(status, c.trouble ? *c.trouble : sheetFault);
    }
    EXPECT_EQ(toUtf8(form.errorSentence()),
              toUtf8(u"Ошибки в 3 строках списка: 2, 4 и 7; они отмечены в списке, и у каждой "
                     u"сказано, что в ней не так."));

    // Places of the list's text are found on their lines, each end of line belonging to its own.
    const std::pair<std::size_t, std::size_t> places[] = {
        {0, 1}, {8, 1}, {9, 2}, {21, 2}, {22, 3}, {49, 5}, {50, 6}, {58, 6}, {59, 7}, {1000, 7}};
    for (const auto& [position, line] : places) {
        EXPECT_EQ(form.lineOf(position), line) << position;
    }
    // A line's text comes without its end, and a line past the last is empty rather than an error.
    EXPECT_EQ(form.lineText(3), u"9999999; 2201236");
    EXPECT_EQ(form.lineText(8), u"");
}

TEST(DecalForm, NamesManyFaultyLinesWithoutListingEachOne) {
    DecalSettings settings = templateSettings();
    settings.source = NumberSource::List;
    for (int i = 0; i < 12; ++i) {
        settings.list += u"x\n";
    }
    settings.list += u"2201234\nабв";
    const DecalForm form = formOf(settings);
    EXPECT_EQ(toUtf8(form.errorSentence()),
              toUtf8(u"Ошибки в 13 строках списка: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 и ещё 3; они "
                     u"отмечены в списке, и у каждой сказано, что в ней не так."));
    // One faulty line keeps the plan's own sentence, which already names it and its fault.
    settings.list = u"2201234\n21";
    EXPECT_EQ(formOf(settings).errorSentence(),
              u"Строка 2 списка — не 7- и не 8-значный номер: «21».");
}

// The status tells, in this order: the edited line, why there is no sheet, the last note, and
// the warnings.
TEST(DecalForm, StatusPutsTheSheetsFaultBeforeNotesAndNotesBeforeWarnings) {
    const FormMessage note{u"Сохранено.", Tone::Plain};
    DecalSettings settings = templateSettings();
    settings.byScale = false;
    settings.height = u"0,1";
    const DecalForm thin = formOf(settings);
    ASSERT_TRUE(thin.plan().sheet);
    ASSERT_FALSE(thin.plan().warnings.empty());
    EXPECT_EQ(thin.status(std::nullopt, note), note);
    const FormMessage warned = thin.status(std::nullopt, {});
    EXPECT_EQ(warned.tone, Tone::Warning);
    // Just the beginning is compared, because the status may carry more text after the first
    // warning.
    EXPECT_EQ(warned.text.substr(0, thin.plan().warnings.front().size()),
              thin.plan().warnings.front());
    // A line past the list, while it is edited, tells nothing of its own.
    EXPECT_EQ(thin.status(1, {}), warned);

    settings.count = u"0";
    const DecalForm wrong = formOf(settings);
    EXPECT_EQ(wrong.status(std::nullopt, note),
              (FormMessage{u"Сколько номеров: нужно целое число от 1 до 100000.", Tone::Error}));
}

// The form reads the settings again only when they or the working number change.
TEST(DecalForm, PlansAgainOnlyForAChange) {
    DecalForm form;
    form.followNumber(u"2201234", u"220***Т");
    DecalSettings settings = templateSettings();
    form.update(settings);
    // The result of replan says whether a new plan was made. The second call returns false because
    // nothing was changed in between.
    EXPECT_TRUE(form.replan());
    EXPECT_FALSE(form.replan());
    // Handing over equal values again is no change: the form goes by what the settings and the
    // number are, not by the fact that it was called.
    form.update(settings);
    form.followNumber(u"2201234", u"220***Т");
    EXPECT_FALSE(form.replan());
    settings.dpi = 600;
    form.update(settings);
    // The resolution takes part in the plan's texts, so a change of dpi alone has to lead to a new
    // plan.
    EXPECT_TRUE(form.replan());
    settings.source = NumberSource::Current;
    form.update(settings);
    // Takes up the change of source, so that the true expected below can come from the new working
    // number alone.
    form.replan();
    form.followNumber(u"2201235", u"220***Т");
    EXPECT_TRUE(form.replan());
    // With the current number as the source, the plan holds that one number and leaves the count
    // of 10 aside.
    EXPECT_EQ(form.plan().numbers, std::vector<std::u16string>{u"2201235"});
}

// The pattern and the start follow the working number while they hold what the form put there,
// and stay once the user typed their own.
TEST(DecalForm, PrefillsThePatternAndStartFromTheWorkingNumber) {
    struct Case {
        std::u16string_view current, templ;
        std::u16string_view pattern, start, currentText, seriesText;
    };
    const Case cases[] = {
        {u"2001230", u"200***0", u"200-???0", u"200-1230", u"200-1230", u"200-???0"},
        {u"55650139", u"", u"556??\?\?-?", u"5565013-9", u"5565013-9", u"556??\?\?-?"},
        // An unfinished number has no series and no start: the template stands for it.
        {u"200***0", u"200***0", u"200***0", u"", u"ещё не набран", u""},
        // A complete number its template does not have: no series, but a start.
        {u"9999999", u"200***0", u"200***0", u"999-9999", u"999-9999", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.current));
        DecalForm form;
        form.followNumber(c.current, c.templ);
        EXPECT_EQ(toUtf8(form.settings().pattern), toUtf8(c.pattern));
        EXPECT_EQ(toUtf8(form.settings().start), toUtf8(c.start));
        EXPECT_EQ(toUtf8(form.currentText()), toUtf8(c.currentText));
        EXPECT_EQ(toUtf8(form.seriesText()), toUtf8(c.seriesText));
    }

    DecalForm form;
    form.followNumber(u"2001230", u"200***0");
    // A copy of what the form filled in, with the pattern alone replaced. The start in it is still
    // the form's own, which is why it may follow the next number while the pattern may not.
    DecalSettings typed = form.settings();
    typed.pattern = u"220***Т";
    form.update(typed);
    form.followNumber(u"2201234", u"220***Т");
    // If the pattern had been filled in again, it would be written like the series patterns above,
    // with a dash and question marks. The stars show that the typed text was kept.
    EXPECT_EQ(form.settings().pattern, u"220***Т");
    EXPECT_EQ(form.settings().start, u"220-1234");
    // Opening anew takes whatever the fields hold as the form's own.
    form.openWith(u"2001230", u"200***0", false);
    EXPECT_EQ(form.settings().pattern, u"200-???0");
    EXPECT_EQ(form.settings().start, u"200-1230");
}

TEST(DecalForm, OpeningChoosesTheNumbersTheWorkingNumberAllows) {
    struct Case {
        std::u16string_view current;
        NumberSource before, after;
    };
    // A complete number of its template opens on the series, and one that its template does not
    // have on the number itself, even though the list was chosen before. With an unfinished number
    // neither of the two can be used, so they give way to random numbers, while the list and
    // counting on do not need it and stay.
    const Case cases[] = {
        {u"2001230", NumberSource::List, NumberSource::Series},
        {u"9999999", NumberSource::List, NumberSource::Current},
        {u"200***0", NumberSource::Current, NumberSource::Random},
        {u"200***0", NumberSource::Series, NumberSource::Random},
        {u"200***0", NumberSource::List, NumberSource::List},
        {u"200***0", NumberSource::CountOn, NumberSource::CountOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.current));
        DecalForm form;
        DecalSettings settings;
        settings.source = c.before;
        form.update(settings);
        form.openWith(c.current, u"200***0", false);
        EXPECT_EQ(form.settings().source, c.after);
    }
    // The knock-out follows the picture's colours on the first opening only.
    DecalForm form;
    form.openWith(u"2001230", u"200***0", true);
    EXPECT_TRUE(form.settings().knockOut);
    form.openWith(u"2001230", u"200***0", false);
    // The second opening asks for no knock-out and the form keeps it, since the first opening has
    // already settled the matter.
    EXPECT_TRUE(form.settings().knockOut);
    // A knock-out stored by an earlier run stays as it was stored; one not stored follows.
    for (const bool stored : {false, true}) {
        DecalForm again;
        again.restore({{"knockOut", stored ? u"true" : u"false"}}, u"1");
        // The picture asks for the opposite of what was stored, so the result shows which of the
        // two was followed.
        again.openWith(u"2001230", u"200***0", !stored);
        EXPECT_EQ(again.settings().knockOut, stored);
    }
    DecalForm fresh;
    // Something was stored, but not the knock-out. What counts is whether that setting itself was
    // stored, not whether there was an earlier run.
    fresh.restore({{"mirror", u"true"}}, u"1");
    fresh.openWith(u"2001230", u"200***0", true);
    EXPECT_TRUE(fresh.settings().knockOut);
}

TEST(DecalForm, TypingIntoAFieldChoosesWhatItBelongsTo) {
    struct Case {
        FormField field;
        NumberSource before;
        bool seriesCountOn;
        NumberSource source;
        bool byScale;
    };
    // A source that has no use for the typed field gives way to one that does, and a source that
    // uses it stays: the pattern moves the list to random numbers but leaves counting on alone. A
    // seed typed for a series keeps the series and switches it from counting on to random choice.
    // The ink belongs to no source and changes nothing.
    const Case cases[] = {
        {FormField::Start, NumberSource::List, true, NumberSource::CountOn, true},
        {FormField::Seed, NumberSource::CountOn, true, NumberSource::Random, true},
        {FormField::Seed, NumberSource::Series, false, NumberSource::Series, true},
        {FormField::Pattern, NumberSource::List, true, NumberSource::Random, true},
        {FormField::Pattern, NumberSource::CountOn, true, NumberSource::CountOn, true},
        {FormField::Count, NumberSource::Series, true, NumberSource::Series, true},
        {FormField::Count, NumberSource::CountOn, true, NumberSource::CountOn, true},
        {FormField::Count, NumberSource::Current, true, NumberSource::Random, true},
        {FormField::List, NumberSource::Random, true, NumberSource::List, true},
        {FormField::Height, NumberSource::Random, true, NumberSource::Random, false},
        {FormField::Ink, NumberSource::Current, true, NumberSource::Current, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.field));
        DecalForm form;
        DecalSettings settings;
        settings.source = c.before;
        // Set in each row, so that a false afterwards can come only from typed.
        settings.seriesCountOn = true;
        form.update(settings);
        form.typed(c.field);
        EXPECT_EQ(form.settings().source, c.source);
        EXPECT_EQ(form.settings().seriesCountOn, c.seriesCountOn);
        EXPECT_EQ(form.settings().byScale, c.byScale);
    }
    DecalForm form;
    DecalSettings settings;
    settings.byScale = false;
    form.update(settings);
    form.typed(FormField::PrototypeHeight);
    // The height and the prototype height are two ways to give one size, so typing into either one
    // chooses its way.
    EXPECT_TRUE(form.settings().byScale);

    // Picking how the series is chosen chooses the series only when it can be chosen.
    form.pickSeriesMode(true);
    EXPECT_EQ(form.settings().source, NumberSource::Random);
    EXPECT_TRUE(form.settings().seriesCountOn);
    // Now the number is complete and belongs to its template, so the same call chooses the series
    // as well.
    form.followNumber(u"2001230", u"200***0");
    form.pickSeriesMode(false);
    EXPECT_EQ(form.settings().source, NumberSource::Series);
    EXPECT_FALSE(form.settings().seriesCountOn);
}

TEST(DecalForm, AsksForTheWorkingNumberWhereItIsTyped) {
    struct Case {
        const char* name;
        std::u16string_view current;
        std::u16string_view templ;
        // False leaves the form's built-in wording, which speaks of the main window and of the
        // window for 8-digit numbers.
        bool placed; ///< whether the shell named its own places
        std::u16string_view error;
    };
    const Case cases[] = {
        {"a 7-digit number on the desktop", u"220***Т", u"220***Т", false,
         u"Номер 220-***Т ещё не набран до конца: наберите его в главном окне или выберите "
         u"другие номера."},
        {"no 8-digit number yet on the desktop", u"", u"", false,
         u"Номер ещё не набран: наберите его в окне 8-значных номеров или выберите другие "
         u"номера."},
        {"a 7-digit number on the page", u"2201***", u"220***Т", true,
         u"Номер 220-1*** ещё не набран до конца: наберите его выше или выберите другие номера."},
        {"an 8-digit number on the page", u"", u"", true,
         u"Номер ещё не набран: наберите его ниже или выберите другие номера."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecalForm form;
        if (c.placed) {
            // The first word is used for the place of a 7-digit number and the second for that of
            // an 8-digit one. An empty template is what makes the sentence speak of the 8-digit
            // place.
            form.setWhere(u"выше", u"ниже");
        }
        DecalSettings settings;
        settings.source = NumberSource::Current;
        form.update(settings);
        form.followNumber(c.current, c.templ);
        // The sentence comes from the plan's fault, so it has to be planned first; formOf is not
        // used because setWhere belongs before that.
        form.replan();
        EXPECT_EQ(toUtf8(form.errorSentence()), toUtf8(c.error));
    }
}

TEST(DecalForm, ClosesWhatCannotBeUsed) {
    struct Case {
        std::u16string_view current;
        NumberSource source;
        PaperKind paper;
        std::vector<FormControl> open;
    };
    // The controls that are open for a sheet on named or custom paper. On a page of the decal's
    // own size they are all closed, as the last row shows.
    const std::vector<FormControl> sheet = {
        FormControl::Margin, FormControl::Gap,   FormControl::Labels, FormControl::Copies,
        FormControl::Skip,   FormControl::Ruler, FormControl::Caption};
    const auto with = [&sheet](std::initializer_list<FormControl> more) {
        std::vector<FormControl> all = sheet;
        all.insert(all.end(), more);
        return all;
    };
    // The current number and adding it to the list need a complete number, and the series also
    // needs a template that has it: 9999999 opens the first two and not the third. The paper's
    // size is open for custom paper alone.
    const Case cases[] = {
        {u"2001230", NumberSource::Random, PaperKind::Named,
         with({FormControl::CurrentSource, FormControl::SeriesSource, FormControl::AddCurrent})},
        {u"9999999", NumberSource::Random, PaperKind::Named,
         with({FormControl::CurrentSource, FormControl::AddCurrent})},
        {u"200***0", NumberSource::Random, PaperKind::Custom, with({FormControl::PaperSize})},
        // A choice made stays open, so that it can be left.
        {u"200***0", NumberSource::Current, PaperKind::Named, with({FormControl::CurrentSource})},
        {u"200***0", NumberSource::Series, PaperKind::Named, with({FormControl::SeriesSource})},
        {u"200***0", NumberSource::Random, PaperKind::OwnPage, {}},
    };
    const FormControl all[] = {
        FormControl::CurrentSource, FormControl::SeriesSource, FormControl::AddCurrent,
        FormControl::PaperSize,     FormControl::Margin,       FormControl::Gap,
        FormControl::Labels,        FormControl::Copies,       FormControl::Skip,
        FormControl::Ruler,         FormControl::Caption,
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.current) + " " + std::to_string(static_cast<int>(c.source)));
        DecalForm form;
        DecalSettings settings;
        settings.source = c.source;
        settings.paper = c.paper;
        form.update(settings);
        form.followNumber(c.current, u"200***0");
        for (const FormControl control : all) {
            // Checks closed controls as strictly as open ones, since a control missing from the
            // row's list is expected to be closed.
            const bool open = std::find(c.open.begin(), c.open.end(), control) != c.open.end();
            EXPECT_EQ(form.isEnabled(control), open) << static_cast<int>(control);
        }
    }
}

// What was stored comes back as it was; a value that no longer fits gives way to its default
// and says so, and a paper no longer in the list is not shown as another one.
TEST(DecalForm, RestoresStoredSettings) {
    // Values unlike the defaults are what makes the round trip tell something: a setting dropped
    // on storing or on restoring would come back as its default and break the comparison below. A
    // new setting needs a line here to be covered.
    DecalSettings chosen;
    chosen.source = NumberSource::List;
    chosen.seriesCountOn = true;
    chosen.count = u"7";
    chosen.seed = u"99";
    chosen.list = u"2201234\n2201235";
    chosen.byScale = false;
    chosen.height = u"3,5";
    chosen.scale = u"TT (1:120)";
    chosen.knockOut = true;
    chosen.mirror = true;
    chosen.ink = u"#102030";
    chosen.paper = PaperKind::Custom;
    chosen.customPaper = u"90x120";
    chosen.margin = u"5";
    chosen.gap = u"1";
    chosen.labels = true;
    chosen.copies = 2;
    chosen.skip = 4;
    chosen.ruler = false;
    chosen.caption = false;
    chosen.dpi = 600;
    chosen.white = true;
    chosen.choke = u"0,25";
    chosen.cut = true;
    chosen.cutDistance = u"1,5";
    chosen.marks = true;
    chosen.markInset = u"12";
    chosen.markLength = u"15";
    chosen.markThickness = u"0,5";
    DecalForm again;
    // The seed given here is a spare for settings that have none stored; the 99 that was stored
    // wins over it.
    again.restore(storedSettings(chosen, u"/tmp/наклейки/лист.svg"), u"1");
    EXPECT_EQ(again.settings(), chosen);
    EXPECT_EQ(again.lastFile(), u"/tmp/наклейки/лист.svg");
    EXPECT_EQ(again.restoredNote(), u"");
    // The last part of the file saved before is offered again, without its folder. No plan has
    // been made at this point, so the name does not come from the numbers.
    EXPECT_EQ(again.suggestedName(), u"лист.svg");

    struct Case {
        const char* name;
        StoredSettings stored;
        void (*expected)(DecalSettings&);
        std::u16string_view note;
    };
    const std::u16string_view head =
        u"Не все сохранённые настройки подошли, вместо них взяты обычные: ";
    // Each stored value is judged by itself: the words that are no switch are refused, while the
    // choke of 0,2 beside them is taken. The scale h0 is found whatever its case and shown as the
    // list writes it. A3 goes into the custom size field, replacing the 100x150 that was stored
    // there, so that the user sees what was asked for.
    const Case cases[] = {
        {"nothing stored", {}, [](DecalSettings&) {}, u""},
        {"a named paper", {{"paper", u"A5"}}, [](DecalSettings& s) { s.paperName = u"A5"; }, u""},
        {"the decal's own page",
         {{"paper", u"own"}},
         [](DecalSettings& s) { s.paper = PaperKind::OwnPage; },
         u""},
        {"a scale by its name",
         {{"scale", u"h0"}},
         [](DecalSettings& s) { s.scale = u"H0 (1:87)"; },
         u""},
        {"a scale of its own",
         {{"scale", u"1:50"}},
         [](DecalSettings& s) { s.scale = u"1:50"; },
         u""},
        {"a paper no longer listed",
         {{"paper", u"A3"}, {"customPaper", u"100x150"}},
         [](DecalSettings& s) { s.paper = PaperKind::Custom, s.customPaper = u"A3"; },
         u"бумага «A3» (её нет в списке, она оставлена в поле своего размера)."},
        {"copies out of range",
         {{"copies", u"101"}, {"skip", u"-1"}},
         [](DecalSettings&) {},
         u"копий каждого номера (1); пропустить мест (0)."},
        {"a resolution not whole",
         {{"dpi", u"600.5"}},
         [](DecalSettings&) {},
         u"разрешение PNG, dpi (1200)."},
        {"a resolution below its least",
         {{"dpi", u"71"}},
         [](DecalSettings&) {},
         u"разрешение PNG, dpi (1200)."},
        {"resolution limits", {{"dpi", u"9600"}}, [](DecalSettings& s) { s.dpi = 9600; }, u""},
        {"a source that is none",
         {{"source", u"5"}, {"knockOut", u"yes"}},
         [](DecalSettings&) {},
         u"какие номера печатать; выворотка."},
        // Settings stored before the white plate and the cuts were known have none of them.
        {"white, cut and marks switched by words of no switch",
         {{"white", u"1"}, {"cut", u"on"}, {"marks", u"да"}, {"choke", u"0,2"}},
         [](DecalSettings& s) { s.choke = u"0,2"; },
         u"белая подложка; линия реза; метки для плоттера."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecalSettings expected;
        // Where no seed is stored, the one handed to restore is used, and this does not count as a
        // setting that gave way.
        expected.seed = u"1";
        // The default scale too is shown as the list of scales shows it.
        expected.scale = u"H0 (1:87)";
        c.expected(expected);
        DecalForm form;
        form.restore(c.stored, u"1");
        EXPECT_EQ(form.settings(), expected);
        EXPECT_EQ(toUtf8(form.restoredNote()),
                  c.note.empty() ? std::string() : toUtf8(head) + toUtf8(c.note));
        form.replan();
        // The note is told until the settings change.
        EXPECT_EQ(form.status(std::nullopt, {}).text == form.restoredNote(), !c.note.empty());
        DecalSettings changed = form.settings();
        // The margin has nothing to do with the values that gave way; a change of any one setting
        // such as this ends the note.
        changed.margin = u"6";
        form.update(changed);
        EXPECT_EQ(form.restoredNote(), u"");
    }
}

TEST(DecalForm, RestoresOverTheDefaultsItIsGiven) {
    DecalSettings defaults;
    defaults.source = NumberSource::Current;
    defaults.copies = 2;
    defaults.paperName = u"A5";
    DecalForm form;
    // Nothing stored is no fault, so the given defaults are taken over without a note.
    form.restore({}, u"1", defaults);
    EXPECT_EQ(form.settings().source, NumberSource::Current);
    EXPECT_EQ(form.settings().paperName, u"A5");
    EXPECT_EQ(form.restoredNote(), u"");
    // What gives way takes the given default, and the note names that one.
    form.restore({{"source", u"9"}, {"copies", u"0"}, {"paper", u"A4"}}, u"1", defaults);
    EXPECT_EQ(form.settings().source, NumberSource::Current);
    EXPECT_EQ(form.settings().copies, 2);
    EXPECT_EQ(form.settings().paperName, u"A4");
    EXPECT_EQ(toUtf8(form.restoredNote()),
              "Не все сохранённые настройки подошли, вместо них взяты обычные: какие номера "
              "печатать; копий каждого номера (2).");
}

TEST(DecalForm, OffersTheFirstNumberAsTheFileName) {
    DecalSettings settings = templateSettings();
    settings.source = NumberSource::List;
    settings.list = u"220-1235\n2201234";
    // First means first in the list, not the smallest: 2201235 stands before 2201234. The name is
    // written without the dash that was typed, and the ending is .pdf since no earlier file gives
    // another.
    EXPECT_EQ(formOf(settings).suggestedName(), u"2201235.pdf");
    settings.list = u"";
    // An empty list gives no numbers and so no name to offer.
    EXPECT_EQ(formOf(settings).suggestedName(), u"");
}

// What the status says after a save: the files written, in the plural their count asks for, and
// the pages of an earlier save that went with them.
TEST(DecalForm, TellsWhatASaveWrote) {
    struct Case {
        std::size_t files;
        std::u16string_view last;
        std::vector<std::u16string> removed;
        std::u16string_view note;
    };
    // The first file is told with its folder and the last by its name alone. Up to two removed
    // pages are named one by one here, while five are told by the first and the last. Verb,
    // adjective and noun all follow the count, and 21 takes the singular, as in "Сохранён 21
    // файл".
    const Case cases[] = {
        {1, u"", {}, u"Сохранено: /д/а.svg"},
        {2, u"а-2.svg", {}, u"Сохранены 2 файла: /д/а.svg … а-2.svg"},
        {5, u"а-5.svg", {}, u"Сохранено 5 файлов: /д/а.svg … а-5.svg"},
        {21, u"а-21.svg", {}, u"Сохранён 21 файл: /д/а.svg … а-21.svg"},
        {2,
         u"а-2.svg",
         {u"а-3.svg"},
         u"Сохранены 2 файла: /д/а.svg … а-2.svg. Удалён 1 лишний лист прежнего сохранения: "
         u"а-3.svg"},
        {1,
         u"",
         {u"а-1.svg", u"а-2.svg"},
         u"Сохранено: /д/а.svg. Удалены 2 лишних листа прежнего сохранения: а-1.svg, а-2.svg"},
        {1,
         u"",
         {u"а-1.svg", u"а-2.svg", u"а-3.svg", u"а-4.svg", u"а-5.svg"},
         u"Сохранено: /д/а.svg. Удалено 5 лишних листов прежнего сохранения: а-1.svg … а-5.svg"},
    };
    const DecalForm form = formOf(templateSettings());
    for (const Case& c : cases) {
        EXPECT_EQ(form.savedNote(c.files, u"/д/а.svg", c.last, c.removed),
                  (FormMessage{std::u16string(c.note), Tone::Plain}))
            << c.files << " files, " << c.removed.size() << " removed";
    }
}

TEST(DecalForm, TellsWhyASaveOrPrintFailed) {
    DecalSettings settings = templateSettings();
    settings.dpi = 9600;
    const DecalForm form = formOf(settings);
    // One form makes all the messages, since a failure is no part of its state. The path and the
    // system's reason are optional: faults such as an unknown format take neither. NotWritten
    // promises that the earlier file is untouched, and NotReplaced does not say so.
    const std::pair<FormMessage, std::u16string_view> cases[] = {
        {form.saveFailure(SaveFault::UnknownFormat),
         u"Формат файла задаётся его окончанием: назовите файл .pdf, .svg, .png или .dxf."},
        {form.saveFailure(SaveFault::PdfNotMade), u"Не удалось составить PDF."},
        // At the resolution the form holds, which is the one the PNG was made at.
        {form.saveFailure(SaveFault::PngTooLarge),
         u"Лист слишком велик для PNG при 9600 dpi: уменьшите разрешение."},
        {form.saveFailure(SaveFault::IsFolder, u"/д/а.svg"),
         u"Не удалось сохранить: /д/а.svg — это папка."},
        {form.saveFailure(SaveFault::NotWritten, u"/д/а.svg", u"Нет места"),
         u"Не удалось записать файл /д/а.svg (Нет места). Прежний файл не тронут."},
        {form.saveFailure(SaveFault::PageKept, u"/д/а-3.svg"),
         u"Не удалось убрать лист прежнего сохранения /д/а-3.svg. Файлы не тронуты."},
        {form.saveFailure(SaveFault::NotReplaced, u"/д/а.svg", u"Отказано"),
         u"Не удалось записать файл /д/а.svg (Отказано)."},
        {form.printFailure(u"Кухня"), u"Не удалось начать печать на принтере Кухня."},
        {form.saveFailure(SaveFault::ArchiveTooLarge),
         u"Лист слишком велик для одного ZIP-архива: сохраните листы по одному."},
    };
    for (const auto& [said, expected] : cases) {
        EXPECT_EQ(said, (FormMessage{std::u16string(expected), Tone::Error}));
    }
}

// The ruler is asked to be checked only when the sheet has one: a decal's own page has none,
// whatever the switch of the sheet's ruler says.
TEST(DecalForm, TellsWhatWasPrinted) {
    struct Case {
        const char* name;
        void (*change)(DecalSettings&);
        std::u16string_view note;
    };
    // The counts are chosen for the three Russian plural forms: 200 decals with digits 8 mm high
    // fill three pages, "3 листа", and 500 fill six, "6 листов". Without a sheet the text is empty
    // and the tone still Plain, so such a note reads as no message and not as an error.
    const Case cases[] = {
        {"one page", [](DecalSettings&) {},
         u"Отправлен на печать 1 лист. Проверьте по линейке, что принтер печатает без "
         u"масштабирования."},
        {"three pages without a ruler",
         [](DecalSettings& s) {
             s.count = u"200", s.byScale = false, s.height = u"8", s.ruler = false;
         },
         u"Отправлены на печать 3 листа."},
        {"six pages",
         [](DecalSettings& s) { s.count = u"500", s.byScale = false, s.height = u"8"; },
         u"Отправлено на печать 6 листов. Проверьте по линейке, что принтер печатает без "
         u"масштабирования."},
        {"a decal's own page",
         [](DecalSettings& s) { s.count = u"1", s.paper = PaperKind::OwnPage; },
         u"Отправлен на печать 1 лист."},
        {"no sheet", [](DecalSettings& s) { s.count = u"0"; }, u""},
    };
    for (const Case& c : cases) {
        DecalSettings settings = templateSettings();
        c.change(settings);
        const DecalForm form = formOf(settings);
        EXPECT_EQ(form.printedNote().text, c.note) << c.name;
        EXPECT_EQ(form.printedNote().tone, Tone::Plain) << c.name;
    }
}

// The pages made so far of the sheet's own count, "из" taking the count's genitive.
TEST(DecalForm, TellsHowFarThePagesAreMade) {
    struct Case {
        const char* name;
        void (*change)(DecalSettings&);
        std::size_t made;
        std::u16string_view print;
        std::u16string_view archive;
    };
    // Starts at 0 made, so the line can be shown before the first page is ready. The total comes
    // from the plan and not from the caller, which is why a form without a sheet gives empty
    // texts.
    const Case cases[] = {
        {"one page", [](DecalSettings&) {}, 0, u"Готовится печать: 0 из 1 листа…",
         u"Готовится архив: 0 из 1 листа…"},
        {"three pages",
         [](DecalSettings& s) { s.count = u"200", s.byScale = false, s.height = u"8"; }, 2,
         u"Готовится печать: 2 из 3 листов…", u"Готовится архив: 2 из 3 листов…"},
        {"no sheet", [](DecalSettings& s) { s.count = u"0"; }, 0, u"", u""},
    };
    for (const Case& c : cases) {
        DecalSettings settings = templateSettings();
        c.change(settings);
        const DecalForm form = formOf(settings);
        EXPECT_EQ(form.printProgress(c.made), c.print) << c.name;
        EXPECT_EQ(form.archiveProgress(c.made), c.archive) << c.name;
    }
}

// A seed from any 64-bit value is one the seed field takes, the largest too.
TEST(DecalForm, MakesSeedsFromTheCallersRandomness) {
    EXPECT_EQ(newSeed(0), u"0");
    EXPECT_EQ(newSeed(42), u"42");
    // This is 2^64 - 1, the last value the field accepts; the table of faulty fields refuses the
    // next one.
    EXPECT_EQ(newSeed(UINT64_MAX), u"18446744073709551615");
    DecalSettings settings = templateSettings();
    settings.seed = newSeed(UINT64_MAX);
    EXPECT_TRUE(formOf(settings).plan().sheet);
    settings.seed = newSeed(1);
    // Copied, because the form it is read from is a temporary that ends with this statement.
    const std::vector<std::u16string> one = formOf(settings).plan().numbers;
    settings.seed = newSeed(2);
    // Two neighbouring seeds must give different numbers, otherwise a new seed would seem to do
    // nothing.
    EXPECT_NE(formOf(settings).plan().numbers, one);
}

// Each entry of the lists is one the form reads as the paper or scale it names.
TEST(DecalForm, LabelsTheListsEntries) {
    const std::vector<PaperChoice> papers = paperChoices();
    // Needed before the entry at index 2 is read below; a shorter list would be read past its end.
    ASSERT_GE(papers.size(), 3u);
    EXPECT_EQ(papers.front(), (PaperChoice{u"A4, 210 × 297 мм", PaperKind::Named, u"A4"}));
    EXPECT_EQ(papers[2], (PaperChoice{u"Letter, 215,9 × 279,4 мм", PaperKind::Named, u"Letter"}));
    // The custom size and the decal's own page come after the named papers as the last two
    // entries, and neither has a name.
    EXPECT_EQ(papers[papers.size() - 2], (PaperChoice{u"Свой размер, мм:", PaperKind::Custom, {}}));
    EXPECT_EQ(papers.back(),
              (PaperChoice{u"По размеру наклейки (один номер)", PaperKind::OwnPage, {}}));
    for (const PaperChoice& paper : papers) {
        DecalSettings settings = templateSettings();
        // One number, because the decal's own page takes no more and would otherwise fail for its
        // count. The custom entry is planned with the default custom size, which therefore has to
        // be a readable one.
        settings.count = u"1";
        settings.paper = paper.kind;
        settings.paperName = paper.name;
        EXPECT_TRUE(formOf(settings).plan().sheet) << toUtf8(paper.label);
    }
    const std::vector<std::u16string> scales = scaleChoices();
    // The list of scales runs parallel to the presets. The comparison by index below relies on
    // equal lengths and on the same order in both.
    ASSERT_EQ(scales.size(), modelScalePresets().size());
    EXPECT_NE(std::find(scales.begin(), scales.end(), u"H0 (1:87)"), scales.end());
    for (std::size_t i = 0; i < scales.size(); ++i) {
        DecalSettings settings = templateSettings();
        settings.scale = scales[i];
        const DecalForm form = formOf(settings);
        ASSERT_TRUE(form.plan().size) << toUtf8(scales[i]);
        EXPECT_EQ(form.plan().size->scale, modelScalePresets()[i]) << toUtf8(scales[i]);
    }
}

// A field's tool tip is its own help, with the reason it is marked for after it while it is.
TEST(DecalForm, ShowsAFieldsReasonWithItsHelp) {
    DecalSettings settings = templateSettings();
    const DecalForm right = formOf(settings);
    EXPECT_EQ(right.toolTip(FormField::Seed),
              u"Одно и то же зерно всегда даёт одни и те же номера");
    EXPECT_EQ(right.toolTip(FormField::Count), u"");
    // The tip lists the known scales between a beginning that is not checked here and the ending "
    // или 1:N", which is the last 8 characters.
    EXPECT_NE(right.toolTip(FormField::Scale).find(u", H0, "), std::u16string::npos);
    EXPECT_EQ(right.toolTip(FormField::Scale).substr(right.toolTip(FormField::Scale).size() - 8),
              u" или 1:N");
    for (const FormField field : kAllFields) {
        // The line break is what sets a reason apart from the help, so a tip of an unmarked field
        // must not contain one.
        EXPECT_EQ(right.toolTip(field).find(u"\n"), std::u16string::npos);
    }

    settings.seed = u"abc";
    const DecalForm seed = formOf(settings);
    ASSERT_TRUE(seed.isMarked(FormField::Seed));
    // Help and reason are parted by an empty line, and the reason is the very sentence the status
    // shows.
    EXPECT_EQ(seed.toolTip(FormField::Seed),
              u"Одно и то же зерно всегда даёт одни и те же номера\n\n" + seed.errorSentence());
    // The other fields keep their own help alone.
    EXPECT_EQ(seed.toolTip(FormField::Ink), right.toolTip(FormField::Ink));

    settings = templateSettings();
    settings.count = u"0";
    // The count has no help of its own, so its reason stands alone, without an empty line before
    // it.
    EXPECT_EQ(formOf(settings).toolTip(FormField::Count),
              u"Сколько номеров: нужно целое число от 1 до 100000.");
}

// The swatch shows the ink typed, blanks around it aside, and nothing for a text that is none;
// a chooser starts from black then.
TEST(DecalForm, ShowsTheInkTyped) {
    DecalSettings settings = templateSettings();
    settings.ink = u" #8b1a1a ";
    const DecalForm red = formOf(settings);
    EXPECT_EQ(red.swatchInk(), (Ink{0x8b, 0x1a, 0x1a}));
    EXPECT_EQ(red.chooserInk(), (Ink{0x8b, 0x1a, 0x1a}));
    // A word, five digits instead of six, and an empty field. The swatch has no colour for any of
    // them, while the chooser needs some colour to start from.
    for (const std::u16string_view wrong : {u"красный", u"#12345", u""}) {
        settings.ink = wrong;
        const DecalForm form = formOf(settings);
        EXPECT_EQ(form.swatchInk(), std::nullopt) << toUtf8(wrong);
        EXPECT_EQ(form.chooserInk(), (Ink{0, 0, 0})) << toUtf8(wrong);
    }
    settings.ink = u"#FFFFFF";
    EXPECT_EQ(formOf(settings).chooserInk(), (Ink{0xff, 0xff, 0xff}));
}

// Each setting's fault is shown in its own field, and one no field holds in none.
TEST(DecalForm, ShowsEachSettingsFaultInItsField) {
    struct Case {
        RequestField fault;
        void (*change)(DecalSettings&);
        bool listMarked;
        std::optional<FormField> shown;
    };
    // A change that changes nothing, for the rows where the template's settings are already what
    // is wanted.
    const auto none = [](DecalSettings&) {};
    // Two faults depend on the settings as well. A pattern fault has no field when the source is
    // the series, whose pattern is taken from the working number. A paper fault goes to the size
    // field for custom paper and to the list of papers otherwise. With listMarked set, a fault of
    // the list is left to its marked lines, so the field stays unmarked.
    const Case cases[] = {
        {RequestField::None, none, false, std::nullopt},
        {RequestField::Current, none, false, std::nullopt},
        {RequestField::Layout, none, false, std::nullopt},
        {RequestField::Pattern, none, false, FormField::Pattern},
        {RequestField::Pattern, [](DecalSettings& s) { s.source = NumberSource::CountOn; }, false,
         FormField::Pattern},
        {RequestField::Pattern, [](DecalSettings& s) { s.source = NumberSource::Series; }, false,
         std::nullopt},
        {RequestField::Count, none, false, FormField::Count},
        {RequestField::Seed, none, false, FormField::Seed},
        {RequestField::Start, none, false, FormField::Start},
        {RequestField::List, none, false, FormField::List},
        {RequestField::List, none, true, std::nullopt},
        {RequestField::Height, none, false, FormField::Height},
        {RequestField::Scale, none, false, FormField::Scale},
        {RequestField::PrototypeHeight, none, false, FormField::PrototypeHeight},
        {RequestField::Ink, none, false, FormField::Ink},
        {RequestField::Paper, none, false, FormField::PaperChoice},
        {RequestField::Paper, [](DecalSettings& s) { s.paper = PaperKind::OwnPage; }, false,
         FormField::PaperChoice},
        {RequestField::Paper, [](DecalSettings& s) { s.paper = PaperKind::Custom; }, false,
         FormField::PaperSize},
        {RequestField::Margin, none, false, FormField::Margin},
        {RequestField::Gap, none, false, FormField::Gap},
        {RequestField::Copies, none, false, FormField::Copies},
        {RequestField::Skip, none, false, FormField::Skip},
        {RequestField::Choke, none, false, FormField::Choke},
        {RequestField::CutDistance, none, false, FormField::CutDistance},
        {RequestField::MarkInset, none, false, FormField::MarkInset},
        {RequestField::MarkLength, none, false, FormField::MarkLength},
        {RequestField::MarkThickness, none, false, FormField::MarkThickness},
    };
    for (const Case& c : cases) {
        DecalSettings settings = templateSettings();
        c.change(settings);
        EXPECT_EQ(faultyField(c.fault, settings, c.listMarked), c.shown)
            << static_cast<int>(c.fault) << " with source " << static_cast<int>(settings.source)
            << ", paper " << static_cast<int>(settings.paper);
    }
}

// The white plate's, the cut lines' and the marks' values are open, and read, only with what
// they belong to; a closed one's text stays for when it is opened again.
TEST(DecalForm, OpensTheWhiteCutAndMarkValuesWithTheirSwitches) {
    struct Case {
        const char* name;
        void (*change)(DecalSettings&);
        std::vector<FormControl> open;
    };
    // White and Marks say whether the switch itself can be used, and the other controls whether a
    // value belonging to a switch can. White ink closes both White and Choke even with the switch
    // on, and its name is recognised in Russian and in English, whatever the case and the blanks
    // around it.
    const Case cases[] = {
        {"all off", [](DecalSettings&) {}, {FormControl::White, FormControl::Marks}},
        {"white plate",
         [](DecalSettings& s) { s.white = true; },
         {FormControl::White, FormControl::Choke, FormControl::Marks}},
        // White ink is the white plate alone, which is not choked.
        {"white ink",
         [](DecalSettings& s) { s.white = true, s.ink = u" Белый "; },
         {FormControl::Marks}},
        {"white ink in Latin", [](DecalSettings& s) { s.ink = u"WHITE"; }, {FormControl::Marks}},
        {"cut lines",
         [](DecalSettings& s) { s.cut = true; },
         {FormControl::White, FormControl::CutDistance, FormControl::Marks}},
        {"marks",
         [](DecalSettings& s) { s.marks = true; },
         {FormControl::White, FormControl::Marks, FormControl::MarkInset, FormControl::MarkLength,
          FormControl::MarkThickness}},
        // A decal's own page is cut round by itself; a plotter finds no page to mark.
        {"marks on a decal's own page",
         [](DecalSettings& s) { s.marks = true, s.cut = true, s.paper = PaperKind::OwnPage; },
         {FormControl::White, FormControl::CutDistance}},
    };
    const FormControl all[] = {
        FormControl::White,         FormControl::Choke,     FormControl::CutDistance,
        FormControl::Marks,         FormControl::MarkInset, FormControl::MarkLength,
        FormControl::MarkThickness,
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecalSettings settings = templateSettings();
        // Neither x nor y is a length. They would be faults if they were read, which makes them
        // good witnesses that a closed field's text goes nowhere.
        settings.choke = u"x";
        settings.cutDistance = u"y";
        settings.markInset = u"1";
        settings.markLength = u"2";
        settings.markThickness = u"3";
        c.change(settings);
        // Neither a working number nor a plan is needed: the open controls and the request follow
        // from the settings alone.
        DecalForm form;
        form.update(settings);
        for (const FormControl control : all) {
            const bool open = std::find(c.open.begin(), c.open.end(), control) != c.open.end();
            EXPECT_EQ(form.isEnabled(control), open) << static_cast<int>(control);
        }
        const SheetRequest asked = form.request();
        // A request as it is built by default. Values of closed controls are compared with it, so
        // a text left in a closed field must not reach the request.
        const SheetRequest plain;
        const auto openIs = [&form](FormControl control) { return form.isEnabled(control); };
        // Compared with Choke and not with White: White being open means just that the plate may
        // be switched on. In the row "white ink" the switch is on, yet no plate is asked for.
        EXPECT_EQ(asked.white, openIs(FormControl::Choke));
        EXPECT_EQ(asked.choke, openIs(FormControl::Choke) ? u"x" : plain.choke);
        EXPECT_EQ(asked.cut, openIs(FormControl::CutDistance));
        EXPECT_EQ(asked.cutDistance, openIs(FormControl::CutDistance) ? u"y" : plain.cutDistance);
        // On the decal's own page the switch for marks is on and the control closed, so the
        // request asks for no marks.
        EXPECT_EQ(asked.marks, openIs(FormControl::MarkInset));
        EXPECT_EQ(asked.markInset, openIs(FormControl::MarkInset) ? u"1" : plain.markInset);
        EXPECT_EQ(asked.markLength, openIs(FormControl::MarkLength) ? u"2" : plain.markLength);
        EXPECT_EQ(asked.markThickness,
                  openIs(FormControl::MarkThickness) ? u"3" : plain.markThickness);
        EXPECT_EQ(asked.ink, settings.ink);
        // The settings keep what was typed.
        EXPECT_EQ(form.settings(), settings);
    }
}

// A save names the files it writes beside its pages: the white plate's and the cut lines' for
// SVG and PNG, nothing more for PDF, whose one file holds them, and for DXF.
TEST(DecalForm, NamesTheFilesASaveWritesBesideItsPages) {
    struct Case {
        std::u16string_view name;
        bool white;
        bool cut;
        std::u16string_view height; // empty: the template's H0 decals, one page
        std::vector<std::u16string> files;
        std::u16string_view note;
    };
    // The words for side files go before the ending, and a page number after them:
    // лист-white-1.svg. The ending keeps its case, as in лист-white.PNG, and cut lines are written
    // as SVG and DXF even beside PNG pages. A dot in a folder's name gives no format. The note
    // stays empty when no side files are written, even for two pages.
    const Case cases[] = {
        {u"/д/лист.svg", false, false, u"", {u"/д/лист.svg"}, u""},
        {u"/д/лист.svg",
         true,
         true,
         u"",
         {u"/д/лист.svg", u"/д/лист-white.svg", u"/д/лист-cut.svg", u"/д/лист-cut.dxf"},
         u"Будут записаны файлы: лист.svg, лист-white.svg, лист-cut.svg и лист-cut.dxf."},
        {u"лист.PNG",
         true,
         false,
         u"",
         {u"лист.PNG", u"лист-white.PNG"},
         u"Будут записаны файлы: лист.PNG и лист-white.PNG."},
        {u"C:\\д\\лист.png",
         false,
         true,
         u"",
         {u"C:\\д\\лист.png", u"C:\\д\\лист-cut.svg", u"C:\\д\\лист-cut.dxf"},
         u"Будут записаны файлы: лист.png, лист-cut.svg и лист-cut.dxf."},
        {u"/д/лист.pdf", true, true, u"", {u"/д/лист.pdf"}, u""},
        {u"/д/лист.dxf", true, true, u"", {u"/д/лист.dxf"}, u""},
        {u"/д/лист.txt", true, true, u"", {}, u""},
        {u"/д.svg/лист", true, true, u"", {}, u""},
        // Each page's files follow it; many are counted and the first and last named.
        {u"/д/лист.svg", false, false, u"25", {u"/д/лист-1.svg", u"/д/лист-2.svg"}, u""},
        {u"/д/лист.svg",
         true,
         false,
         u"25",
         {u"/д/лист-1.svg", u"/д/лист-white-1.svg", u"/д/лист-2.svg", u"/д/лист-white-2.svg"},
         u"Будут записаны файлы: лист-1.svg, лист-white-1.svg, лист-2.svg и лист-white-2.svg."},
        {u"/д/лист.svg",
         true,
         true,
         u"25",
         {u"/д/лист-1.svg", u"/д/лист-white-1.svg", u"/д/лист-cut-1.svg", u"/д/лист-cut-1.dxf",
          u"/д/лист-2.svg", u"/д/лист-white-2.svg", u"/д/лист-cut-2.svg", u"/д/лист-cut-2.dxf"},
         u"Будут записаны файлы: лист-1.svg, лист-white-1.svg, лист-cut-1.svg, лист-cut-1.dxf, "
         u"лист-2.svg, лист-white-2.svg, лист-cut-2.svg и лист-cut-2.dxf."},
        {u"/д/лист.png",
         true,
         true,
         u"40x",
         {u"/д/лист-1.png", u"/д/лист-white-1.png", u"/д/лист-cut-1.svg", u"/д/лист-cut-1.dxf",
          u"/д/лист-2.png", u"/д/лист-white-2.png", u"/д/лист-cut-2.svg", u"/д/лист-cut-2.dxf",
          u"/д/лист-3.png", u"/д/лист-white-3.png", u"/д/лист-cut-3.svg", u"/д/лист-cut-3.dxf"},
         u"Будут записаны 12 файлов: лист-1.png … лист-cut-3.dxf."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.name) + (c.white ? " white" : "") + (c.cut ? " cut" : "") + " " +
                     toUtf8(c.height));
        DecalSettings settings = templateSettings();
        settings.white = c.white;
        settings.cut = c.cut;
        if (!c.height.empty()) {
            settings.byScale = false;
            settings.height = c.height;
        }
        // "40x": 40 mm digits on pages of their own width.
        if (c.height == u"40x") {
            settings.height = u"40";
            settings.paper = PaperKind::Custom;
            settings.customPaper = u"250x140";
            settings.count = u"5";
        }
        const DecalForm form = formOf(settings);
        // Holds for the names without a known format as well, so their empty lists come from the
        // name and not from a missing sheet.
        ASSERT_TRUE(form.plan().sheet);
        EXPECT_EQ(form.filesOfSave(c.name), c.files);
        EXPECT_EQ(toUtf8(form.filesNote(c.name)), toUtf8(c.note));
        // The status tells it when nothing else is to be told.
        const FormMessage status = form.status(std::nullopt, {}, c.name);
        // An empty note must leave the status empty, which also shows that these settings give no
        // warnings that would stand before it.
        EXPECT_EQ(toUtf8(status.text), toUtf8(c.note));
        if (!c.note.empty()) {
            EXPECT_EQ(status.tone, Tone::Plain);
        }
    }
    // A page saved alone is its own file and its side files.
    DecalSettings several = templateSettings();
    several.byScale = false;
    several.height = u"25";
    several.cut = true;
    const DecalForm paged = formOf(several);
    ASSERT_EQ(paged.plan().sheet->pages.size(), 2u);
    // The page is counted from zero, so 1 is the second one. The name given is taken as that
    // page's own, so no number is added and the side files' words follow it: лист-2-cut.svg, where
    // a save of all pages would write лист-cut-2.svg.
    EXPECT_EQ(paged.filesOfSave(u"/д/лист-2.svg", 1),
              (std::vector<std::u16string>{u"/д/лист-2.svg", u"/д/лист-2-cut.svg",
                                           u"/д/лист-2-cut.dxf"}));
    EXPECT_EQ(toUtf8(paged.status(std::nullopt, {}, u"лист-2.svg", 1).text),
              "Будут записаны файлы: лист-2.svg, лист-2-cut.svg и лист-2-cut.dxf.");
    // Index 2 is past the two pages of this sheet, so nothing would be written.
    EXPECT_EQ(paged.filesOfSave(u"/д/лист-3.svg", 2), std::vector<std::u16string>{});
    // Without a sheet a save writes nothing.
    DecalSettings wrong = templateSettings();
    wrong.white = true;
    wrong.count = u"0";
    EXPECT_EQ(formOf(wrong).filesOfSave(u"лист.svg"), std::vector<std::u16string>{});
    // Warnings come first, the files after them.
    DecalSettings thin = templateSettings();
    thin.cut = true;
    thin.byScale = false;
    // Digits this low give warnings but keep the sheet, so the status has both a warning and a
    // list of files to tell.
    thin.height = u"0,1";
    const DecalForm warned = formOf(thin);
    ASSERT_FALSE(warned.plan().warnings.empty());
    const FormMessage status = warned.status(std::nullopt, {}, u"а.svg");
    EXPECT_EQ(status.tone, Tone::Warning);
    EXPECT_TRUE(status.text.starts_with(warned.plan().warnings.front())) << toUtf8(status.text);
    // One blank joins the two texts, and the warning's tone holds for the whole.
    EXPECT_TRUE(status.text.ends_with(u" " + warned.filesNote(u"а.svg"))) << toUtf8(status.text);
}

TEST(DecalForm, TellsWhatAnArchiveHolds) {
    DecalSettings settings = templateSettings();
    settings.white = true;
    settings.cut = true;
    settings.byScale = false;
    settings.height = u"25";
    const DecalForm form = formOf(settings);
    // Digits of 25 mm spread the ten numbers over two pages; the indices in the rows below count
    // on that.
    ASSERT_EQ(form.plan().sheet->pages.size(), 2u);
    struct Case {
        std::u16string_view name;
        std::optional<std::size_t> onePage;
        std::u16string_view note;
    };
    // With a page index the name is that page's own, without one the pages are numbered. DXF
    // brings no side files although the white plate and the cut lines are both on. Index 2 is past
    // the last page, so the note is empty and still Plain.
    const Case cases[] = {
        {u"/д/лист-2.svg", 1,
         u"Сохранено: а.zip, в нём лист-2.svg, лист-2-white.svg, лист-2-cut.svg и лист-2-cut.dxf."},
        {u"лист-1.dxf", 0, u"Сохранено: а.zip, в нём лист-1.dxf."},
        {u"лист.png", std::nullopt,
         u"Сохранено: а.zip, в нём лист-1.png, лист-white-1.png, лист-cut-1.svg, лист-cut-1.dxf, "
         u"лист-2.png, лист-white-2.png, лист-cut-2.svg и лист-cut-2.dxf."},
        {u"лист-3.svg", 2, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.name));
        const FormMessage note = form.archivedNote(u"а.zip", c.name, c.onePage);
        EXPECT_EQ(toUtf8(note.text), toUtf8(c.note));
        EXPECT_EQ(note.tone, Tone::Plain);
    }
    // Many are counted, the first and the last named.
    DecalSettings many = settings;
    many.height = u"40";
    many.paper = PaperKind::Custom;
    many.customPaper = u"250x140";
    many.count = u"5";
    // 3 pages with a page file, a white plate and two cut files each make 12, too many to name one
    // by one; the 8 files of the table above are still listed.
    EXPECT_EQ(toUtf8(formOf(many).archivedNote(u"а.zip", u"лист.png").text),
              "Сохранено: а.zip, в нём 12 файлов: лист-1.png … лист-cut-3.dxf.");
}

TEST(DecalForm, KnowsTheFormatsByTheNamesEnding) {
    // What counts is the text after the last dot of the file's own name, in any case. It has to
    // match whole, so pdfx is no format, and neither is a bare "dxf" without a dot, an empty
    // ending, or a dot that belongs to the folder.
    const std::pair<std::u16string_view, std::optional<SaveFormat>> cases[] = {
        {u"а.pdf", SaveFormat::Pdf},   {u"а.SVG", SaveFormat::Svg}, {u"/д/а.Png", SaveFormat::Png},
        {u"а.b.dxf", SaveFormat::Dxf}, {u"а.pdfx", std::nullopt},   {u"dxf", std::nullopt},
        {u"/д.dxf/а", std::nullopt},   {u"а.", std::nullopt},
    };
    for (const auto& [name, format] : cases) {
        EXPECT_EQ(saveFormatOf(name), format) << toUtf8(name);
    }
}

// The question before a save names what it replaces and what it removes, each in its number.
TEST(DecalForm, AsksBeforeReplacingAndRemovingFiles) {
    using Files = std::vector<std::u16string>;
    struct Case {
        Files replaced;
        Files removed;
        std::u16string_view question;
    };
    // A single file stands within the sentence, several are listed one to a line. With nothing to
    // remove the question is whether to replace. As soon as pages would be deleted, the replaced
    // files become a statement and the one question at the end is whether to go on, so that a yes
    // covers both.
    const Case cases[] = {
        {{u"/д/а.pdf"}, {}, u"Файл /д/а.pdf уже есть. Заменить его?"},
        {{u"/д/а-1.svg", u"/д/а-2.svg"},
         {},
         u"Эти файлы уже есть:\n/д/а-1.svg\n/д/а-2.svg\nЗаменить их?"},
        {{},
         {u"/д/а-3.svg"},
         u"Лист прежнего сохранения под этим именем, которого в новом нет, будет удалён: "
         u"/д/а-3.svg\n\nПродолжить?"},
        {{u"/д/а.svg"},
         {u"/д/а-1.svg", u"/д/а-2.svg"},
         u"Файл /д/а.svg уже есть и будет заменён.\n\nЛисты прежнего сохранения под этим именем, "
         u"которых в новом нет, будут удалены:\n/д/а-1.svg\n/д/а-2.svg\n\nПродолжить?"},
        {{u"/д/а-1.svg", u"/д/а-2.svg"},
         {u"/д/а-3.svg"},
         u"Эти файлы уже есть и будут заменены:\n/д/а-1.svg\n/д/а-2.svg\n\nЛист прежнего "
         u"сохранения под этим именем, которого в новом нет, будет удалён: /д/а-3.svg\n\n"
         u"Продолжить?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replaceQuestion(c.replaced, c.removed), c.question)
            << c.replaced.size() << " replaced, " << c.removed.size() << " removed";
    }
}

} // namespace
} // namespace vagonum
