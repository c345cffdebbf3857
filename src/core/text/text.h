#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The text rules every part of the program shares. A text is a `std::u16string` with one
/// code unit per character; positions count characters from 1, as the number rules do.
namespace vagonum {

/// True when every character is one of "0123456789", and so also for the empty text.
/// Converts nothing to a number.
bool IsAllDigits(std::u16string_view text);

/// True for a text of exactly seven characters that are all digits: a complete wagon number.
bool isSevenDigits(std::u16string_view text);

/// True for a text of exactly eight characters that are all digits: a complete number of the
/// 8-digit numbering, its check digit last (whether that digit is right is not looked at).
bool isEightDigits(std::u16string_view text);

/// `c` as the plain character it stands for in a number typed or pasted from a document or a web
/// page: a no-break, figure, thin or narrow no-break space (U+00A0, U+2007, U+2009, U+202F) is a
/// space; a hyphen, non-breaking hyphen, figure dash, en dash, em dash or minus sign (U+2010 to
/// U+2014, U+2212) is "-". Any other character as it is.
inline char16_t plainCharacter(char16_t c) {
    // Inline, and plain ASCII first: every character of a long pasted list passes here.
    if (c < u'\u00A0') {
        return c;
    }
    switch (c) {
    case u'\u00A0':
    case u'\u2007':
    case u'\u2009':
    case u'\u202F':
        return u' ';
    case u'\u2010':
    case u'\u2011':
    case u'\u2012':
    case u'\u2013':
    case u'\u2014':
    case u'\u2212':
        return u'-';
    default:
        return c;
    }
}

/// `text` as a number field reads it: each character as `plainCharacter` gives it, and without
/// the line breaks at its end ("\n", "\r\n", "\r"), which a copied line brings along.
std::u16string plainTyped(std::u16string_view text);

/// The seven digits of a wagon number written either as seven digits ("2201234") or as the picture
/// shows it, with a dash after the third digit ("220-1234"), read as `plainTyped` reads a text
/// ("220–1234\n"); nothing for any other text.
std::optional<std::u16string> wagonNumber(std::u16string_view text);

/// `value` written as `width` digits, with its leading zeros; the lowest `width` digits of a larger
/// value.
std::u16string formatDigits(std::uint32_t value, std::size_t width);

/// The value of a text of digits, the inverse of `formatDigits`. `digits` must be digits only, at
/// most nine of them.
std::uint32_t digitsValue(std::u16string_view digits);

/// A text of seven characters as the picture shows a number: with a dash after the third
/// ("220-1234", "200-***0"). Any other text as it is.
std::u16string dashed(std::u16string_view number);

/// The first `n` characters; the whole text when it is shorter.
std::u16string_view leading(std::u16string_view text, std::size_t n);

/// The text from the 1-based position `k` on; empty when the text is shorter than `k`.
std::u16string_view from(std::u16string_view text, std::size_t k);

/// Removes `count` characters at the 1-based `position` and inserts `with` there. A run that
/// reaches past the end removes only what is there; a position past the end appends.
void replaceAt(std::u16string& text, std::size_t position, std::size_t count,
               std::u16string_view with);

/// The lower-case form of a Latin or Cyrillic letter (Ё and the other letters of code page 1251,
/// Ґ included); any other character as is.
char16_t foldCase(char16_t c);

/// Equality ignoring the letter case of Latin and Cyrillic letters.
bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b);

/// The text without the blanks around it: spaces, tabs, the spaces `plainCharacter` reads as
/// spaces, and line breaks.
std::u16string_view trimmed(std::u16string_view text);

/// The Russian form of a word after the count `n`: `one` after 1, 21, 101 ("файл"), `few` after
/// 2 to 4, 22 to 24 ("файла"), `many` after 0, 5 to 20, 111 ("файлов").
std::u16string_view pluralForm(std::uint64_t n, std::u16string_view one, std::u16string_view few,
                               std::u16string_view many);

/// A count as a reader takes it in: from five digits on in groups of three parted by spaces
/// ("5 511 479", "10 000"), shorter ones as they are ("9000").
std::u16string groupedCount(std::uint64_t n);

/// The text of ASCII characters, such as the digits `std::to_string` writes.
std::u16string fromAscii(std::string_view text);

/// `value` rounded to `places` decimals, written with `point` before them and without trailing
/// zeros ("2,3", "200", "-0.125"). From 10^17 units of the last place on, where a double holds
/// no digit of that place, the whole number ("1000000000000000").
std::string formatDecimal(double value, int places, char point);

/// formatDecimal written onto the end of `out`, for the file writers, whose numbers are most of
/// their work.
void appendDecimal(std::string& out, double value, int places, char point);

/// UTF-8 of a text. Every character of the program is in the Basic Multilingual Plane; a lone
/// surrogate is written as U+FFFD.
std::string toUtf8(std::u16string_view text);

/// How a quote of a text writes `c`, so that it passes for no other text: a control character
/// (below U+0020, U+007F) as "\x00", one that shows as nothing, looks like a plain space, or turns
/// or breaks the line around it as "\u00A0" ("\U000E0001" beyond the Basic Multilingual Plane).
/// Empty for every other character, which a quote shows as it is.
std::string escapedCharacter(char32_t c);

/// `text` as a quote shows it, each character `escapedCharacter` escapes written as its escape; a
/// lone surrogate stays as it is.
std::u16string escaped(std::u16string_view text);

/// The text of UTF-8 bytes, or nothing when the bytes are not valid UTF-8.
std::optional<std::u16string> fromUtf8(std::string_view bytes);

} // namespace vagonum
