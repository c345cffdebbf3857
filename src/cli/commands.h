#pragma once

#include "platform.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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
/// argument that is not UTF-8) and "…" after the closing quote when there were more. A double
/// quote inside is shown as \", so that it never passes for the closing one. ASCII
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

/// The seven digits of a NUMBER argument, one 7-digit number as a list holds one
/// (`readOneNumber`: "2201234", "220-1234", "220 1234", "220–1234" pasted with a line break);
/// nothing for any other argument, one that is not UTF-8 included.
std::optional<std::u16string> numberArgument(std::string_view arg);

/// The digits of a NUMBER argument of `draw` and `export`, a number of either numbering as a typed
/// list holds one (`readOneNumber`): "2201234", "220-1234", "55650139", "5565013-9", "5565 0139".
/// Nothing, after saying why in one line, for any other argument, and for an 8-digit number whose
/// check digit is wrong unless `allowWrongCheck`.
std::optional<std::u16string> decalNumberArgument(std::string_view arg, bool allowWrongCheck);

/// The longest line of standard input that is read, in bytes, its line break not counted: every
/// command reads its input a line at a time and holds no more than one line of it.
inline constexpr std::size_t kMaxInputLine = std::size_t{1} << 16;

/// Cuts a text that arrives in pieces into lines, each ending in "\n" (the last also with the
/// text), and gives them on as they are complete, without their "\n" but with any "\r" before it.
/// Between pieces it holds the start of one line and nothing more.
class LineReader {
public:
    enum class Outcome {
        Going,   ///< every complete line was taken; more may come
        Stopped, ///< the taker refused a line
        TooLong, ///< a line is longer than the most a line may be
    };

    explicit LineReader(std::size_t maxLine = kMaxInputLine) : m_maxLine(maxLine) {}

    /// Gives `take(line, number)` every line that `piece` completes, numbered from 1, until it
    /// returns false. After any outcome but Going nothing more may be given.
    template <typename Take>
    Outcome feed(std::string_view piece, Take& take) {
        while (!piece.empty()) {
            const auto* end =
                static_cast<const char*>(std::memchr(piece.data(), '\n', piece.size()));
            const std::size_t size =
                end == nullptr ? piece.size() : static_cast<std::size_t>(end - piece.data());
            if (m_held.size() + size > m_maxLine) {
                ++m_line;
                return Outcome::TooLong;
            }
            if (end == nullptr) {
                m_held.append(piece);
                return Outcome::Going;
            }
            ++m_line;
            std::string_view line = piece.substr(0, size);
            // A line within one piece is taken where it stands; only one begun before is copied.
            if (!m_held.empty()) {
                m_held.append(line);
                line = m_held;
            }
            const bool taken = take(line, m_line);
            m_held.clear();
            if (!taken) {
                return Outcome::Stopped;
            }
            piece.remove_prefix(size + 1);
        }
        return Outcome::Going;
    }

    /// Gives `take` the last line, when the text did not end in a line break.
    template <typename Take>
    Outcome finish(Take& take) {
        if (m_held.empty()) {
            return Outcome::Going;
        }
        ++m_line;
        const bool taken = take(std::string_view(m_held), m_line);
        m_held.clear();
        return taken ? Outcome::Going : Outcome::Stopped;
    }

    /// The number of the line given last, or found too long.
    std::size_t line() const { return m_line; }

private:
    std::size_t m_maxLine;
    std::size_t m_line = 0;
    std::string m_held; ///< the start of a line that the next piece goes on with
};

/// Says that line `line` of standard input is longer than kMaxInputLine bytes.
void complainLineTooLong(std::size_t line);

/// Says that standard input cannot be read, and why.
void complainUnreadable(const std::error_code& error);

/// Reads standard input to its end, a piece at a time as it comes, and gives `take(line,
/// number)` its lines as LineReader cuts them, until it returns false; `afterPiece()` is called
/// once the lines a piece completes are taken, and may return false to stop as well. True when
/// the whole input was read and taken. False, after saying why, when the input cannot be read or
/// holds a line longer than kMaxInputLine (`afterPiece` is called before that is said), and false
/// without a word when `take` or `afterPiece` stopped it: they say why themselves.
template <typename Take, typename AfterPiece>
bool readInputLines(Take take, AfterPiece afterPiece) {
    LineReader lines;
    std::vector<char> buffer(kMaxInputLine);
    for (;;) {
        std::size_t got = 0;
        if (const std::error_code error = readStandardInput(buffer, got)) {
            static_cast<void>(afterPiece());
            complainUnreadable(error);
            return false;
        }
        const LineReader::Outcome outcome =
            got == 0 ? lines.finish(take) : lines.feed({buffer.data(), got}, take);
        if (outcome == LineReader::Outcome::TooLong) {
            static_cast<void>(afterPiece());
            complainLineTooLong(lines.line());
            return false;
        }
        if (outcome == LineReader::Outcome::Stopped || !afterPiece()) {
            return false;
        }
        if (got == 0) {
            return true;
        }
    }
}

/// What a complaint of a wrong check digit ends with, for 8 digits: "it should be 9 (5565013-9);
/// --allow-wrong-check takes the number as it is".
std::string rightCheckHint(std::u16string_view eightDigits);

/// The eight digits of an 8-digit NUMBER argument, one 8-digit number as a list holds one
/// (`readOneNumber`: "55650139", "5565013-9", "5565 0139", "5565013–9" pasted with a line
/// break); nothing for any other argument.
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

/// Appends to `answers` the lines that answer for the numbers of `written`, read as a list of
/// numbers reads them (`readNumberList`): seven or eight digits, in groups or with the check digit
/// after a dash ("5565 0139", "5565013-9"), pasted with no-break spaces, en dashes or line
/// breaks, several parted by commas. False, with nothing appended, for a text that holds no
/// number or anything that is none ("5-5-6-5-0-1-3-9", "55650139-").
bool answerNumber(std::string_view written, CheckAnswers& answers);

/// Whether `written` is a number as `answerNumber` takes them, without answering it.
bool isCheckNumber(std::string_view written);

/// Line `number` (counted from 1) of standard input as `check -` reads it: without a "\r" at its
/// end, and on the first line without a byte-order mark at its start.
std::string_view inputLineText(std::string_view line, std::size_t number);

/// Appends the answer for line `number` of standard input, read as `inputLineText` reads it and
/// answered as `answerNumber` answers it. A blank line has no answer. False, with nothing
/// appended, for a line that is neither blank nor a number.
bool answerLine(std::string_view line, std::size_t number, CheckAnswers& answers);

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
