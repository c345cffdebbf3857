/*
 * Checks, converts and formats short texts: digit strings and dashed numbers, counts, decimals,
 * and text going between UTF-16 and UTF-8. The functions share no state, so they can be called in
 * whatever order suits the caller. Those that return a view give back a piece of an argument,
 * which has to outlive the result, while the others build a new string. Input that cannot be read
 * as a number or as UTF-8 comes back as an empty optional, not an exception.
 */
#include "text/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vagonum {

// An empty text passes, so a caller that needs digits has to check the length too, as the two
// functions below do. Only ASCII digits count, whatever the locale.
bool IsAllDigits(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool isSevenDigits(std::u16string_view text) {
    return text.size() == 7 && IsAllDigits(text);
}

bool isEightDigits(std::u16string_view text) {
    return text.size() == 8 && IsAllDigits(text);
}

// Fills from the last digit backwards, so a short value keeps its leading zeros and a long one
// loses its high digits: at width 3, 7 gives "007" and 1234 gives "234".
std::u16string formatDigits(std::uint32_t value, std::size_t width) {
    std::u16string digits(width, u'0');
    for (std::size_t i = width; i-- > 0; value /= 10) {
        digits[i] = static_cast<char16_t>(u'0' + value % 10);
    }
    return digits;
}

// Expects digits only, as nothing is checked here. An empty text gives 0, nine digits always fit
// in 32 bits, and a value past 4294967295 wraps round.
std::uint32_t digitsValue(std::u16string_view digits) {
    std::uint32_t value = 0;
    for (const char16_t c : digits) {
        value = value * 10 + static_cast<std::uint32_t>(c - u'0');
    }
    return value;
}

// Line ends are taken off the end only, a CR LF pair in two turns of the loop; those inside the
// text stay for plainCharacter to map.
std::u16string plainTyped(std::u16string_view text) {
    while (text.ends_with(u'\n') || text.ends_with(u'\r')) {
        text.remove_suffix(1);
    }
    std::u16string plain(text);
    for (char16_t& c : plain) {
        c = plainCharacter(c);
    }
    return plain;
}

std::optional<std::u16string> wagonNumber(std::u16string_view text) {
    while (text.ends_with(u'\n') || text.ends_with(u'\r')) {
        text.remove_suffix(1);
    }
    // Only the dash has look-alikes to read here: a digit is a digit as it stands.
    if (isSevenDigits(text)) {
        return std::u16string(text);
    }
    // The dash must stand at index 3 with three digits before it and four after: "123-4567" gives
    // "1234567", the reverse of dashed().
    if (text.size() == 8 && plainCharacter(text[3]) == u'-' && IsAllDigits(text.substr(0, 3)) &&
        IsAllDigits(text.substr(4))) {
        return std::u16string(text.substr(0, 3)).append(text.substr(4));
    }
    return std::nullopt;
}

std::u16string dashed(std::u16string_view number) {
    if (number.size() != 7) {
        return std::u16string(number);
    }
    return std::u16string(number.substr(0, 3)) + u"-" + std::u16string(number.substr(3));
}

std::u16string_view leading(std::u16string_view text, std::size_t n) {
    return text.substr(0, std::min(n, text.size()));
}

// `k` counts from 1, with 0 read as 1: from "abcd", 2 gives "bcd" and 5 gives an empty view. The
// test before substr keeps it from throwing on a start past the end.
std::u16string_view from(std::u16string_view text, std::size_t k) {
    if (k == 0) {
        k = 1;
    }
    return k > text.size() ? std::u16string_view{} : text.substr(k - 1);
}

// `position` counts from 1, with 0 read as 1. A position past the end appends, and `count` is cut
// to what is left of the text, so the replacement never starts out of range.
void replaceAt(std::u16string& text, std::size_t position, std::size_t count,
               std::u16string_view with) {
    const std::size_t at = std::min(position == 0 ? 0 : position - 1, text.size());
    text.replace(at, std::min(count, text.size() - at), with);
}

char16_t foldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') {
        return static_cast<char16_t>(c + (u'a' - u'A'));
    }
    // Each block's small letters lie at one fixed distance from its capitals, 0x20 here and 0x50
    // for the block below, so one addition folds them. Folding is always one unit to one unit,
    // which lets equalsIgnoreCase compare lengths first.
    if (c >= u'А' && c <= u'Я') {
        return static_cast<char16_t>(c + (u'а' - u'А'));
    }
    if (c >= u'Ѐ' && c <= u'Џ') { // Ѐ..Џ, Ё among them, fold to ѐ..џ
        return static_cast<char16_t>(c + (u'ѐ' - u'Ѐ'));
    }
    // The one Cyrillic letter of code page 1251 outside those blocks.
    if (c == u'Ґ') {
        return u'ґ';
    }
    return c;
}

bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    // The length test must come first: std::equal takes no end for `b` and would read past a
    // shorter one.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return foldCase(x) == foldCase(y); });
}

std::u16string_view trimmed(std::u16string_view text) {
    const auto blank = [](char16_t c) {
        return plainCharacter(c) == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
    };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::u16string_view pluralForm(std::uint64_t n, std::u16string_view one, std::u16string_view few,
                               std::u16string_view many) {
    // The teens are settled before the last digit is looked at: 11 and 112 take `many`, although 1
    // and 2 alone would take `one` and `few`; 21 takes `one` again.
    const std::uint64_t tens = n % 100;
    if (tens >= 11 && tens <= 14) {
        return many;
    }
    switch (n % 10) {
    case 1:
        return one;
    case 2:
    case 3:
    case 4:
        return few;
    default:
        return many;
    }
}

// Widens char by char without decoding, so it suits ASCII only; UTF-8 text needs fromUtf8.
std::u16string fromAscii(std::string_view text) {
    return {text.begin(), text.end()};
}

std::u16string groupedCount(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    // Four digits stay together: 1234 is left as it is, while 12345 is split.
    if (digits.size() < 5) {
        return fromAscii(digits);
    }
    std::u16string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A gap goes where the digits still to come are a multiple of three: in 12345 that is at i
        // = 2, with three left.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += u' ';
        }
        text += static_cast<char16_t>(digits[i]);
    }
    return text;
}

// Rounds to `places` decimals and drops trailing zeros, and the point with them when nothing
// follows: at 2 places 2.5 gives "2.5" and 3.0 gives "3". `places` may be at most 18, or `scale`
// overflows.
void appendDecimal(std::string& out, double value, int places, char point) {
    long long scale = 1;
    for (int i = 0; i < places; ++i) {
        scale *= 10;
    }
    // A scale such as 1:0.000000000001 makes lengths past what the last places in a long long
    // hold; a double that large has no such places to show anyway.
    if (!(std::fabs(value) < 1e17 / static_cast<double>(scale))) {
        // The largest double has 309 digits before the point, so the sign and the closing null fit
        // as well.
        std::array<char, 320> text{};
        std::snprintf(text.data(), text.size(), "%.0f", value);
        out += text.data();
        return;
    }
    long long scaled = std::llround(value * static_cast<double>(scale));
    // The sign is taken after rounding, so a small negative value that rounds to zero is written
    // "0", not "-0".
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    // Integers only: not every standard library this is built with writes doubles by to_chars.
    std::array<char, 24> whole{};
    out.append(whole.data(),
               std::to_chars(whole.data(), whole.data() + whole.size(), scaled / scale).ptr);
    long long fraction = scaled % scale;
    if (fraction == 0) {
        return;
    }
    out += point;
    // Goes down the places from the highest, which keeps zeros inside the fraction, and stops once
    // nothing is left: 1.05 at 2 places has fraction 5, giving '0' for the tenths and '5' for the
    // hundredths.
    for (long long digit = scale / 10; digit > 0 && fraction > 0; digit /= 10) {
        out += static_cast<char>('0' + fraction / digit);
        fraction %= digit;
    }
}

std::string formatDecimal(double value, int places, char point) {
    std::string out;
    appendDecimal(out, value, places, point);
    return out;
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate joins with the low one after it: D83D DE00 becomes U+1F600. A surrogate
        // without its partner becomes U+FFFD, since UTF-8 has no form for it.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string escapedCharacter(char32_t c) {
    const bool control = c < 0x20 || c == 0x7F;
    const bool invisible = (c >= 0x80 && c <= 0xA0) || c == 0xAD || c == 0x34F || c == 0x61C ||
                           c == 0x115F || c == 0x1160 || c == 0x1680 || c == 0x180E ||
                           (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
                           (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 ||
                           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
                           (c >= 0xFFF0 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE0FFF);
    if (!control && !invisible) {
        return {};
    }
    // The longest form, \U with eight digits, takes 10 characters and the closing null.
    char escape[12];
    std::snprintf(escape, sizeof escape,
                  control      ? "\\x%02x"
                  : c > 0xFFFF ? "\\U%08X"
                               : "\\u%04X",
                  static_cast<unsigned>(c));
    return escape;
}

std::u16string escaped(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (pair) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        }
        const std::string escape = escapedCharacter(c);
        if (escape.empty()) {
            // Copies the original units, both halves of a pair together; a lone surrogate is not
            // among the escaped ranges and goes through unchanged.
            out += text.substr(i, pair ? 2 : 1);
        } else {
            out += fromAscii(escape);
        }
        i += pair ? 1 : 0;
    }
    return out;
}

// Strict decoding: one bad sequence refuses the whole text, and nothing is replaced or skipped.
std::optional<std::u16string> fromUtf8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t c = 0;
        // The smallest code point that needs this many bytes. It catches overlong forms: C0 80
        // decodes to 0, below 0x80, and is refused.
        char32_t least = 0;
        if (b0 < 0x80) {
            c = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1, c = b0 & 0x1F, least = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, c = b0 & 0x0F, least = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, c = b0 & 0x07, least = 0x10000;
        } else {
            return std::nullopt;
        }
        // Checked before the continuation bytes are read, so the loop below stays within `bytes`.
        if (i + static_cast<std::size_t>(extra) >= bytes.size()) {
            return std::nullopt; // a sequence cut off at the end
        }
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                return std::nullopt;
            }
            c = (c << 6) | (b & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return std::nullopt;
        }
        // Past U+FFFF the 20 bits left after the subtraction are split in two: the upper ten go to
        // the high surrogate, the lower ten to the low one.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

} // namespace vagonum
