#include "catalogue/nearest.h"

#include "text/text.h"

#include <algorithm>
#include <numeric>

namespace vagonum {

namespace {

// The form names are compared in: people type "е" for "ё" as often as not.
std::u16string folded(std::u16string_view text) {
    std::u16string out(text.size(), u'\0');
    std::transform(text.begin(), text.end(), out.begin(), [](char16_t c) {
        const char16_t lower = foldCase(c);
        return lower == u'ё' ? u'е' : lower;
    });
    return out;
}

} // namespace

std::size_t editDistance(std::u16string_view a, std::u16string_view b) {
    // One row of the table at a time: row[j] is the distance between the first i characters of
    // `a` and the first j of `b`.
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::vector<std::u16string> nearestNames(std::u16string_view text,
                                         std::span<const std::u16string> names, std::size_t count) {
    struct Near {
        std::size_t distance;
        std::size_t index;
    };
    const std::u16string key = folded(text);
    std::vector<Near> near;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool seen = std::any_of(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i),
                                      [&](const std::u16string& name) { return name == names[i]; });
        if (seen) {
            continue;
        }
        const std::u16string name = folded(names[i]);
        const std::size_t limit = std::max<std::size_t>(2, std::max(key.size(), name.size()) / 3);
        const std::size_t distance = editDistance(key, name);
        if (distance <= limit) {
            near.push_back({distance, i});
        }
    }
    // A stable sort keeps names as near in their given order.
    std::stable_sort(near.begin(), near.end(),
                     [](const Near& a, const Near& b) { return a.distance < b.distance; });
    std::vector<std::u16string> nearest;
    for (std::size_t i = 0; i < near.size() && i < count; ++i) {
        nearest.push_back(names[near[i].index]);
    }
    return nearest;
}

} // namespace vagonum
