#include "commands.h"

namespace vagonum::cli {

int RunDraw(std::span<const std::string_view>) {
    return UsageError();
}

} // namespace vagonum::cli
