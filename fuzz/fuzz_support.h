#pragma once

#include "catalogue/catalogue.h"
#include "text/text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// What the fuzz targets share: reading their input and reporting a broken rule.
namespace vagonum::fuzz {

/// Ends the run as a finding when `holds` is false: the message names the rule, and libFuzzer
/// then writes the input that broke it.
inline void expect(bool holds, const char* rule) {
    if (!holds) {
        std::fprintf(stderr, "broken rule: %s\n", rule);
        std::abort();
    }
}

/// `expect` that also shows the text the rule was about.
inline void expect(bool holds, const char* rule, std::u16string_view about) {
    if (!holds) {
        std::fprintf(stderr, "broken rule: %s\n  about: \"%s\"\n", rule, toUtf8(about).c_str());
        std::abort();
    }
}

/// True for one of the ten ASCII digits, and nothing else.
inline bool asciiDigit(char16_t c) {
    return c >= 0x30 && c <= 0x39;
}

/// True when every character is an ASCII digit, and so also for the empty text.
inline bool asciiDigits(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), asciiDigit);
}

/// The plain character a pasted one reads as in a typed number, list or pattern, stated apart
/// from the program's own table: the no-break space (U+00A0), the figure space (U+2007), the thin
/// space (U+2009) and the narrow no-break space (U+202F) as a space; the hyphen (U+2010), the
/// non-breaking hyphen (U+2011), the figure dash (U+2012), the en dash (U+2013), the em dash
/// (U+2014) and the minus sign (U+2212) as "-"; every other character as itself.
inline char16_t pastedAsPlain(char16_t c) {
    if (c == 0x00A0 || c == 0x2007 || c == 0x2009 || c == 0x202F) {
        return u' ';
    }
    if ((c >= 0x2010 && c <= 0x2014) || c == 0x2212) {
        return u'-';
    }
    return c;
}

/// A typed field's text as its reader takes it: the line breaks ("\n", "\r") at its end left
/// off, which a copied line brings along, and every character as `pastedAsPlain` gives it.
inline std::u16string typedAsPlain(std::u16string_view text) {
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) {
        text.remove_suffix(1);
    }
    std::u16string plain;
    for (const char16_t c : text) {
        plain += pastedAsPlain(c);
    }
    return plain;
}

/// The input as UTF-16 code units, two bytes each, low byte first; an odd last byte is dropped.
inline std::u16string utf16(std::span<const std::uint8_t> bytes) {
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return text;
}

/// The parts of a text between the separator `at`, empty ones included: "a\nb\n" gives "a",
/// "b" and "".
inline std::vector<std::u16string> split(std::u16string_view text, char16_t at) {
    std::vector<std::u16string> parts;
    for (;;) {
        const std::size_t end = text.find(at);
        parts.emplace_back(text.substr(0, end));
        if (end == std::u16string_view::npos) {
            return parts;
        }
        text.remove_prefix(end + 1);
    }
}

/// A catalogue of lines of its own, for the scans to meet layouts the built-in one lacks.
class OwnCatalogue {
public:
    explicit OwnCatalogue(std::vector<std::u16string> lines) : m_text(std::move(lines)) {
        m_views.assign(m_text.begin(), m_text.end());
        m_lines = Lines{m_views};
    }
    OwnCatalogue(const OwnCatalogue&) = delete;
    OwnCatalogue& operator=(const OwnCatalogue&) = delete;

    const Lines& lines() const { return m_lines; }

private:
    std::vector<std::u16string> m_text;
    std::vector<std::u16string_view> m_views;
    Lines m_lines;
};

/// Reads an input front to back; past its end every read gives zeros and empty texts, so that
/// any input is a complete one.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool done() const { return m_at >= m_bytes.size(); }

    std::uint8_t byte() { return done() ? 0 : m_bytes[m_at++]; }

    std::uint16_t unit() {
        const std::uint8_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }

    std::uint32_t word() {
        const std::uint32_t low = unit();
        return low | (std::uint32_t{unit()} << 16);
    }

    std::uint64_t wide() {
        const std::uint64_t low = word();
        return low | (std::uint64_t{word()} << 32);
    }

    /// A text of a length byte (cut to `maxLength`) and as many characters of one byte each,
    /// through `character`.
    std::u16string shortText(std::size_t maxLength) {
        const std::size_t length = byte() % (maxLength + 1);
        std::u16string text;
        for (std::size_t i = 0; i < length && !done(); ++i) {
            text += character(byte());
        }
        return text;
    }

    /// What is left, one character a byte, through `character`.
    std::u16string characters() {
        std::u16string text;
        while (!done()) {
            text += character(byte());
        }
        return text;
    }

    /// What is left, as UTF-16 (see `utf16`).
    std::u16string rest() {
        const std::u16string text = utf16(m_bytes.subspan(std::min(m_at, m_bytes.size())));
        m_at = m_bytes.size();
        return text;
    }

    /// One byte as a character: the ASCII characters as they are, and above them the letters
    /// the rules treat specially (the placeholders, letters of both cases, a lone surrogate, the
    /// spaces and dashes a pasted text brings).
    static char16_t character(std::uint8_t b) {
        static constexpr char16_t kSpecial[] = {
            u'Т',   u'т',   u'К',   u'к',   u'W',   u'w',   u'T',   u't',   u'Ё',   u'ё',
            u'Я',   u'я',   u'А',   u'а',   u'Z',   u'z',   u'Ґ',   u'ґ',   u'×',   u'–',
            0xD800, 0xFFFF, 0x00A0, u'·',   0x0660, 0xFF10, 0x2007, 0x2009, 0x202F, 0x2010,
            0x2011, 0x2012, 0x2014, 0x2212, 0x2015, u'О',   u'о'};
        if (b < 0x80) {
            return static_cast<char16_t>(b);
        }
        return kSpecial[(b - 0x80u) % std::size(kSpecial)];
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

} // namespace vagonum::fuzz
