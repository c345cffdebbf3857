#include "catalogue/lists.h"

#include "text/text.h"

namespace vagonum {
namespace {

// FindLine(prefix + name) without building the key.
int findPrefixed(const Lines& lines, std::u16string_view prefix, std::u16string_view name) {
    for (int i = 0; i < lines.count(); ++i) {
        const std::u16string_view line = lines.line(i);
        if (line.size() == prefix.size() + name.size() &&
            equalsIgnoreCase(line.substr(0, prefix.size()), prefix) &&
            equalsIgnoreCase(line.substr(prefix.size()), name)) {
            return i;
        }
    }
    return -1;
}

} // namespace

void FillTypeList(const Lines& lines, std::vector<std::u16string>& list) {
    list.clear();
    for (int i = 0; i < lines.count(); ++i) {
        const std::u16string_view line = lines.line(i);
        if (isTypeLine(line)) {
            list.emplace_back(from(line, 3));
        }
    }
}

void FillCharList(const Lines& lines, std::vector<std::u16string>& list,
                  std::u16string_view typeName) {
    // The name is looked up before the list is cleared, since it may be one of its items.
    int i = findPrefixed(lines, u"//", typeName);
    list.clear();
    // The look-ahead comes first: the scan starts on the type line itself and ends on the last
    // line of the section without handling it. An unknown type starts at -1, and the look-ahead
    // then stops on line 0 when that is a type line.
    for (; i < lines.count(); ++i) {
        if (isTypeLine(lines.line(i + 1))) {
            break;
        }
        const std::u16string_view line = lines.line(i);
        if (isCharLine(line)) {
            list.emplace_back(from(line, 2));
        }
    }
}

void fillTemplateLines(const Lines& lines, std::vector<std::u16string>& list,
                       std::u16string_view charName) {
    int i = findPrefixed(lines, u"*", charName) + 1;
    list.clear();
    for (; i < lines.count(); ++i) {
        list.emplace_back(lines.line(i));
        const std::u16string_view next = lines.line(i + 1);
        if (isTypeLine(next) || isCharLine(next)) {
            break;
        }
    }
}

} // namespace vagonum
