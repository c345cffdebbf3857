#include "catalogue/catalogue.h"
#include "catalogue/decode.h"
#include "catalogue/lists.h"
#include "catalogue/nearest.h"
#include "commands.h"
#include "text/text.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vagonum::cli {
namespace {

// Writes `text` to standard output; false (after saying so) when it could not be written.
bool Write(const std::string& text) {
    const bool written =
        std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (!written) {
        Complain("cannot write to standard output");
    }
    return written;
}

int WriteLines(const std::vector<std::u16string>& items) {
    std::string text;
    for (const std::u16string& item : items) {
        text += ToUtf8(item);
        text += '\n';
    }
    return Write(text) ? kOk : kWriteFailed;
}

// The catalogue name an argument gives when `prefix` followed by it is a line of the catalogue,
// compared as FindLine compares; nothing when the argument is not valid UTF-8 or names no such
// line.
std::optional<std::u16string> NamedLine(std::string_view arg, std::u16string_view prefix) {
    std::optional<std::u16string> name = FromUtf8(arg);
    if (!name || BuiltInCatalogue().FindLine(std::u16string(prefix) + *name) < 0) {
        return std::nullopt;
    }
    return name;
}

} // namespace

int RunTypes(std::span<const std::string_view> args) {
    if (!args.empty()) {
        Complain("types takes no arguments");
        return UsageError();
    }
    std::vector<std::u16string> types;
    FillTypeList(BuiltInCatalogue(), types);
    return WriteLines(types);
}

namespace {

using Listing = void (*)(const Lines&, std::vector<std::u16string>&, std::u16string_view);

// What a listing command is called and takes.
struct ListingCommand {
    std::string_view name;
    std::string_view argument; // as the usage line names it
    std::u16string_view prefix;
    std::string_view what; // as a complaint names it
    Listing list;
    void (*names)(std::vector<std::u16string>&); // every name the argument may give
};

void TypeNames(std::vector<std::u16string>& names) {
    FillTypeList(BuiltInCatalogue(), names);
}

void CharacteristicNames(std::vector<std::u16string>& names) {
    names.clear();
    const Lines& lines = BuiltInCatalogue();
    for (int i = 0; i < lines.Count(); ++i) {
        if (IsCharLine(lines.Line(i))) {
            names.emplace_back(lines.Line(i).substr(1));
        }
    }
}

// "; did you mean "a", "b" or "c"?" with the names nearest to a mistyped one, or nothing when
// none is near.
std::string Suggestion(std::string_view arg, const ListingCommand& command) {
    const std::optional<std::u16string> text = FromUtf8(arg);
    if (!text) {
        return {};
    }
    std::vector<std::u16string> names;
    command.names(names);
    const std::vector<std::u16string> nearest = NearestNames(*text, names);
    std::string suggestion;
    for (std::size_t i = 0; i < nearest.size(); ++i) {
        suggestion += i == 0 ? "; did you mean " : i + 1 == nearest.size() ? " or " : ", ";
        suggestion += Quoted(ToUtf8(nearest[i]));
    }
    return suggestion.empty() ? suggestion : suggestion + "?";
}

// Prints what `list` gives for the one argument, which must name a catalogue line `prefix`
// followed by the argument: an unknown name would start the scans on the wrong line.
int RunListing(std::span<const std::string_view> args, const ListingCommand& command) {
    if (args.size() != 1) {
        Complain(std::string(command.name) + (args.empty() ? " needs a " : " takes one ") +
                 std::string(command.argument));
        return UsageError();
    }
    const std::optional<std::u16string> name = NamedLine(args[0], command.prefix);
    if (!name) {
        Complain("unknown " + std::string(command.what) + ": " + Quoted(args[0]) +
                 Suggestion(args[0], command));
        return kBadArgument;
    }
    std::vector<std::u16string> items;
    command.list(BuiltInCatalogue(), items, *name);
    return WriteLines(items);
}

} // namespace

int RunChars(std::span<const std::string_view> args) {
    return RunListing(args, {"chars", "TYPE", u"//", "wagon type", FillCharList, TypeNames});
}

int RunTemplates(std::span<const std::string_view> args) {
    return RunListing(args, {"templates", "CHARACTERISTIC", u"*", "characteristic",
                             FillTemplateLines, CharacteristicNames});
}

int RunDecode(std::span<const std::string_view> args) {
    if (args.empty()) {
        Complain("decode needs a NUMBER");
        return UsageError();
    }
    // Numbers are decoded in order up to the first bad one; the answers before it are still
    // printed, so a script sees exactly which numbers were decoded.
    std::string text;
    for (const std::string_view arg : args) {
        const std::optional<std::u16string> number = NumberArgument(arg);
        if (!number) {
            if (!Write(text)) {
                return kWriteFailed;
            }
            Complain("not a 7-digit number: " + Quoted(arg));
            return kBadArgument;
        }
        text += ToUtf8(DecodeNumber(*number));
        text += '\n';
    }
    return Write(text) ? kOk : kWriteFailed;
}

} // namespace vagonum::cli
