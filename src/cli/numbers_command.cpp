#include "catalogue/number_list.h"
#include "commands.h"
#include "eight/numbers.h"
#include "text/text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vagonum::cli {
namespace {

struct NumbersArgs {
    std::optional<std::string_view> pattern;
    std::optional<std::string_view> count;
    std::optional<std::string_view> seed;
    std::optional<std::string_view> from;
    bool any = false;
    bool help = false;
};

// Complains and gives nothing when the arguments do not have the command's shape; their
// values are checked afterwards.
std::optional<NumbersArgs> parseArgs(std::span<const std::string_view> args) {
    NumbersArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (isHelp(arg)) {
            parsed.help = true;
            return parsed;
        }
        std::optional<std::string_view>* value = arg == "--count"  ? &parsed.count
                                                 : arg == "--seed" ? &parsed.seed
                                                 : arg == "--from" ? &parsed.from
                                                                   : nullptr;
        if (arg == "--any") {
            if (parsed.any) {
                complain("option --any given twice");
                return std::nullopt;
            }
            parsed.any = true;
        } else if (value != nullptr) {
            // Taken whatever it looks like, so that "--count -1" is named as a bad count.
            if (!takeValue(args, i, *value, "a value")) {
                return std::nullopt;
            }
        } else if (arg.size() > 1 && arg.front() == '-') {
            complain("unknown option: " + quoted(arg));
            return std::nullopt;
        } else if (parsed.pattern) {
            complain("numbers takes one PATTERN, not also " + quoted(arg));
            return std::nullopt;
        } else {
            parsed.pattern = arg;
        }
    }
    if (!parsed.pattern) {
        complain("numbers needs a PATTERN");
        return std::nullopt;
    }
    if ((parsed.seed || parsed.from) && !parsed.count) {
        complain(std::string(parsed.seed ? "--seed" : "--from") + " needs --count");
        return std::nullopt;
    }
    if (parsed.seed && parsed.from) {
        complain("--seed and --from cannot be given together");
        return std::nullopt;
    }
    return parsed;
}

// Decimal digits only: no sign, no spaces, nothing that does not fit.
std::optional<std::uint64_t> wholeNumber(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    // Parsing stops at the first character that is no digit: "12x" leaves `at` on the "x", short
    // of `end`, and is refused. 18446744073709551616, one more than 64 bits hold, comes back as an
    // error.
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || at != end) {
        return std::nullopt;
    }
    return value;
}

std::uint64_t randomSeed() {
    std::random_device device;
    // Each draw gives 32 bits. The cast must come before the shift, since a 32-bit value cannot be
    // shifted by 32; the shift binds tighter than the ^, which joins the two halves.
    return static_cast<std::uint64_t>(device()) << 32 ^ static_cast<std::uint64_t>(device());
}

// Writes the numbers one a line as `digits` digits with their leading zeros, in large pieces;
// false (after saying so) when standard output could not take them.
bool writeNumbers(const std::vector<std::uint32_t>& numbers, std::size_t digits) {
    constexpr std::size_t kPiece = 1 << 16;
    std::string text;
    // Before a line is added the text holds at most 65535 bytes, and a line adds at most 9, so
    // 65544 fit in the 65552 reserved and the string need not grow.
    text.reserve(kPiece + 16);
    for (const std::uint32_t number : numbers) {
        char line[9]; // at most eight digits and the line break
        std::uint32_t rest = number;
        // Fills from the last digit backwards and runs exactly `digits` times, which makes the
        // leading zeros: 1234 with 7 digits becomes "0001234". `digits` must not exceed 8, or
        // `line` overflows.
        for (std::size_t i = digits; i-- > 0; rest /= 10) {
            line[i] = static_cast<char>('0' + rest % 10);
        }
        line[digits] = '\n';
        text.append(line, digits + 1);
        if (text.size() >= kPiece) {
            if (!write(text)) {
                return false;
            }
            text.clear();
        }
    }
    // What is left after the last full piece.
    return write(text);
}

// What the numbers listed are called, one and many.
struct Noun {
    const char* one;
    const char* many;
};

constexpr Noun kValid{"valid number", "valid numbers"};

// The complaint about a pattern that none of the numbers fits: a script is told that there is
// nothing to go on with, rather than given an empty list as if all were well.
std::string noneFits(std::string_view pattern, Noun noun) {
    return std::string("no ") + noun.one + " fits " + quoted(pattern);
}

// The complaint about a count larger than the numbers there are to choose from, with the most
// that may be asked for; when there are none, that none fits.
std::string tooMany(std::string_view count, std::uint32_t available, std::string_view pattern,
                    Noun noun) {
    if (available == 0) {
        return noneFits(pattern, noun);
    }
    // A count of digits only is safe to show bare; one of a screen's length is cut short.
    const std::string shown = count.size() <= 20 ? std::string(count) : quoted(count);
    return "--count " + shown + " is too large: only " + std::to_string(available) + " " +
           (available == 1 ? std::string(noun.one) + " fits " : std::string(noun.many) + " fit ") +
           quoted(pattern);
}

// The two numberings a pattern may be of, each with its list, its number argument and its way
// of writing numbers.
struct SevenDigits {
    NumberPattern pattern;
    static constexpr std::size_t kDigits = 7;
    static constexpr const char* kStartNeeded = "--from needs a 7-digit number, not ";
    static constexpr Noun kNoun = kValid;

    static std::optional<std::u16string> start(std::string_view arg) { return numberArgument(arg); }
    std::vector<std::uint32_t> list() const { return builtInValidNumbers().list(pattern); }
    NumberSelection from(std::uint64_t count, std::u16string_view start) const {
        return builtInValidNumbers().from(pattern, count, numberValue(start));
    }
    NumberSelection choose(std::uint64_t count, std::uint64_t seed) const {
        return builtInValidNumbers().choose(pattern, count, seed);
    }
    std::string otherwise(std::uint32_t /*start*/, std::uint32_t /*available*/) const { return {}; }
};

// The 8-digit numbers the 2005 table knows.
struct EightDigits {
    eight::EightPattern pattern;
    static constexpr std::size_t kDigits = 8;
    static constexpr const char* kStartNeeded = "--from needs an 8-digit number, not ";
    static constexpr Noun kNoun{"number of the 2005 table", "numbers of the 2005 table"};

    static std::optional<std::u16string> start(std::string_view arg) {
        return eightDigitArgument(arg);
    }
    std::vector<std::uint32_t> list() const { return eight::eightNumbers().list(pattern); }
    NumberSelection from(std::uint64_t count, std::u16string_view start) const {
        return eight::eightNumbers().from(pattern, count, eight::eightDigitValue(start));
    }
    NumberSelection choose(std::uint64_t count, std::uint64_t seed) const {
        return eight::eightNumbers().choose(pattern, count, seed);
    }
    // A wagon renumbered since 2005 has a right number the table does not know: where the table
    // has too few, the numbers with a right check digit are pointed to.
    std::string otherwise(std::uint32_t start, std::uint32_t available) const {
        const eight::CheckedNumbers checked(pattern);
        const std::uint32_t more = checked.from(0, start).available;
        if (more <= available) {
            return {};
        }
        return "; " + std::to_string(more) +
               (more == 1 ? " number with a right check digit does (--any lists it)"
                          : " numbers with a right check digit do (--any lists them)");
    }
};

// The 8-digit numbers whose check digit is right, whether the 2005 table knows them or not.
struct CheckedDigits {
    eight::CheckedNumbers numbers;
    static constexpr std::size_t kDigits = 8;
    static constexpr const char* kStartNeeded = EightDigits::kStartNeeded;
    static constexpr Noun kNoun{"number with a right check digit",
                                "numbers with a right check digit"};

    static std::optional<std::u16string> start(std::string_view arg) {
        return eightDigitArgument(arg);
    }
    std::vector<std::uint32_t> list() const { return numbers.list(); }
    NumberSelection from(std::uint64_t count, std::u16string_view start) const {
        return numbers.from(count, eight::eightDigitValue(start));
    }
    NumberSelection choose(std::uint64_t count, std::uint64_t seed) const {
        return numbers.choose(count, seed);
    }
    std::string otherwise(std::uint32_t /*start*/, std::uint32_t /*available*/) const { return {}; }
};

template <typename Numbering>
int listNumbers(const NumbersArgs& parsed, const Numbering& numbering) {
    if (!parsed.count) {
        const std::vector<std::uint32_t> numbers = numbering.list();
        if (numbers.empty()) {
            complain(noneFits(*parsed.pattern, Numbering::kNoun) + numbering.otherwise(0, 0));
            return kBadArgument;
        }
        return writeNumbers(numbers, Numbering::kDigits) ? kOk : kWriteFailed;
    }

    std::optional<std::uint64_t> count = wholeNumber(*parsed.count);
    const bool digits =
        !parsed.count->empty() && std::all_of(parsed.count->begin(), parsed.count->end(),
                                              [](char c) { return c >= '0' && c <= '9'; });
    if (!count && digits) {
        // Beyond what 64 bits hold, and so beyond every count of numbers there are.
        count = std::numeric_limits<std::uint64_t>::max();
    }
    if (!count || *count == 0) {
        complain("--count needs a positive whole number, not " + quoted(*parsed.count));
        return kBadArgument;
    }
    NumberSelection selection;
    if (parsed.from) {
        const std::optional<std::u16string> start = Numbering::start(*parsed.from);
        if (!start) {
            complain(Numbering::kStartNeeded + quoted(*parsed.from));
            return kBadArgument;
        }
        selection = numbering.from(*count, *start);
        if (!selection.numbers) {
            complain(
                tooMany(*parsed.count, selection.available, *parsed.pattern, Numbering::kNoun) +
                " from " + toUtf8(*start) + " on" +
                numbering.otherwise(digitsValue(*start), selection.available));
            return kBadArgument;
        }
    } else {
        std::uint64_t seed = 0;
        if (parsed.seed) {
            const std::optional<std::uint64_t> given = wholeNumber(*parsed.seed);
            if (!given) {
                complain("--seed needs a whole number from 0 to 18446744073709551615, not " +
                         quoted(*parsed.seed));
                return kBadArgument;
            }
            seed = *given;
        } else {
            seed = randomSeed();
        }
        selection = numbering.choose(*count, seed);
        if (!selection.numbers) {
            complain(
                tooMany(*parsed.count, selection.available, *parsed.pattern, Numbering::kNoun) +
                numbering.otherwise(0, selection.available));
            return kBadArgument;
        }
    }
    return writeNumbers(*selection.numbers, Numbering::kDigits) ? kOk : kWriteFailed;
}

} // namespace

int runNumbers(std::span<const std::string_view> args) {
    const std::optional<NumbersArgs> parsed = parseArgs(args);
    if (!parsed) {
        return usageError();
    }
    if (parsed->help) {
        return commandHelp("numbers");
    }
    const std::optional<std::u16string> patternText = fromUtf8(*parsed->pattern);
    if (const std::optional<NumberPattern> pattern =
            patternText ? parseNumberPattern(*patternText) : std::nullopt) {
        if (parsed->any) {
            complain("--any is for a pattern of eight digits, not " + quoted(*parsed->pattern));
            return kBadArgument;
        }
        return listNumbers(*parsed, SevenDigits{*pattern});
    }
    if (const std::optional<eight::EightPattern> pattern =
            patternText ? eight::parseEightPattern(*patternText) : std::nullopt) {
        if (parsed->any) {
            return listNumbers(*parsed, CheckedDigits{eight::CheckedNumbers(*pattern)});
        }
        return listNumbers(*parsed, EightDigits{*pattern});
    }
    complain("not a pattern of seven or eight digits and \"?\" or a template of the catalogue: " +
             quoted(*parsed->pattern));
    return kBadArgument;
}

} // namespace vagonum::cli
