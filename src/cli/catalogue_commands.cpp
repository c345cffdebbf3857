#include "commands.h"

namespace vagonum::cli {

int RunTypes(std::span<const std::string_view>) {
    return UsageError();
}
int RunChars(std::span<const std::string_view>) {
    return UsageError();
}
int RunTemplates(std::span<const std::string_view>) {
    return UsageError();
}
int RunDecode(std::span<const std::string_view>) {
    return UsageError();
}

} // namespace vagonum::cli
