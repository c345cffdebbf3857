#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vagonum::cli {

/// Exit statuses: 0 done, 1 the output could not be written (for `check` also: a number is
/// wrong), 2 a bad argument.
enum ExitStatus : int { kOk = 0, kWriteFailed = 1, kWrongNumber = 1, kBadArgument = 2 };

/// The usage line printed with --help and after an unknown command or option.
extern const char* const kUsage;

/// Prints "vagonum-cli: <message>" on stderr, as one line.
void complain(std::string_view message);

/// Writes `text` to standard output; false (after saying so) when it could not be written.
bool write(std::string_view text);

/// At most this many characters of an argument are quoted in a complaint.
inline constexpr std::size_t kQuotedLength = 80;

/// An argument as a complaint shows it, so that the complaint stays one line and the quote never
/// passes for a value it is not: in double quotes, its first `limit` characters (or bytes, for an
/// argument that is not UTF-8) and "…" after the closing quote when there were more. ASCII
/// control characters, and every byte of an argument that is not UTF-8, are shown as \xNN; a
/// character that shows as nothing, looks like a plain space or turns or breaks the line (C1
/// controls, U+00A0 and the other spaces, U+00AD, the zero-width and direction marks such as
/// U+200B and U+202E, the line and paragraph separators, variation selectors, U+FEFF, tags) as
/// \uXXXX, or \UXXXXXXXX above U+FFFF.
std::string quoted(std::string_view arg, std::size_t limit = kQuotedLength);

/// A file name as a complaint shows it: as `quoted` shows it, but whole, since the user needs
/// all of it to find the file.
inline std::string quotedPath(std::string_view path) {
    return quoted(path, path.size());
}

/// The seven digits of a NUMBER argument, written as seven digits or with the dash after the
/// third ("220-1234"); nothing for any other argument, one that is not UTF-8 included.
std::optional<std::u16string> numberArgument(std::string_view arg);

/// The digits of a NUMBER argument of `draw` and `export`, a number of either numbering as a typed
/// list holds one (`readOneNumber`): "2201234", "220-1234", "55650139", "5565013-9", "5565 0139".
/// Nothing, after saying why in one line, for any other argument, and for an 8-digit number whose
/// check digit is wrong unless `allowWrongCheck`.
std::optional<std::u16string> decalNumberArgument(std::string_view arg, bool allowWrongCheck);

/// Reads all of standard input into `text`. False, after saying why, when it cannot be read or
/// holds more than `limit` bytes; `tooLong` is the complaint then.
bool readStandardInput(std::string& text, std::size_t limit, std::string_view tooLong);

/// What a complaint of a wrong check digit ends with, for 8 digits: "it should be 9 (5565013-9);
/// --allow-wrong-check takes the number as it is".
std::string rightCheckHint(std::u16string_view eightDigits);

/// The eight digits of an 8-digit NUMBER argument, written as eight digits or with the check
/// digit after a dash ("5565013-9"); nothing for any other argument.
std::optional<std::u16string> eightDigitArgument(std::string_view arg);

/// True for "--help" or "-h", which among a command's arguments asks for that command's help.
bool isHelp(std::string_view arg);

/// Prints the help of the command `name` on standard output: its usage line, its options with
/// examples, and the exit statuses. Returns kOk, or kWriteFailed when it could not be written.
int commandHelp(std::string_view name);

/// Prints the usage line on stderr and returns kBadArgument.
int usageError();

/// Takes the value after the option `args[i]` into `into`, once, moving `i` on to it: `parse`
/// gives the value an argument stands for, or nothing for a bad one. False, after saying why,
/// when the value is missing, bad or the option's second.
template <typename T, typename Parse>
bool takeValue(std::span<const std::string_view> args, std::size_t& i, std::optional<T>& into,
               Parse parse, std::string_view what) {
    const std::string_view option = args[i];
    if (i + 1 == args.size()) {
        complain("option " + std::string(option) + " needs " + std::string(what));
        return false;
    }
    const std::string_view value = args[++i];
    if (into) {
        complain("option " + std::string(option) + " given twice");
        return false;
    }
    into = parse(value);
    if (!into) {
        complain("option " + std::string(option) + " needs " + std::string(what) + ", not " +
                 quoted(value));
        return false;
    }
    return true;
}

/// Takes the value after the option `args[i]` as it stands, whatever it looks like.
bool takeValue(std::span<const std::string_view> args, std::size_t& i,
               std::optional<std::string_view>& into, std::string_view what);

/// The answers of `check`, a line a number in the order they were given, and whether any number
/// was wrong.
struct CheckAnswers {
    std::string text;
    bool wrong = false;
};

/// Appends to `answers` the line that answers for one number as people write it: seven or eight
/// digits, with spaces or a dash between them ("5565 0139", "5565013-9") and spaces or tabs
/// around them. False, with nothing appended, for any other text.
bool answerNumber(std::string_view written, CheckAnswers& answers);

/// Whether `written` is a number as `answerNumber` takes them, without answering it.
bool isCheckNumber(std::string_view written);

/// The first line of `input` that is no number as `answerNumber` takes them, counted from 1, with
/// its text in `bad`; 0 when there is none. Lines end in "\n" or "\r\n", blank ones are passed
/// over, and so is a byte-order mark at the start, as `check -` reads standard input.
std::size_t firstLineNoNumber(std::string_view input, std::string_view& bad);

/// Appends the answers of the numbers of `input`, one a line as `firstLineNoNumber` reads them,
/// to `answers`; lines that are no number are passed over. Whenever the answers hold `piece`
/// bytes or more they are given to `write` and cleared. False as soon as `write` returns false.
bool answerLines(std::string_view input, CheckAnswers& answers, bool (*write)(std::string_view),
                 std::size_t piece);

// Each command gets the arguments after its name.
int runDraw(std::span<const std::string_view> args);
int runTypes(std::span<const std::string_view> args);
int runChars(std::span<const std::string_view> args);
int runTemplates(std::span<const std::string_view> args);
int runDecode(std::span<const std::string_view> args);
int runExport(std::span<const std::string_view> args);
int runNumbers(std::span<const std::string_view> args);
int runCheck(std::span<const std::string_view> args);

} // namespace vagonum::cli
