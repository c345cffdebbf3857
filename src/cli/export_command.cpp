/*
 * Turns the arguments of the export command into SVG, PDF, PNG or DXF output of a sheet of decals.
 * parseArgs gathers and cross-checks the options in an ExportArgs; runExport then settles the
 * format, reads numbers from standard input if asked, lays out the sheet and refuses what the
 * chosen format or standard output cannot hold. Only after those checks does it list the files to
 * write and hand saveFiles a callback that makes them by index. Helpers that find a fault complain
 * of it themselves, so callers just pass on the failure or an exit code.
 */
#include "catalogue/number_list.h"
#include "commands.h"
#include "eight/check_digit.h"
#include "platform.h"
#include "print_formats.h"
#include "sheet/decal.h"
#include "sheet/dxf.h"
#include "sheet/output_size.h"
#include "sheet/page_raster.h"
#include "sheet/pdf.h"
#include "sheet/sheet_request.h"
#include "sheet/svg.h"
#include "text/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vagonum::cli {

namespace {

enum class Format { Svg, Pdf, Png, Dxf };

// The bounds are both accepted. The lower one is also where complainPngTooLarge starts its search,
// so a resolution it suggests is one that --dpi takes.
constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 9600;
constexpr int kDefaultDpi = 1200;

// What parseArgs learned. An empty optional means "not given", which differs from "given with the
// default value": the checks of options that need one another, and of sheet options for a lone
// number, rest on that difference. The string_view members refer to the argument text itself, so
// that text must outlive this struct.
struct ExportArgs {
    std::vector<std::u16string> numbers;
    bool readInput = false;
    bool allowWrongCheck = false;
    std::optional<std::string_view> output;
    // Once parseArgs succeeds without help, either height is set alone, or scale and
    // prototypeHeight are set together; runExport dereferences them on that promise.
    std::optional<double> height;
    std::optional<ModelScale> scale;
    std::optional<double> prototypeHeight;
    DecalStyle style;
    std::optional<Format> format;
    SheetOptions sheet;
    std::optional<double> margin; ///< as given; the sheet's default otherwise
    std::optional<double> gap;
    std::optional<int> dpi; ///< as given
    std::optional<int> copies;
    std::optional<std::size_t> skip;
    /// --ink as given: a colour, or none for white, the white plate alone.
    std::optional<std::optional<Ink>> ink;
    bool white = false;
    std::optional<double> choke;
    std::optional<double> cut;
    std::optional<std::string_view> marks; ///< the kind, as given
    std::optional<double> markInset;
    std::optional<double> markLength;
    std::optional<double> markThickness;
    std::optional<std::string_view> heightText; ///< --height as given, for a complaint
    bool help = false;
};

// At most this many places are skipped: more than any sheet of numbers holds.
constexpr std::size_t kMaxSkip = kMaxSheetNumbers;

// Text that is not valid UTF-8 becomes an empty string here, so the failure shows up in the parser
// the result goes to: formatNamed, for one, finds no format in it. Use fromUtf8 directly where the
// two must be told apart, as readNumbers does.
std::u16string widened(std::string_view arg) {
    return fromUtf8(arg).value_or(std::u16string());
}

// Inside parseArgs a lambda of the same name hides this function, so calls there are written
// cli::mm.
std::string mm(double mm) {
    return toUtf8(formatMillimetres(mm));
}

// Serves both --format and the file's suffix, so the two accept the same names, in upper or lower
// case.
std::optional<Format> formatNamed(std::string_view name) {
    const std::u16string wide = widened(name);
    if (equalsIgnoreCase(wide, u"svg")) {
        return Format::Svg;
    }
    if (equalsIgnoreCase(wide, u"pdf")) {
        return Format::Pdf;
    }
    if (equalsIgnoreCase(wide, u"png")) {
        return Format::Png;
    }
    if (equalsIgnoreCase(wide, u"dxf")) {
        return Format::Dxf;
    }
    return std::nullopt;
}

// The format a file's suffix names, and where the suffix begins.
std::optional<Format> formatOfName(std::string_view path, std::size_t& suffix) {
    // A dot counts only after the last separator: in "out.d/plate" the dot at 3 comes before the
    // slash at 5, so the name has no suffix and `suffix` is left as the caller set it.
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of(kPathSeparators);
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::nullopt;
    }
    // Set even when the suffix names no known format. With "plate.v2" and --format svg the suffix
    // still begins at 5, and page numbers go before ".v2".
    suffix = dot;
    return formatNamed(path.substr(dot + 1));
}

// Decimal digits only, from `least` to `most`.
std::optional<std::size_t> wholeNumber(std::string_view text, std::size_t least, std::size_t most) {
    // Nine digits make at most 999,999,999, so the sum below cannot overflow even a 32-bit size_t,
    // and the result fits an int. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    std::size_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // "300" goes 0, 3, 30, 300. The range is checked only after the last digit, as the value
        // may still be below `least` on the way.
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    if (value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

// The range check comes before the cast, so the cast to int loses nothing.
std::optional<int> parseDpi(std::string_view text) {
    const std::optional<std::size_t> dpi = wholeNumber(text, kMinDpi, kMaxDpi);
    return dpi ? std::optional(static_cast<int>(*dpi)) : std::nullopt;
}

std::optional<int> parseCopies(std::string_view text) {
    const std::optional<std::size_t> copies = wholeNumber(text, 1, kMaxCopies);
    return copies ? std::optional(static_cast<int>(*copies)) : std::nullopt;
}

// Reads the numbers of standard input as the list reader reads a typed list, a line at a time;
// blank lines are passed over. Reading stops at the first number more than go on one sheet, so
// that no more than a sheet's numbers and a line are held, and at the first text that is no
// number or an 8-digit number whose check digit is wrong unless `allowWrongCheck`.
bool readNumbers(std::vector<std::u16string>& numbers, bool allowWrongCheck) {
    // Returns false so that `take` can complain and stop the reading in one statement.
    const auto notANumber = [](std::size_t line, std::string_view item) {
        complain("not a 7- or 8-digit number on line " + std::to_string(line) +
                 " of standard input: " + quoted(item));
        return false;
    };
    // The lines before that a lone "\r" ended, which the list reader counts as lines too.
    std::size_t parted = 0;
    // Handles one line of input; false ends the reading and makes readNumbers fail. The numbers
    // taken before that stay in `numbers`, so a caller must not use the vector after a failure.
    const auto take = [&](std::string_view line, std::size_t number) {
        if (line.empty()) {
            return true;
        }
        const bool first = number == 1;
        number += parted;
        // A line that is not valid UTF-8 is refused as a whole and quoted as it came, since it
        // cannot be split into items.
        const std::optional<std::u16string> wide = fromUtf8(line);
        if (!wide) {
            return notANumber(number, line);
        }
        // The list reader passes over a byte-order mark at the start of its text, which editors
        // on Windows begin a file with; one that begins a later line is no part of a number, and
        // is kept from the start by a line break before it. The reader takes "\r\n" and a lone
        // "\r" for the end of a line as well as "\n".
        const bool markInside = !first && wide->starts_with(u'\uFEFF');
        const std::vector<ListedNumber> list = readNumberList(markInside ? u"\n" + *wide : *wide);
        for (const ListedNumber& listed : list) {
            const std::size_t at = number + listed.line - 1 - (markInside ? 1 : 0);
            if (!listed.number) {
                return notANumber(at, toUtf8(listed.text));
            }
            // A 7-digit number passes without this test, having no check digit to compare.
            if (isEightDigits(*listed.number) && !allowWrongCheck &&
                !eight::hasRightCheckDigit(*listed.number)) {
                complain("the check digit of " + quoted(toUtf8(listed.text)) + " on line " +
                         std::to_string(at) + " of standard input is wrong, " +
                         rightCheckHint(*listed.number));
                return false;
            }
            // `numbers` may already hold those from the command line, so the limit covers both
            // sources together. Testing before the push lets exactly kMaxSheetNumbers through and
            // refuses the next one.
            if (numbers.size() == kMaxSheetNumbers) {
                complain("too many numbers: more than " + std::to_string(kMaxSheetNumbers) +
                         ", counting those given and the lines of standard input that hold one");
                return false;
            }
            numbers.push_back(*listed.number);
        }
        // A "\r" at the very end is half of a "\r\n" whose "\n" already ended this line; counting
        // it would move later line numbers by one too many. "A\rB\r" therefore adds 1, not 2.
        const std::string_view body = line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
        parted += static_cast<std::size_t>(std::count(body.begin(), body.end(), '\r'));
        return true;
    };
    return readInputLines(take, [] { return true; });
}

// A colour, or white, the white plate alone, in English or Russian.
std::optional<std::optional<Ink>> parseInkArg(std::string_view text) {
    // The result has two levels: an empty outer optional means the text is no ink at all, while a
    // full outer one around an empty inner one means white. Callers must test the outer level
    // first.
    const std::u16string wide = widened(text);
    if (equalsIgnoreCase(wide, u"white") || equalsIgnoreCase(wide, u"белый")) {
        // The return type wraps this empty Ink in a full outer optional. Writing std::nullopt here
        // instead would turn white into a refused value.
        return std::optional<Ink>();
    }
    if (const std::optional<Ink> ink = parseInk(wide)) {
        return ink;
    }
    return std::nullopt;
}

// Whether an option that only goes with another is given without it; says so.
bool needsOther(bool given, bool other, std::string_view option, std::string_view needed) {
    if (given && !other) {
        complain(std::string(option) + " needs " + std::string(needed));
        return true;
    }
    return false;
}

// Returns nothing once a complaint has been made. When `help` is set the result is returned at
// once, with required values possibly missing, so the caller has to look at `help` before it uses
// anything else.
std::optional<ExportArgs> parseArgs(std::span<const std::string_view> args) {
    ExportArgs parsed;
    std::vector<std::string_view> numberArgs;
    const auto mm = [](std::string_view v) { return parseMillimetres(widened(v)); };
    const auto mmOrZero = [](std::string_view v) { return parseMillimetresOrZero(widened(v)); };
    // Makes a parser for lengths from 0 to `most`, both included. `most` is captured by value
    // because the inner lambda is used after this one has returned.
    const auto mmUpTo = [](double most) {
        return [most](std::string_view v) -> std::optional<double> {
            const std::optional<double> length = parseMillimetresOrZero(widened(v));
            return length && *length <= most ? length : std::nullopt;
        };
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        bool ok = true;
        if (isHelp(arg)) {
            parsed.help = true;
            return parsed;
        }
        if (arg == "--invert" || arg == "--mirror" || arg == "--labels" ||
            arg == "--allow-wrong-check" || arg == "--white") {
            // One reference stands for whichever flag the option sets, so the test for a repeated
            // option is written once. The last branch is --allow-wrong-check, the only name left;
            // a new flag needs its name both in the condition above and in this chain.
            bool& flag = arg == "--invert"   ? parsed.style.knockOut
                         : arg == "--mirror" ? parsed.style.mirror
                         : arg == "--labels" ? parsed.sheet.labels
                         : arg == "--white"  ? parsed.white
                                             : parsed.allowWrongCheck;
            if (flag) {
                complain("option " + std::string(arg) + " given twice");
                return std::nullopt;
            }
            flag = true;
        } else if (arg == "--no-ruler" || arg == "--no-caption") {
            // These two work the other way round: ruler and caption start out as true, and false
            // means that the option has been seen. If a default became false, the first use of its
            // option would be refused as a repeat.
            bool& shown = arg == "--no-ruler" ? parsed.sheet.ruler : parsed.sheet.caption;
            if (!shown) {
                complain("option " + std::string(arg) + " given twice");
                return std::nullopt;
            }
            shown = false;
        } else if (arg == "-o") {
            ok = takeValue(args, i, parsed.output, "a file name");
        } else if (arg == "--height") {
            ok = takeValue(args, i, parsed.height, mm, "a length in mm");
            // takeValue moves `i` on to the value it consumed, so args[i] is now the text of the
            // height. complainHeight quotes it just as it was typed.
            parsed.heightText = args[i];
        } else if (arg == "--prototype-height") {
            ok = takeValue(args, i, parsed.prototypeHeight, mm, "a length in mm");
        } else if (arg == "--scale") {
            ok = takeValue(
                args, i, parsed.scale,
                [](std::string_view v) { return parseModelScale(widened(v)); },
                "a scale (0, 0m, H0, TT, N, Z or 1:N)");
        } else if (arg == "--format") {
            ok = takeValue(args, i, parsed.format, formatNamed, "a format (svg, pdf, png or dxf)");
        } else if (arg == "--dpi") {
            ok = takeValue(args, i, parsed.dpi, parseDpi,
                           "a resolution (" + std::to_string(kMinDpi) + " to " +
                               std::to_string(kMaxDpi) + " dpi)");
        } else if (arg == "--paper") {
            ok = takeValue(
                args, i, parsed.sheet.paper,
                [](std::string_view v) { return parsePaper(widened(v)); },
                "a paper (A4, A5, Letter or WxH in mm)");
        } else if (arg == "--copies") {
            ok = takeValue(args, i, parsed.copies, parseCopies,
                           "a number of copies (1 to " + std::to_string(kMaxCopies) + ")");
        } else if (arg == "--skip") {
            ok = takeValue(
                args, i, parsed.skip,
                [](std::string_view v) { return wholeNumber(v, 0, kMaxSkip); },
                "a number of places (0 to " + std::to_string(kMaxSkip) + ")");
        } else if (arg == "--ink") {
            ok = takeValue(args, i, parsed.ink, parseInkArg,
                           "a colour (RRGGBB or #RRGGBB in hexadecimal digits, or white)");
        } else if (arg == "--choke") {
            ok = takeValue(args, i, parsed.choke, mmUpTo(kMaxChoke),
                           "a length in mm from 0 to " + cli::mm(kMaxChoke));
        } else if (arg == "--cut") {
            ok = takeValue(args, i, parsed.cut, mmUpTo(kMaxCut),
                           "a length in mm from 0 to " + cli::mm(kMaxCut));
        } else if (arg == "--marks") {
            ok = takeValue(
                args, i, parsed.marks,
                [](std::string_view v) {
                    // Compared exactly, so unlike the names of formats and "white" this one must
                    // be in lower case.
                    return v == "silhouette" ? std::optional(v) : std::nullopt;
                },
                "a kind of registration marks (silhouette, the only one)");
        } else if (arg == "--mark-inset") {
            ok = takeValue(args, i, parsed.markInset, mmOrZero, "a length in mm");
        } else if (arg == "--mark-length") {
            ok = takeValue(args, i, parsed.markLength, mm, "a length in mm");
        } else if (arg == "--mark-thickness") {
            ok = takeValue(args, i, parsed.markThickness, mm, "a length in mm");
        } else if (arg == "--margin") {
            ok = takeValue(args, i, parsed.margin, mmOrZero, "a length in mm");
        } else if (arg == "--gap") {
            ok = takeValue(args, i, parsed.gap, mmOrZero, "a length in mm");
        } else if (arg == "-") {
            // Only a "-" standing by itself gets here. In "-o -" the second one is taken as the
            // value of -o, which runExport reads as standard output.
            if (parsed.readInput) {
                complain("standard input (\"-\") given twice");
                return std::nullopt;
            }
            parsed.readInput = true;
        } else if (arg.size() > 1 && arg.front() == '-') {
            // This branch must stay after the named options, or it would catch them too. A
            // negative number such as "-5" in a number's place also ends up here as an unknown
            // option.
            complain("unknown option: " + quoted(arg));
            usageError();
            return std::nullopt;
        } else {
            numberArgs.push_back(arg);
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    // The numbers are read once every option is, --allow-wrong-check after them included.
    for (const std::string_view arg : numberArgs) {
        std::optional<std::u16string> number = decalNumberArgument(arg, parsed.allowWrongCheck);
        if (!number) {
            return std::nullopt;
        }
        parsed.numbers.push_back(std::move(*number));
    }
    // Returns std::nullopt, so that a call can be returned straight from parseArgs.
    const auto missing = [](std::string_view what) {
        complain("export needs " + std::string(what));
        usageError();
        return std::nullopt;
    };
    if (parsed.numbers.empty() && !parsed.readInput) {
        return missing("a NUMBER (or \"-\" to read them from standard input)");
    }
    if (!parsed.output) {
        return missing("-o FILE");
    }
    // The four tests on the height work as a sequence. After this one, --height stands alone if
    // given; the next catches all three missing; so the last two know that exactly one of --scale
    // and --prototype-height is there, and can name its missing partner.
    if (parsed.height && (parsed.scale || parsed.prototypeHeight)) {
        complain("give either --height or --scale with --prototype-height, not both");
        return std::nullopt;
    }
    if (!parsed.height && !parsed.scale && !parsed.prototypeHeight) {
        return missing("the digits' height: --height MM, or --scale S with --prototype-height MM");
    }
    if (!parsed.height && !parsed.prototypeHeight) {
        return missing("--prototype-height MM with --scale");
    }
    if (!parsed.height && !parsed.scale) {
        return missing("--scale S with --prototype-height");
    }
    // Ink was given and its inner optional is empty, which is how parseInkArg returns white.
    const bool inkWhite = parsed.ink && !*parsed.ink;
    // Evaluation stops at the first true result, so the user gets one complaint even if several
    // options lack their partner.
    if (needsOther(parsed.choke.has_value(), parsed.white, "--choke", "--white") ||
        needsOther(parsed.markInset.has_value(), parsed.marks.has_value(), "--mark-inset",
                   "--marks") ||
        needsOther(parsed.markLength.has_value(), parsed.marks.has_value(), "--mark-length",
                   "--marks") ||
        needsOther(parsed.markThickness.has_value(), parsed.marks.has_value(), "--mark-thickness",
                   "--marks")) {
        return std::nullopt;
    }
    if (parsed.white && inkWhite) {
        complain("give either --white, white under the ink, or --ink white, white alone, not "
                 "both");
        return std::nullopt;
    }
    // Lengths not given come from the defaults of RegistrationMarks. The comparison below follows
    // that step because one option alone can break the rule: a short --mark-length may fall to or
    // below the default thickness.
    if (parsed.marks) {
        RegistrationMarks marks;
        marks.inset = parsed.markInset.value_or(marks.inset);
        marks.length = parsed.markLength.value_or(marks.length);
        marks.thickness = parsed.markThickness.value_or(marks.thickness);
        // An L thicker than its arms are long is a square, which the plotter takes for the
        // first mark.
        if (marks.thickness >= marks.length) {
            complain("the marks' thickness of " + cli::mm(marks.thickness) +
                     " mm must be less than their length of " + cli::mm(marks.length) + " mm");
            return std::nullopt;
        }
        parsed.sheet.marks = marks;
    }
    parsed.sheet.cut = parsed.cut;
    // --white together with --ink white was refused above, so the order of this choice hides no
    // conflict. Under puts white beneath the coloured ink; Only leaves white alone.
    parsed.style.white = parsed.white ? WhitePlate::Under
                         : inkWhite   ? WhitePlate::Only
                                      : WhitePlate::None;
    parsed.style.choke = parsed.choke.value_or(kDefaultChoke);
    parsed.sheet.copies = parsed.copies.value_or(parsed.sheet.copies);
    parsed.sheet.skip = parsed.skip.value_or(parsed.sheet.skip);
    // With --ink white there is no colour to store, so style.ink keeps its default and style.white
    // carries the choice.
    if (parsed.ink && *parsed.ink) {
        parsed.style.ink = **parsed.ink;
    }
    // The sheet gets a definite value, while parsed.margin and parsed.gap stay as given. runExport
    // still needs those to tell whether the user asked for them.
    parsed.sheet.margin = parsed.margin.value_or(parsed.sheet.margin);
    parsed.sheet.gap = parsed.gap.value_or(parsed.sheet.gap);
    return parsed;
}

// What goes at the foot of a sheet's pages, as a complaint names it, with its verb.
std::string foot(const SheetOptions& options) {
    // The verb is returned along with the noun because it changes with the number: "the ruler and
    // caption need", but "the ruler needs".
    if (options.ruler && options.caption) {
        return "the ruler and caption need";
    }
    if (options.ruler || options.caption) {
        return options.ruler ? "the ruler needs" : "the caption needs";
    }
    return "the foot of the page needs";
}

// Puts a layout failure into words. The same fields of SheetError serve different kinds: needWidth
// and needHeight are the decal's size for DecalTooLarge but the whole page's size for
// MarginsTooLarge, so read them by `kind`.
void complainLayout(const SheetError& error, const ExportArgs& args) {
    switch (error.kind) {
    case SheetError::Kind::NoNumbers:
        // Blaming standard input is right here: parseArgs refuses an empty list unless "-" was
        // given, so only input without a number leads to this case.
        complain("no numbers to export: standard input held none");
        break;
    case SheetError::Kind::BadNumber:
        complain("not a 7- or 8-digit number: " + quoted(toUtf8(error.number)));
        break;
    case SheetError::Kind::DecalTooLarge:
        complain("the decal of " + toUtf8(error.number) + " is " + mm(error.needWidth) + " x " +
                 mm(error.needHeight) + " mm, larger than the " + mm(error.areaWidth) + " x " +
                 mm(error.areaHeight) + " mm that the page leaves for decals");
        break;
    case SheetError::Kind::PageTooSmall:
        // Without --paper the name in the complaint is that of the default paper. The other two
        // complaints about small paper do the same.
        complain("the paper " +
                 quoted(toUtf8(args.sheet.paper ? args.sheet.paper->name : defaultPaper().name)) +
                 " is too small: its margins leave " + mm(error.areaWidth) + " x " +
                 mm(error.areaHeight) + " mm, and " + foot(args.sheet) + " " + mm(error.needWidth) +
                 " x " + mm(error.needHeight) + " mm");
        break;
    case SheetError::Kind::MarginsTooLarge:
        complain("the page is too small for its margins: margins of " + mm(error.margin) +
                 " mm leave nothing of " + mm(error.needWidth) + " x " + mm(error.needHeight) +
                 " mm");
        break;
    case SheetError::Kind::GapTooLarge:
        complain("the gap of " + mm(error.gap) +
                 " mm is too large: it is kept above the ruler too and leaves no room for a "
                 "decal " +
                 mm(error.needHeight) + " mm high");
        break;
    case SheetError::Kind::NoRoomAboveFoot:
        complain("the paper " +
                 quoted(toUtf8(args.sheet.paper ? args.sheet.paper->name : defaultPaper().name)) +
                 " is too small: its margins leave " + mm(error.areaWidth) + " x " +
                 mm(error.areaHeight) + " mm, and the ruler and caption leave no room for a decal");
        break;
    case SheetError::Kind::NoRoomForMarks:
        complain("the paper " +
                 quoted(toUtf8(args.sheet.paper ? args.sheet.paper->name : defaultPaper().name)) +
                 " is too small for the registration marks (inset " + mm(error.marks.inset) +
                 " mm, length " + mm(error.marks.length) + " mm) and the decal of " +
                 toUtf8(error.number) + ": they need at least " + mm(error.needWidth) + " x " +
                 mm(error.needHeight) + " mm of paper");
        break;
    case SheetError::Kind::SkipTooLarge:
        complain("cannot skip " + std::to_string(error.skip) +
                 (error.skip == 1 ? " place" : " places") + ": the first page holds " +
                 std::to_string(error.places) + ", and at least one is needed for decals");
        break;
    // Catches a kind that has no wording of its own yet, so that the command does not fail in
    // silence.
    default:
        complain("the decals cannot be laid out on the page");
        break;
    }
}

// Says that the digits' height is out of range, by what it was made from.
void complainHeight(const DecalSize& size, const ExportArgs& args) {
    // Both wordings share this range. A size without a scale came from --height, so heightText is
    // set and can be dereferenced; a size with one is explained by its scale and the prototype's
    // height.
    const std::string range = "from " + mm(kMinDigitHeight) + " to " + mm(kMaxDigitHeight) + " mm";
    if (!size.scale) {
        complain("the digits' height must be " + range + ", not " + quoted(*args.heightText) +
                 " mm");
        return;
    }
    // Below a hundredth of a millimetre the sheet's way of writing lengths shows nothing.
    const std::string height =
        size.digitHeight < 0.01 ? "less than " + mm(0.01) : mm(size.digitHeight);
    complain("the digits at " + toUtf8(size.scale->name) + " of " + mm(size.prototypeHeight) +
             " mm on the prototype are " + height + " mm high; they must be " + range);
}

// Whether every page of the sheet fits in a PNG file at `dpi`.
bool pngPagesFit(const Sheet& sheet, int dpi) {
    // One page without a grid at this resolution is enough to fail the whole sheet.
    for (std::size_t page = 0; page < sheet.pages.size(); ++page) {
        if (!pageGrid(sheet, page, dpi)) {
            return false;
        }
    }
    return true;
}

// Says that a page is too large for a PNG file at `dpi`, with the highest resolution at which
// every page fits, found by halving: a page's pixels grow with the resolution.
void complainPngTooLarge(const Sheet& sheet, int dpi) {
    // Call this only after the sheet has failed to fit at `dpi`. Testing the lowest resolution
    // first gives the search a bound known to fit, and also settles the case where `dpi` is itself
    // that lowest value.
    if (!pngPagesFit(sheet, kMinDpi)) {
        complain("the page is too large for a PNG file even at " + std::to_string(kMinDpi) +
                 " dpi: write SVG or PDF instead");
        return;
    }
    int fits = kMinDpi;
    int fails = dpi;
    // Throughout, every page fits at `fits` and some page does not at `fails`. Starting from 72
    // and 1200 the first middle is 636, which replaces one bound or the other. The loop ends when
    // the two are neighbours, so `fits` is then the highest that works.
    while (fails - fits > 1) {
        const int middle = fits + (fails - fits) / 2;
        (pngPagesFit(sheet, middle) ? fits : fails) = middle;
    }
    complain("the page is too large for a PNG file at " + std::to_string(dpi) +
             " dpi: choose --dpi " + std::to_string(fits) + " or lower");
}

std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Says which pages of an earlier export to the same name were removed, in their order: the
// first by its whole path, as the user gave the name, and the last by its file name.
std::string removedPages(const std::vector<std::string>& removed) {
    // `removed` must not be empty, as its first and last entries are read without a test.
    const auto fileName = [](const std::string& path) {
        const std::size_t separator = path.find_last_of(kPathSeparators);
        return separator == std::string::npos ? path : path.substr(separator + 1);
    };
    std::string text = "removed " + std::to_string(removed.size()) +
                       (removed.size() == 1 ? " page" : " pages") +
                       " of an earlier export: " + quotedPath(removed.front());
    // Two pages are joined by a comma, since nothing lies between them. From three on, an ellipsis
    // stands for the middle ones: removing pages 3, 4 and 5 names 3 and 5 after the count.
    if (removed.size() == 2) {
        text += ", " + quotedPath(fileName(removed.back()));
    } else if (removed.size() > 2) {
        text += " … " + quotedPath(fileName(removed.back()));
    }
    return text;
}

} // namespace

// Checks go from cheap to costly: options first, then standard input, then the layout, then the
// limits that need a finished layout. The refusals in this part return before any output is
// written, so a new check belongs above the building of the file list.
int runExport(std::span<const std::string_view> args) {
    std::optional<ExportArgs> parsed = parseArgs(args);
    if (!parsed) {
        return kBadArgument;
    }
    if (parsed->help) {
        return commandHelp("export");
    }
    const std::string output(*parsed->output);
    // Starting at the end of the name means that a name without a suffix becomes all stem, with an
    // empty suffix.
    std::size_t suffix = output.size();
    std::optional<Format> format = formatOfName(output, suffix);
    // --format wins over the suffix but does not change the name: "plate.txt" with --format svg is
    // still written as "plate.txt".
    if (parsed->format) {
        format = parsed->format;
    }
    if (!format) {
        complain("cannot tell the format of " + quotedPath(output) +
                 " by its suffix: name it .svg, .pdf, .png or .dxf, or give --format");
        return kBadArgument;
    }
    if (format == Format::Png && !PrintFormats::available()) {
        complain("this build of vagonum-cli cannot write PNG files, only SVG, PDF and DXF (and BMP "
                 "by draw)");
        return kBadArgument;
    }
    if (parsed->dpi && format != Format::Png) {
        complain(std::string("--dpi is for PNG files: ") +
                 (format == Format::Pdf   ? "a PDF"
                  : format == Format::Dxf ? "a DXF"
                                          : "an SVG") +
                 " file is drawn at its true size at any resolution");
        return kBadArgument;
    }
    // White under the ink and white alone both count. parsed->white picks the option to name,
    // which is enough because parseArgs refuses the two together.
    if (format == Format::Dxf && parsed->style.white != WhitePlate::None) {
        complain(std::string(parsed->white ? "--white" : "--ink white") +
                 " is for SVG, PDF and PNG files: a DXF file holds the outlines to cut, in no "
                 "colour");
        return kBadArgument;
    }
    const DecalSize size = parsed->height
                               ? DecalSize::direct(*parsed->height)
                               : DecalSize::atScale(*parsed->scale, *parsed->prototypeHeight);
    if (!digitHeightInRange(size.digitHeight)) {
        complainHeight(size, *parsed);
        return kBadArgument;
    }
    // Standard input is read only after the options have passed, so a wrong option is reported
    // without waiting for input. Its numbers go after those of the command line.
    if (parsed->readInput && !readNumbers(parsed->numbers, parsed->allowWrongCheck)) {
        return kBadArgument;
    }
    // The limit is on decals, not numbers: 300 numbers in 4 copies count as 1200. Those read from
    // standard input are included, so this has to follow readNumbers.
    const std::size_t decals =
        parsed->numbers.size() * static_cast<std::size_t>(parsed->sheet.copies);
    if (decals > kMaxSheetNumbers) {
        complain("too many decals: " + std::to_string(parsed->numbers.size()) + " numbers in " +
                 std::to_string(parsed->sheet.copies) + " copies make " + std::to_string(decals) +
                 ", and at most " + std::to_string(kMaxSheetNumbers) + " go on one sheet");
        return kBadArgument;
    }
    // A lone number without --paper gets a page cut to its decal, where sheet options have no
    // meaning and are refused. The test looks at whether --margin and --gap were given, not at
    // their values, so giving the default explicitly is refused as well.
    if (parsed->numbers.size() == 1 && !parsed->sheet.paper) {
        if (parsed->sheet.copies > 1 || parsed->sheet.skip > 0) {
            // Several places are a sheet, as several numbers are.
            parsed->sheet.paper = defaultPaper();
        } else if (parsed->sheet.labels || parsed->margin || parsed->gap || !parsed->sheet.ruler ||
                   !parsed->sheet.caption) {
            complain("--labels, --margin, --gap, --no-ruler and --no-caption are for sheets: one "
                     "number alone gets a page the size of its decal; add --paper for a sheet");
            return kBadArgument;
        }
    }

    const SheetLayout layout = layOutSheet(parsed->numbers, size, parsed->style, parsed->sheet);
    // The layout holds either a sheet or an error, so the error may be dereferenced once the sheet
    // is known to be absent.
    if (!layout.sheet) {
        complainLayout(*layout.error, *parsed);
        return kBadArgument;
    }
    const Sheet& sheet = *layout.sheet;
    const std::size_t pages = sheet.pages.size();
    // Looks through all the pages, since the limit applies to each side of a page and one page
    // over it is enough to refuse the export.
    if (format == Format::Pdf) {
        for (const Page& page : sheet.pages) {
            if (page.width > kMaxPdfPageSide || page.height > kMaxPdfPageSide) {
                complain("the page is " + mm(page.width) + " x " + mm(page.height) +
                         " mm, larger than the " + mm(kMaxPdfPageSide) +
                         " mm (200 inches) a side that PDF readers open: write SVG or PNG "
                         "instead");
                return kBadArgument;
            }
        }
    }
    // The name "-" has no suffix, so this is reached only if --format was given.
    const bool toStdout = output == "-";
    // A PDF is exempt because its pages share one document, which is a single stream of bytes.
    if (toStdout && pages > 1 && format != Format::Pdf) {
        complain("the sheet has " + std::to_string(pages) +
                 " pages, which go to files of their own, not to standard output");
        return kBadArgument;
    }
    // A PDF holds the white plate and the cut lines on its pages; SVG and PNG put them in files
    // beside.
    const bool sideFiles = format == Format::Svg || format == Format::Png;
    const bool whiteFiles = sideFiles && sheet.style.white != WhitePlate::None;
    const bool cutFiles = sideFiles && parsed->sheet.cut.has_value();
    if (toStdout && (whiteFiles || cutFiles)) {
        complain(std::string(whiteFiles ? "the white plate goes" : "the cut lines go") +
                 " to files of their own beside the page, not to standard output: give -o FILE");
        return kBadArgument;
    }

    const int dpi = parsed->dpi.value_or(kDefaultDpi);
    // Asked for the whole sheet before anything is written, so that a later page that does not fit
    // is found before the earlier ones are on disk.
    if (format == Format::Png && !pngPagesFit(sheet, dpi)) {
        complainPngTooLarge(sheet, dpi);
        return kBadArgument;
    }
    // A large export takes minutes and fills the disk: it says so before it starts. A DXF page
    // is about as large as the SVG of its outlines.
    const OutputEstimate estimate = estimateOutput(sheet,
                                                   format == Format::Pdf   ? SheetFormat::Pdf
                                                   : format == Format::Png ? SheetFormat::Png
                                                                           : SheetFormat::Svg,
                                                   dpi);
    // This is a notice and not a refusal: the export goes on after it.
    if (estimate.bytes >= kLargeOutputBytes) {
        complain("writing " + std::to_string(pages) + (pages == 1 ? " page" : " pages") +
                 ", about " + formatMegabytes(estimate.bytes, '.') + " MB…");
    }
    // Stays empty for the other formats. The callback below dereferences it only on its PNG path,
    // and one object serves all the pages.
    std::unique_ptr<PrintFormats> printFormats;
    if (format == Format::Png) {
        printFormats = std::make_unique<PrintFormats>();
    }

    // What each file of the export holds: a page of the sheet, or of one of its side sets.
    enum class Part { Page, White, CutSvg, CutDxf };
    // Entry i of `files` tells what goes into request.paths[i]. The callback gets only the index,
    // so the two lists must keep the same length and order.
    struct File {
        Part part;
        std::size_t page;
    };
    std::vector<File> files;
    SaveRequest request;
    const std::string stem = output.substr(0, suffix);
    // The one place that adds to both lists, which keeps them in step. A set of one page keeps the
    // plain name, "plate.svg"; a set of three becomes "plate-1.svg" to "plate-3.svg", counted from
    // 1 although `page` counts from 0.
    const auto addSet = [&](Part part, const std::string& setStem, const std::string& setSuffix,
                            std::size_t count) {
        for (std::size_t page = 0; page < count; ++page) {
            request.paths.push_back(count == 1
                                        ? setStem + setSuffix
                                        : setStem + "-" + std::to_string(page + 1) + setSuffix);
            files.push_back({part, page});
        }
    };
    // A PDF is one file whatever its number of pages.
    addSet(Part::Page, stem, output.substr(suffix), format == Format::Pdf ? 1 : pages);
    // The name as given and the place of its suffix describe the page set to saveFiles, which
    // reports in outcome.removed the pages of an earlier export that it took away.
    request.pageSet = output;
    request.suffix = suffix;
    if (sideFiles) {
        // The side sets of every kind this format has, written or not, so that an earlier
        // export's side pages never outlive the pages they went with.
        const struct {
            Part part;
            std::string stem;
            std::string suffix;
            bool written;
        } sides[] = {
            {Part::White, stem + "-white", output.substr(suffix), whiteFiles},
            {Part::CutSvg, stem + "-cut", ".svg", cutFiles},
            {Part::CutDxf, stem + "-cut", ".dxf", cutFiles},
        };
        // For "plate.svg" the sets are "plate-white.svg", "plate-cut.svg" and "plate-cut.dxf". A
        // PNG export changes only the first, to ".png"; the cut lines remain SVG and DXF.
        for (const auto& side : sides) {
            if (side.written) {
                addSet(side.part, side.stem, side.suffix, pages);
            }
            // Outside the `if` on purpose, so that sets not written this time are named too. The
            // second value is where the suffix begins: 11 in "plate-white.svg".
            request.sideSets.emplace_back(side.stem + side.suffix, side.stem.size());
        }
    }
    // The exit code for an export that fails from here on. The callback captures it by reference
    // and changes it when the cause is the chosen resolution and not the writing.
    int failure = kWriteFailed;
    // Each page is made when it is written, and let go before the next is made.
    request.make = [&](std::size_t index) -> std::optional<std::vector<std::uint8_t>> {
        const auto [part, page] = files[index];
        // The cut parts are settled before the format is looked at, because they are SVG and DXF
        // files even in a PNG export.
        if (part == Part::CutSvg) {
            return bytes(sheetPageCutSvg(sheet, page));
        }
        if (part == Part::CutDxf) {
            return bytes(sheetPageDxf(sheet, page, DxfContent::Cut));
        }
        if (format == Format::Svg) {
            return bytes(part == Part::White ? sheetPageWhiteSvg(sheet, page)
                                             : sheetPageSvg(sheet, page));
        }
        // A DXF export has no side files, so this is a page of the sheet itself and holds the Mask
        // content; the cut file of an SVG or PNG export asks for Cut instead.
        if (format == Format::Dxf) {
            return bytes(sheetPageDxf(sheet, page, DxfContent::Mask));
        }
        if (format == Format::Pdf) {
            // Makes the whole document at once, which is why `page` is not used here. An empty
            // result stands for failure, and the exit code stays kWriteFailed.
            std::vector<std::uint8_t> pdf = bytes(sheetPdf(sheet));
            if (pdf.empty()) {
                complain("cannot make the PDF document of " + quotedPath(output));
                return std::nullopt;
            }
            return pdf;
        }
        // Only PNG is left at this point, so printFormats is set.
        std::optional<std::vector<std::uint8_t>> png =
            part == Part::White ? printFormats->whitePng(sheet, page, dpi)
                                : printFormats->png(sheet, page, dpi);
        // Reached if a page cannot be made even though its grid fitted earlier. The complaint is
        // made here, and the empty result tells the caller to stop without another.
        if (!png) {
            complain("the page is too large for a PNG file at " + std::to_string(dpi) +
                     " dpi: choose a lower --dpi");
            failure = kBadArgument;
        }
        return png;
    };

    // The checks above leave exactly one file in this case: a single page or a PDF, with no side
    // files. Making index 0 therefore makes the whole export, and saveFiles is not needed.
    if (toStdout) {
        const std::optional<std::vector<std::uint8_t>> file = request.make(0);
        if (!file) {
            return failure;
        }
        if (const std::error_code error = writeStandardOutput(*file)) {
            complain("cannot write standard output: " + error.message());
            return kWriteFailed;
        }
        return kOk;
    }
    SaveOutcome outcome;
    // operation_canceled is how saveFiles passes on an empty result from the callback. Both cases
    // return `failure`, which the callback may have changed to kBadArgument.
    if (const std::error_code error = saveFiles(request, outcome)) {
        // A page that could not be made has been complained of already.
        if (error != std::errc::operation_canceled) {
            complain("cannot write " + quotedPath(outcome.failedPath) + ": " + error.message());
        }
        return failure;
    }
    // The list is known to hold something here, as removedPages requires. Telling of the removal
    // does not make the export a failure.
    if (!outcome.removed.empty()) {
        complain(removedPages(outcome.removed));
    }
    return kOk;
}

} // namespace vagonum::cli
