#include "atomic_file.h"
#include "commands.h"
#include "picture/bmp.h"
#include "picture/number_picture.h"
#include "text/text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vagonum::cli {

namespace {

struct DrawArgs {
    std::string_view number;
    std::string_view output;
    bool invert = false;
};

std::optional<DrawArgs> ParseArgs(std::span<const std::string_view> args) {
    DrawArgs parsed;
    bool haveNumber = false;
    bool haveOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--invert") {
            parsed.invert = true;
        } else if (arg == "-o") {
            if (i + 1 == args.size()) {
                Complain("option -o needs a file name");
                return std::nullopt;
            }
            if (haveOutput) {
                Complain("option -o given twice");
                return std::nullopt;
            }
            parsed.output = args[++i];
            haveOutput = true;
        } else if (arg.size() > 1 && arg.front() == '-') {
            Complain("unknown option: " + Quoted(arg));
            return std::nullopt;
        } else if (haveNumber) {
            Complain("draw takes one NUMBER");
            return std::nullopt;
        } else {
            parsed.number = arg;
            haveNumber = true;
        }
    }
    if (!haveNumber) {
        Complain("draw needs a NUMBER");
        return std::nullopt;
    }
    if (!haveOutput) {
        Complain("draw needs -o FILE");
        return std::nullopt;
    }
    return parsed;
}

} // namespace

int RunDraw(std::span<const std::string_view> args) {
    const std::optional<DrawArgs> parsed = ParseArgs(args);
    if (!parsed) {
        return UsageError();
    }
    const std::optional<std::u16string> number = NumberArgument(parsed->number);
    const std::optional<Raster> picture =
        number ? DrawNumber(*number, parsed->invert) : std::nullopt;
    if (!picture) {
        Complain("not a 7-digit number: " + Quoted(parsed->number));
        return kBadArgument;
    }
    const std::vector<std::uint8_t> bmp = EncodeBmp(*picture);

    if (parsed->output == "-") {
        if (const std::error_code error = WriteStandardOutput(bmp)) {
            Complain("cannot write standard output: " + error.message());
            return kWriteFailed;
        }
        return kOk;
    }
    const std::string path(parsed->output);
    if (const std::error_code error = SaveFile(path, bmp)) {
        Complain("cannot write " + Quoted(path) + ": " + error.message());
        return kWriteFailed;
    }
    return kOk;
}

} // namespace vagonum::cli
