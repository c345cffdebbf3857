#pragma once

#include <string>
#include <vector>

namespace vagonum::bench {

/// 100 different 7-digit numbers, "220" and four digits that vary in every place: the sheet the
/// export benchmarks lay out on one A4 page.
inline std::vector<std::u16string> hundredNumbers() {
    std::vector<std::u16string> numbers;
    for (int i = 0; i < 100; ++i) {
        const int n = i * 97 % 10000;
        std::u16string number = u"220";
        for (int d = 1000; d > 0; d /= 10) {
            number += static_cast<char16_t>(u'0' + n / d % 10);
        }
        numbers.push_back(number);
    }
    return numbers;
}

} // namespace vagonum::bench
