#pragma once

// A fresh temporary folder for a test, and the files in it named in UTF-8 on every system.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include "mkdtemp_windows.h"
#endif

namespace vagonum::test {

/// The path a UTF-8 file name names, on every system (a std::string alone would be read in the
/// ANSI code page on Windows).
inline std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

/// A path as UTF-8.
inline std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

/// The whole content of the file `path` (UTF-8) names; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(pathOf(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Makes the file `path` (UTF-8) names hold exactly `contents`.
inline void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream(pathOf(path), std::ios::binary) << contents;
}

/// A fresh folder under the temporary folder, its name starting with `prefix`, removed with
/// everything in it at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "vagonum-cli-test-") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a folder like " + pattern);
        }
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    /// The path of `name` (UTF-8) in the folder, as UTF-8.
    std::string in(const std::string& name) const { return utf8Of(m_path / pathOf(name)); }

    /// The names in the folder, as UTF-8, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            names.push_back(utf8Of(entry.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

} // namespace vagonum::test
