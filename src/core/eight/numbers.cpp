#include "eight/numbers.h"

#include "catalogue/random_choice.h"
#include "eight/table.h"

#include <algorithm>
#include <bit>
#include <map>

namespace vagonum::eight {
namespace {

constexpr std::uint16_t kAnyDigit = 0x3FF;
constexpr std::uint32_t kNumbers = 100'000'000;
constexpr std::uint32_t kPowers[8] = {10'000'000, 1'000'000, 100'000, 10'000, 1'000, 100, 10, 1};

// A pattern that leaves at most this many first sevens open is answered by trying each of them:
// a completion of one "?" then costs a few dozen steps, and no count over the whole graph.
constexpr std::uint32_t kFewCandidates = 1000;

// What the digit d adds to the check sum at place p: the digits of its product with the
// weights 2, 1, 2, 1, 2, 1, 2.
constexpr std::array<std::array<std::uint8_t, 10>, 7> kWeighted = [] {
    std::array<std::array<std::uint8_t, 10>, 7> weighted{};
    for (std::size_t p = 0; p < 7; ++p) {
        for (unsigned d = 0; d < 10; ++d) {
            const unsigned product = d * (p % 2 == 0 ? 2 : 1);
            weighted[p][d] = static_cast<std::uint8_t>(product / 10 + product % 10);
        }
    }
    return weighted;
}();

unsigned checkOf(unsigned sum) {
    return (10 - sum % 10) % 10;
}

unsigned digitAt(std::uint32_t number, int place) {
    return number / kPowers[place] % 10;
}

bool allows(std::uint16_t place, unsigned digit) {
    return ((static_cast<unsigned>(place) >> digit) & 1u) != 0;
}

std::size_t at(std::int32_t node) {
    return static_cast<std::size_t>(node);
}

// What some rows still allow at the places not yet read: one box of digit masks a row, the places
// read set to 0 so that rows which differ only there are one box.
using Boxes = std::vector<Places>;

bool within(const Places& inner, const Places& outer) {
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if ((inner[i] & ~outer[i]) != 0) {
            return false;
        }
    }
    return true;
}

// One order and no box inside another, so that equal sets of numbers mostly get one node.
void normalise(Boxes& boxes) {
    std::sort(boxes.begin(), boxes.end());
    boxes.erase(std::unique(boxes.begin(), boxes.end()), boxes.end());
    Boxes kept;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        bool inside = false;
        for (std::size_t j = 0; j < boxes.size() && !inside; ++j) {
            inside = j != i && within(boxes[i], boxes[j]);
        }
        if (!inside) {
            kept.push_back(boxes[i]);
        }
    }
    boxes = std::move(kept);
}

} // namespace

// For each node and each check sum mod 10 of the digits before it, how many numbers its digits,
// the check digit and the pattern's places from its layer on allow.
struct EightNumbers::Counts {
    std::array<std::vector<std::uint32_t>, 7> layers;
    std::uint16_t checkPlace = 0;

    // The numbers reached through the edge to `child` out of layer `layer`, `sum` being the check
    // sum with the edge's digit.
    std::uint32_t through(int layer, std::int32_t child, unsigned sum) const {
        if (layer == 6) {
            return allows(checkPlace, checkOf(sum)) ? 1u : 0u;
        }
        return layers[static_cast<std::size_t>(layer + 1)][at(child) * 10 + sum % 10];
    }

    std::uint32_t total() const { return layers[0][0]; }
};

std::optional<EightPattern> parseEightPattern(std::u16string_view text) {
    std::u16string plain(text);
    if (plain.size() == 9 && plain[7] == u'-') {
        plain.erase(7, 1);
    }
    if (plain.size() != 8) {
        return std::nullopt;
    }
    EightPattern pattern;
    for (std::size_t i = 0; i < 8; ++i) {
        const char16_t c = plain[i];
        if (c >= u'0' && c <= u'9') {
            pattern.places[i] = static_cast<std::uint16_t>(1u << (c - u'0'));
        } else if (c == u'?' || c == u'*') {
            pattern.places[i] = kAnyDigit;
        } else {
            return std::nullopt;
        }
    }
    return pattern;
}

std::u16string formatEightDigit(std::uint32_t number) {
    std::u16string digits(8, u'0');
    for (int i = 0; i < 8; ++i) {
        digits[static_cast<std::size_t>(i)] = static_cast<char16_t>(u'0' + digitAt(number, i));
    }
    return digits;
}

std::uint32_t eightDigitValue(std::u16string_view eightDigits) {
    std::uint32_t value = 0;
    for (const char16_t c : eightDigits) {
        value = value * 10 + static_cast<std::uint32_t>(c - u'0');
    }
    return value;
}

EightNumbers::EightNumbers() {
    Boxes rows;
    for (const TableRow& row : referenceTable()) {
        // A place the book leaves blank admits nothing, and so does the row.
        if (std::find(row.places.begin(), row.places.end(), 0) == row.places.end()) {
            rows.push_back(row.places);
        }
    }
    normalise(rows);
    for (unsigned firstTwo = 0; firstTwo < 100; ++firstTwo) {
        std::vector<const Places*> admitting;
        for (const Places& row : rows) {
            if (allows(row[0], firstTwo / 10) && allows(row[1], firstTwo % 10)) {
                admitting.push_back(&row);
            }
        }
        RowBlock& block = m_blocks[firstTwo];
        block.first = static_cast<std::uint32_t>(m_admitting.size());
        block.words = static_cast<std::uint32_t>((admitting.size() + 63) / 64);
        m_admitting.resize(m_admitting.size() + block.words * 50);
        for (std::size_t r = 0; r < admitting.size(); ++r) {
            std::uint64_t* word = m_admitting.data() + block.first + r / 64 * 50;
            for (std::size_t p = 2; p < 7; ++p) {
                for (unsigned d = 0; d < 10; ++d) {
                    if (allows((*admitting[r])[p], d)) {
                        word[(p - 2) * 10 + d] |= std::uint64_t{1} << (r % 64);
                    }
                }
            }
        }
    }
    std::vector<Boxes> layer{std::move(rows)};
    for (std::size_t p = 0; p < 7; ++p) {
        std::map<Boxes, std::int32_t> known;
        std::vector<Boxes> nextLayer;
        std::vector<Node>& nodes = m_layers[p];
        nodes.resize(layer.size());
        for (std::size_t n = 0; n < layer.size(); ++n) {
            for (unsigned d = 0; d < 10; ++d) {
                Boxes left;
                for (const Places& box : layer[n]) {
                    if (allows(box[p], d)) {
                        left.push_back(box);
                        left.back()[p] = 0;
                    }
                }
                std::int32_t& next = nodes[n].next[d];
                if (left.empty()) {
                    next = -1;
                } else if (p == 6) {
                    next = 0;
                } else {
                    normalise(left);
                    const auto [found, added] =
                        known.try_emplace(left, static_cast<std::int32_t>(nextLayer.size()));
                    if (added) {
                        nextLayer.push_back(std::move(left));
                    }
                    next = found->second;
                }
            }
        }
        layer = std::move(nextLayer);
    }
}

bool EightNumbers::contains(std::uint32_t number) const {
    if (number >= kNumbers) {
        return false;
    }
    // The digits taken off once, last first: `check` asks this of a dozen numbers for every wrong
    // one it answers.
    std::array<unsigned, 8> digits{};
    for (std::size_t p = 8; p-- > 0; number /= 10) {
        digits[p] = number % 10;
    }
    unsigned sum = 0;
    for (std::size_t p = 0; p < 7; ++p) {
        sum += kWeighted[p][digits[p]];
    }
    if (checkOf(sum) != digits[7]) {
        return false;
    }
    std::int32_t node = 0;
    for (std::size_t p = 0; p < 7 && node >= 0; ++p) {
        node = m_layers[p][at(node)].next[digits[p]];
    }
    return node >= 0;
}

bool EightNumbers::blockAdmits(const RowBlock& block, const std::array<unsigned, 7>& digits) const {
    for (std::uint32_t w = 0; w < block.words; ++w) {
        const std::uint64_t* word = m_admitting.data() + block.first + w * 50;
        std::uint64_t rows = ~std::uint64_t{0};
        for (std::size_t p = 2; p < 7; ++p) {
            rows &= word[(p - 2) * 10 + digits[p]];
        }
        if (rows != 0) {
            return true;
        }
    }
    return false;
}

std::array<std::uint16_t, 7>
EightNumbers::keptInTable(std::uint32_t number, const std::array<std::uint16_t, 7>& tried) const {
    std::array<unsigned, 7> digits{};
    number /= 10;
    for (std::size_t p = 7; p-- > 0; number /= 10) {
        digits[p] = number % 10;
    }
    std::array<std::uint16_t, 7> kept{};
    // A digit tried at one of the first two places makes a number of another block.
    for (std::size_t p = 0; p < 2; ++p) {
        std::array<unsigned, 7> changed = digits;
        for (unsigned left = tried[p] & kAnyDigit; left != 0; left &= left - 1) {
            changed[p] = static_cast<unsigned>(std::countr_zero(left));
            if (blockAdmits(m_blocks[changed[0] * 10 + changed[1]], changed)) {
                kept[p] = static_cast<std::uint16_t>(kept[p] | (1u << changed[p]));
            }
        }
    }
    // Within the number's block, the rows that admit the digits before a place and those after
    // it are ANDed up once from either end for the five places left, a handful of words.
    const RowBlock& block = m_blocks[digits[0] * 10 + digits[1]];
    for (std::uint32_t w = 0; w < block.words; ++w) {
        const std::uint64_t* word = m_admitting.data() + block.first + w * 50;
        std::array<std::uint64_t, 6> before;
        std::array<std::uint64_t, 6> after;
        before[0] = ~std::uint64_t{0};
        after[5] = ~std::uint64_t{0};
        for (std::size_t i = 0; i < 5; ++i) {
            before[i + 1] = before[i] & word[i * 10 + digits[i + 2]];
            after[4 - i] = after[5 - i] & word[(4 - i) * 10 + digits[6 - i]];
        }
        for (std::size_t i = 0; i < 5; ++i) {
            const std::uint64_t others = before[i] & after[i + 1];
            for (unsigned left = tried[i + 2] & kAnyDigit; left != 0; left &= left - 1) {
                const auto d = static_cast<unsigned>(std::countr_zero(left));
                const bool admitted = (others & word[i * 10 + d]) != 0;
                kept[i + 2] = static_cast<std::uint16_t>(kept[i + 2] | (unsigned{admitted} << d));
            }
        }
    }
    return kept;
}

std::optional<std::vector<std::uint32_t>>
EightNumbers::fewCandidates(const EightPattern& pattern) const {
    std::uint32_t candidates = 1;
    for (std::size_t p = 0; p < 7; ++p) {
        candidates *= static_cast<std::uint32_t>(std::popcount(pattern.places[p]));
        if (candidates > kFewCandidates) {
            return std::nullopt;
        }
    }
    std::vector<std::uint32_t> numbers;
    // Depth first in increasing digit order, so the numbers come out in increasing order.
    const auto walk = [&](const auto& self, int p, std::int32_t node, std::uint32_t prefix,
                          unsigned sum) -> void {
        if (p == 7) {
            const unsigned check = checkOf(sum);
            if (allows(pattern.places[7], check)) {
                numbers.push_back(prefix * 10 + check);
            }
            return;
        }
        const Node& here = m_layers[static_cast<std::size_t>(p)][at(node)];
        const std::uint16_t place = pattern.places[static_cast<std::size_t>(p)];
        for (unsigned d = 0; d < 10; ++d) {
            if (here.next[d] >= 0 && allows(place, d)) {
                self(self, p + 1, here.next[d], prefix * 10 + d,
                     sum + kWeighted[static_cast<std::size_t>(p)][d]);
            }
        }
    };
    walk(walk, 0, 0, 0, 0);
    return numbers;
}

EightNumbers::Counts EightNumbers::countAll(const EightPattern& pattern) const {
    Counts counts;
    counts.checkPlace = pattern.places[7];
    for (int p = 6; p >= 0; --p) {
        const std::vector<Node>& nodes = m_layers[static_cast<std::size_t>(p)];
        const std::uint16_t place = pattern.places[static_cast<std::size_t>(p)];
        std::vector<std::uint32_t>& layer = counts.layers[static_cast<std::size_t>(p)];
        layer.assign(nodes.size() * 10, 0);
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            std::uint32_t* sums = layer.data() + n * 10;
            for (unsigned d = 0; d < 10; ++d) {
                const std::int32_t child = nodes[n].next[d];
                if (child < 0 || !allows(place, d)) {
                    continue;
                }
                const unsigned weight = kWeighted[static_cast<std::size_t>(p)][d];
                for (unsigned sum = 0; sum < 10; ++sum) {
                    sums[sum] += counts.through(p, child, sum + weight);
                }
            }
        }
    }
    return counts;
}

std::uint32_t EightNumbers::count(const EightPattern& pattern) const {
    if (const auto few = fewCandidates(pattern)) {
        return static_cast<std::uint32_t>(few->size());
    }
    return countAll(pattern).total();
}

std::uint32_t EightNumbers::rank(const Counts& counts, const EightPattern& pattern,
                                 std::uint32_t number) const {
    if (number >= kNumbers) {
        return counts.total();
    }
    std::uint32_t rank = 0;
    std::int32_t node = 0;
    unsigned sum = 0;
    for (int p = 0; p < 7; ++p) {
        const Node& here = m_layers[static_cast<std::size_t>(p)][at(node)];
        const std::uint16_t place = pattern.places[static_cast<std::size_t>(p)];
        const auto& weighted = kWeighted[static_cast<std::size_t>(p)];
        const unsigned digit = digitAt(number, p);
        for (unsigned d = 0; d < digit; ++d) {
            if (here.next[d] >= 0 && allows(place, d)) {
                rank += counts.through(p, here.next[d], sum + weighted[d]);
            }
        }
        node = here.next[digit];
        if (node < 0 || !allows(place, digit)) {
            return rank;
        }
        sum += weighted[digit];
    }
    // The first seven are those of a valid number: it has one check digit, below or not.
    const unsigned check = checkOf(sum);
    if (check < number % 10 && allows(pattern.places[7], check)) {
        ++rank;
    }
    return rank;
}

std::uint32_t EightNumbers::unrank(const Counts& counts, const EightPattern& pattern,
                                   std::uint32_t rank) const {
    std::uint32_t number = 0;
    std::int32_t node = 0;
    unsigned sum = 0;
    for (int p = 0; p < 7; ++p) {
        const Node& here = m_layers[static_cast<std::size_t>(p)][at(node)];
        const auto& weighted = kWeighted[static_cast<std::size_t>(p)];
        for (unsigned d = 0; d < 10; ++d) {
            if (here.next[d] < 0 || !allows(pattern.places[static_cast<std::size_t>(p)], d)) {
                continue;
            }
            const std::uint32_t below = counts.through(p, here.next[d], sum + weighted[d]);
            if (rank < below) {
                number = number * 10 + d;
                node = here.next[d];
                sum += weighted[d];
                break;
            }
            rank -= below;
        }
    }
    return number * 10 + checkOf(sum);
}

void EightNumbers::collect(const Counts& counts, const EightPattern& pattern, std::uint32_t start,
                           std::uint32_t limit, std::vector<std::uint32_t>& out) const {
    out.reserve(out.size() + limit);
    // Depth first in increasing digit order. Edges to nodes that allow nothing are skipped, so
    // every node entered gives at least one number and the walk costs what it returns; only
    // the path along `start` (`tight`) can end empty.
    const auto walk = [&](const auto& self, int p, std::int32_t node, std::uint32_t prefix,
                          unsigned sum, bool tight) -> void {
        const Node& here = m_layers[static_cast<std::size_t>(p)][at(node)];
        const std::uint16_t place = pattern.places[static_cast<std::size_t>(p)];
        const auto& weighted = kWeighted[static_cast<std::size_t>(p)];
        for (unsigned d = tight ? digitAt(start, p) : 0; d < 10 && limit > 0; ++d) {
            const std::int32_t child = here.next[d];
            const unsigned next = sum + weighted[d];
            if (child < 0 || !allows(place, d) || counts.through(p, child, next) == 0) {
                continue;
            }
            const bool stillTight = tight && d == digitAt(start, p);
            if (p == 6) {
                const unsigned check = checkOf(next);
                if (!stillTight || check >= start % 10) {
                    out.push_back((prefix * 10 + d) * 10 + check);
                    --limit;
                }
            } else {
                self(self, p + 1, child, prefix * 10 + d, next, stillTight);
            }
        }
    };
    if (start < kNumbers && limit > 0) {
        walk(walk, 0, 0, 0, 0, true);
    }
}

std::vector<std::uint32_t> EightNumbers::list(const EightPattern& pattern,
                                              std::size_t limit) const {
    if (auto few = fewCandidates(pattern)) {
        if (few->size() > limit) {
            few->resize(limit);
        }
        return std::move(*few);
    }
    const Counts counts = countAll(pattern);
    std::vector<std::uint32_t> numbers;
    collect(counts, pattern, 0,
            static_cast<std::uint32_t>(std::min<std::size_t>(limit, counts.total())), numbers);
    return numbers;
}

NumberSelection EightNumbers::choose(const EightPattern& pattern, std::uint64_t count,
                                     std::uint64_t seed) const {
    if (const auto few = fewCandidates(pattern)) {
        const auto available = static_cast<std::uint32_t>(few->size());
        if (count > available) {
            return {std::nullopt, available};
        }
        std::vector<std::uint32_t> numbers = chooseRanks(available, count, seed);
        for (std::uint32_t& number : numbers) {
            number = (*few)[number];
        }
        return {std::move(numbers), available};
    }
    const Counts counts = countAll(pattern);
    const std::uint32_t available = counts.total();
    if (count > available) {
        return {std::nullopt, available};
    }
    std::vector<std::uint32_t> numbers = chooseRanks(available, count, seed);
    for (std::uint32_t& number : numbers) {
        number = unrank(counts, pattern, number);
    }
    return {std::move(numbers), available};
}

NumberSelection EightNumbers::from(const EightPattern& pattern, std::uint64_t count,
                                   std::uint32_t start) const {
    if (const auto few = fewCandidates(pattern)) {
        const auto first = std::lower_bound(few->begin(), few->end(), start);
        const auto available = static_cast<std::uint32_t>(few->end() - first);
        if (count > available) {
            return {std::nullopt, available};
        }
        return {std::vector<std::uint32_t>(first, first + static_cast<std::ptrdiff_t>(count)),
                available};
    }
    const Counts counts = countAll(pattern);
    const std::uint32_t available = counts.total() - rank(counts, pattern, start);
    if (count > available) {
        return {std::nullopt, available};
    }
    std::vector<std::uint32_t> numbers;
    collect(counts, pattern, start, static_cast<std::uint32_t>(count), numbers);
    return {std::move(numbers), available};
}

const EightNumbers& eightNumbers() {
    static const EightNumbers numbers;
    return numbers;
}

std::optional<EightPattern> seriesOf(std::u16string_view number) {
    const bool digits = std::all_of(number.begin(), number.end(),
                                    [](char16_t c) { return c >= u'0' && c <= u'9'; });
    if (!digits || (number.size() != 7 && number.size() != 8)) {
        return std::nullopt;
    }
    EightPattern series;
    series.places.fill(kAnyDigit);
    for (std::size_t i = 0; i < 3; ++i) {
        series.places[i] = static_cast<std::uint16_t>(1u << (number[i] - u'0'));
    }
    const std::vector<const TableRow*> rows = rowsFor(number);
    if (!rows.empty()) {
        std::copy(rows.front()->places.begin() + 3, rows.front()->places.end(),
                  series.places.begin() + 3);
    }
    return series;
}

} // namespace vagonum::eight
