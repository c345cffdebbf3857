#include "catalogue/lists.h"

#include "text/text.h"

namespace vagonum {
namespace {

// FindLine(prefix + name) without building the key.
int FindPrefixed(const Lines& lines, std::u16string_view prefix, std::u16string_view name) {
    for (int i = 0; i < lines.Count(); ++i) {
        const std::u16string_view line = lines.Line(i);
        if (line.size() == prefix.size() + name.size() &&
            EqualsIgnoreCase(line.substr(0, prefix.size()), prefix) &&
            EqualsIgnoreCase(line.substr(prefix.size()), name)) {
            return i;
        }
    }
    return -1;
}

} // namespace

void FillTypeList(const Lines& lines, std::vector<std::u16string>& list) {
    list.clear();
    for (int i = 0; i < lines.Count(); ++i) {
        const std::u16string_view line = lines.Line(i);
        if (IsTypeLine(line)) {
            list.emplace_back(From(line, 3));
        }
    }
}

void FillCharList(const Lines& lines, std::vector<std::u16string>& list,
                  std::u16string_view typeName) {
    // The name is looked up before the list is cleared, since it may be one of its items.
    int i = FindPrefixed(lines, u"//", typeName);
    list.clear();
    // The look-ahead comes first: the scan starts on the type line itself and ends on the last
    // line of the section without handling it. An unknown type starts at -1, and the look-ahead
    // then stops on line 0 when that is a type line.
    for (; i < lines.Count(); ++i) {
        if (IsTypeLine(lines.Line(i + 1))) {
            break;
        }
        const std::u16string_view line = lines.Line(i);
        if (IsCharLine(line)) {
            list.emplace_back(From(line, 2));
        }
    }
}

void FillTemplateLines(const Lines& lines, std::vector<std::u16string>& list,
                       std::u16string_view charName) {
    int i = FindPrefixed(lines, u"*", charName) + 1;
    list.clear();
    for (; i < lines.Count(); ++i) {
        list.emplace_back(lines.Line(i));
        const std::u16string_view next = lines.Line(i + 1);
        if (IsTypeLine(next) || IsCharLine(next)) {
            break;
        }
    }
}

} // namespace vagonum
