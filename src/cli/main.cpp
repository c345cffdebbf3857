#include "commands.h"
#include "platform.h"
#include "text/text.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vagonum::cli {

const char* const kUsage =
    "usage: vagonum-cli draw NUMBER -o FILE [--invert] | export NUMBER... -o FILE "
    "(--height MM | --scale S --prototype-height MM) [OPTION...] | numbers PATTERN "
    "[--count N [--seed S | --from NUMBER]] | types | chars TYPE | templates CHARACTERISTIC | "
    "decode NUMBER... | --help | --version";

void complain(std::string_view message) {
    std::string line = "vagonum-cli: ";
    line.append(message);
    line += '\n';
    // Nothing is left to say where even standard error cannot be written.
    static_cast<void>(writeText(line, true));
}

bool write(std::string_view text) {
    if (const std::error_code error = writeText(text)) {
        complain("cannot write to standard output: " + error.message());
        return false;
    }
    return true;
}

std::string quoted(std::string_view arg) {
    const bool utf8 = fromUtf8(arg).has_value();
    std::string shown = "\"";
    for (const char c : arg) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !utf8)) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    shown += '"';
    return shown;
}

std::optional<std::u16string> numberArgument(std::string_view arg) {
    const std::optional<std::u16string> text = fromUtf8(arg);
    return text ? wagonNumber(*text) : std::nullopt;
}

bool takeValue(std::span<const std::string_view> args, std::size_t& i,
               std::optional<std::string_view>& into, std::string_view what) {
    return takeValue(
        args, i, into, [](std::string_view value) { return std::optional(value); }, what);
}

int usageError() {
    static_cast<void>(writeText(std::string(kUsage) + '\n', true));
    return kBadArgument;
}

namespace {

constexpr const char* kHelp = R"(Commands:
  draw NUMBER -o FILE [--invert]
                        write the stencil picture of a 7-digit NUMBER, also written
                        with the dash (220-1234), to FILE as a BMP file (FILE "-" is
                        standard output); --invert draws white digits on black
  export NUMBER... -o FILE (--height MM | --scale S --prototype-height MM)
         [--invert] [--mirror] [--format svg|pdf|png] [--dpi N]
         [--paper A4|A5|Letter|WxH] [--margin MM] [--gap MM] [--labels]
                        write print-ready decals of the NUMBERs at their true size:
                        SVG, PDF or a 1-bit PNG, chosen by FILE's suffix or by
                        --format; FILE "-" is standard output. A NUMBER is seven
                        digits, also written with the dash (220-1234); "-" reads
                        the numbers from standard input, one a line
    --height MM         the height of the digits on the decal, in millimetres
    --scale S           the model scale: 0 (1:43.5), 0m (1:45), H0 (1:87),
                        TT (1:120), N (1:160), Z (1:220) or 1:N
    --prototype-height MM
                        the height of the digits on the real wagon, in
                        millimetres; the decal's digits are that at the scale
    --invert            knock-out: a solid ground with the digits left clear
    --mirror            mirrored left to right, for face-down transfers
    --format F          svg, pdf or png, whatever FILE's suffix
    --dpi N             the resolution of a PNG file (default 1200)
    --paper P           decal sheets of A4, A5, Letter or WxH millimetres, with a
                        ruler and a caption on every page; several NUMBERs without
                        --paper go on A4, one NUMBER alone gets a page the size
                        of its decal. A PDF holds every page; an SVG or PNG of
                        several pages is written as FILE-1.svg, FILE-2.svg, ...
    --margin MM         the blank border of a sheet (default 10)
    --gap MM            the space between decals on a sheet (default 2)
    --labels            the number in small plain text under each decal
                        Examples:
                          vagonum-cli export 220-1234 --height 2.3 -o 2201234.svg
                          vagonum-cli export 2201234 6041235 --scale H0
                            --prototype-height 200 --mirror --dpi 2400 -o pair.png
  numbers PATTERN [--count N [--seed S | --from NUMBER]]
                        list every valid number that fits PATTERN, in increasing
                        order, one a line. PATTERN is seven digits and "?"
                        (220?4?1), or a template of the catalogue as written
                        (220***Т). A number is valid when it fits a template:
                        "*" any digit, "Т" a brake digit 0 to 8, "WW" any
                        two digits
    --count N           N distinct numbers among them, chosen at random
    --seed S            the seed of the random choice: the same seed gives the
                        same numbers
    --from NUMBER       with --count: the first N valid numbers from NUMBER on
                        Examples:
                          vagonum-cli numbers 220***Т --count 5 --seed 1
                          vagonum-cli numbers 220???? --count 24 --seed 7 |
                            vagonum-cli export - --paper A5 --scale H0
                            --prototype-height 200 -o train.pdf
  types                 list the wagon types
  chars TYPE            list the characteristics of a wagon type
  templates CHARACTERISTIC
                        list the number templates of a characteristic
  decode NUMBER...      say which wagon type, characteristic and brake equipment
                        each 7-digit NUMBER (2201234 or 220-1234) stands for
  --help                show this help
  --version             show the version

Examples of the other commands:
  vagonum-cli draw 220-1234 -o 2201234.bmp
  vagonum-cli chars цистерна
  vagonum-cli templates "4-осная для кислот"
  vagonum-cli decode 2210010 9912345

Exit status: 0 done, 1 the output could not be written, 2 a bad argument.
)";

struct Command {
    std::string_view name;
    int (*run)(std::span<const std::string_view>);
};

constexpr Command kCommands[] = {
    {"draw", runDraw},           {"types", runTypes},   {"chars", runChars},
    {"templates", runTemplates}, {"decode", runDecode}, {"export", runExport},
    {"numbers", runNumbers},
};

} // namespace
} // namespace vagonum::cli

int main(int argc, char** argv) {
    using namespace vagonum::cli;
    prepareStandardStreams();
    const std::vector<std::string> arguments = programArguments(argc, argv);
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    if (args.empty()) {
        return usageError();
    }
    if (args[0] == "--help" || args[0] == "-h") {
        static_cast<void>(writeText(std::string(kUsage) + "\n\n" + kHelp));
        return kOk;
    }
    if (args[0] == "--version") {
        static_cast<void>(writeText("vagonum-cli " VAGONUM_VERSION "\n"));
        return kOk;
    }
    for (const Command& command : kCommands) {
        if (args[0] == command.name) {
            return command.run(std::span(args).subspan(1));
        }
    }
    complain("unknown command: " + quoted(args[0]));
    return usageError();
}
