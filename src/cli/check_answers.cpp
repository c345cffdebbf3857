#include "commands.h"
#include "eight/numbers.h"

#include <algorithm>
#include <array>
#include <cstring>

// A million numbers are answered in a fraction of a second: each is read off its bytes into a few
// digits on the stack and its line written straight into the one output text, with no text made
// per number.
namespace vagonum::cli {
namespace {

// At most this many likely intended numbers are named for a wrong one.
constexpr std::size_t kMaxLikely = 10;

using Digits = std::array<char, 8>;

// What a digit adds to the check sum at each of the first seven places: the digits of its product
// with the place's weight, 2, 1, 2, 1, 2, 1, 2.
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

// The digit that adds `weight` at place p: one for each weight 0 to 9, the products' digit sums
// of 0 to 9 being 0 to 9 in some order at every place.
constexpr std::array<std::array<char, 10>, 7> kDigitOfWeight = [] {
    std::array<std::array<char, 10>, 7> digits{};
    for (std::size_t p = 0; p < 7; ++p) {
        for (unsigned d = 0; d < 10; ++d) {
            digits[p][kWeighted[p][d]] = static_cast<char>('0' + d);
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

// Asked of numbers whose check digit is right, so the valid 8-digit numbers answer it: a walk of
// seven steps instead of a search of the table's rows. They are built at the first wrong number.
bool knownToTheTable(const Digits& digits) {
    std::uint32_t value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return eight::eightNumbers().contains(value);
}

// The digits of a number as people write it, as `answerNumber` takes it; 0 for any other text.
std::size_t readDigits(std::string_view text, Digits& digits) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return 0;
    }
    const std::size_t last = text.find_last_not_of(" \t");
    std::size_t count = 0;
    for (std::size_t i = first; i <= last; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (count == digits.size()) {
                return 0;
            }
            digits[count++] = c;
        } else if ((c != ' ' && c != '-') || count == 0) {
            return 0;
        }
    }
    return count == 7 || count == 8 ? count : 0;
}

void append(std::string& text, std::string_view piece) {
    text.append(piece);
}

// "5565013-9": the check digit set apart, as every answer writes an 8-digit number.
void appendSetApart(std::string& text, const Digits& digits) {
    char written[9];
    std::memcpy(written, digits.data(), 7);
    written[7] = '-';
    written[8] = digits[7];
    text.append(written, sizeof written);
}

// The numbers a wrong one was likely meant to be, as `eight::likelyIntended` names them: those
// the table knows among the swaps of neighbours, then among the one-digit corrections from the
// check digit's place on, each once.
void appendLikely(std::string& text, const Digits& wrong, unsigned sum) {
    std::array<Digits, kMaxLikely> likely;
    std::size_t found = 0;
    const auto offer = [&](const Digits& number) {
        const auto end = likely.begin() + static_cast<std::ptrdiff_t>(found);
        if (found < kMaxLikely && knownToTheTable(number) &&
            std::find(likely.begin(), end, number) == end) {
            likely[found++] = number;
        }
    };
    // A number is right when the sum of its first seven and its check digit ends in 0; each
    // change below moves the sum by what it takes off and adds, instead of adding it up anew.
    const auto isRight = [](unsigned sumOfSeven, char check) {
        return (sumOfSeven + static_cast<unsigned>(check - '0')) % 10 == 0;
    };
    Digits number = wrong;
    for (std::size_t place = 0; place + 1 < 8; ++place) {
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
            offer(number);
            number = wrong;
        }
    }
    // One digit and only one rights the sum at each place, from the check digit's on.
    number[7] = checkDigitFor(sum);
    offer(number);
    number = wrong;
    const auto check = static_cast<unsigned>(wrong[7] - '0');
    for (std::size_t place = 7; place-- > 0;) {
        const unsigned others = sum - weight(place, wrong[place]) + check;
        number[place] = kDigitOfWeight[place][(10 - others % 10) % 10];
        offer(number);
        number = wrong;
    }
    for (std::size_t i = 0; i < found; ++i) {
        append(text, i == 0 ? "; может быть, " : ", ");
        appendSetApart(text, likely[i]);
    }
}

} // namespace

bool answerNumber(std::string_view written, CheckAnswers& answers) {
    Digits digits{};
    const std::size_t count = readDigits(written, digits);
    if (count == 0) {
        return false;
    }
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
    return true;
}

namespace {

// Calls `each` with every line of `input` that is not blank, and its number counted from 1, until
// it returns false; true when it never did.
template <typename Each>
bool forEachLine(std::string_view input, Each each) {
    if (input.starts_with("\xEF\xBB\xBF")) {
        input.remove_prefix(3);
    }
    std::size_t line = 0;
    for (std::size_t start = 0; start < input.size();) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        std::string_view item = input.substr(start, end - start);
        start = end + 1;
        ++line;
        if (item.ends_with('\r')) {
            item.remove_suffix(1);
        }
        if (item.find_first_not_of(" \t") != std::string_view::npos && !each(item, line)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::size_t firstLineNoNumber(std::string_view input, std::string_view& bad) {
    std::size_t found = 0;
    forEachLine(input, [&](std::string_view item, std::size_t line) {
        Digits digits{};
        if (readDigits(item, digits) != 0) {
            return true;
        }
        bad = item;
        found = line;
        return false;
    });
    return found;
}

bool answerLines(std::string_view input, CheckAnswers& answers, bool (*write)(std::string_view),
                 std::size_t piece) {
    return forEachLine(input, [&](std::string_view item, std::size_t) {
        // A line that is no number has no answer; `firstLineNoNumber` is asked before.
        answerNumber(item, answers);
        if (answers.text.size() < piece) {
            return true;
        }
        const bool written = write(answers.text);
        answers.text.clear();
        return written;
    });
}

} // namespace vagonum::cli
