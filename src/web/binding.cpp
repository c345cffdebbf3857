// The page's view of the core: the working number and its picture as the main window keeps them,
// the state line, the BMP bytes and the decoding of a typed number. The page passes every event
// of its controls in here and shows what comes back; no rule lives in JavaScript.

#include "catalogue/decode.h"
#include "number/number_state.h"
#include "number/working_number.h"
#include "picture/bmp.h"
#include "picture/number_picture.h"
#include "text/text.h"

#include <cstddef>
#include <cstdint>
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <optional>
#include <string>
#include <string_view>

namespace vagonum::web {

namespace {

using emscripten::val;

struct ListName {
    const char* name;
    ListField DigitFields::*list;
};
constexpr ListName kLists[] = {
    {"cmbType", &DigitFields::cmbType},       {"cmbChars", &DigitFields::cmbChars},
    {"cmbNumbers", &DigitFields::cmbNumbers}, {"combo3", &DigitFields::combo3},
    {"combo7", &DigitFields::combo7},
};

struct EditName {
    const char* name;
    EditField DigitFields::*edit;
};
constexpr EditName kEdits[] = {
    {"eOwn", &DigitFields::eOwn},
    {"eAxes", &DigitFields::eAxes},
};

struct ButtonName {
    const char* name;
    BrakeButton button;
};
constexpr ButtonName kButtons[] = {
    {"chkBrakeBudka", BrakeButton::chkBrakeBudka},
    {"chkHandBrake", BrakeButton::chkHandBrake},
    {"chkBrakeNone", BrakeButton::chkBrakeNone},
};

// Text from the page is UTF-8 from a JavaScript string; a lone surrogate typed or pasted there
// arrives as bytes that are not, and is taken as a character no rule accepts.
std::u16string fromPage(const std::string& text) {
    return fromUtf8(text).value_or(u"\uFFFD");
}

val bytes(const std::uint8_t* data, std::size_t size) {
    // A copy the page owns: a view of the module's memory would change under it on the next call.
    val array = val::global("Uint8Array").new_(size);
    array.call<void>("set", val(emscripten::typed_memory_view(size, data)));
    return array;
}

val listObject(const ListField& list) {
    val items = val::array();
    for (const auto& item : list.items) {
        items.call<void>("push", toUtf8(item));
    }
    val object = val::object();
    object.set("items", items);
    object.set("itemIndex", list.itemIndex);
    object.set("shown", list.shown);
    return object;
}

val editObject(const EditField& edit) {
    val object = val::object();
    object.set("text", toUtf8(edit.text));
    object.set("maxLength", edit.maxLength);
    object.set("shown", edit.shown);
    return object;
}

} // namespace

/// The main window's number and picture. Created as the window is: after `FormCreate`, with the
/// first template applied.
class Composer {
public:
    Composer() : m_number([this](const std::u16string& number) { draw(number); }) {
        m_number.FormCreate();
    }

    /// The user picks item `index` of the list whose control name is `list`; an unknown name or
    /// an index outside the list changes nothing.
    void pick(const std::string& list, int index) {
        for (const auto& [name, member] : kLists) {
            if (list == name) {
                m_number.userPicks(member, index);
            }
        }
    }

    /// The user edits the field named `edit` to `text`; the length limit cuts what does not fit.
    void type(const std::string& edit, const std::string& text) {
        for (const auto& [name, member] : kEdits) {
            if (edit == name) {
                m_number.userTypes(member, fromPage(text));
            }
        }
    }

    /// The user turns on the brake button named `button`.
    void check(const std::string& button) {
        for (const auto& [name, which] : kButtons) {
            if (button == name) {
                m_number.userChecks(which);
            }
        }
    }

    /// Every control as the rules left it: for each list its items, selected index and whether
    /// it is shown, for each edit its text, limit and whether it is shown, and the brake button
    /// that is on.
    val fields() const {
        const DigitFields& fields = m_number.fields();
        val object = val::object();
        for (const auto& [name, member] : kLists) {
            object.set(name, listObject(fields.*member));
        }
        for (const auto& [name, member] : kEdits) {
            object.set(name, editObject(fields.*member));
        }
        for (const auto& [name, which] : kButtons) {
            if (fields.brake == which) {
                object.set("brake", std::string(name));
            }
        }
        return object;
    }

    std::string curNumber() const { return toUtf8(m_number.curNumber()); }
    /// The digits the picture shows, empty before the first picture.
    std::string pictureNumber() const { return toUtf8(m_picture.number()); }
    /// The line under the picture.
    std::string state() const {
        return toUtf8(numberStateLine(m_number.curNumber(), m_picture.number()));
    }
    /// Counts the pictures drawn, so the page repaints only when it changed.
    int pictureVersion() const { return m_version; }

    /// Turns the colours of the next drawing over and draws the working number in them; a
    /// working number with places left keeps the picture as it is.
    void invertColours() {
        m_invert = !m_invert;
        draw(m_number.curNumber());
    }
    bool inverted() const { return m_invert; }

    /// The picture as {width, height, pixels}, one byte a pixel row by row from the top, 1 for
    /// ink; null before the first picture.
    val picture() const {
        const std::optional<Raster>& raster = m_picture.picture();
        if (!raster) {
            return val::null();
        }
        val object = val::object();
        object.set("width", raster->width());
        object.set("height", raster->height());
        const std::size_t size =
            static_cast<std::size_t>(raster->width()) * static_cast<std::size_t>(raster->height());
        object.set("pixels", bytes(raster->height() > 0 ? raster->row(0) : nullptr, size));
        return object;
    }

    /// The picture as the BMP file the desktop saves; null before the first picture.
    val bmp() const {
        const std::optional<Raster>& raster = m_picture.picture();
        if (!raster) {
            return val::null();
        }
        const std::vector<std::uint8_t> file = encodeBmp(*raster);
        return bytes(file.data(), file.size());
    }

    /// Draws a typed number in the picture when it is seven digits, as the desktop's "Вывести в
    /// битовую матрицу" does. Returns false, drawing nothing, for any other text.
    bool drawTyped(const std::string& typed) {
        const std::u16string number = fromPage(typed);
        if (!isSevenDigits(number)) {
            return false;
        }
        draw(number);
        return true;
    }

private:
    void draw(std::u16string_view number) {
        if (m_picture.draw(number, m_invert)) {
            ++m_version;
        }
    }

    WorkingNumber m_number;
    NumberPicture m_picture;
    bool m_invert = false;
    int m_version = 0;
};

/// What the 7-digit `typed` number stands for, the desktop's message for it; empty for a text
/// that is not seven digits, which the desktop does not decode.
std::string decodeTyped(const std::string& typed) {
    const std::u16string number = fromPage(typed);
    if (!isSevenDigits(number)) {
        return {};
    }
    return toUtf8(DecodeNumber(number));
}

/// The BMP file of `number` drawn in the given colours, as `vagonum-cli draw` writes it; null for
/// a text that is not a number the picture draws.
val drawnBmp(const std::string& number, bool invertColors) {
    const std::optional<Raster> raster = DrawNumber(fromPage(number), invertColors);
    if (!raster) {
        return val::null();
    }
    const std::vector<std::uint8_t> file = encodeBmp(*raster);
    return bytes(file.data(), file.size());
}

EMSCRIPTEN_BINDINGS(vagonum) {
    emscripten::class_<Composer>("Composer")
        .constructor<>()
        .function("pick", &Composer::pick)
        .function("type", &Composer::type)
        .function("check", &Composer::check)
        .function("fields", &Composer::fields)
        .function("curNumber", &Composer::curNumber)
        .function("pictureNumber", &Composer::pictureNumber)
        .function("state", &Composer::state)
        .function("pictureVersion", &Composer::pictureVersion)
        .function("invertColours", &Composer::invertColours)
        .function("inverted", &Composer::inverted)
        .function("picture", &Composer::picture)
        .function("bmp", &Composer::bmp)
        .function("drawTyped", &Composer::drawTyped);
    emscripten::function("decodeTyped", &decodeTyped);
    emscripten::function("drawnBmp", &drawnBmp);
}

} // namespace vagonum::web
