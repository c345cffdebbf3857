// A list of numbers as typed or piped in: every number or text in its place, in order, with its
// line number counted from 1, its text without the blanks around it, and its digits when it is a
// number (seven, written plain or with the dash after the third digit; eight, written plain or
// with the dash before the eighth), against a reading of the list character by character: groups
// between blanks, commas and semicolons, two blank-separated groups of four digits (the second
// maybe "ddd-d") taken as eight digits, other blank-separated groups of digits joined while they
// hold fewer than seven. Each character is read as its plain form, a pasted no-break or thin space
// as a blank and a pasted dash or minus sign as "-", while the texts keep the characters typed.
#include "catalogue/number_list.h"

#include "fuzz_support.h"

using namespace vagonum;

namespace {

std::optional<std::u16string> asNumber(std::u16string_view text) {
    if (text.size() == 7 && fuzz::asciiDigits(text)) {
        return std::u16string(text);
    }
    if (text.size() == 8 && text[3] == u'-' && fuzz::asciiDigits(text.substr(0, 3)) &&
        fuzz::asciiDigits(text.substr(4))) {
        return std::u16string(text.substr(0, 3)) + std::u16string(text.substr(4));
    }
    if (text.size() == 8 && fuzz::asciiDigits(text)) {
        return std::u16string(text);
    }
    if (text.size() == 9 && text[7] == u'-' && fuzz::asciiDigits(text.substr(0, 7)) &&
        fuzz::asciiDigits(text.substr(8))) {
        return std::u16string(text.substr(0, 7)) + std::u16string(text.substr(8));
    }
    return std::nullopt;
}

// Four digits, or three, a dash and one where the check digit may stand apart.
bool fourDigits(std::u16string_view group, bool dash) {
    if (dash && group.size() == 5 && group[3] == u'-') {
        return fuzz::asciiDigits(group.substr(0, 3)) && fuzz::asciiDigits(group.substr(4));
    }
    return group.size() == 4 && fuzz::asciiDigits(group);
}

bool blank(char16_t c) {
    return c == u' ' || c == u'\t' || fuzz::pastedAsPlain(c) == u' ';
}

bool numeric(std::u16string_view group, std::size_t& digits) {
    digits = 0;
    for (const char16_t c : group) {
        if (c >= u'0' && c <= u'9') {
            ++digits;
        } else if (c != u'-') {
            return false;
        }
    }
    return true;
}

// A group of characters between blanks as typed and as read, and whether a comma or semicolon
// came before it.
struct Group {
    std::u16string text;
    std::u16string plain;
    std::u16string blanksBefore;
    bool separated = true;
};

std::vector<ListedNumber> expectedList(std::u16string_view text) {
    if (!text.empty() && text[0] == u'\uFEFF') {
        text.remove_prefix(1);
    }
    std::vector<ListedNumber> listed;
    std::size_t line = 0;
    std::vector<Group> groups;
    Group current;
    std::u16string blanks;
    const auto endGroup = [&] {
        if (!current.text.empty()) {
            current.blanksBefore = blanks;
            groups.push_back(current);
            current = Group{};
            current.separated = false;
        }
        blanks.clear();
    };
    const auto finish = [&] {
        endGroup();
        ++line;
        for (std::size_t i = 0; i < groups.size();) {
            std::u16string shown = groups[i].text;
            std::u16string plain = groups[i].plain;
            std::size_t digits = 0;
            std::size_t next = i + 1;
            if (next < groups.size() && !groups[next].separated &&
                fourDigits(groups[i].plain, false) && fourDigits(groups[next].plain, true)) {
                shown += groups[next].blanksBefore + groups[next].text;
                plain += groups[next].plain;
                listed.push_back({line, shown, asNumber(plain)});
                i = next + 1;
                continue;
            }
            if (numeric(groups[i].plain, digits)) {
                std::size_t more = 0;
                while (digits < 7 && next < groups.size() && !groups[next].separated &&
                       numeric(groups[next].plain, more) && digits + more <= 7) {
                    shown += groups[next].blanksBefore + groups[next].text;
                    plain += groups[next].plain;
                    digits += more;
                    ++next;
                }
            }
            listed.push_back({line, shown, asNumber(plain)});
            i = next;
        }
        groups.clear();
        current = Group{};
        blanks.clear();
    };
    bool pending = false; // characters since the last line end
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            finish();
            pending = false;
            continue;
        }
        pending = true;
        if (c == u',' || c == u';') {
            endGroup();
            current.separated = true;
        } else if (blank(c)) {
            if (!current.text.empty()) {
                endGroup();
            }
            blanks += c;
        } else {
            current.text += c;
            current.plain += fuzz::pastedAsPlain(c);
        }
    }
    // A last line needs no line end; a line end at the very end starts no line.
    if (pending) {
        finish();
    }
    return listed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in({data, size});
    // One character a byte, so that digits, dashes, blanks and line ends meet often; or UTF-16.
    const std::u16string text = in.byte() % 4 == 0 ? in.rest() : in.characters();
    const std::vector<ListedNumber> listed = readNumberList(text);
    const std::vector<ListedNumber> expected = expectedList(text);
    fuzz::expect(listed.size() == expected.size(), "one entry for every text", text);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        fuzz::expect(listed[i].line == expected[i].line, "the line numbers", text);
        fuzz::expect(listed[i].text == expected[i].text, "the text without blanks around", text);
        fuzz::expect(listed[i].number == expected[i].number, "the number the line holds", text);
    }
    return 0;
}
