/*
 * Turns the command line into one call of a command's handler and hands the handler's result back
 * as the exit status. A single table of commands drives both the dispatch and the help, so a name
 * found there can be run and explained from the same entry. Around it stand helpers that the
 * handlers share: they write output, report errors on standard error, quote arguments for messages
 * and read number arguments. Arguments travel as views into strings that main owns until the
 * handler returns. Bad input is reported first and then turned into a status, while help and
 * version output goes to standard output and reports its own write failures.
 */
#include "catalogue/number_list.h"
#include "commands.h"
#include "platform.h"
#include "text/text.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vagonum::cli {

// The short usage text, printed after a bad command line and at the top of the full help. It
// repeats the usage lines of kCommands by hand, so a changed option has to be changed in both
// places. The pieces are joined by the compiler into one string, which is why a piece that breaks
// inside the text ends in a space.
const char* const kUsage =
    "usage: vagonum-cli draw NUMBER -o FILE [--invert] [--allow-wrong-check] | export NUMBER... "
    "-o FILE "
    "(--height MM | --scale S --prototype-height MM) [OPTION...] | numbers PATTERN "
    "[--any] [--count N [--seed S | --from NUMBER]] | types | chars TYPE | templates "
    "CHARACTERISTIC | "
    "decode NUMBER... | check NUMBER... | --help | --version";

// The line is put together completely, with prefix and line break, before a single call to
// writeText, whose second argument selects standard error. Callers pass the bare message without a
// line break.
void complain(std::string_view message) {
    std::string line = "vagonum-cli: ";
    line.append(message);
    line += '\n';
    // Nothing is left to say where even standard error cannot be written.
    static_cast<void>(writeText(line, true));
}

// Returns false only after the failure has been reported, so a caller just picks its exit status
// and need not complain again. The report can still get through when standard output is broken,
// since complain uses the other stream.
bool write(std::string_view text) {
    if (const std::error_code error = writeText(text)) {
        complain("cannot write standard output: " + error.message());
        return false;
    }
    return true;
}

namespace {

// The code point starting at `at` of valid UTF-8, and how many bytes it takes.
char32_t codePointAt(std::string_view text, std::size_t at, std::size_t& length) {
    // The cast to unsigned matters: where char is signed, a byte such as 0xD1 would be negative
    // and fall below 0x80 in the comparisons that follow.
    const auto lead = static_cast<unsigned char>(text[at]);
    // The thresholds rely on valid input at a character's first byte. A continuation byte, 0x80 to
    // 0xBF, would be taken here for the start of a two-byte character.
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The lead byte's own bits are those below its marker of ones and a zero.
    char32_t c = lead & (0x7Fu >> (length == 1 ? 0 : length));
    // Each further byte adds its low six bits. For the bytes D1 82 the length is 2, the lead gives
    // 0xD1 & 0x1F = 0x11, and 0x11 << 6 | 0x02 gives 0x442, the letter "т". There is no check
    // against the end of the text, so a truncated character must never get here.
    for (std::size_t k = 1; k < length; ++k) {
        c = c << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3Fu);
    }
    return c;
}

} // namespace

// Makes an argument fit to stand in a one-line message: in quotes, with escapes where needed, and
// cut after `limit` characters. The limit counts characters of the argument, not bytes and not the
// length of the escapes. With a limit of 2, the three characters a"b come out as "a\""… with the
// mark of the cut outside the closing quote.
std::string quoted(std::string_view arg, std::size_t limit) {
    // Validity is decided once for the whole argument. One malformed byte anywhere makes every
    // byte from 0x80 up appear as an escape, including those of characters that are well formed by
    // themselves.
    const bool utf8 = fromUtf8(arg).has_value();
    std::string shown = "\"";
    std::size_t characters = 0;
    std::size_t at = 0;
    // `at` moves by bytes and `characters` by one a round, whether the round consumed a raw byte
    // or a character of up to four bytes. Both ways through the body advance `at`, so the loop
    // ends.
    for (; at < arg.size() && characters < limit; ++characters) {
        const auto byte = static_cast<unsigned char>(arg[at]);
        // This branch also guards codePointAt: past it, a byte of 0x80 or more can only belong to
        // valid UTF-8. A byte 0xFF is shown as \xff, which with its terminating zero takes five of
        // the eight places in the buffer.
        if (byte >= 0x80 && !utf8) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
            ++at;
            continue;
        }
        // Stays 1 for an ASCII byte, which is its own code point; codePointAt overwrites it for
        // longer characters.
        std::size_t length = 1;
        const char32_t c = byte < 0x80 ? byte : codePointAt(arg, at, length);
        // A quote inside is escaped, so that the quote around the value is the only one that ends
        // it.
        const std::string escape = c == '"' ? std::string("\\\"") : escapedCharacter(c);
        // An empty escape means that the character may be shown as it is. Its original bytes are
        // then copied, so nothing has to be encoded back from the code point.
        if (!escape.empty()) {
            shown += escape;
        } else {
            shown.append(arg.substr(at, length));
        }
        // Stepping by the whole character keeps `at` on a first byte, as codePointAt needs in the
        // next round.
        at += length;
    }
    shown += '"';
    // Bytes are left over only when the limit ended the loop, so an argument of exactly `limit`
    // characters gets no ellipsis.
    if (at < arg.size()) {
        shown += "…";
    }
    return shown;
}

// Gives the digits only when the argument is valid UTF-8, reads as one number and has exactly
// seven digits. An eight-digit number gives nothing here, just like text that is no number;
// eightDigitArgument is the counterpart for those. The caller words the complaint, as nothing is
// printed here.
std::optional<std::u16string> numberArgument(std::string_view arg) {
    const std::optional<std::u16string> text = fromUtf8(arg);
    // Malformed UTF-8 ends up as the same empty result as an unreadable number, so callers have
    // one failure to handle.
    std::optional<std::u16string> number = text ? readOneNumber(*text) : std::nullopt;
    return number && number->size() == 7 ? number : std::nullopt;
}

// `line` is printed as passed, with nothing added to it. The limit comes from kMaxInputLine,
// whereas the help of export and check in kCommands spells its limit out as text and does not
// follow a change of the constant.
void complainLineTooLong(std::size_t line) {
    complain("line " + std::to_string(line) + " of standard input is too long: more than " +
             std::to_string(kMaxInputLine) + " bytes");
}

void complainUnreadable(const std::error_code& error) {
    complain("cannot read standard input: " + error.message());
}

// The length test comes after the reading, so it counts the digits of the number read and not the
// characters typed. The check digit is not judged here; a caller that cares has to test it.
std::optional<std::u16string> eightDigitArgument(std::string_view arg) {
    const std::optional<std::u16string> text = fromUtf8(arg);
    std::optional<std::u16string> number = text ? readOneNumber(*text) : std::nullopt;
    return number && number->size() == 8 ? number : std::nullopt;
}

// The plain-text form of the takeValue that is given a parser: it passes one that accepts whatever
// value it gets, so judging the value is left to the command. What lands in `into` is a view,
// valid only as long as the strings behind `args`.
bool takeValue(std::span<const std::string_view> args, std::size_t& i,
               std::optional<std::string_view>& into, std::string_view what) {
    // The extra parser argument selects the other overload, so this is no recursion. Wrapping the
    // value in an optional matches parsers that can refuse a value, which this one does not.
    return takeValue(
        args, i, into, [](std::string_view value) { return std::optional(value); }, what);
}

// Prints the usage on standard error and returns the status for the caller to pass on. A specific
// complaint, where there is one, is printed before this call. The result of the write is dropped
// because the status already reports a failure.
int usageError() {
    static_cast<void>(writeText(std::string(kUsage) + '\n', true));
    return kBadArgument;
}

namespace {

// One entry ties a command's name to its handler and its help texts. The handler receives the
// arguments after the name and returns the process's exit status. The views point at string
// literals, which live as long as the program.
struct Command {
    std::string_view name;
    int (*run)(std::span<const std::string_view>);
    std::string_view usage; ///< the command's own usage line, after "vagonum-cli "
    std::string_view help;  ///< its part of the help, the first lines its usage again
};

// The order here is the order in the full help. The help texts are joined with nothing between
// them, so each has to end in a line break, or the next command would start on its last line. In
// the raw strings, line breaks and indentation are printed as they stand. A new command needs an
// entry here to be found by main and commandHelp, and its usage added to kUsage.
constexpr Command kCommands[] = {
    {"draw", runDraw, "draw NUMBER -o FILE [--invert] [--allow-wrong-check]",
     R"(  draw NUMBER -o FILE [--invert] [--allow-wrong-check]
                        write the stencil picture of NUMBER to FILE, pixel for
                        pixel: a 1-bit PNG file when FILE ends in .png, a BMP file
                        when it ends in .bmp or has no suffix; any other suffix is
                        refused. FILE "-" is standard output, as BMP. --invert
                        draws white digits on black. NUMBER is seven digits, also
                        written with the dash (220-1234), or eight, also written
                        with the check digit apart (55650139, 5565013-9,
                        "5565 0139"), painted in one row; an 8-digit NUMBER whose
                        check digit is wrong is refused unless
                        --allow-wrong-check is given
)"},
    {"export", runExport,
     "export NUMBER... -o FILE (--height MM | --scale S --prototype-height MM) [OPTION...]",
     R"(  export NUMBER... -o FILE (--height MM | --scale S --prototype-height MM)
         [--invert] [--mirror] [--ink RRGGBB|white] [--white [--choke MM]]
         [--cut MM] [--marks silhouette [--mark-inset MM] [--mark-length MM]
         [--mark-thickness MM]] [--format svg|pdf|png|dxf] [--dpi N]
         [--paper A4|A5|Letter|WxH] [--margin MM] [--gap MM] [--labels]
         [--copies N] [--skip K] [--no-ruler] [--no-caption]
         [--allow-wrong-check]
                        write print-ready decals of the NUMBERs at their true size:
                        SVG, PDF, a 1-bit PNG or DXF masks, chosen by FILE's
                        suffix or by --format; FILE "-" is standard output. A
                        NUMBER is seven digits, also written with the dash
                        (220-1234), or eight, also written with the check digit
                        apart (5565013-9,
                        "5565 0139"); both may stand on one sheet. "-" reads the
                        numbers from standard input, one a line or several
                        parted by commas; at most 100000 numbers, on lines of at
                        most 65536 bytes. Reading stops at the first line that
                        is no number, too long, or holds a number too many
    --height MM         the height of the digits on the decal, in millimetres,
                        0.1 to 100000
    --scale S           the model scale: 0 (1:43.5), 0m (1:45), H0 (1:87),
                        TT (1:120), N (1:160), Z (1:220) or 1:N
    --prototype-height MM
                        the height of the digits on the real wagon, in
                        millimetres; the decal's digits are that at the scale,
                        and must come to 0.1 to 100000 mm as well
    --invert            knock-out: a solid ground with the digits left clear
    --mirror            mirrored left to right, for face-down transfers
    --ink RRGGBB        the colour of the digits, or of a knock-out's ground, in
                        hexadecimal (8B1A1A, or "#8B1A1A" in quotes, since a shell
                        takes what follows a "#" for a comment); default 000000,
                        black. The ruler and the texts stay black. "white" (or
                        "белый") prints the decals in white alone, not choked
    --white             a white plate under the ink, for white toner or ink: in
                        a PDF the separation colour "White", beside an SVG or PNG
                        the file FILE-white.svg or FILE-white.png, in black
    --choke MM          how far the white plate keeps inside the ink's edges, 0
                        to 1 (default 0.1); with --white
    --cut MM            a cut line MM outside each decal, 0 to 5, its corners
                        rounded by as much: in a PDF the separation colour
                        "CutContour", beside an SVG or PNG the files FILE-cut.svg
                        and FILE-cut.dxf
    --marks silhouette  registration marks for a cutting plotter's print-and-cut
                        on every page and in the cut files
    --mark-inset MM     the marks' distance from the page's edges (default 10)
    --mark-length MM    the length of the L marks' arms (default 20)
    --mark-thickness MM the thickness of the L marks' arms (default 0.3)
    --format F          svg, pdf, png or dxf, whatever FILE's suffix; dxf is a
                        mask a page: the digits' outlines on layer Digits, the
                        cut lines on CutContour, the marks on Registration
    --dpi N             the resolution of a PNG file, 72 to 9600 (default 1200);
                        for PNG only, since SVG and PDF have none
    --paper P           decal sheets of A4, A5, Letter or WxH millimetres, with a
                        ruler and a caption on every page; several decals without
                        --paper go on A4, one NUMBER alone gets a page the size
                        of its decal. A PDF holds every page (of at most 200
                        inches a side, as PDF readers open them); an SVG or PNG
                        of several pages is written as FILE-1.svg, FILE-2.svg, ...;
                        pages of an earlier export to FILE that this one has not
                        are removed if this program wrote them, with a line
                        saying so, side files as their pages. An export of
                        100 MB or more says so first
    --margin MM         the blank border of a sheet (default 10)
    --gap MM            the space between decals on a sheet (default 2)
    --labels            the number in small plain text under each decal
    --copies N          each number N times in a row, 1 to 100 (default 1); one
                        NUMBER in several copies goes on a sheet, of A4 without
                        --paper
    --skip K            leave the first K places of the first page empty, for a
                        sheet some decals were cut from already; 0 to 100000
                        (default 0); on a sheet, of A4 without --paper
    --no-ruler          no 10 mm and 1 inch bars at the foot of a sheet's pages
    --no-caption        no line with the digits' height and variant on a sheet
    --allow-wrong-check make decals of 8-digit numbers whose check digit is
                        wrong as well, which are refused otherwise
                        --labels, --margin, --gap, --no-ruler and --no-caption
                        are for sheets: one decal alone needs --paper for them.
                        At most 100000 decals, copies counted, go on one sheet
                        Examples:
                          vagonum-cli export 220-1234 --height 2.3 -o 2201234.svg
                          vagonum-cli export 2201234 6041235 --scale H0
                            --prototype-height 200 --mirror --dpi 2400 -o pair.png
                          vagonum-cli export 2201234 --copies 2 --paper A5
                            --scale H0 --prototype-height 200 --invert
                            --ink 8B1A1A --skip 4 -o sides.pdf
                          vagonum-cli export 2201234 5565013-9 --paper A5
                            --scale H0 --prototype-height 200 --labels
                            -o mixed.pdf
)"},
    {"numbers", runNumbers, "numbers PATTERN [--any] [--count N [--seed S | --from NUMBER]]",
     R"(  numbers PATTERN [--any] [--count N [--seed S | --from NUMBER]]
                        list every valid number that fits PATTERN, in increasing
                        order, one a line. PATTERN is seven digits and "?"
                        (220?4?1), or a template of the catalogue as written
                        (220***Т). A number is valid when it fits a template:
                        "*" any digit, "Т" a brake digit 0 to 8, "WW" any
                        two digits. Of eight digits and "?" (6001??3?, also
                        6001??3-?), PATTERN lists the 8-digit numbers with
                        the right check digit that the 2005 table knows. A
                        PATTERN that no valid number fits is refused as a bad
                        argument, with a line saying so, and how many
                        8-digit numbers with a right check digit fit it
    --any               of an 8-digit PATTERN, every number with the right
                        check digit, whether the 2005 table knows it or not
                        (a wagon renumbered since)
    --count N           N distinct numbers among them, chosen at random; at
                        most as many as fit PATTERN
    --seed S            the seed of the random choice, 0 to 18446744073709551615:
                        the same seed gives the same numbers
    --from NUMBER       with --count: the first N valid numbers from NUMBER on
                        (an 8-digit NUMBER for an 8-digit PATTERN)
                        Examples:
                          vagonum-cli numbers "220***Т" --count 5 --seed 1
                          vagonum-cli numbers "6001??3?"
                          vagonum-cli numbers "220????" --count 24 --seed 7 |
                            vagonum-cli export - --paper A5 --scale H0
                            --prototype-height 200 -o train.pdf
)"},
    {"types", runTypes, "types", R"(  types                 list the wagon types
)"},
    {"chars", runChars, "chars TYPE",
     R"(  chars TYPE            list the characteristics of a wagon type
)"},
    {"templates", runTemplates, "templates CHARACTERISTIC",
     R"(  templates CHARACTERISTIC
                        list the number templates of a characteristic
)"},
    {"decode", runDecode, "decode NUMBER...",
     R"(  decode NUMBER...      say which wagon type, characteristic and brake equipment
                        each 7-digit NUMBER (2201234 or 220-1234) stands for; of an
                        8-digit NUMBER (55650139 or 5565013-9), whether its check
                        digit is right and what the 2005 reference book says of it
)"},
    {"check", runCheck, "check NUMBER...",
     R"(  check NUMBER...       check the check digit of each 8-digit NUMBER, one line a
                        NUMBER in their order: "5565013-9: верен", or "неверен"
                        with the right check digit and the numbers it was likely
                        meant to be (at most ten, the likeliest first: the one
                        with its check digit corrected, then those the 2005
                        reference table knows); a 7-digit NUMBER is answered
                        with its check digit ("5565013 → 5565013-9"). NUMBER is
                        read as a list of export reads it: in groups ("5565
                        0139"), with a dash before the check digit
                        ("5565013-9"), several parted by commas; "-" reads the
                        numbers from standard input, lines of at most 65536
                        bytes, and answers each line as it is read: at a line
                        that is no number or too long the answers before it
                        are written and check stops with exit status 2. Exit
                        status 1 when a number is wrong
                        Examples:
                          vagonum-cli check 55650139 2942676-2 5934973
                          vagonum-cli check - < numbers.txt
)"},
};

// Follows directly on the last command's help, so it begins with an indented line and no blank
// line of its own.
constexpr const char* kOtherHelp =
    R"(  --help                show this help; COMMAND --help shows that command's
  --version             show the version

Examples of the other commands:
  vagonum-cli draw 220-1234 -o 2201234.bmp
  vagonum-cli draw 5565013-9 -o 55650139.png
  vagonum-cli chars цистерна
  vagonum-cli templates "4-осная для кислот"
  vagonum-cli decode 2210010 9912345
  vagonum-cli check 55650139 29426762
)";

// Shared by the full help and the help of a single command. The numbers are plain text, not built
// from kOk, kWriteFailed and kBadArgument, so they have to be kept in step with those by hand.
constexpr const char* kExitStatus =
    "Exit status: 0 done, 1 the output could not be written, 2 a bad argument.\n";

} // namespace

// Compares the whole argument, so "--help=x" or "-help" does not count. main asks this of the
// first argument only; a handler such as runNumbers asks it of its own arguments, which is how
// "numbers --help" works.
bool isHelp(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

// Called by a handler with its own name, which has to match its entry in kCommands exactly. For a
// name that is not there it prints nothing and returns kBadArgument.
int commandHelp(std::string_view name) {
    for (const Command& command : kCommands) {
        if (command.name == name) {
            // The help already ends in a line break, so the one added here makes the blank line
            // before the exit statuses.
            const std::string text = "usage: vagonum-cli " + std::string(command.usage) + "\n\n" +
                                     std::string(command.help) + "\n" + kExitStatus;
            return write(text) ? kOk : kWriteFailed;
        }
    }
    return kBadArgument;
}

} // namespace vagonum::cli

int main(int argc, char** argv) {
    using namespace vagonum::cli;
    // Comes before the first write, since even the usage error for an empty command line goes to a
    // standard stream.
    prepareStandardStreams();
    // These strings own the text that the views in `args`, and whatever a handler keeps of them,
    // point into. They have to outlive the call of the handler and stay unchanged meanwhile.
    const std::vector<std::string> arguments = programArguments(argc, argv);
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    // Has to come first: the tests after it read args[0], and subspan(1) further down needs at
    // least one element.
    if (args.empty()) {
        return usageError();
    }
    // Help asked for is a success and goes to standard output, unlike the usage printed after a
    // mistake. Arguments after it are ignored.
    if (isHelp(args[0])) {
        std::string text = std::string(kUsage) + "\n\nCommands:\n";
        for (const Command& command : kCommands) {
            text += command.help;
        }
        text += kOtherHelp;
        text += '\n';
        text += kExitStatus;
        return write(text) ? kOk : kWriteFailed;
    }
    if (args[0] == "--version") {
        // The version is joined to the text at compile time, so VAGONUM_VERSION has to be defined
        // as a string literal.
        return write("vagonum-cli " VAGONUM_VERSION "\n") ? kOk : kWriteFailed;
    }
    for (const Command& command : kCommands) {
        if (args[0] == command.name) {
            // Drops the command's name. A command given without arguments gets an empty span and
            // has to cope with that itself.
            return command.run(std::span(args).subspan(1));
        }
    }
    // Reached when no entry matched, which includes an option other than help or version in first
    // place. The name is quoted because it is arbitrary user input, possibly long or malformed.
    complain("unknown command: " + quoted(args[0]));
    return usageError();
}
