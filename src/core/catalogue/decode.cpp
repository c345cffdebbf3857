#include "catalogue/decode.h"

#include "text/text.h"

namespace vagonum {
namespace {

constexpr std::u16string_view kNoInformation = u"По данному номеру сведений нет...";
constexpr std::u16string_view kOpening = u"Данному номеру соответствует : ";
constexpr std::u16string_view kNoCharacteristic = u" . Другие сведения отстутствуют.";

std::u16string_view brakeSentence(std::u16string_view number) {
    if (number.size() < 7) {
        return {};
    }
    const char16_t brake = number[6];
    if (std::u16string_view(u"012").find(brake) != std::u16string_view::npos) {
        return u", вагон имеет сквозную тормозную площадку";
    }
    if (brake == u'3') {
        return u", вагон имеет ручной стояночный тормоз";
    }
    if (std::u16string_view(u"45678").find(brake) != std::u16string_view::npos) {
        return u", вагон без ручного тормоза";
    }
    return {};
}

// True when the template's text before its first "*" (all of it is p characters) equals the
// number's first p characters. A template without "*" has p = 0 and matches any number. This is
// the hot loop of decoding, hence one pass instead of a search and two comparisons.
bool prefixMatches(std::u16string_view line, std::u16string_view number) {
    for (std::size_t j = 0; j < line.size(); ++j) {
        if (line[j] == u'*') {
            return true;
        }
        if (j >= number.size() || line[j] != number[j]) {
            for (std::size_t k = j + 1; k < line.size(); ++k) {
                if (line[k] == u'*') {
                    return false;
                }
            }
            return true;
        }
    }
    return true;
}

} // namespace

std::u16string DecodeNumber(const Lines& lines, std::u16string_view number) {
    if (number.empty()) {
        return std::u16string(kNoInformation);
    }
    // Only template lines begin with a digit, so the line before the first template of the
    // number's first digit is that section's first characteristic line.
    int found = -1;
    for (int k = 0; k < lines.count(); ++k) {
        const std::u16string_view next = lines.line(k + 1);
        if (!next.empty() && next.front() == number.front()) {
            found = k;
            break;
        }
    }
    if (found < 0) {
        return std::u16string(kNoInformation);
    }
    const std::u16string_view typeName = from(lines.line(found - 1), 3);

    // The search is not bounded by the section: a number that matches none of its section's
    // templates runs on to the end, where the other sections' digits can never match.
    std::u16string_view charName;
    bool matched = false;
    for (int i = found; i < lines.count() && !matched; ++i) {
        const std::u16string_view line = lines.line(i);
        if (isCharLine(line)) {
            charName = from(line, 2);
        } else if (!isTypeLine(line)) {
            matched = prefixMatches(line, number);
        }
    }

    const std::u16string_view brake = brakeSentence(number);
    std::u16string message;
    message.reserve(kOpening.size() + typeName.size() +
                    (matched ? 1 + charName.size() : kNoCharacteristic.size()) + brake.size());
    message.append(kOpening).append(typeName);
    if (matched) {
        message.append(u" ").append(charName);
    } else {
        message.append(kNoCharacteristic);
    }
    message.append(brake);
    return message;
}

std::u16string DecodeNumber(std::u16string_view number) {
    return DecodeNumber(builtInCatalogue(), number);
}

} // namespace vagonum
