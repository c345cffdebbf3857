#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The names nearest to a mistyped one, for a complaint that can say what was meant.
namespace vagonum {

/// The edit distance of two texts: the fewest insertions, deletions and replacements of one
/// character that turn `a` into `b`. Characters are compared exactly as they are.
std::size_t editDistance(std::u16string_view a, std::u16string_view b);

/// Up to `count` of `names` that are near `text`, nearest first and, among names as near, in the
/// order of `names`. Texts are compared by `editDistance` after folding: letter case ignored as
/// `foldCase` ignores it, and "ё" taken as "е". A name is near when its distance is at most a third
/// of the length of the longer folded text, rounded down, and never less than 2; an exact match
/// (distance 0) is near too. A name listed more than once is given once. Empty when no name is
/// near.
std::vector<std::u16string> nearestNames(std::u16string_view text,
                                         std::span<const std::u16string> names,
                                         std::size_t count = 3);

} // namespace vagonum
