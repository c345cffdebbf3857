#include "commands.h"

namespace vagonum::cli {

int RunNumbers(std::span<const std::string_view> args) {
    static_cast<void>(args);
    return UsageError();
}

} // namespace vagonum::cli
