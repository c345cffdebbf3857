#include "sheet/text_outline.h"

namespace vagonum {

std::vector<TextStep> textLineOutline(const TextLine&) {
    return {};
}

} // namespace vagonum
