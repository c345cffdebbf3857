/*
 * Turns the arguments of `draw` into one picture of a number, encoded as BMP or PNG and written to
 * a file or to standard output. The work runs in stages: arguments, number and check digit, format
 * from the file name's suffix, drawing and encoding, then writing. Arguments are refused before
 * anything is drawn, so a bad one leaves the output untouched. The helpers that refuse one
 * complain themselves, and `runDraw` only turns their empty result into an exit status.
 */
#include "catalogue/number_list.h"
#include "commands.h"
#include "eight/check_digit.h"
#include "picture/bmp.h"
#include "picture/number_picture.h"
#include "picture/png.h"
#include "platform.h"
#include "text/text.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vagonum::cli {

namespace {

// The views point into the caller's arguments and copy nothing. Unless `help` is set, a parsed
// result has both `number` and `output`.
struct DrawArgs {
    std::optional<std::string_view> number;
    std::optional<std::string_view> output;
    bool invert = false;
    bool allowWrongCheck = false;
    bool help = false;
};

// Reads from left to right and stops at the first help option or mistake, so an unknown option
// before --help is still complained of. Nothing is returned only after a complaint.
std::optional<DrawArgs> parseArgs(std::span<const std::string_view> args) {
    DrawArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (isHelp(arg)) {
            parsed.help = true;
            return parsed;
        }
        if (arg == "--invert") {
            parsed.invert = true;
        } else if (arg == "--allow-wrong-check") {
            parsed.allowWrongCheck = true;
        } else if (arg == "-o") {
            // `takeValue` moves `i` on to the value, so a file name that begins with a dash is not
            // read as an option.
            if (!takeValue(args, i, parsed.output, "a file name")) {
                return std::nullopt;
            }
        } else if (arg.size() > 1 && arg.front() == '-') {
            complain("unknown option: " + quoted(arg));
            return std::nullopt;
        } else if (parsed.number) {
            complain("draw takes one NUMBER");
            return std::nullopt;
        } else {
            parsed.number = arg;
        }
    }
    if (!parsed.number) {
        complain("draw needs a NUMBER");
        return std::nullopt;
    }
    if (!parsed.output) {
        complain("draw needs -o FILE");
        return std::nullopt;
    }
    return parsed;
}

// The suffix of a file name, after the last dot of its last part; empty when it has none.
std::string_view suffixOf(std::string_view path) {
    // The directories are cut off first, so that a dot in one is not taken for the suffix:
    // "out.d/decal" has none, "out.d/decal.png" has "png".
    const std::size_t slash = path.find_last_of(kPathSeparators);
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

} // namespace

std::string rightCheckHint(std::u16string_view eightDigits) {
    const std::u16string_view first = eightDigits.substr(0, 7);
    // The dereference needs the first seven characters to be digits, so callers pass a number
    // already read as eight digits.
    const std::string right = std::to_string(*eight::checkDigit(first));
    return "it should be " + right + " (" + toUtf8(first) + "-" + right +
           "); --allow-wrong-check takes the number as it is";
}

std::optional<std::u16string> decalNumberArgument(std::string_view arg, bool allowWrongCheck) {
    const std::optional<std::u16string> text = fromUtf8(arg);
    std::optional<std::u16string> number = text ? readOneNumber(*text) : std::nullopt;
    if (!number) {
        complain("not a 7- or 8-digit number: " + quoted(arg));
        return std::nullopt;
    }
    // A decal of a number whose check digit is wrong is a mistake: it is made only when asked.
    if (isEightDigits(*number) && !allowWrongCheck && !eight::hasRightCheckDigit(*number)) {
        complain("the check digit of " + quoted(arg) + " is wrong, " + rightCheckHint(*number));
        return std::nullopt;
    }
    return number;
}

int runDraw(std::span<const std::string_view> args) {
    const std::optional<DrawArgs> parsed = parseArgs(args);
    if (!parsed) {
        return usageError();
    }
    // Help comes first because it may leave the number and the output unset, and both are
    // dereferenced below.
    if (parsed->help) {
        return commandHelp("draw");
    }
    const std::optional<std::u16string> number =
        decalNumberArgument(*parsed->number, parsed->allowWrongCheck);
    if (!number) {
        return kBadArgument;
    }
    // A name without a suffix, a device's or a FIFO's among them, gets the BMP file draw always
    // wrote; a suffix names the format, and one of a format draw does not write is refused
    // rather than given a file that is not what its name says.
    const std::string_view output = *parsed->output;
    // A suffix that is not UTF-8 becomes "?", which is neither empty nor a known format, so it is
    // refused instead of passing for a missing one.
    const std::u16string suffix = fromUtf8(suffixOf(output)).value_or(u"?");
    const bool png = equalsIgnoreCase(suffix, u"png");
    if (output != "-" && !suffix.empty() && !png && !equalsIgnoreCase(suffix, u"bmp")) {
        complain("draw writes BMP and PNG files, and " + quotedPath(output) +
                 " names neither: end it in .bmp or .png (a name without a suffix gets a BMP "
                 "file)");
        return kBadArgument;
    }
    const Raster picture = *DrawNumber(*number, parsed->invert);
    std::vector<std::uint8_t> image = png ? encodePng(picture) : encodeBmp(picture);

    if (*parsed->output == "-") {
        if (const std::error_code error = writeStandardOutput(image)) {
            complain("cannot write standard output: " + error.message());
            return kWriteFailed;
        }
        return kOk;
    }
    // The bytes are moved, so `image` is empty of use from here on.
    const FileToSave file{std::string(*parsed->output), std::move(image)};
    std::string failed;
    if (const std::error_code error = saveFiles(std::span(&file, 1), failed)) {
        complain("cannot write " + quotedPath(file.path) + ": " + error.message());
        return kWriteFailed;
    }
    return kOk;
}

} // namespace vagonum::cli
