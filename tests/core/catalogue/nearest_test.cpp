#include "catalogue/nearest.h"
#include "text/text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vagonum {
namespace {

using Names = std::vector<std::u16string>;

TEST(EditDistance, CountsTheFewestOneCharacterEdits) {
    struct Case {
        std::u16string_view a;
        std::u16string_view b;
        std::size_t distance;
    };
    const Case cases[] = {
        {u"", u"", 0},
        {u"абв", u"", 3},
        {u"", u"абв", 3},
        {u"kitten", u"sitting", 3},
        {u"flaw", u"lawn", 2},
        {u"ab", u"ba", 2}, // a swap is two edits
        {u"полувагон", u"полувогон", 1},
        {u"цистерна", u"цистерна", 0},
        {u"Ц", u"ц", 1}, // no folding of its own
        {u"ё", u"е", 1},
        {u"4-осная", u"4-осный вагон", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.a) + " / " + toUtf8(c.b));
        EXPECT_EQ(editDistance(c.a, c.b), c.distance);
        EXPECT_EQ(editDistance(c.b, c.a), c.distance);
    }
}

TEST(NearestNames, OffersTheNearNamesNearestFirst) {
    const Names names = {u"кит", u"код", u"рот", u"кот", u"лес", u"кто", u"кат", u"код"};
    struct Case {
        std::u16string_view text;
        std::size_t count;
        Names nearest;
    };
    const Case cases[] = {
        // Nearest first, and names as near in their given order.
        {u"кот", 3, {u"кот", u"кит", u"код"}},
        // "кто" is 2 edits away, more than a third of 3 letters but within the floor of 2; "лес"
        // at 3 is not near. "код" is listed twice and given once.
        {u"кот", 10, {u"кот", u"кит", u"код", u"рот", u"кат", u"кто"}},
        {u"КОТ", 1, {u"кот"}},
        {u"Лёс", 1, {u"лес"}},
        {u"кот", 0, {}},
        {u"зуб", 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.text) + " " + std::to_string(c.count));
        EXPECT_EQ(nearestNames(c.text, names, c.count), c.nearest);
    }
}

TEST(NearestNames, LongerNamesMayBeFurtherOff) {
    const Names names = {u"транспортёр", u"полувагон", u"изотермический"};
    struct Case {
        std::u16string_view text;
        Names nearest;
    };
    const Case cases[] = {
        {u"транспортер", {u"транспортёр"}}, // ё typed as е
        {u"ТРАНСПОРТЁР", {u"транспортёр"}},
        {u"полуваг", {u"полувагон"}},           // 2 edits of 9 letters
        {u"палувогн", {u"полувагон"}},          // 3 edits, a third of 9
        {u"вагон", {}},                         // 4 edits
        {u"полувагончики", {u"полувагон"}},     // 4 edits, a third of the 13 letters typed
        {u"изотермичный", {u"изотермический"}}, // 4 edits, a third of 14 is 4
        {u"изотерма", {}},
        {u"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        EXPECT_EQ(nearestNames(c.text, names), c.nearest);
    }
}

} // namespace
} // namespace vagonum
