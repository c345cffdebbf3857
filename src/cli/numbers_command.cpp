#include "commands.h"
#include "outline/number_list.h"
#include "text/text.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
};

// Complains and gives nothing when the arguments do not have the command's shape; their
// values are checked afterwards.
std::optional<NumbersArgs> ParseArgs(std::span<const std::string_view> args) {
    NumbersArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        std::optional<std::string_view>* value = arg == "--count"  ? &parsed.count
                                                 : arg == "--seed" ? &parsed.seed
                                                 : arg == "--from" ? &parsed.from
                                                                   : nullptr;
        if (value != nullptr) {
            if (i + 1 == args.size()) {
                Complain("option " + std::string(arg) + " needs a value");
                return std::nullopt;
            }
            if (value->has_value()) {
                Complain("option " + std::string(arg) + " given twice");
                return std::nullopt;
            }
            // Taken whatever it looks like, so that "--count -1" is named as a bad count.
            *value = args[++i];
        } else if (arg.size() > 1 && arg.front() == '-') {
            Complain("unknown option: " + Quoted(arg));
            return std::nullopt;
        } else if (parsed.pattern) {
            Complain("numbers takes one PATTERN, not also " + Quoted(arg));
            return std::nullopt;
        } else {
            parsed.pattern = arg;
        }
    }
    if (!parsed.pattern) {
        Complain("numbers needs a PATTERN");
        return std::nullopt;
    }
    if ((parsed.seed || parsed.from) && !parsed.count) {
        Complain(std::string(parsed.seed ? "--seed" : "--from") + " needs --count");
        return std::nullopt;
    }
    if (parsed.seed && parsed.from) {
        Complain("--seed and --from cannot be given together");
        return std::nullopt;
    }
    return parsed;
}

// Decimal digits only: no sign, no spaces, nothing that does not fit.
std::optional<std::uint64_t> WholeNumber(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || at != end) {
        return std::nullopt;
    }
    return value;
}

std::uint64_t RandomSeed() {
    std::random_device device;
    return static_cast<std::uint64_t>(device()) << 32 ^ static_cast<std::uint64_t>(device());
}

// Writes the numbers one a line, in large pieces; false (after saying so) when standard output
// could not take them.
bool WriteNumbers(const std::vector<std::uint32_t>& numbers) {
    constexpr std::size_t kPiece = 1 << 16;
    std::string text;
    text.reserve(kPiece + 8);
    const auto flush = [&text] {
        errno = 0;
        const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        text.clear();
        return written;
    };
    bool written = true;
    for (std::size_t i = 0; i < numbers.size() && written; ++i) {
        char line[8] = {'0', '0', '0', '0', '0', '0', '0', '\n'};
        for (std::uint32_t rest = numbers[i], at = 7; rest != 0; rest /= 10) {
            line[--at] = static_cast<char>('0' + rest % 10);
        }
        text.append(line, sizeof line);
        if (text.size() >= kPiece) {
            written = flush();
        }
    }
    written = written && flush() && std::fflush(stdout) == 0;
    if (!written) {
        const int error = errno;
        Complain(std::string("cannot write to standard output") +
                 (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
    }
    return written;
}

std::string TooFew(std::uint32_t available, std::string_view pattern) {
    return "only " + std::to_string(available) +
           (available == 1 ? " valid number fits " : " valid numbers fit ") + Quoted(pattern);
}

} // namespace

int RunNumbers(std::span<const std::string_view> args) {
    const std::optional<NumbersArgs> parsed = ParseArgs(args);
    if (!parsed) {
        return UsageError();
    }
    const std::optional<std::u16string> patternText = FromUtf8(*parsed->pattern);
    const std::optional<NumberPattern> pattern =
        patternText ? ParseNumberPattern(*patternText) : std::nullopt;
    if (!pattern) {
        Complain("not a pattern of seven digits and \"?\" or a template of the catalogue: " +
                 Quoted(*parsed->pattern));
        return kBadArgument;
    }
    const ValidNumbers& valid = BuiltInValidNumbers();
    if (!parsed->count) {
        return WriteNumbers(valid.List(*pattern)) ? kOk : kWriteFailed;
    }

    const std::optional<std::uint64_t> count = WholeNumber(*parsed->count);
    if (!count || *count == 0) {
        Complain("--count needs a positive whole number, not " + Quoted(*parsed->count));
        return kBadArgument;
    }
    NumberSelection selection;
    if (parsed->from) {
        const std::optional<std::u16string> fromText = FromUtf8(*parsed->from);
        const std::optional<std::u16string> start =
            fromText ? WagonNumber(*fromText) : std::nullopt;
        if (!start) {
            Complain("--from needs a 7-digit number, not " + Quoted(*parsed->from));
            return kBadArgument;
        }
        const std::optional<std::uint64_t> value = WholeNumber(ToUtf8(*start));
        selection = valid.From(*pattern, *count, static_cast<std::uint32_t>(*value));
        if (!selection.numbers) {
            Complain(TooFew(selection.available, *parsed->pattern) + " from " + ToUtf8(*start) +
                     " on");
            return kBadArgument;
        }
    } else {
        std::uint64_t seed = 0;
        if (parsed->seed) {
            const std::optional<std::uint64_t> given = WholeNumber(*parsed->seed);
            if (!given) {
                Complain("--seed needs a whole number from 0 to 18446744073709551615, not " +
                         Quoted(*parsed->seed));
                return kBadArgument;
            }
            seed = *given;
        } else {
            seed = RandomSeed();
        }
        selection = valid.Choose(*pattern, *count, seed);
        if (!selection.numbers) {
            Complain(TooFew(selection.available, *parsed->pattern));
            return kBadArgument;
        }
    }
    return WriteNumbers(*selection.numbers) ? kOk : kWriteFailed;
}

} // namespace vagonum::cli
