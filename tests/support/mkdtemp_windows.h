#pragma once

// The POSIX mkdtemp, which Windows lacks, for the tests' temporary folders.

#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

/// Replaces the trailing "XXXXXX" of `pattern` by random letters and digits and makes a new
/// folder of that name; returns `pattern`, or nullptr when no such folder could be made.
inline char* mkdtemp(char* pattern) {
    const std::size_t length = std::strlen(pattern);
    if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
        return nullptr;
    }
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = length - 6; i < length; ++i) {
            pattern[i] = kLetters[pick(random)];
        }
        std::error_code error;
        if (std::filesystem::create_directory(pattern, error)) {
            return pattern;
        }
        if (error) {
            return nullptr;
        }
    }
    return nullptr;
}
