#include "commands.h"
#include "text/text.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vagonum::cli {

const char* const kUsage =
    "usage: vagonum-cli draw NUMBER -o FILE [--invert] | types | chars TYPE | "
    "templates CHARACTERISTIC | decode NUMBER... | --help";

void Complain(std::string_view message) {
    std::string line = "vagonum-cli: ";
    line.append(message);
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

std::string Quoted(std::string_view arg) {
    const bool utf8 = FromUtf8(arg).has_value();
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

int UsageError() {
    std::fprintf(stderr, "%s\n", kUsage);
    return kBadArgument;
}

namespace {

constexpr const char* kHelp = R"(Commands:
  draw NUMBER -o FILE [--invert]
                        write the stencil picture of a 7-digit NUMBER to FILE as a
                        BMP file (FILE "-" is standard output); --invert draws white
                        digits on black
  types                 list the wagon types
  chars TYPE            list the characteristics of a wagon type
  templates CHARACTERISTIC
                        list the number templates of a characteristic
  decode NUMBER...      say which wagon type, characteristic and brake equipment
                        each 7-digit NUMBER stands for
  --help                show this help

Exit status: 0 done, 1 the output could not be written, 2 a bad argument.
)";

struct Command {
    std::string_view name;
    int (*run)(std::span<const std::string_view>);
};

constexpr Command kCommands[] = {
    {"draw", RunDraw},           {"types", RunTypes},   {"chars", RunChars},
    {"templates", RunTemplates}, {"decode", RunDecode},
};

} // namespace
} // namespace vagonum::cli

int main(int argc, char** argv) {
    using namespace vagonum::cli;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        return UsageError();
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::printf("%s\n\n%s", kUsage, kHelp);
        return kOk;
    }
    for (const Command& command : kCommands) {
        if (args[0] == command.name) {
            return command.run(std::span(args).subspan(1));
        }
    }
    Complain("unknown command: " + std::string(args[0]));
    return UsageError();
}
