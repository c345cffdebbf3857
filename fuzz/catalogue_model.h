#pragma once

#include "catalogue/catalogue.h"

#include <string>
#include <string_view>
#include <vector>

/// The catalogue rules written out once more, step by step as they are stated, sharing nothing
/// with the program but `Lines`: the targets hold the program's answers against these.
namespace vagonum::fuzz::model {

/// Line `i`, and an empty line for any index outside the catalogue.
inline std::u16string_view line(const Lines& lines, int i) {
    return i >= 0 && i < lines.count() ? lines.line(i) : std::u16string_view{};
}

/// The first `n` characters, or the whole text when it is shorter.
inline std::u16string_view first(std::u16string_view text, std::size_t n) {
    return text.size() <= n ? text : text.substr(0, n);
}

/// The text from the 1-based position `k` on; empty when the text is shorter than `k`.
inline std::u16string_view fromPosition(std::u16string_view text, std::size_t k) {
    return text.size() < k ? std::u16string_view{} : text.substr(k - 1);
}

inline bool startsType(std::u16string_view text) {
    return first(text, 2) == u"//";
}

inline bool startsChar(std::u16string_view text) {
    return first(text, 1) == u"*";
}

/// A letter's other case, where the code page of the program's texts has one: the Latin and
/// Cyrillic capitals and small letters, the letters of the Serbian, Macedonian, Ukrainian and
/// Belarusian alphabets included. Any other character stands for itself.
inline char16_t lower(char16_t c) {
    if (c >= u'A' && c <= u'Z') {
        return static_cast<char16_t>(c - u'A' + u'a');
    }
    if (c >= 0x0410 && c <= 0x042F) { // А..Я
        return static_cast<char16_t>(c + 0x20);
    }
    if (c >= 0x0400 && c <= 0x040F) { // Ѐ Ё Ђ Ѓ Є Ѕ І Ї Ј Љ Њ Ћ Ќ Ѝ Ў Џ
        return static_cast<char16_t>(c + 0x50);
    }
    if (c == 0x0490) { // Ґ
        return 0x0491;
    }
    return c;
}

inline bool sameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

inline int FindLine(const Lines& lines, std::u16string_view key) {
    for (int i = 0; i < lines.count(); ++i) {
        if (sameIgnoringCase(line(lines, i), key)) {
            return i;
        }
    }
    return -1;
}

inline std::vector<std::u16string> FillTypeList(const Lines& lines) {
    std::vector<std::u16string> list;
    for (int i = 0; i < lines.count(); ++i) {
        if (startsType(line(lines, i))) {
            list.emplace_back(fromPosition(line(lines, i), 3));
        }
    }
    return list;
}

inline std::vector<std::u16string> FillCharList(const Lines& lines, std::u16string_view typeName) {
    std::vector<std::u16string> list;
    int i = FindLine(lines, u"//" + std::u16string(typeName));
    while (i < lines.count()) {
        if (startsType(line(lines, i + 1))) {
            break;
        }
        if (startsChar(line(lines, i))) {
            list.emplace_back(fromPosition(line(lines, i), 2));
        }
        i = i + 1;
    }
    return list;
}

/// The listing step of `fillTemplateList`, for the characteristic named `name`.
inline std::vector<std::u16string> templateLines(const Lines& lines, std::u16string_view name) {
    std::vector<std::u16string> list;
    int i = FindLine(lines, u"*" + std::u16string(name)) + 1;
    while (i < lines.count()) {
        list.emplace_back(line(lines, i));
        const std::u16string_view next = line(lines, i + 1);
        if (startsType(next) || startsChar(next)) {
            break;
        }
        i = i + 1;
    }
    return list;
}

inline std::u16string DecodeNumber(const Lines& lines, std::u16string_view number) {
    // An empty text has no first character to look for.
    int found = -1;
    for (int k = 0; k < lines.count() && !number.empty(); ++k) {
        const std::u16string_view next = line(lines, k + 1);
        if (!next.empty() && next[0] == number[0]) {
            found = k;
            break;
        }
    }
    if (found < 0) {
        return u"По данному номеру сведений нет...";
    }
    std::u16string message = u"Данному номеру соответствует : ";
    message += fromPosition(line(lines, found - 1), 3);
    std::u16string charName;
    std::u16string tail = u" . Другие сведения отстутствуют.";
    for (int i = found; i < lines.count(); ++i) {
        const std::u16string_view l = line(lines, i);
        if (startsChar(l)) {
            charName = fromPosition(l, 2);
        } else if (!startsType(l)) {
            // The position of the first "*" less one; a line without one compares nothing.
            const std::size_t star = l.find(u'*');
            const std::size_t p = star == std::u16string_view::npos ? 0 : star;
            if (first(number, p) == first(l, p)) {
                tail = u" " + charName;
                break;
            }
        }
    }
    message += tail;
    if (number.size() >= 7) {
        const char16_t brake = number[6];
        if (std::u16string_view(u"012").find(brake) != std::u16string_view::npos) {
            message += u", вагон имеет сквозную тормозную площадку";
        } else if (std::u16string_view(u"3").find(brake) != std::u16string_view::npos) {
            message += u", вагон имеет ручной стояночный тормоз";
        } else if (std::u16string_view(u"45678").find(brake) != std::u16string_view::npos) {
            message += u", вагон без ручного тормоза";
        }
    }
    return message;
}

} // namespace vagonum::fuzz::model
