#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

/// The random choice that the lists of valid numbers share, the 7-digit and the 8-digit alike, so
/// that a seed chooses the same way in both and with every compiler and standard library.
namespace vagonum {

/// splitmix64: small, fast, and defined here bit for bit, so that a seed gives the same numbers
/// whatever standard library the program is built with.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next() {
        m_state += 0x9E3779B97F4A7C15u;
        std::uint64_t z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    /// Uniform in [0, bound); `bound` must be above 0.
    std::uint64_t below(std::uint64_t bound) {
        // The draws below 2^64 mod bound are thrown away, so that every remainder is reached by
        // the same number of draws.
        const std::uint64_t threshold = (std::uint64_t{0} - bound) % bound;
        for (;;) {
            const std::uint64_t draw = next();
            if (draw >= threshold) {
                return draw % bound;
            }
        }
    }

private:
    std::uint64_t m_state;
};

/// Up to this many ranks are chosen by a search of those taken so far.
inline constexpr std::uint64_t kFewRanks = 256;

/// `count` distinct ranks below `available`, in increasing order, each set of them equally
/// likely, by Floyd's sampling driven by splitmix64 from `seed`. `count` must not be above
/// `available`.
inline std::vector<std::uint32_t> chooseRanks(std::uint32_t available, std::uint64_t count,
                                              std::uint64_t seed) {
    SplitMix64 random(seed);
    std::vector<std::uint32_t> ranks;
    ranks.reserve(static_cast<std::size_t>(count));
    // Each step adds one rank, and each set of ranks is equally likely. The ranks taken are
    // remembered in a short list while there are few of them, which spares clearing and reading
    // a bit for every candidate, and else as those bits; both choose alike.
    if (count <= kFewRanks) {
        for (std::uint64_t j = available - count; j < available; ++j) {
            auto rank = static_cast<std::uint32_t>(random.below(j + 1));
            if (std::find(ranks.begin(), ranks.end(), rank) != ranks.end()) {
                rank = static_cast<std::uint32_t>(j);
            }
            ranks.push_back(rank);
        }
        std::sort(ranks.begin(), ranks.end());
        return ranks;
    }
    // Ranks are below 2^32, so a word's index fits a size_t on 32-bit targets too.
    std::vector<std::uint64_t> chosen(static_cast<std::size_t>((available + 63) / 64), 0);
    const auto isChosen = [&](std::uint64_t rank) {
        return ((chosen[static_cast<std::size_t>(rank / 64)] >> rank % 64) & 1) != 0;
    };
    for (std::uint64_t j = available - count; j < available; ++j) {
        std::uint64_t rank = random.below(j + 1);
        if (isChosen(rank)) {
            rank = j;
        }
        chosen[static_cast<std::size_t>(rank / 64)] |= std::uint64_t{1} << (rank % 64);
    }
    for (std::size_t word = 0; word < chosen.size(); ++word) {
        for (std::uint64_t bits = chosen[word]; bits != 0; bits &= bits - 1) {
            ranks.push_back(static_cast<std::uint32_t>(
                word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
        }
    }
    return ranks;
}

} // namespace vagonum
