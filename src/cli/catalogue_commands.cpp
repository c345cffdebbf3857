#include "catalogue/catalogue.h"
#include "catalogue/decode.h"
#include "catalogue/lists.h"
#include "catalogue/nearest.h"
#include "commands.h"
#include "eight/decode.h"
#include "text/text.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace vagonum::cli {
namespace {

int writeLines(const std::vector<std::u16string>& items) {
    std::string text;
    for (const std::u16string& item : items) {
        text += toUtf8(item);
        text += '\n';
    }
    return write(text) ? kOk : kWriteFailed;
}

// The catalogue name an argument gives when `prefix` followed by it is a line of the catalogue,
// compared as FindLine compares; nothing when the argument is not valid UTF-8 or names no such
// line.
std::optional<std::u16string> namedLine(std::string_view arg, std::u16string_view prefix) {
    std::optional<std::u16string> name = fromUtf8(arg);
    if (!name || builtInCatalogue().FindLine(std::u16string(prefix) + *name) < 0) {
        return std::nullopt;
    }
    return name;
}

// True when any argument asks for the command's help: none of these commands has an option, and no
// name or number of theirs looks like one.
bool asksForHelp(std::span<const std::string_view> args) {
    return std::any_of(args.begin(), args.end(), isHelp);
}

} // namespace

int runTypes(std::span<const std::string_view> args) {
    if (asksForHelp(args)) {
        return commandHelp("types");
    }
    if (!args.empty()) {
        complain("types takes no arguments");
        return usageError();
    }
    std::vector<std::u16string> types;
    FillTypeList(builtInCatalogue(), types);
    return writeLines(types);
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

void typeNames(std::vector<std::u16string>& names) {
    FillTypeList(builtInCatalogue(), names);
}

void characteristicNames(std::vector<std::u16string>& names) {
    names.clear();
    const Lines& lines = builtInCatalogue();
    for (int i = 0; i < lines.count(); ++i) {
        if (isCharLine(lines.line(i))) {
            names.emplace_back(lines.line(i).substr(1));
        }
    }
}

// "; did you mean "a", "b" or "c"?" with the names nearest to a mistyped one, or nothing when
// none is near.
std::string suggestion(std::string_view arg, const ListingCommand& command) {
    const std::optional<std::u16string> text = fromUtf8(arg);
    if (!text) {
        return {};
    }
    std::vector<std::u16string> names;
    command.names(names);
    const std::vector<std::u16string> nearest = nearestNames(*text, names);
    std::string suggestion;
    for (std::size_t i = 0; i < nearest.size(); ++i) {
        suggestion += i == 0 ? "; did you mean " : i + 1 == nearest.size() ? " or " : ", ";
        suggestion += quoted(toUtf8(nearest[i]));
    }
    return suggestion.empty() ? suggestion : suggestion + "?";
}

// Prints what `list` gives for the one argument, which must name a catalogue line `prefix`
// followed by the argument: an unknown name would start the scans on the wrong line.
int runListing(std::span<const std::string_view> args, const ListingCommand& command) {
    if (asksForHelp(args)) {
        return commandHelp(command.name);
    }
    if (args.size() != 1) {
        complain(std::string(command.name) + (args.empty() ? " needs a " : " takes one ") +
                 std::string(command.argument));
        return usageError();
    }
    const std::optional<std::u16string> name = namedLine(args[0], command.prefix);
    if (!name) {
        complain("unknown " + std::string(command.what) + ": " + quoted(args[0]) +
                 suggestion(args[0], command));
        return kBadArgument;
    }
    std::vector<std::u16string> items;
    command.list(builtInCatalogue(), items, *name);
    return writeLines(items);
}

} // namespace

int runChars(std::span<const std::string_view> args) {
    return runListing(args, {"chars", "TYPE", u"//", "wagon type", FillCharList, typeNames});
}

int runTemplates(std::span<const std::string_view> args) {
    return runListing(args, {"templates", "CHARACTERISTIC", u"*", "characteristic",
                             fillTemplateLines, characteristicNames});
}

int runDecode(std::span<const std::string_view> args) {
    if (asksForHelp(args)) {
        return commandHelp("decode");
    }
    if (args.empty()) {
        complain("decode needs a NUMBER");
        return usageError();
    }
    // Numbers are decoded in order up to the first bad one; the answers before it are still
    // printed, so a script sees exactly which numbers were decoded.
    std::string text;
    for (const std::string_view arg : args) {
        if (const std::optional<std::u16string> number = numberArgument(arg)) {
            text += toUtf8(DecodeNumber(*number));
        } else if (const std::optional<std::u16string> eight = eightDigitArgument(arg)) {
            text += toUtf8(eight::describeEightDigit(*eight));
        } else {
            if (!write(text)) {
                return kWriteFailed;
            }
            complain("not a 7- or 8-digit number: " + quoted(arg));
            return kBadArgument;
        }
        text += '\n';
    }
    return write(text) ? kOk : kWriteFailed;
}

} // namespace vagonum::cli
