#include "catalogue/number_list.h"

#include "catalogue/random_choice.h"
#include "text/text.h"

namespace vagonum {
namespace {

// Bits 0 to 9 set, one for each digit.
constexpr std::uint16_t kAnyDigit = 0x3FF;
constexpr std::uint16_t kBrakeDigit = 0x1FF; // 0 to 8
constexpr std::uint32_t kNumbers = 10'000'000;

using Places = DigitBox;

// The first letter is Cyrillic and the second Latin: they look the same but compare unequal, so
// both are tested.
bool isBrakeLetter(char16_t c) {
    return c == u'Т' || c == u'T';
}

// One mask per place, or nothing when the length or any single character does not suit. "220***Т"
// gives 4, 4, 1, then 0x3FF three times and 0x1FF.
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

// A typed pattern's brake place: the template's letter, and the lower case a modeller types as
// readily.
bool isTypedBrakeLetter(char16_t c) {
    return isBrakeLetter(c) || c == u'т' || c == u't';
}

// Says only what a line is not: an empty or odd line passes here and is turned away later by
// templatePlaces.
bool isTemplateLine(std::u16string_view line) {
    return !isTypeLine(line) && !isCharLine(line);
}

bool sameTemplate(std::u16string_view text, std::u16string_view line) {
    if (text.size() != line.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != line[i] && !(isTypedBrakeLetter(text[i]) && isBrakeLetter(line[i]))) {
            return false;
        }
    }
    return true;
}

// Nothing follows the seven digits: a number is its seven digits, and no state is carried.
struct NoCheckDigit {
    // Every weight is 0 and every sum closes, so no number is turned away for its sum.
    static constexpr unsigned kSums = 1;
    static constexpr std::uint32_t kNumbers = 10'000'000;
    static unsigned weight(std::size_t, unsigned) { return 0; }
    static bool closes(unsigned) { return true; }
    static std::uint32_t seven(std::uint32_t number) { return number; }
    static unsigned tail(std::uint32_t) { return 0; }
    static unsigned tailOf(unsigned) { return 0; }
    static std::uint32_t number(std::uint32_t seven, unsigned) { return seven; }
};

} // namespace

std::optional<NumberPattern> parseNumberPattern(std::u16string_view typed, const Lines& lines) {
    const std::u16string text = plainTyped(typed);
    std::u16string plain(text);
    // Set apart as the picture sets a number apart, or as a number is typed with a blank.
    if (plain.size() == 8 && (plain[3] == u'-' || plain[3] == u' ')) {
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
            } else if (isTypedBrakeLetter(c)) {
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
    return formatDigits(number, 7);
}

std::uint32_t numberValue(std::u16string_view sevenDigits) {
    return digitsValue(sevenDigits);
}

ValidNumbers::ValidNumbers(const Lines& lines)
    : m_graph([&lines] {
          std::vector<DigitBox> templates;
          for (int i = 0; i < lines.count(); ++i) {
              if (isTemplateLine(lines.line(i))) {
                  if (const std::optional<Places> places = templatePlaces(lines.line(i))) {
                      templates.push_back(*places);
                  }
              }
          }
          return templates;
      }()) {}

bool ValidNumbers::contains(std::uint32_t number) const {
    // Must come before the split into digits, which keeps only the last seven: 10000000 would
    // otherwise be looked up as 0000000.
    if (number >= kNumbers) {
        return false;
    }
    std::array<unsigned, 7> digits{};
    // Fills from the last place back, so leading zeros appear by themselves: 42 gives 0, 0, 0, 0,
    // 0, 4, 2.
    for (std::size_t p = 7; p-- > 0; number /= 10) {
        digits[p] = number % 10;
    }
    return m_graph.admits(digits);
}

std::uint32_t ValidNumbers::count(const NumberPattern& pattern) const {
    return m_graph.countAll(pattern.places, NoCheckDigit{}).total();
}

std::vector<std::uint32_t> ValidNumbers::list(const NumberPattern& pattern) const {
    const auto counts = m_graph.countAll(pattern.places, NoCheckDigit{});
    std::vector<std::uint32_t> numbers;
    m_graph.collect(counts, pattern.places, 0, counts.total(), numbers);
    return numbers;
}

NumberSelection ValidNumbers::choose(const NumberPattern& pattern, std::uint64_t count,
                                     std::uint64_t seed) const {
    const auto counts = m_graph.countAll(pattern.places, NoCheckDigit{});
    const std::uint32_t available = counts.total();
    // Tested before drawing, since chooseRanks requires a count no larger than what is available.
    if (count > available) {
        return {std::nullopt, available};
    }
    std::vector<std::uint32_t> numbers = chooseRanks(available, count, seed);
    for (std::uint32_t& number : numbers) {
        // Each element holds a rank before this line and the number of that rank after it; the
        // ranks come sorted, so the numbers are in increasing order too.
        number = m_graph.unrank(counts, pattern.places, number);
    }
    return {std::move(numbers), available};
}

NumberSelection ValidNumbers::from(const NumberPattern& pattern, std::uint64_t count,
                                   std::uint32_t start) const {
    const auto counts = m_graph.countAll(pattern.places, NoCheckDigit{});
    // The rank of the start is how many fitting numbers lie below it: with 10 fitting and 4 below,
    // 6 are available.
    const std::uint32_t available = counts.total() - m_graph.rank(counts, pattern.places, start);
    if (count > available) {
        return {std::nullopt, available};
    }
    std::vector<std::uint32_t> numbers;
    // The cast loses nothing, because the count is by now at most a 32-bit value.
    m_graph.collect(counts, pattern.places, start, static_cast<std::uint32_t>(count), numbers);
    return {std::move(numbers), available};
}

const ValidNumbers& builtInValidNumbers() {
    // Built on the first call and shared by all later ones, so the catalogue is read into a graph
    // only once.
    static const ValidNumbers numbers(builtInCatalogue());
    return numbers;
}

bool isValidNumber(std::u16string_view number) {
    // Keeps the precondition of numberValue, which must be given seven digits.
    if (!isSevenDigits(number)) {
        return false;
    }
    return builtInValidNumbers().contains(numberValue(number));
}

namespace {

// A no-break space too, as `plainCharacter` reads one.
bool isBlank(char16_t c) {
    const char16_t plain = plainCharacter(c);
    return plain == u' ' || plain == u'\t';
}

bool isDash(char16_t c) {
    return plainCharacter(c) == u'-';
}

// The characters are read one by one as they are mapped, so that a long list is not copied.
void appendPlain(std::u16string& to, std::u16string_view from) {
    const std::size_t at = to.size();
    to.append(from);
    for (std::size_t i = at; i < to.size(); ++i) {
        to[i] = plainCharacter(to[i]);
    }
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
        } else if (!isDash(c)) {
            return std::nullopt;
        }
    }
    return digits;
}

// Four ASCII digits, or with `checkDash` also three digits, a dash and the check digit ("013-9").
bool isFourDigits(std::u16string_view group, bool checkDash) {
    if (checkDash && group.size() == 5 && isDash(group[3])) {
        return IsAllDigits(group.substr(0, 3)) && IsAllDigits(group.substr(4));
    }
    return group.size() == 4 && IsAllDigits(group);
}

// The digits of a number of either numbering: seven, also with the dash after the third; or eight,
// also with the dash before the check digit.
std::optional<std::u16string> listedNumber(std::u16string_view text) {
    if (isEightDigits(text)) {
        return std::u16string(text);
    }
    if (text.size() == 9 && text[7] == u'-' && IsAllDigits(text.substr(0, 7)) &&
        IsAllDigits(text.substr(8))) {
        // Leaves the dash out: "5565013-9" becomes "55650139".
        return std::u16string(text.substr(0, 7)) + text.back();
    }
    return wagonNumber(text);
}

// The numbers of one item between separators: its groups between blanks, an 8-digit number of
// two groups of four first, else joined left to right while they hold fewer than seven digits and
// the next group fits in the seven.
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
        if (first + 1 < groups.size() && isFourDigits(text(first), false) &&
            isFourDigits(text(first + 1), true)) {
            std::u16string digits;
            appendPlain(digits, text(first));
            appendPlain(digits, text(first + 1));
            listed.push_back(
                {line,
                 std::u16string(
                     item.substr(groups[first].begin, groups[first + 1].end - groups[first].begin)),
                 listedNumber(digits)});
            first += 2;
            continue;
        }
        std::size_t last = first;
        std::u16string joined;
        appendPlain(joined, text(first));
        if (std::optional<std::size_t> digits = digitsOfGroup(joined)) {
            while (*digits < 7 && last + 1 < groups.size()) {
                const std::optional<std::size_t> next = digitsOfGroup(text(last + 1));
                if (!next || *digits + *next > 7) {
                    break;
                }
                ++last;
                *digits += *next;
                appendPlain(joined, text(last));
            }
        }
        listed.push_back({line,
                          std::u16string(item.substr(groups[first].begin,
                                                     groups[last].end - groups[first].begin)),
                          listedNumber(joined)});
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
        // Empty lines are counted too, so the line numbers match what the user sees.
        ++line;
        start = end + 1;
        // Takes "\r\n" as one line end; otherwise the "\n" would count as an extra empty line. At
        // the end of the text the first test fails, so nothing past it is read.
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') {
            ++start;
        }
        // The bound is inclusive, so an empty last item is visited as well; it has no groups and
        // adds nothing.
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

std::optional<std::u16string> readOneNumber(std::u16string_view typed) {
    const std::u16string text = plainTyped(typed);
    std::vector<ListedNumber> listed = readNumberList(text);
    if (listed.size() != 1 || listed.front().text != text) {
        return std::nullopt;
    }
    return std::move(listed.front().number);
}

std::u16string eightDigitMovedNote(std::u16string_view typed, std::u16string_view where) {
    return u"Номер " + std::u16string(typed) +
           u" — 8-значный: он перенесён в поле «Проверка номера» " + std::u16string(where) +
           u", а не обрезан до семи цифр.";
}

} // namespace vagonum
