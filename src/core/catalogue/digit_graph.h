#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

/// The layered graph of seven digit places that both numberings list their valid numbers by: the
/// 7-digit numbers of the catalogue's templates, and the first seven digits of the 8-digit numbers
/// of the 2005 table, whose check digit then closes each number. Internal to the core.
namespace vagonum {

/// The digits allowed at each of seven places: bit d of `[i]` is set when the digit d may stand at
/// place i + 1. A template line or a table row is one box; so are the places of a pattern.
using DigitBox = std::array<std::uint16_t, 7>;

/// True when the mask `place` allows the digit `digit` (0 to 9).
constexpr bool allowsDigit(std::uint16_t place, unsigned digit) {
    return ((static_cast<unsigned>(place) >> digit) & 1u) != 0;
}

/// The digits of a mask of ten bits, in increasing order.
struct DigitList {
    std::uint8_t count = 0;
    std::array<std::uint8_t, 10> digits{};
};

/// The digits of each mask, by the mask.
inline constexpr std::array<DigitList, 1024> kDigitLists = [] {
    std::array<DigitList, 1024> lists{};
    for (unsigned mask = 0; mask < 1024; ++mask) {
        for (unsigned d = 0; d < 10; ++d) {
            if (allowsDigit(static_cast<std::uint16_t>(mask), d)) {
                lists[mask].digits[lists[mask].count++] = static_cast<std::uint8_t>(d);
            }
        }
    }
    return lists;
}();

/// Sorts `boxes`, drops repeats and every box that lies within another, so that equal sets of
/// numbers mostly come out as equal lists.
void normaliseBoxes(std::vector<DigitBox>& boxes);

/// For each node of a `DigitGraph` and each state of what closes the number after its seven digits,
/// how many numbers its digits, the closing and a pattern's places from its layer on allow.
///
/// `Closing` says what follows the seven digits: `kSums` states carried beside each node (a check
/// sum mod `kSums`; 1 when nothing is carried), static `weight(p, d)` what the digit d at place p
/// adds to the state, `closes(sum)` whether the pattern allows what closes the seven digits of
/// state `sum`, and how a whole number (below `kNumbers`) is made of its seven digits and what
/// closes them and split again: static `number(seven, sum)`, `seven(number)`, `tail(number)` (what
/// closes `number`, comparable with `tailOf(sum)`, what closes seven digits of state `sum`).
template <class Closing>
struct DigitCounts {
    std::array<std::vector<std::uint32_t>, 7> layers;
    Closing closing;

    // The numbers reached through the edge to `child` out of layer `layer`, `sum` being the state
    // with the edge's digit.
    std::uint32_t through(std::size_t layer, std::int32_t child, unsigned sum) const {
        if (layer == 6) {
            return closing.closes(sum) ? 1u : 0u;
        }
        return layers[layer + 1]
                     [static_cast<std::size_t>(child) * Closing::kSums + sum % Closing::kSums];
    }

    std::uint32_t total() const { return layers[0][0]; }
};

/// The 7-digit numbers that fit at least one of a list of boxes, held as a layered graph: a node of
/// layer p stands for what the boxes that fit the digits read so far still allow at places p + 1
/// to 7, and its edges lead, digit by digit, to the node of what is left. Equal lists of what is
/// left share one node. Counting goes over the graph once, last layer first; ranking, unranking
/// and collecting then walk it from the start node along the counts.
class DigitGraph {
public:
    /// The graph of no numbers.
    DigitGraph() : DigitGraph(std::vector<DigitBox>{}) {}

    /// The graph of the numbers that fit a box of `boxes` (read here and not kept); a box with a
    /// place of 0 fits nothing.
    explicit DigitGraph(std::vector<DigitBox> boxes);

    /// True when the seven digits (each 0 to 9) fit a box.
    bool admits(const std::array<unsigned, 7>& digits) const {
        std::int32_t node = 0;
        for (std::size_t p = 0; p < 7 && node >= 0; ++p) {
            node = edges(p, node)[digits[p]];
        }
        return node >= 0;
    }

    /// The edges out of `node` of layer `layer`: for each digit, the node of layer `layer` + 1 it
    /// leads to, or -1 when no box allows it there; out of the last layer 0 stands for the end.
    /// The start node is node 0 of layer 0.
    const std::array<std::int32_t, 10>& edges(std::size_t layer, std::int32_t node) const {
        return m_layers[layer][static_cast<std::size_t>(node)].next;
    }

    /// The counts of the numbers that fit `pattern` and `closing`.
    template <class Closing>
    DigitCounts<Closing> countAll(const DigitBox& pattern, const Closing& closing) const {
        DigitCounts<Closing> counts{{}, closing};
        for (std::size_t p = 7; p-- > 0;) {
            const std::vector<Node>& nodes = m_layers[p];
            const std::uint16_t place = pattern[p];
            std::vector<std::uint32_t>& layer = counts.layers[p];
            layer.assign(nodes.size() * Closing::kSums, 0);
            for (std::size_t n = 0; n < nodes.size(); ++n) {
                std::uint32_t* sums = layer.data() + n * Closing::kSums;
                for (unsigned d = 0; d < 10; ++d) {
                    const std::int32_t child = nodes[n].next[d];
                    if (child < 0 || !allowsDigit(place, d)) {
                        continue;
                    }
                    const unsigned weight = Closing::weight(p, d);
                    for (unsigned sum = 0; sum < Closing::kSums; ++sum) {
                        sums[sum] += counts.through(p, child, sum + weight);
                    }
                }
            }
        }
        return counts;
    }

    /// How many of the counted numbers lie below `number`; all of them for a number past the last.
    template <class Closing>
    std::uint32_t rank(const DigitCounts<Closing>& counts, const DigitBox& pattern,
                       std::uint32_t number) const {
        if (number >= Closing::kNumbers) {
            return counts.total();
        }
        const std::uint32_t seven = Closing::seven(number);
        std::uint32_t rank = 0;
        std::int32_t node = 0;
        unsigned sum = 0;
        for (std::size_t p = 0; p < 7; ++p) {
            const Node& here = m_layers[p][static_cast<std::size_t>(node)];
            const unsigned digit = digitAt(seven, p);
            for (unsigned d = 0; d < digit; ++d) {
                if (here.next[d] >= 0 && allowsDigit(pattern[p], d)) {
                    rank += counts.through(p, here.next[d], sum + Closing::weight(p, d));
                }
            }
            node = here.next[digit];
            if (node < 0 || !allowsDigit(pattern[p], digit)) {
                return rank;
            }
            sum += Closing::weight(p, digit);
        }
        // The seven digits are those of counted numbers: the one closing they have lies below
        // `number` or not.
        if (Closing::tailOf(sum) < Closing::tail(number) && counts.closing.closes(sum)) {
            ++rank;
        }
        return rank;
    }

    /// The counted number of rank `rank`, which must be below `counts.total()`.
    template <class Closing>
    std::uint32_t unrank(const DigitCounts<Closing>& counts, const DigitBox& pattern,
                         std::uint32_t rank) const {
        std::uint32_t seven = 0;
        std::int32_t node = 0;
        unsigned sum = 0;
        for (std::size_t p = 0; p < 7; ++p) {
            const Node& here = m_layers[p][static_cast<std::size_t>(node)];
            for (unsigned d = 0; d < 10; ++d) {
                if (here.next[d] < 0 || !allowsDigit(pattern[p], d)) {
                    continue;
                }
                const std::uint32_t below =
                    counts.through(p, here.next[d], sum + Closing::weight(p, d));
                if (rank < below) {
                    seven = seven * 10 + d;
                    node = here.next[d];
                    sum += Closing::weight(p, d);
                    break;
                }
                rank -= below;
            }
        }
        return Closing::number(seven, sum);
    }

    /// Appends to `out` the first `limit` counted numbers not below `start`, in increasing order.
    template <class Closing>
    void collect(const DigitCounts<Closing>& counts, const DigitBox& pattern, std::uint32_t start,
                 std::uint32_t limit, std::vector<std::uint32_t>& out) const {
        if (start >= Closing::kNumbers || limit == 0) {
            return;
        }
        out.reserve(out.size() + limit);
        Walk<Closing> walk{counts, pattern, Closing::seven(start), Closing::tail(start), limit, out,
                           {},     0};
        walkFrom<0>(walk, 0, 0, 0, true);
        walk.flush();
    }

private:
    struct Node {
        std::array<std::int32_t, 10> next; // a node of the next layer, or -1 for no box
    };

    template <class Closing>
    struct Walk {
        const DigitCounts<Closing>& counts;
        const DigitBox& pattern;
        std::uint32_t first; // the seven digits of the start
        unsigned tail;       // and what closes it
        std::uint32_t limit;
        std::vector<std::uint32_t>& out;
        std::array<std::uint32_t, 512> buffer;
        std::size_t filled = 0;

        void flush() {
            out.insert(out.end(), buffer.begin(),
                       buffer.begin() + static_cast<std::ptrdiff_t>(filled));
            filled = 0;
        }
    };

    // Depth first in increasing digit order, one place a step, so that each place's step is
    // compiled on its own. Edges to nodes that allow nothing are skipped, so every node entered
    // gives at least one number and the walk costs what it returns; only the path along the start
    // (`tight`) can end empty.
    template <std::size_t P, class Closing>
    void walkFrom(Walk<Closing>& walk, std::int32_t node, std::uint32_t prefix, unsigned sum,
                  bool tight) const {
        const std::uint16_t place = walk.pattern[P];
        const unsigned from = tight ? digitAt(walk.first, P) : 0;
        if constexpr (P == 6) {
            // Most of the steps are here: the digits a mask of the edges allows are read off a
            // table, and the numbers go to a buffer at hand, appended to `out` a few hundred at a
            // time. Away from the start and the limit no digit needs a test but the closing's.
            if (walk.filled + 10 > walk.buffer.size()) {
                walk.flush();
            }
            const unsigned digits = m_lastDigits[static_cast<std::size_t>(node)];
            const DigitList& list = kDigitLists[digits & place & ~((1u << from) - 1u)];
            std::uint32_t* const buffer = walk.buffer.data();
            std::size_t filled = walk.filled;
            if (!tight && walk.limit >= list.count) {
                for (std::size_t i = 0; i < list.count; ++i) {
                    const unsigned d = list.digits[i];
                    const unsigned next = sum + Closing::weight(P, d);
                    if (walk.counts.closing.closes(next)) {
                        buffer[filled++] = Closing::number(prefix * 10 + d, next);
                    }
                }
                walk.limit -= static_cast<std::uint32_t>(filled - walk.filled);
            } else {
                for (std::size_t i = 0; i < list.count && walk.limit > 0; ++i) {
                    const unsigned d = list.digits[i];
                    const unsigned next = sum + Closing::weight(P, d);
                    if (!walk.counts.closing.closes(next) ||
                        (tight && d == from && Closing::tailOf(next) < walk.tail)) {
                        continue;
                    }
                    buffer[filled++] = Closing::number(prefix * 10 + d, next);
                    --walk.limit;
                }
            }
            walk.filled = filled;
        } else {
            const Node& here = m_layers[P][static_cast<std::size_t>(node)];
            for (unsigned d = from; d < 10 && walk.limit > 0; ++d) {
                const std::int32_t child = here.next[d];
                const unsigned next = sum + Closing::weight(P, d);
                // A node of the last layer is cheaper to enter than its count is to look up.
                if (child < 0 || !allowsDigit(place, d) ||
                    (P < 5 && walk.counts.through(P, child, next) == 0)) {
                    continue;
                }
                walkFrom<P + 1>(walk, child, prefix * 10 + d, next, tight && d == from);
            }
        }
    }

    static unsigned digitAt(std::uint32_t seven, std::size_t place) {
        static constexpr std::uint32_t kPowers[7] = {1'000'000, 100'000, 10'000, 1'000, 100, 10, 1};
        return seven / kPowers[place] % 10;
    }

    // Layer 0 holds the one start node; a node of the last layer leads to the end (its edges are
    // 0) wherever a box allows its digit.
    std::array<std::vector<Node>, 7> m_layers;
    // For each node of the last layer, bit d set where the digit d leads to the end.
    std::vector<std::uint16_t> m_lastDigits;
};

} // namespace vagonum
