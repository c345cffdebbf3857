#include "catalogue/number_list.h"
#include "commands.h"
#include "eight/check_digit.h"
#include "eight/numbers.h"
#include "text/text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// A million numbers are answered in a fraction of a second: each is read off its bytes into a few
// digits on the stack and its line written straight into the one output text, with no text made
// per number.
namespace vagonum::cli {
namespace {

// At most this many likely intended numbers are named for a wrong one.
constexpr std::size_t kMaxLikely = 10;

using Digits = std::array<char, 8>;

constexpr const auto& kWeighted = eight::kWeightedDigits;

// The digit at place p that brings `others`, what the other places and the check digit add up
// to (at most 6 * 9 + 9), to a multiple of ten: one for each, the products' digit sums of 0 to 9
// being 0 to 9 in some order at every place.
constexpr std::size_t kMostOthers = 6 * 9 + 9;
constexpr std::array<std::array<char, kMostOthers + 1>, 7> kRighting = [] {
    std::array<std::array<char, kMostOthers + 1>, 7> digits{};
    for (std::size_t p = 0; p < 7; ++p) {
        for (std::size_t others = 0; others <= kMostOthers; ++others) {
            for (unsigned d = 0; d < 10; ++d) {
                if ((others + kWeighted[p][d]) % 10 == 0) {
                    digits[p][others] = static_cast<char>('0' + d);
                }
            }
        }
    }
    return digits;
}();

unsigned weight(std::size_t place, char digit) {
    return kWeighted[place][static_cast<unsigned>(digit - '0')];
}

unsigned sumOf(const Digits& digits) {
    unsigned sum = 0;
    for (std::size_t p = 0; p < 7; ++p) {
        sum += weight(p, digits[p]);
    }
    return sum;
}

char checkDigitFor(unsigned sum) {
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The text without the spaces and tabs around it. Two plain loops: the set of characters that
// `find_first_not_of` is given costs more than the few characters there are.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The digits of a number written plainly, seven or eight ASCII digits or eight with the check
// digit after a dash, with blanks around: how nearly every line of a long input is written, read
// here without a text made for it. 0 for any other text, which `listedNumbers` reads instead.
std::size_t plainDigits(std::string_view text, Digits& digits) {
    text = trimmed(text);
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9' && count < digits.size()) {
            digits[count++] = c;
        } else if (!(c == '-' && i == 7 && text.size() == 9)) {
            return 0;
        }
    }
    return count == 7 || count == 8 ? count : 0;
}

// The numbers of a text as a list of numbers holds them (`readNumberList`): pasted with a
// no-break space, an en dash or a line break, in groups ("5565 0139"), or several parted by
// commas. Nothing when the text holds no number, or anything that is none.
std::optional<std::vector<std::u16string>> listedNumbers(std::string_view text) {
    const std::optional<std::u16string> wide = fromUtf8(text);
    if (!wide) {
        return std::nullopt;
    }
    std::vector<std::u16string> numbers;
    for (ListedNumber& listed : readNumberList(*wide)) {
        if (!listed.number) {
            return std::nullopt;
        }
        numbers.push_back(std::move(*listed.number));
    }
    if (numbers.empty()) {
        return std::nullopt;
    }
    return numbers;
}

void append(std::string& text, std::string_view piece) {
    text.append(piece);
}

// Writes "5565013-9" at `out`, the check digit set apart as every answer writes an 8-digit
// number, and returns the end.
char* writeSetApart(char* out, const Digits& digits) {
    std::memcpy(out, digits.data(), 7);
    out[7] = '-';
    out[8] = digits[7];
    return out + 9;
}

void appendSetApart(std::string& text, const Digits& digits) {
    char written[9];
    writeSetApart(written, digits);
    text.append(written, sizeof written);
}

std::uint32_t valueOf(const Digits& digits) {
    std::uint32_t value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

// Asked of numbers whose check digit is right, so the valid 8-digit numbers answer it: a walk of
// seven steps instead of a search of the table's rows. They are built at the first wrong number.
bool knownToTheTable(const Digits& digits) {
    return eight::eightNumbers().contains(valueOf(digits));
}

// The numbers a wrong one was likely meant to be, as `eight::likelyIntended` names them: the
// check digit's correction, then those the table knows among the swaps of neighbours and among
// the other one-digit corrections from the seventh place back. None can come twice: each differs
// from the wrong number in places of its own, a swap in two neighbours, a correction in one.
void appendLikely(std::string& text, const Digits& wrong, unsigned sum) {
    constexpr std::string_view kFirst = "; может быть, ";
    constexpr std::string_view kNext = ", ";
    char line[kFirst.size() + kMaxLikely * (kNext.size() + 9)];
    char* out = line;
    std::size_t found = 0;
    const auto offer = [&](const Digits& number) {
        const std::string_view before = found == 0 ? kFirst : kNext;
        out = std::copy(before.begin(), before.end(), out);
        out = writeSetApart(out, number);
        ++found;
    };
    // A number is right when the sum of its first seven and its check digit ends in 0; each
    // change below moves the sum by what it takes off and adds, instead of adding it up anew.
    const auto isRight = [](unsigned sumOfSeven, char check) {
        return (sumOfSeven + static_cast<unsigned>(check - '0')) % 10 == 0;
    };
    Digits number = wrong;
    number[7] = checkDigitFor(sum);
    offer(number);
    number = wrong;
    for (std::size_t place = 0; place + 1 < 8 && found < kMaxLikely; ++place) {
        const char a = wrong[place];
        const char b = wrong[place + 1];
        if (a == b) {
            continue;
        }
        // The last swap puts the seventh digit in the check digit's place.
        const bool last = place == 6;
        const unsigned swapped = last ? sum - weight(6, a) + weight(6, b)
                                      : sum - weight(place, a) - weight(place + 1, b) +
                                            weight(place, b) + weight(place + 1, a);
        if (isRight(swapped, last ? a : wrong[7])) {
            std::swap(number[place], number[place + 1]);
            if (knownToTheTable(number)) {
                offer(number);
            }
            number = wrong;
        }
    }
    // One digit and only one rights the sum at each place; the table is asked of all of them at
    // once.
    const auto check = static_cast<unsigned>(wrong[7] - '0');
    Digits fixes{};
    std::array<std::uint16_t, 7> tried{};
    for (std::size_t place = 0; place < 7; ++place) {
        const unsigned others = sum - weight(place, wrong[place]) + check;
        fixes[place] = kRighting[place][others];
        tried[place] = static_cast<std::uint16_t>(1u << (fixes[place] - '0'));
    }
    const std::array<std::uint16_t, 7> kept =
        eight::eightNumbers().keptInTable(valueOf(wrong), tried);
    const auto keeps = [&](std::size_t place, char digit) {
        return ((kept[place] >> (digit - '0')) & 1) != 0;
    };
    for (std::size_t place = 7; place-- > 0 && found < kMaxLikely;) {
        if (keeps(place, fixes[place])) {
            number[place] = fixes[place];
            offer(number);
            number = wrong;
        }
    }
    text.append(line, static_cast<std::size_t>(out - line));
}

void answerDigits(Digits& digits, std::size_t count, CheckAnswers& answers) {
    std::string& text = answers.text;
    const unsigned sum = sumOf(digits);
    if (count == 7) {
        text.append(digits.data(), 7);
        append(text, " → ");
        digits[7] = checkDigitFor(sum);
        appendSetApart(text, digits);
    } else if (checkDigitFor(sum) == digits[7]) {
        appendSetApart(text, digits);
        append(text, ": верен");
    } else {
        answers.wrong = true;
        appendSetApart(text, digits);
        append(text, ": неверен, контрольная цифра должна быть ");
        text += checkDigitFor(sum);
        appendLikely(text, digits, sum);
    }
    text += '\n';
}

} // namespace

bool answerNumber(std::string_view written, CheckAnswers& answers) {
    Digits digits{};
    if (const std::size_t count = plainDigits(written, digits)) {
        answerDigits(digits, count, answers);
        return true;
    }
    const std::optional<std::vector<std::u16string>> numbers = listedNumbers(written);
    if (!numbers) {
        return false;
    }
    for (const std::u16string& number : *numbers) {
        std::transform(number.begin(), number.end(), digits.begin(),
                       [](char16_t c) { return static_cast<char>(c); });
        answerDigits(digits, number.size(), answers);
    }
    return true;
}

bool isCheckNumber(std::string_view written) {
    Digits digits{};
    return plainDigits(written, digits) != 0 || listedNumbers(written).has_value();
}

std::string_view inputLineText(std::string_view line, std::size_t number) {
    // Editors on Windows begin a file with the mark and end its lines in "\r\n".
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) {
        line.remove_prefix(3);
    }
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return line;
}

bool answerLine(std::string_view line, std::size_t number, CheckAnswers& answers) {
    const std::string_view text = inputLineText(line, number);
    return answerNumber(text, answers) || trimmed(text).empty();
}

} // namespace vagonum::cli
