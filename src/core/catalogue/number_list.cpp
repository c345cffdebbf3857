#include "catalogue/number_list.h"

#include "text/text.h"

#include <bit>
#include <map>

namespace vagonum {
namespace {

constexpr std::uint16_t kAnyDigit = 0x3FF;
constexpr std::uint16_t kBrakeDigit = 0x1FF; // 0 to 8
constexpr std::uint32_t kNumbers = 10'000'000;
constexpr std::uint32_t kPowers[7] = {1'000'000, 100'000, 10'000, 1'000, 100, 10, 1};

using Places = std::array<std::uint16_t, 7>;

bool isBrakeLetter(char16_t c) {
    return c == u'Т' || c == u'T';
}

std::optional<Places> templatePlaces(std::u16string_view line) {
    if (line.size() != 7) {
        return std::nullopt;
    }
    Places places{};
    for (std::size_t i = 0; i < 7; ++i) {
        const char16_t c = line[i];
        if (c >= u'0' && c <= u'9') {
            places[i] = static_cast<std::uint16_t>(1u << (c - u'0'));
        } else if (c == u'*' || c == u'W') {
            places[i] = kAnyDigit;
        } else if (isBrakeLetter(c)) {
            places[i] = kBrakeDigit;
        } else {
            return std::nullopt;
        }
    }
    return places;
}

bool isTemplateLine(std::u16string_view line) {
    return !isTypeLine(line) && !isCharLine(line);
}

bool sameTemplate(std::u16string_view text, std::u16string_view line) {
    if (text.size() != line.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != line[i] && !(isBrakeLetter(text[i]) && isBrakeLetter(line[i]))) {
            return false;
        }
    }
    return true;
}

unsigned digitAt(std::uint32_t number, int place) {
    return number / kPowers[place] % 10;
}

bool allows(std::uint16_t place, unsigned digit) {
    return ((static_cast<unsigned>(place) >> digit) & 1u) != 0;
}

// splitmix64: small, fast, and defined here bit for bit, so that a seed gives the same
// numbers whatever standard library the program is built with.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next() {
        m_state += 0x9E3779B97F4A7C15u;
        std::uint64_t z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    // Uniform in [0, bound), bound > 0. The draws below 2^64 mod bound are thrown away, so
    // that every remainder is reached by the same number of draws.
    std::uint64_t below(std::uint64_t bound) {
        const std::uint64_t threshold = (std::uint64_t{0} - bound) % bound;
        for (;;) {
            const std::uint64_t draw = next();
            if (draw >= threshold) {
                return draw % bound;
            }
        }
    }

private:
    std::uint64_t m_state;
};

} // namespace

// For each node, how many numbers its digits and the pattern's places from its layer on allow.
struct ValidNumbers::Counts {
    std::array<std::vector<std::uint32_t>, 7> layers;

    // The numbers reached through the edge to `child` out of layer `layer`.
    std::uint32_t through(int layer, std::int32_t child) const {
        return layer == 6 ? 1u : layers[static_cast<std::size_t>(layer + 1)][index(child)];
    }

    static std::size_t index(std::int32_t node) { return static_cast<std::size_t>(node); }
};

std::optional<NumberPattern> parseNumberPattern(std::u16string_view text, const Lines& lines) {
    std::u16string plain(text);
    if (plain.size() == 8 && plain[3] == u'-') {
        plain.erase(3, 1);
    }
    if (plain.size() == 7) {
        NumberPattern pattern;
        bool read = true;
        for (std::size_t i = 0; i < 7 && read; ++i) {
            const char16_t c = plain[i];
            if (c >= u'0' && c <= u'9') {
                pattern.places[i] = static_cast<std::uint16_t>(1u << (c - u'0'));
            } else if (c == u'?' || c == u'*') {
                // In the brake place too: the valid numbers keep only the brake digits there.
                pattern.places[i] = kAnyDigit;
            } else if (isBrakeLetter(c)) {
                pattern.places[i] = kBrakeDigit;
            } else {
                read = false;
            }
        }
        if (read) {
            return pattern;
        }
    }
    // The other letters of templates ("W") are read only as a template line as it stands.
    for (int i = 0; i < lines.count(); ++i) {
        const std::u16string_view line = lines.line(i);
        if (isTemplateLine(line) && sameTemplate(text, line)) {
            if (const std::optional<Places> places = templatePlaces(line)) {
                return NumberPattern{*places};
            }
        }
    }
    return std::nullopt;
}

std::u16string formatNumber(std::uint32_t number) {
    std::u16string digits(7, u'0');
    for (int i = 0; i < 7; ++i) {
        digits[static_cast<std::size_t>(i)] = static_cast<char16_t>(u'0' + digitAt(number, i));
    }
    return digits;
}

std::uint32_t numberValue(std::u16string_view sevenDigits) {
    std::uint32_t value = 0;
    for (const char16_t c : sevenDigits) {
        value = value * 10 + static_cast<std::uint32_t>(c - u'0');
    }
    return value;
}

ValidNumbers::ValidNumbers(const Lines& lines) {
    std::vector<Places> templates;
    for (int i = 0; i < lines.count(); ++i) {
        if (isTemplateLine(lines.line(i))) {
            if (const std::optional<Places> places = templatePlaces(lines.line(i))) {
                templates.push_back(*places);
            }
        }
    }
    // Which templates still fit, for each node of the layer being built, as bits in words;
    // `allowing[p][d]` holds the templates that allow the digit d at place p.
    using Fitting = std::vector<std::uint64_t>;
    const std::size_t words = (templates.size() + 63) / 64;
    std::array<std::array<Fitting, 10>, 7> allowing;
    for (std::size_t p = 0; p < 7; ++p) {
        for (unsigned d = 0; d < 10; ++d) {
            allowing[p][d].assign(words, 0);
            for (std::size_t t = 0; t < templates.size(); ++t) {
                if (allows(templates[t][p], d)) {
                    allowing[p][d][t / 64] |= std::uint64_t{1} << (t % 64);
                }
            }
        }
    }
    std::vector<Fitting> layer{Fitting(words, ~std::uint64_t{0})};
    for (std::size_t p = 0; p < 7; ++p) {
        std::map<Fitting, std::int32_t> known;
        std::vector<Fitting> nextLayer;
        std::vector<Node>& nodes = m_layers[p];
        nodes.resize(layer.size());
        for (std::size_t n = 0; n < layer.size(); ++n) {
            for (unsigned d = 0; d < 10; ++d) {
                Fitting fitting(words);
                std::uint64_t any = 0;
                for (std::size_t w = 0; w < words; ++w) {
                    fitting[w] = layer[n][w] & allowing[p][d][w];
                    any |= fitting[w];
                }
                std::int32_t& next = nodes[n].next[d];
                if (any == 0) {
                    next = -1;
                } else if (p == 6) {
                    next = 0;
                } else {
                    const auto [at, added] =
                        known.try_emplace(fitting, static_cast<std::int32_t>(nextLayer.size()));
                    if (added) {
                        nextLayer.push_back(std::move(fitting));
                    }
                    next = at->second;
                }
            }
        }
        layer = std::move(nextLayer);
    }
}

bool ValidNumbers::contains(std::uint32_t number) const {
    if (number >= kNumbers) {
        return false;
    }
    std::int32_t node = 0;
    for (int p = 0; p < 7; ++p) {
        node = m_layers[static_cast<std::size_t>(p)][Counts::index(node)].next[digitAt(number, p)];
        if (node < 0) {
            return false;
        }
    }
    return true;
}

ValidNumbers::Counts ValidNumbers::countAll(const NumberPattern& pattern) const {
    Counts counts;
    for (int p = 6; p >= 0; --p) {
        const std::vector<Node>& nodes = m_layers[static_cast<std::size_t>(p)];
        std::vector<std::uint32_t>& layer = counts.layers[static_cast<std::size_t>(p)];
        layer.assign(nodes.size(), 0);
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            for (unsigned d = 0; d < 10; ++d) {
                const std::int32_t child = nodes[n].next[d];
                if (child >= 0 && allows(pattern.places[static_cast<std::size_t>(p)], d)) {
                    layer[n] += counts.through(p, child);
                }
            }
        }
    }
    return counts;
}

std::uint32_t ValidNumbers::count(const NumberPattern& pattern) const {
    return countAll(pattern).layers[0][0];
}

std::uint32_t ValidNumbers::rank(const Counts& counts, const NumberPattern& pattern,
                                 std::uint32_t number) const {
    if (number >= kNumbers) {
        return counts.layers[0][0];
    }
    std::uint32_t rank = 0;
    std::int32_t node = 0;
    for (int p = 0; p < 7; ++p) {
        const Node& at = m_layers[static_cast<std::size_t>(p)][Counts::index(node)];
        const std::uint16_t place = pattern.places[static_cast<std::size_t>(p)];
        const unsigned digit = digitAt(number, p);
        for (unsigned d = 0; d < digit; ++d) {
            if (at.next[d] >= 0 && allows(place, d)) {
                rank += counts.through(p, at.next[d]);
            }
        }
        node = at.next[digit];
        if (node < 0 || !allows(place, digit)) {
            break;
        }
    }
    return rank;
}

std::uint32_t ValidNumbers::unrank(const Counts& counts, const NumberPattern& pattern,
                                   std::uint32_t rank) const {
    std::uint32_t number = 0;
    std::int32_t node = 0;
    for (int p = 0; p < 7; ++p) {
        const Node& at = m_layers[static_cast<std::size_t>(p)][Counts::index(node)];
        for (unsigned d = 0; d < 10; ++d) {
            if (at.next[d] < 0 || !allows(pattern.places[static_cast<std::size_t>(p)], d)) {
                continue;
            }
            const std::uint32_t below = counts.through(p, at.next[d]);
            if (rank < below) {
                number = number * 10 + d;
                node = at.next[d];
                break;
            }
            rank -= below;
        }
    }
    return number;
}

void ValidNumbers::collect(const Counts& counts, const NumberPattern& pattern, std::uint32_t start,
                           std::uint32_t limit, std::vector<std::uint32_t>& out) const {
    out.reserve(out.size() + limit);
    // Depth first in increasing digit order. Edges to nodes that allow nothing are skipped, so
    // every node entered gives at least one number and the walk costs what it returns; only
    // the path along `start` (`tight`) can end empty.
    const auto walk = [&](const auto& self, int p, std::int32_t node, std::uint32_t prefix,
                          bool tight) -> void {
        const Node& at = m_layers[static_cast<std::size_t>(p)][Counts::index(node)];
        const std::uint16_t place = pattern.places[static_cast<std::size_t>(p)];
        for (unsigned d = tight ? digitAt(start, p) : 0; d < 10 && limit > 0; ++d) {
            const std::int32_t child = at.next[d];
            if (child < 0 || !allows(place, d) || counts.through(p, child) == 0) {
                continue;
            }
            const std::uint32_t number = prefix * 10 + d;
            if (p == 6) {
                out.push_back(number);
                --limit;
            } else {
                self(self, p + 1, child, number, tight && d == digitAt(start, p));
            }
        }
    };
    if (start < kNumbers) {
        walk(walk, 0, 0, 0, true);
    }
}

std::vector<std::uint32_t> ValidNumbers::list(const NumberPattern& pattern) const {
    const Counts counts = countAll(pattern);
    std::vector<std::uint32_t> numbers;
    collect(counts, pattern, 0, counts.layers[0][0], numbers);
    return numbers;
}

NumberSelection ValidNumbers::choose(const NumberPattern& pattern, std::uint64_t count,
                                     std::uint64_t seed) const {
    const Counts counts = countAll(pattern);
    const std::uint32_t available = counts.layers[0][0];
    if (count > available) {
        return {std::nullopt, available};
    }
    // Floyd's sampling: each step adds one rank, and each set of ranks is equally likely.
    std::vector<std::uint64_t> chosen((available + 63) / 64, 0);
    const auto isChosen = [&](std::uint64_t rank) {
        return ((chosen[static_cast<std::size_t>(rank / 64)] >> rank % 64) & 1) != 0;
    };
    Random random(seed);
    for (std::uint64_t j = available - count; j < available; ++j) {
        std::uint64_t rank = random.below(j + 1);
        if (isChosen(rank)) {
            rank = j;
        }
        chosen[static_cast<std::size_t>(rank / 64)] |= std::uint64_t{1} << (rank % 64);
    }
    std::vector<std::uint32_t> numbers;
    numbers.reserve(static_cast<std::size_t>(count));
    for (std::size_t word = 0; word < chosen.size(); ++word) {
        for (std::uint64_t bits = chosen[word]; bits != 0; bits &= bits - 1) {
            const auto rank = static_cast<std::uint32_t>(
                word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
            numbers.push_back(unrank(counts, pattern, rank));
        }
    }
    return {std::move(numbers), available};
}

NumberSelection ValidNumbers::from(const NumberPattern& pattern, std::uint64_t count,
                                   std::uint32_t start) const {
    const Counts counts = countAll(pattern);
    const std::uint32_t available = counts.layers[0][0] - rank(counts, pattern, start);
    if (count > available) {
        return {std::nullopt, available};
    }
    std::vector<std::uint32_t> numbers;
    collect(counts, pattern, start, static_cast<std::uint32_t>(count), numbers);
    return {std::move(numbers), available};
}

const ValidNumbers& builtInValidNumbers() {
    static const ValidNumbers numbers(builtInCatalogue());
    return numbers;
}

bool isValidNumber(std::u16string_view number) {
    if (!isSevenDigits(number)) {
        return false;
    }
    return builtInValidNumbers().contains(numberValue(number));
}

namespace {

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\u00A0';
}

bool isSeparator(char16_t c) {
    return c == u',' || c == u';';
}

// A group of characters between blanks that may be part of a number, and the digits it holds.
std::optional<std::size_t> digitsOfGroup(std::u16string_view group) {
    std::size_t digits = 0;
    for (const char16_t c : group) {
        if (c >= u'0' && c <= u'9') {
            ++digits;
        } else if (c != u'-') {
            return std::nullopt;
        }
    }
    return digits;
}

// The numbers of one item between separators: its groups between blanks, joined left to right
// while they hold fewer than seven digits and the next group fits in the seven.
void readItem(std::u16string_view item, std::size_t line, std::vector<ListedNumber>& listed) {
    struct Group {
        std::size_t begin, end;
    };
    std::vector<Group> groups;
    for (std::size_t i = 0; i < item.size();) {
        if (isBlank(item[i])) {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        while (i < item.size() && !isBlank(item[i])) {
            ++i;
        }
        groups.push_back({begin, i});
    }
    const auto text = [&](std::size_t g) {
        return item.substr(groups[g].begin, groups[g].end - groups[g].begin);
    };
    for (std::size_t first = 0; first < groups.size();) {
        std::size_t last = first;
        std::u16string joined(text(first));
        if (std::optional<std::size_t> digits = digitsOfGroup(joined)) {
            while (*digits < 7 && last + 1 < groups.size()) {
                const std::optional<std::size_t> next = digitsOfGroup(text(last + 1));
                if (!next || *digits + *next > 7) {
                    break;
                }
                ++last;
                *digits += *next;
                joined += text(last);
            }
        }
        listed.push_back({line,
                          std::u16string(item.substr(groups[first].begin,
                                                     groups[last].end - groups[first].begin)),
                          wagonNumber(joined)});
        first = last + 1;
    }
}

} // namespace

std::vector<ListedNumber> readNumberList(std::u16string_view text) {
    // Notepad begins a UTF-8 file with a byte-order mark, which is no part of the first line.
    if (text.starts_with(u'\uFEFF')) {
        text.remove_prefix(1);
    }
    std::vector<ListedNumber> listed;
    std::size_t line = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        const std::u16string_view content = text.substr(start, end - start);
        ++line;
        start = end + 1;
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') {
            ++start;
        }
        for (std::size_t from = 0; from <= content.size();) {
            std::size_t to = from;
            while (to < content.size() && !isSeparator(content[to])) {
                ++to;
            }
            readItem(content.substr(from, to - from), line, listed);
            from = to + 1;
        }
    }
    return listed;
}

} // namespace vagonum
