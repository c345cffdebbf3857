#include "commands.h"
#include "eight/check_digit.h"
#include "eight/decode.h"
#include "text/text.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace vagonum::cli {

namespace {

// Standard input is read whole; this is far more than a million numbers a line each.
constexpr std::size_t kMaxInputBytes = std::size_t{1} << 28;
// At most this many likely intended numbers are named for a wrong one.
constexpr std::size_t kMaxLikely = 10;

// The digits of a number as people write it: seven or eight digits, with spaces or a dash
// anywhere between them ("5565 0139", "5565013-9") and spaces or tabs around them. Nothing for
// any other text, and so for any that is not ASCII.
std::optional<std::u16string> writtenNumber(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    std::u16string digits;
    for (std::size_t i = first; first != std::string_view::npos && i <= last; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += static_cast<char16_t>(c);
        } else if ((c != ' ' && c != '-') || digits.empty()) {
            return std::nullopt;
        }
    }
    if (digits.size() != 7 && digits.size() != 8) {
        return std::nullopt;
    }
    return digits;
}

// An 8-digit number with its check digit set apart, as the answers write it: "5565013-9".
std::string setApart(std::u16string_view eightDigits) {
    return toUtf8(eightDigits.substr(0, 7)) + '-' + toUtf8(eightDigits.substr(7));
}

// The line that answers for one number; `wrong` is set for an 8-digit number whose check digit
// is not right.
std::string answer(const std::u16string& number, bool& wrong) {
    if (number.size() == 7) {
        return toUtf8(number) + " → " + setApart(*eight::withCheckDigit(number)) + '\n';
    }
    if (eight::hasRightCheckDigit(number)) {
        return setApart(number) + ": верен\n";
    }
    wrong = true;
    std::string line = setApart(number) + ": неверен, контрольная цифра должна быть " +
                       std::to_string(*eight::checkDigit(number.substr(0, 7)));
    const std::vector<std::u16string> likely = eight::likelyIntended(number, kMaxLikely);
    for (std::size_t i = 0; i < likely.size(); ++i) {
        line += i == 0 ? "; может быть, " : ", ";
        line += setApart(likely[i]);
    }
    return line + '\n';
}

// The numbers of standard input, one a line; blank lines are passed over, and a byte-order mark
// at the start is no part of the first line.
bool readInput(std::vector<std::u16string>& numbers) {
    std::string text;
    if (!readStandardInput(text, kMaxInputBytes,
                           "standard input is too long: more than " +
                               std::to_string(kMaxInputBytes) + " bytes")) {
        return false;
    }
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
    }
    std::size_t line = 0;
    for (std::size_t start = 0; start < text.size(); ++line) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view item(text.data() + start, end - start);
        start = end + 1;
        if (item.ends_with('\r')) {
            item.remove_suffix(1);
        }
        if (item.find_first_not_of(" \t") == std::string_view::npos) {
            continue;
        }
        const std::optional<std::u16string> number = writtenNumber(item);
        if (!number) {
            complain("not a 7- or 8-digit number on line " + std::to_string(line + 1) +
                     " of standard input: " + quoted(item));
            return false;
        }
        numbers.push_back(*number);
    }
    return true;
}

} // namespace

int runCheck(std::span<const std::string_view> args) {
    if (std::any_of(args.begin(), args.end(), isHelp)) {
        return commandHelp("check");
    }
    if (args.empty()) {
        complain("check needs a NUMBER, or - for standard input");
        return usageError();
    }
    // Every argument is read before any answer, so that a bad one answers for all.
    std::vector<std::u16string> numbers;
    for (const std::string_view arg : args) {
        if (arg == "-") {
            if (!readInput(numbers)) {
                return kBadArgument;
            }
            continue;
        }
        const std::optional<std::u16string> number = writtenNumber(arg);
        if (!number) {
            complain("not a 7- or 8-digit number: " + quoted(arg));
            return kBadArgument;
        }
        numbers.push_back(*number);
    }
    std::string text;
    text.reserve(numbers.size() * 24);
    bool wrong = false;
    for (const std::u16string& number : numbers) {
        text += answer(number, wrong);
    }
    if (!write(text)) {
        return kWriteFailed;
    }
    return wrong ? kWrongNumber : kOk;
}

} // namespace vagonum::cli
