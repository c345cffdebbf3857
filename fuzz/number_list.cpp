// A list of numbers as typed or piped in: every line that is not blank, in order, with its line
// number counted from 1, its text without the spaces and tabs around it, and its seven digits
// when it is a number (written plain or with the dash after the third digit).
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
    return std::nullopt;
}

bool blank(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::vector<ListedNumber> expectedList(std::u16string_view text) {
    std::vector<ListedNumber> listed;
    std::size_t line = 0;
    std::u16string current;
    const auto finish = [&] {
        ++line;
        std::size_t begin = 0;
        std::size_t end = current.size();
        while (begin < end && blank(current[begin])) {
            ++begin;
        }
        while (end > begin && blank(current[end - 1])) {
            --end;
        }
        if (begin < end) {
            const std::u16string item = current.substr(begin, end - begin);
            listed.push_back({line, item, asNumber(item)});
        }
        current.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            finish();
        } else {
            current += text[i];
        }
    }
    // A last line needs no line end; a line end at the very end starts no line.
    if (!current.empty()) {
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
    fuzz::expect(listed.size() == expected.size(), "one entry for every line not blank", text);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        fuzz::expect(listed[i].line == expected[i].line, "the line numbers", text);
        fuzz::expect(listed[i].text == expected[i].text, "the text without blanks around", text);
        fuzz::expect(listed[i].number == expected[i].number, "the number the line holds", text);
    }
    return 0;
}
