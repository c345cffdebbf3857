#include "eight/table.h"
#include "text/text.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using vagonum::fromUtf8;
using vagonum::toUtf8;
using vagonum::eight::Places;
using vagonum::eight::Platform;
using vagonum::eight::platformOf;
using vagonum::eight::referenceTable;
using vagonum::eight::rowsFor;
using vagonum::eight::Section;
using vagonum::eight::TableRow;

std::vector<std::u16string> split(std::u16string_view text, char16_t separator) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::u16string_view::npos;
         start = at + 1, at = text.find(separator, start)) {
        parts.emplace_back(text.substr(start, at - start));
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

// The transcription's lines (header first), each split into its columns.
std::vector<std::vector<std::u16string>> transcription() {
    const std::string path = VAGONUM_TEST_DATA "/eight-digit-table.tsv";
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<std::u16string> text = fromUtf8(bytes);
    EXPECT_TRUE(text.has_value()) << path << " is not UTF-8";
    std::vector<std::vector<std::u16string>> lines;
    for (std::u16string& line : split(text.value_or(u""), u'\n')) {
        if (!line.empty()) {
            lines.push_back(split(line, u'\t'));
        }
    }
    return lines;
}

// A digit column as the book writes it ("7", "0-5", "0-3, 5"; blank for none) read as a mask,
// or nothing when it is none of these.
std::optional<std::uint16_t> maskOf(std::u16string_view column) {
    std::uint16_t mask = 0;
    if (column.empty()) {
        return mask;
    }
    for (std::u16string part : split(column, u',')) {
        if (!part.empty() && part.front() == u' ') {
            part.erase(0, 1);
        }
        const bool digit = part.size() == 1 && part[0] >= u'0' && part[0] <= u'9';
        const bool range = part.size() == 3 && part[0] >= u'0' && part[0] <= u'9' &&
                           part[1] == u'-' && part[2] >= part[0] && part[2] <= u'9';
        if (!digit && !range) {
            return std::nullopt;
        }
        for (char16_t d = part.front(); d <= part.back(); ++d) {
            mask = static_cast<std::uint16_t>(mask | 1U << (d - u'0'));
        }
    }
    return mask;
}

// A text column as the table is compiled from it: the one change made is that the quoting a
// spreadsheet puts around a text holding quotes is undone, each doubled quote made one, and the
// closing quote the transcription cut off one such text put back.
std::u16string asCompiled(std::u16string_view column) {
    if (column.size() < 2 || column.front() != u'"' || column.back() != u'"') {
        return std::u16string(column);
    }
    std::u16string text;
    for (std::size_t i = 1; i + 1 < column.size(); ++i) {
        text += column[i];
        if (column[i] == u'"' && column[i + 1] == u'"') {
            ++i;
        }
    }
    if (std::count(text.begin(), text.end(), u'"') % 2 == 1) {
        text += u'"';
    }
    return text;
}

TEST(ReferenceTable, MatchesTheTranscriptionRowForRow) {
    const auto lines = transcription();
    ASSERT_FALSE(lines.empty());
    const std::span<const TableRow> table = referenceTable();
    ASSERT_EQ(table.size() + 1, lines.size()) << "rows lost or added";
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::vector<std::u16string>& f = lines[i + 1];
        const TableRow& row = table[i];
        SCOPED_TRACE("line " + std::to_string(i + 2) + " of the transcription");
        ASSERT_EQ(f.size(), 16U);
        EXPECT_EQ(row.section, f[0] == u"собственный" ? Section::Private : Section::Railway);
        EXPECT_TRUE(f[0] == u"собственный" || f[0] == u"инвентарный") << toUtf8(f[0]);
        const std::size_t columns[] = {1, 3, 5, 7, 8, 9, 10};
        for (std::size_t place = 0; place < 7; ++place) {
            const auto mask = maskOf(f[columns[place]]);
            ASSERT_TRUE(mask.has_value()) << toUtf8(f[columns[place]]);
            EXPECT_EQ(row.places[place], *mask) << "place " << place + 1;
        }
        EXPECT_EQ(toUtf8(row.kind), toUtf8(asCompiled(f[2])));
        EXPECT_EQ(toUtf8(row.d2Text), toUtf8(asCompiled(f[4])));
        EXPECT_EQ(toUtf8(row.d3Text), toUtf8(asCompiled(f[6])));
        EXPECT_EQ(toUtf8(row.tare), toUtf8(f[11]));
        EXPECT_EQ(row.lengthMm, f[12].empty() ? 0 : std::stoi(toUtf8(f[12])));
        EXPECT_EQ(toUtf8(row.typeNo), toUtf8(f[13]));
        EXPECT_EQ(row.pdfPage, std::stoi(toUtf8(f[14])));
    }
}

// Six rows of the transcription hold a spreadsheet's quoting; the table shows their texts as the
// book prints them.
TEST(ReferenceTable, UndoesTheSpreadsheetsQuoting) {
    const auto lines = transcription();
    const std::span<const TableRow> table = referenceTable();
    ASSERT_EQ(table.size() + 1, lines.size());
    std::size_t quoted = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::vector<std::u16string>& f = lines[i + 1];
        const TableRow& row = table[i];
        quoted += row.kind != f[2] || row.d2Text != f[4] || row.d3Text != f[6];
        for (const std::u16string_view text : {row.kind, row.d2Text, row.d3Text}) {
            EXPECT_EQ(text.find(u"\"\""), std::u16string_view::npos) << toUtf8(text);
            EXPECT_FALSE(text.starts_with(u'"')) << toUtf8(text);
        }
    }
    EXPECT_EQ(quoted, 6U);
    const auto soda = std::find_if(table.begin(), table.end(), [](const TableRow& row) {
        return row.d2Text.find(u"кальценированной соды") != std::u16string_view::npos;
    });
    ASSERT_NE(soda, table.end());
    EXPECT_EQ(toUtf8(soda->d2Text),
              "4-осная цистерна, для кальценированной соды, модель 15-1449 постройки \"Азовмаш\"");
}

TEST(ReferenceTable, ReadsTheBooksDigitColumns) {
    const struct {
        std::u16string_view column;
        std::optional<std::uint16_t> mask;
    } cases[] = {
        {u"", 0x000},    {u"5", 0x020},          {u"0-9", 0x3ff},        {u"0-3, 5", 0x02f},
        {u"0,2", 0x005}, {u"5-3", std::nullopt}, {u"1–3", std::nullopt}, {u"x", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(maskOf(c.column), c.mask) << toUtf8(c.column);
    }
}

TEST(ReferenceTable, FindsTheRowsOfANumber) {
    const struct {
        std::u16string_view number;
        std::vector<std::u16string_view> types;
    } cases[] = {
        {u"55650139", {u"5505"}}, // privately owned, check digit included
        {u"5565013", {u"5505"}},
        {u"2389927", {u"0204"}},
        {u"6001293", {u"0600"}},
        {u"7254329", {u"0721"}}, // the seventh digit 9 picks the row with the brake platform
        // 5-3-7 with a fourth digit 2 to 4: two rows of the book give these numbers to different
        // types; both are reported, in table order, until the seventh digit 9 leaves one.
        {u"5372000", {u"5380", u"5608"}},
        {u"5372009", {u"5608"}},
        {u"2900000", {}}, // 2-9: numbers the book has not given out
        {u"5430000", {}}, // 5-4-3: likewise, in the private section
        {u"3900000", {}}, // the transporters' row leaves places 3 to 7 blank
        {u"556501", {}},
        {u"556501390", {}},
        {u"556501a", {}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::u16string_view> types;
        for (const TableRow* row : rowsFor(c.number)) {
            types.push_back(row->typeNo);
        }
        EXPECT_EQ(types, c.types) << toUtf8(c.number);
    }
}

// Only a 7th place of 9 alone or of 0 to 8 tells the brake platform; a share of the digits
// divides the numbers of a type and tells nothing, and no private row tells it.
TEST(ReferenceTable, TellsThePlatformOnlyWhereTheSeventhPlaceDoes) {
    const struct {
        std::u16string_view number;
        std::optional<Platform> platform;
    } cases[] = {
        {u"2001234", Platform::Without},                             // 0200: 7th digit 0-8
        {u"2001239", Platform::With},                                // 0201: 7th digit 9
        {u"6001293", Platform::Without}, {u"3212341", std::nullopt}, // 0920: 0-9, not told apart
        {u"3225960", std::nullopt}, // 0920 with 4th to 6th digits 596: 7th digit 0-7 only
        {u"3225968", std::nullopt}, // 0909 likewise: 8-9 only
        {u"5565013", std::nullopt}, // a private row
    };
    for (const auto& c : cases) {
        const std::vector<const TableRow*> rows = rowsFor(c.number);
        ASSERT_EQ(rows.size(), 1U) << toUtf8(c.number);
        EXPECT_EQ(platformOf(*rows.front()), c.platform) << toUtf8(c.number);
    }
}

TEST(ReferenceTable, TellsWhetherAPatternOfPlacesHasARow) {
    constexpr std::uint16_t any = 0x3ff;
    const struct {
        const char* name;
        Places places;
        bool admitted;
    } cases[] = {
        {"any number at all", {any, any, any, any, any, any, any}, true},
        {"a covered wagon 20…", {0x004, 0x001, any, any, any, any, any}, true},
        {"first digit 2, second 9 only", {0x004, 0x200, any, any, any, any, any}, false},
        {"first digit 0 or 1", {0x003, any, any, any, any, any, any}, false},
        {"7254329 exactly", {1 << 7, 1 << 2, 1 << 5, 1 << 4, 1 << 3, 1 << 2, 1 << 9}, true},
        {"an empty place", {any, any, any, any, any, any, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vagonum::eight::anyRowAdmits(c.places), c.admitted) << c.name;
    }
}

// The lookup by the first two digits finds what a look through every row finds.
TEST(ReferenceTable, FindsANumberAsAScanOfEveryRowDoes) {
    for (std::uint32_t value = 0; value < 10000000; value += 997) {
        std::u16string number(7, u'0');
        for (std::size_t i = 7, v = value; i-- > 0; v /= 10) {
            number[i] = static_cast<char16_t>(u'0' + v % 10);
        }
        std::vector<const TableRow*> scanned;
        for (const TableRow& row : referenceTable()) {
            bool admitted = true;
            for (std::size_t place = 0; place < 7; ++place) {
                admitted = admitted && (row.places[place] >> (number[place] - u'0') & 1) != 0;
            }
            if (admitted) {
                scanned.push_back(&row);
            }
        }
        ASSERT_EQ(rowsFor(number), scanned) << value;
        ASSERT_EQ(vagonum::eight::isInTable(number), !scanned.empty()) << value;
    }
    EXPECT_FALSE(vagonum::eight::isInTable(u"55650"));
    EXPECT_FALSE(vagonum::eight::isInTable(u"556501a"));
}

} // namespace
