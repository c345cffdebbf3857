/*
 * Checks the text helpers one by one, from digit tests and wagon numbers through trimming, case
 * folding and UTF-8 to the wording of counts. Where many inputs share one rule, a table pairs each
 * input with its expected result and a loop compares them; the rest are single expectations. No
 * state passes between the tests, so they can run in any order. Several loops print the failing
 * row through toUtf8, which has a round-trip test of its own here.
 */
#include "text/text.h"

#include <gtest/gtest.h>

namespace vagonum {
namespace {

// Empty text passes IsAllDigits, as it holds no character that is not a digit, so a caller that
// needs a number must check the length too, as isSevenDigits does. Digits of other scripts and
// full-width digits are refused: only U+0030 to U+0039 count.
TEST(IsAllDigits, AcceptsOnlyTheTenDigits) {
    struct Case {
        std::u16string_view text;
        bool digits;
    };
    const Case cases[] = {
        {u"", true},         {u"0123456789", true}, {u"200***0", false}, {u"12a", false},
        {u"12 3", false},    {u"-1", false},        {u"١٢٣", false},     {u"\uFF11", false},
        {u"99WW**T", false}, {u"0", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAllDigits(c.text), c.digits) << toUtf8(c.text);
    }
    EXPECT_TRUE(isSevenDigits(u"2201234"));
    EXPECT_FALSE(isSevenDigits(u"220123"));
    EXPECT_FALSE(isSevenDigits(u"22012345"));
    EXPECT_FALSE(isSevenDigits(u""));
}

// A dash is taken only after the third digit and only once, and the result comes back without it.
// A line break is dropped at the end but refused at the start, and blanks inside the number are
// refused.
TEST(WagonNumber, TakesSevenDigitsWithOrWithoutTheDash) {
    struct Case {
        std::u16string_view text;
        // Holds nullopt for a refused text, which is distinct from an empty string.
        std::optional<std::u16string> number;
    };
    const Case cases[] = {
        {u"2201234", u"2201234"},
        {u"220-1234", u"2201234"},
        {u"2201-234", std::nullopt},
        {u"22-01234", std::nullopt},
        {u"220-123", std::nullopt},
        {u"220--1234", std::nullopt},
        {u"220-12a4", std::nullopt},
        {u"-2201234", std::nullopt},
        {u"", std::nullopt},
        {u"220 1234", std::nullopt},
        // As pasted: a dash of a document, and the end of the line it came from.
        {u"220–1234", u"2201234"},
        {u"220—1234", u"2201234"},
        {u"220\u22121234", u"2201234"},
        {u"220‒1234", u"2201234"},
        {u"2201234\n", u"2201234"},
        {u"220-1234\r\n", u"2201234"},
        {u"2201–234", std::nullopt},
        {u"\n2201234", std::nullopt},
        {u"220\u00A01234", std::nullopt},
        {u"220~1234", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wagonNumber(c.text), c.number) << toUtf8(c.text);
    }
}

// The dash goes in by position, so asterisks count like digits. Text that is not seven characters
// long, such as the six of 220123, comes back unchanged.
TEST(Dashed, PutsTheDashWhereThePictureHasIt) {
    EXPECT_EQ(dashed(u"2201234"), u"220-1234");
    EXPECT_EQ(dashed(u"200***0"), u"200-***0");
    EXPECT_EQ(dashed(u"220123"), u"220123");
    EXPECT_EQ(dashed(u""), u"");
}

TEST(Trimmed, PassesOverBlanksAndLineBreaksAroundTheTextOnly) {
    EXPECT_EQ(trimmed(u" \t220-1234\t "), u"220-1234");
    EXPECT_EQ(trimmed(u"220 1234"), u"220 1234");
    EXPECT_EQ(trimmed(u"\u00a02201234\r"), u"2201234");
    EXPECT_EQ(trimmed(u"\u202f\u2009 220 1234\r\n"), u"220 1234");
    // A soft hyphen is invisible but is not a blank, so it stays.
    EXPECT_EQ(trimmed(u"\u00ad2201234"), u"\u00ad2201234");
    EXPECT_EQ(trimmed(u" \t "), u"");
    EXPECT_EQ(trimmed(u""), u"");
}

TEST(TextPositions, CountFromOneAndStopAtTheEnds) {
    EXPECT_EQ(leading(u"//крытый", 2), u"//");
    EXPECT_EQ(leading(u"*", 2), u"*");
    EXPECT_EQ(from(u"//крытый", 3), u"крытый");
    EXPECT_EQ(from(u"ab", 3), u"");
    EXPECT_EQ(from(u"", 2), u"");

    // The three replacements build on each other, so their order matters. Position 4 with a count
    // of 3 covers the asterisks.
    std::u16string number = u"200***0";
    replaceAt(number, 4, 3, u"123");
    EXPECT_EQ(number, u"2001230");
    replaceAt(number, 7, 1, u"4");
    EXPECT_EQ(number, u"2001234");
    // The count runs past the end, so only the seventh character is replaced and the length stays
    // seven.
    replaceAt(number, 7, 3, u"9");
    EXPECT_EQ(number, u"2001239");
}

TEST(FoldCase, FoldsLatinAndCyrillicOnly) {
    EXPECT_TRUE(equalsIgnoreCase(u"//КРЫТЫЙ", u"//крытый"));
    EXPECT_TRUE(equalsIgnoreCase(u"*ТРАНСПОРТЁР", u"*транспортёр"));
    EXPECT_TRUE(equalsIgnoreCase(u"99ww**t", u"99WW**T"));
    // Folding changes case only: е and ё remain different letters.
    EXPECT_FALSE(equalsIgnoreCase(u"транспортер", u"транспортёр"));
    EXPECT_FALSE(equalsIgnoreCase(u"abc", u"abcd"));
    EXPECT_EQ(foldCase(u'1'), u'1');
    EXPECT_EQ(foldCase(u'Я'), u'я');
    // Every letter pair of code page 1251, the Ukrainian Ґ and the Serbian Ђ among them.
    EXPECT_TRUE(equalsIgnoreCase(u"ҐЂЃЄЅІЇЈЉЊЋЌЎЏ", u"ґђѓєѕіїјљњћќўџ"));
    // These two signs stand directly before A and after Z in code order, so a range one too wide
    // would change them.
    EXPECT_EQ(foldCase(u'@'), u'@');
    EXPECT_EQ(foldCase(u'['), u'[');
}

TEST(Utf8, RoundTripsAndRejectsBrokenBytes) {
    const std::u16string text = u"цистерна 2-сная, №5 — ©";
    EXPECT_EQ(fromUtf8(toUtf8(text)), text);
    EXPECT_EQ(toUtf8(u"ё"), "\xD1\x91");
    EXPECT_EQ(fromUtf8("\xF0\x9F\x9A\x82")->size(), 2U); // a character beyond the BMP
    // In order: a lead byte without its continuation, an overlong null, a byte that UTF-8 never
    // uses, a sequence cut short, and an encoded surrogate.
    for (const char* broken : {"\xD1", "\xC0\x80", "\xFF", "\xE0\x80", "\xED\xA0\x80"}) {
        EXPECT_FALSE(fromUtf8(broken).has_value()) << broken;
    }
}

TEST(Escaped, WritesOutWhatAQuoteWouldHide) {
    const struct {
        // The row with a null gives its length of 3, since a string built from the bare literal
        // would end at the null.
        std::u16string text;
        std::u16string shown;
    } kCases[] = {
        {u"220-1234 абв", u"220-1234 абв"},
        {std::u16string(u"1\0002", 3), u"1\\x002"},
        {u"\t\n\x1F\x7F~", u"\\x09\\x0a\\x1f\\x7f~"},
        // Next to the controls, the characters that pass for a space or for nothing.
        {u"\x80\u00A0\u00A1\u00AD", u"\\u0080\\u00A0\u00A1\\u00AD"},
        {u"\u200B\u2028\u202E\u2060\u3000\uFEFF\uFFFB\uFFFC",
         u"\\u200B\\u2028\\u202E\\u2060\\u3000\\uFEFF\\uFFFB\uFFFC"},
        // Beyond the plane: a tag by its code point, an engine as it is; a lone half stays.
        {u"\U000E0001\U0001F682", u"\\U000E0001\U0001F682"},
        {std::u16string(1, char16_t{0xDB40}) + u"1", std::u16string(1, char16_t{0xDB40}) + u"1"},
    };
    for (const auto& c : kCases) {
        // The message prints the expected form, because the input may hold characters that don't
        // show.
        EXPECT_EQ(escaped(c.text), c.shown) << toUtf8(c.shown);
    }
}

// Four digits stay together. Groups are counted from the right, so the first may be shorter, as
// the 18 of the largest value.
TEST(GroupedCount, GroupsThreesFromFiveDigitsOn) {
    const struct {
        std::uint64_t n;
        std::u16string_view text;
    } kCases[] = {
        {0, u"0"},
        {9000, u"9000"},
        {10000, u"10 000"},
        {100000, u"100 000"},
        {5511479, u"5 511 479"},
        {10000000, u"10 000 000"},
        {UINT64_MAX, u"18 446 744 073 709 551 615"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(groupedCount(c.n), c.text) << c.n;
    }
}

// Endings 11 to 14 take the third form whatever the last digit: 111 ends in 11 and takes файлов,
// while 101 ends in 01 and takes файл. The largest value ends in 15, hence the third form.
TEST(PluralForm, FollowsTheLastTwoDigits) {
    const struct {
        std::uint64_t n;
        std::u16string_view form;
    } kCases[] = {
        {0, u"файлов"},   {1, u"файл"},     {2, u"файла"},           {4, u"файла"},
        {5, u"файлов"},   {11, u"файлов"},  {12, u"файлов"},         {14, u"файлов"},
        {21, u"файл"},    {22, u"файла"},   {101, u"файл"},          {111, u"файлов"},
        {112, u"файлов"}, {1004, u"файла"}, {UINT64_MAX, u"файлов"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(pluralForm(c.n, u"файл", u"файла", u"файлов"), c.form) << c.n;
    }
}

} // namespace
} // namespace vagonum
