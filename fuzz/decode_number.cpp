// DecodeNumber on any text: over the built-in catalogue, and over a catalogue of the input's own
// lines when it has more than one. The first line is the number; the message must be the one the
// decoding steps give.
#include "catalogue/decode.h"
#include "catalogue_model.h"
#include "fuzz_support.h"

using namespace vagonum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::u16string> lines = fuzz::split(fuzz::utf16({data, size}), u'\n');
    const std::u16string number = lines.front();
    lines.erase(lines.begin());

    fuzz::expect(DecodeNumber(number) == fuzz::model::DecodeNumber(builtInCatalogue(), number),
                 "the built-in catalogue decodes the number as its steps say", number);
    if (!lines.empty()) {
        const fuzz::OwnCatalogue own(std::move(lines));
        fuzz::expect(DecodeNumber(own.lines(), number) ==
                         fuzz::model::DecodeNumber(own.lines(), number),
                     "a catalogue of its own decodes the number as the steps say", number);
    }
    return 0;
}
