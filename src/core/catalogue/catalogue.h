#pragma once

#include <span>
#include <string>
#include <string_view>

/// The wagon catalogue: six wagon types, the characteristics of each type and, under each
/// characteristic, the templates of its 7-digit numbers, as one ordered list of lines.
namespace vagonum {

/// A read-only list of catalogue lines. Type lines begin with "//", characteristic lines with
/// "*", and every other line is a 7-character number template. Tests build small lists of their
/// own to show how the scans meet odd layouts; the program uses `builtInCatalogue()`.
class Lines {
public:
    constexpr Lines() = default;
    constexpr explicit Lines(std::span<const std::u16string_view> lines) : m_lines(lines) {}

    /// Line `i`; an index at or past the end (or a negative one) reads as an empty line.
    std::u16string_view line(int i) const {
        return i < 0 || i >= count() ? std::u16string_view{} : m_lines[static_cast<std::size_t>(i)];
    }

    /// The number of lines.
    int count() const { return static_cast<int>(m_lines.size()); }

    /// The index of the first line equal to `key` as a whole, ignoring the letter case of Latin
    /// and Cyrillic letters; -1 when no line is.
    int FindLine(std::u16string_view key) const;

private:
    std::span<const std::u16string_view> m_lines;
};

/// The 194 built-in lines, in catalogue order.
const Lines& builtInCatalogue();

/// True when the line is a type line (its first two characters are "//").
inline bool isTypeLine(std::u16string_view line) {
    return line.starts_with(u"//");
}

/// True when the line is a characteristic line (its first character is "*").
inline bool isCharLine(std::u16string_view line) {
    return line.starts_with(u'*');
}

} // namespace vagonum
