// The page's view of the core: the working number and its picture as the main window keeps them,
// the state line, the BMP bytes, the decoding of a typed number, the 8-digit window's number,
// picture and typed field, and the decal form of the print and export settings with its sheet as
// SVG pages and the planes of their PNG. The page passes every event of its
// controls in here and shows what comes back; no rule lives in JavaScript.

#include "catalogue/decode.h"
#include "catalogue/number_list.h"
#include "eight/composer.h"
#include "number/number_state.h"
#include "number/working_number.h"
#include "outline/outline.h"
#include "outline/rasterise.h"
#include "picture/bmp.h"
#include "picture/glyphs.h"
#include "picture/number_picture.h"
#include "sheet/calibration.h"
#include "sheet/decal.h"
#include "sheet/decal_form.h"
#include "sheet/dxf.h"
#include "sheet/messages.h"
#include "sheet/page_raster.h"
#include "sheet/pdf.h"
#include "sheet/sheet_request.h"
#include "sheet/svg.h"
#include "sheet/white_plate.h"
#include "text/about.h"
#include "text/text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <iterator>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

struct EightListName {
    const char* name;
    ListField eight::EightFields::*list;
};
constexpr EightListName kEightLists[] = {
    {"cmbKind", &eight::EightFields::kind},
    {"cmbCharacter", &eight::EightFields::character},
    {"cmbDivision", &eight::EightFields::division},
    {"combo2", &eight::EightFields::digit2},
    {"combo3", &eight::EightFields::digit3},
    {"combo7", &eight::EightFields::digit7},
};

struct PlatformName {
    const char* name;
    eight::Platform platform;
};
constexpr PlatformName kPlatforms[] = {
    {"withPlatform", eight::Platform::With},
    {"withoutPlatform", eight::Platform::Without},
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

struct SourceName {
    const char* name;
    NumberSource source;
};
constexpr SourceName kSources[] = {
    {"current", NumberSource::Current}, {"series", NumberSource::Series},
    {"random", NumberSource::Random},   {"countOn", NumberSource::CountOn},
    {"list", NumberSource::List},
};

// The source of the page's name `name`, nothing for a name of none.
std::optional<NumberSource> sourceNamed(std::string_view name) {
    for (const auto& [known, source] : kSources) {
        if (name == known) {
            return source;
        }
    }
    return std::nullopt;
}

// The page's name of `source`.
std::string nameOf(NumberSource source) {
    for (const auto& [name, known] : kSources) {
        if (source == known) {
            return name;
        }
    }
    return {};
}

// The decal settings' fields by their ids on the page: each may be marked as the one at fault,
// and typing into some of them chooses what they belong to.
struct FieldName {
    const char* name;
    FormField field;
};
constexpr FieldName kFields[] = {
    {"patternEdit", FormField::Pattern},
    {"countEdit", FormField::Count},
    {"seedEdit", FormField::Seed},
    {"startEdit", FormField::Start},
    {"listEdit", FormField::List},
    {"heightEdit", FormField::Height},
    {"scaleCombo", FormField::Scale},
    {"prototypeEdit", FormField::PrototypeHeight},
    {"inkEdit", FormField::Ink},
    {"paperCombo", FormField::PaperChoice},
    {"paperEdit", FormField::PaperSize},
    {"marginEdit", FormField::Margin},
    {"gapEdit", FormField::Gap},
    {"copiesSpin", FormField::Copies},
    {"skipSpin", FormField::Skip},
    {"chokeEdit", FormField::Choke},
    {"cutDistanceEdit", FormField::CutDistance},
    {"markInsetEdit", FormField::MarkInset},
    {"markLengthEdit", FormField::MarkLength},
    {"markThicknessEdit", FormField::MarkThickness},
};

struct ControlName {
    const char* name;
    FormControl control;
};
// The controls the form may close.
constexpr ControlName kControls[] = {
    {"currentRadio", FormControl::CurrentSource},
    {"seriesRadio", FormControl::SeriesSource},
    {"seriesRandomRadio", FormControl::SeriesSource},
    {"seriesCountOnRadio", FormControl::SeriesSource},
    {"addCurrentButton", FormControl::AddCurrent},
    {"paperEdit", FormControl::PaperSize},
    {"marginEdit", FormControl::Margin},
    {"gapEdit", FormControl::Gap},
    {"labelsCheck", FormControl::Labels},
    {"copiesSpin", FormControl::Copies},
    {"skipSpin", FormControl::Skip},
    {"rulerCheck", FormControl::Ruler},
    {"captionCheck", FormControl::Caption},
    {"whiteCheck", FormControl::White},
    {"chokeEdit", FormControl::Choke},
    {"cutDistanceEdit", FormControl::CutDistance},
    {"marksCheck", FormControl::Marks},
    {"markInsetEdit", FormControl::MarkInset},
    {"markLengthEdit", FormControl::MarkLength},
    {"markThicknessEdit", FormControl::MarkThickness},
};

std::u16string textSetting(const val& settings, const char* name) {
    const val value = settings[name];
    return value.isString() ? fromPage(value.as<std::string>()) : std::u16string();
}

bool flagSetting(const val& settings, const char* name) {
    return settings[name].isTrue();
}

// The digits of a number typed or pasted into a field, as the list reader reads one, the blanks a
// copy brings along around it passed over.
std::optional<std::u16string> typedNumber(const std::string& typed) {
    return readOneNumber(trimmed(fromPage(typed)));
}

// The seven digits of a number typed into the 7-digit field ("220 1234", "220-1234"); nothing
// for any other text, eight digits included.
std::optional<std::u16string> typedSeven(const std::string& typed) {
    std::optional<std::u16string> number = typedNumber(typed);
    if (!number || !isSevenDigits(*number)) {
        return std::nullopt;
    }
    return number;
}

} // namespace

/// What each window of the page with a number picture has: the picture in the colours its invert
/// box chose, and a count of the pictures drawn. The page reads the picture through these; the
/// window draws it.
class PictureWindow {
public:
    /// The digits the picture shows, empty before the first picture.
    std::string pictureNumber() const { return toUtf8(m_picture.number()); }
    /// The picture's name for a reader that cannot see it: the number as it is written
    /// ("Номер 220-1234"), empty before the first picture.
    std::string pictureName() const {
        return m_picture.number().empty() ? std::string()
                                          : "Номер " + toUtf8(writtenNumber(m_picture.number()));
    }
    /// Counts the pictures drawn, so the page repaints only when it changed.
    int pictureVersion() const { return m_version; }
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

    /// The name the picture's BMP file is saved under: its number as the picture writes it, and
    /// that its colours are inverted when they are ("220-1234.bmp", "220-1234-инверсия.bmp",
    /// "5565013-9.bmp"); empty before the first picture.
    std::string fileName() const {
        const std::u16string& number = m_picture.number();
        if (number.empty()) {
            return {};
        }
        return toUtf8(writtenNumber(number)) + (m_shownInverted ? "-инверсия" : "") + ".bmp";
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

protected:
    /// Draws `number` in the chosen colours; anything but seven or eight digits, or the very
    /// picture already shown, changes nothing.
    void draw(std::u16string_view number) {
        if (m_picture.draw(number, m_invert)) {
            ++m_version;
            m_shownInverted = m_invert;
        }
    }
    /// Turns the colours of the next drawing over; the picture shown stays as it is.
    void turnColours() { m_invert = !m_invert; }
    /// The digits the picture shows, empty before the first picture.
    const std::u16string& shownDigits() const { return m_picture.number(); }

private:
    NumberPicture m_picture;
    bool m_invert = false;
    // The colours of the picture shown, which the next drawing's may already have left.
    bool m_shownInverted = false;
    int m_version = 0;
};

/// The main window's number and picture. Created as the window is: after `FormCreate`, with the
/// first template applied.
class Composer : public PictureWindow {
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

    /// The line under the picture.
    std::string state() const {
        return toUtf8(numberStateLine(m_number.curNumber(), shownDigits()));
    }
    /// The number the print and export settings take, as the desktop's: the picture's number, or
    /// the working number before the first picture.
    std::string shownNumber() const {
        return toUtf8(shownDigits().empty() ? m_number.curNumber() : shownDigits());
    }
    /// The working number's template line.
    std::string shownTemplate() const { return toUtf8(m_number.fields().cmbNumbers.selected()); }

    /// Turns the colours of the next drawing over and draws the working number in them; a
    /// working number with places left keeps the picture as it is.
    void invertColours() {
        turnColours();
        draw(m_number.curNumber());
    }

    /// Draws a typed number in the picture when it is seven digits, also with a blank or a dash
    /// after the third ("220 1234"), as the desktop's "Вывести в битовую матрицу" does. Returns
    /// false, drawing nothing, for any other text.
    bool drawTyped(const std::string& typed) {
        const std::optional<std::u16string> number = typedSeven(typed);
        if (!number) {
            return false;
        }
        draw(*number);
        return true;
    }

private:
    WorkingNumber m_number;
};

/// The 8-digit window's number, picture and typed field. Created as the window is: at the first
/// row of the table, with no picture yet.
class Eight : public PictureWindow {
public:
    /// The user picks item `index` of the list whose control name is `list`; an unknown name, a
    /// hidden list or an index outside the list changes nothing.
    void pick(const std::string& list, int index) {
        for (const auto& [name, member] : kEightLists) {
            if (list == name) {
                m_composer.userPicks(member, index);
            }
        }
        drawComplete();
    }

    /// The user edits the serial to `text`. Returns false, changing nothing, for a text with a
    /// digit its places do not admit; the page then keeps the serial as it was.
    bool type(const std::string& text) {
        const bool taken = m_composer.userTypes(fromPage(text));
        drawComplete();
        return taken;
    }

    /// The user turns on the brake platform button named `button`; ignored where the rows give
    /// no choice.
    void check(const std::string& button) {
        for (const auto& [name, platform] : kPlatforms) {
            if (button == name) {
                m_composer.userChecks(platform);
            }
        }
        drawComplete();
    }

    /// Every control as the rules left it: the lists by their control names ({items,
    /// itemIndex, shown}), `eSerial` ({text, maxLength, shown}), `platform` (the name of the
    /// button that is on, or empty for neither), `platformChoice`, `platformNote` (the line under
    /// the buttons where there is no choice) and `divisionChoice` (whether the division list has
    /// more than one entry to pick).
    val fields() const {
        const eight::EightFields& fields = m_composer.fields();
        val object = val::object();
        for (const auto& [name, member] : kEightLists) {
            object.set(name, listObject(fields.*member));
        }
        object.set("eSerial", editObject(fields.serial));
        std::string platform;
        for (const auto& [name, which] : kPlatforms) {
            if (fields.platform == which) {
                platform = name;
            }
        }
        object.set("platform", platform);
        object.set("platformChoice", fields.platformChoice);
        object.set("platformNote", toUtf8(m_composer.platformNote()));
        object.set("divisionChoice", fields.division.items.size() > 1);
        return object;
    }

    /// The line under the picture.
    std::string state() const { return toUtf8(m_composer.stateLine(shownDigits())); }

    /// Turns the picture's colours round and draws it again.
    void invertColours() {
        turnColours();
        if (!shownDigits().empty()) {
            // A copy: drawing replaces the very digits it is given.
            draw(std::u16string(shownDigits()));
        }
    }

    /// Shows `eightDigits` as the picture, the lists following it where the table admits it, as a
    /// click on a number the typed field offers does. Returns false, changing nothing, for a text
    /// that is not eight digits.
    bool showNumber(const std::string& eightDigits) {
        const std::u16string number = fromPage(eightDigits);
        if (!isEightDigits(number)) {
            return false;
        }
        if (m_composer.follow(number)) {
            drawComplete();
        }
        // A number the table does not know is still drawn; the lists stay as they were.
        draw(number);
        return true;
    }

private:
    void drawComplete() {
        const std::u16string complete = m_composer.completeNumber();
        if (!complete.empty()) {
            draw(complete);
        }
    }

    eight::EightComposer m_composer;
};

/// What the 8-digit window's field tells of `typed`: {verdict, title, numbers ([{number,
/// written, inBook, text, tip}], eight digits, as the list shows them, whether the 2005 table
/// knows the number, the entry's text with its mark and its tool tip), typed (the number Enter
/// shows, or empty)}.
/// A text still being typed, fewer than eight digits with nothing but blanks between them, is
/// told nothing until it has something to offer: how a number is written is said only to a text
/// that can no longer become one.
val answerTyped(const std::string& typed) {
    const eight::TypedAnswer answer = eight::answerTyped(fromPage(typed));
    val object = val::object();
    object.set("verdict", toUtf8(answer.verdict));
    object.set("title", toUtf8(answer.title));
    val numbers = val::array();
    for (std::size_t i = 0; i < answer.numbers.size(); ++i) {
        const std::u16string& number = answer.numbers[i];
        val entry = val::object();
        entry.set("number", toUtf8(number));
        entry.set("written", toUtf8(writtenNumber(number)));
        entry.set("inBook", i < answer.inBook);
        entry.set("text", toUtf8(answer.choiceText(i)));
        entry.set("tip", toUtf8(answer.choiceTip(i)));
        numbers.call<void>("push", entry);
    }
    object.set("numbers", numbers);
    object.set("typed", toUtf8(answer.typed));
    return object;
}

/// The decals of the print and export settings: the core's decal form, which the page's fields
/// pass each change to and show again afterwards, the plan of the sheet it gives and its pages as
/// the core's SVG, as the desktop's dialog and the command line's `export` make them. The page's
/// fields are named here by their element ids.
class Decals {
public:
    // The number is typed in a section of the page above these settings.
    Decals() {
        m_form.setWhere(u"в разделе 7-значной нумерации выше",
                        u"в разделе 8-значной нумерации выше");
    }

    /// Takes the settings as the page's fields hold them, by the names of `DecalSettings`: texts
    /// as typed, flags as booleans, `source` one of "current", "series", "random", "countOn",
    /// "list", `paper` a paper's name, "custom" or "own", and `copies`, `skip` and `dpi` as the
    /// fields of numbers hold them. A resolution out of its limits is taken at the nearer one and
    /// none at all as the default, as the desktop's field of numbers keeps it; a count of copies
    /// or of places to skip that is no whole number is taken as none, which the form then marks.
    void update(const val& fields) {
        DecalSettings settings = m_form.settings();
        const std::string source =
            fields["source"].isString() ? fields["source"].as<std::string>() : "";
        if (const std::optional<NumberSource> which = sourceNamed(source)) {
            settings.source = *which;
        }
        settings.seriesCountOn = flagSetting(fields, "seriesCountOn");
        settings.pattern = textSetting(fields, "pattern");
        settings.count = textSetting(fields, "count");
        settings.seed = textSetting(fields, "seed");
        settings.start = textSetting(fields, "start");
        // A list left out stays as it was.
        if (fields["list"].isString()) {
            settings.list = textSetting(fields, "list");
        }
        settings.byScale = flagSetting(fields, "byScale");
        settings.height = textSetting(fields, "height");
        settings.scale = textSetting(fields, "scale");
        settings.prototypeHeight = textSetting(fields, "prototypeHeight");
        settings.knockOut = flagSetting(fields, "knockOut");
        settings.mirror = flagSetting(fields, "mirror");
        settings.ink = textSetting(fields, "ink");
        const std::u16string paper = textSetting(fields, "paper");
        settings.paper = paper == u"own"      ? PaperKind::OwnPage
                         : paper == u"custom" ? PaperKind::Custom
                                              : PaperKind::Named;
        if (settings.paper == PaperKind::Named) {
            settings.paperName = paper;
        }
        settings.customPaper = textSetting(fields, "customPaper");
        settings.margin = textSetting(fields, "margin");
        settings.gap = textSetting(fields, "gap");
        settings.labels = flagSetting(fields, "labels");
        settings.copies = wholeSetting(fields, "copies").value_or(0);
        settings.skip = wholeSetting(fields, "skip").value_or(0);
        settings.ruler = flagSetting(fields, "ruler");
        settings.caption = flagSetting(fields, "caption");
        settings.dpi =
            std::clamp(wholeSetting(fields, "dpi").value_or(DecalSettings{}.dpi), kMinDpi, kMaxDpi);
        settings.white = flagSetting(fields, "white");
        settings.choke = textSetting(fields, "choke");
        settings.cut = flagSetting(fields, "cut");
        settings.cutDistance = textSetting(fields, "cutDistance");
        settings.marks = flagSetting(fields, "marks");
        settings.markInset = textSetting(fields, "markInset");
        settings.markLength = textSetting(fields, "markLength");
        settings.markThickness = textSetting(fields, "markThickness");
        m_form.update(settings);
    }

    /// Takes the settings the page stored, {key: text} as `stored` gives them; `newSeed` is the
    /// seed when none is stored. What is not stored takes the page's defaults, and what no longer
    /// fits gives way to its default with the form's note, as in the dialog.
    void restore(const val& stored, const std::string& newSeed) {
        StoredSettings settings;
        const val keys = val::global("Object").call<val>("keys", stored);
        const int count = keys["length"].as<int>();
        for (int i = 0; i < count; ++i) {
            const std::string key = keys[i].as<std::string>();
            const val value = stored[key];
            if (value.isString()) {
                settings[key] = fromPage(value.as<std::string>());
            }
        }
        m_form.restore(settings, fromPage(newSeed), pageDefaults());
    }

    /// Takes the settings as the page stored them before it kept the form's: the fields' values
    /// by the names of `update`, `paper` named `paperChoice`, and the pattern and the start,
    /// which the form now fills in itself. A value of another type than the page wrote is left
    /// out, as it was then.
    void restoreEarlier(const val& kept, const std::string& newSeed) {
        StoredSettings settings;
        const auto text = [&](const char* from, const char* key) {
            if (kept[from].isString()) {
                settings[key] = fromPage(kept[from].as<std::string>());
            }
        };
        for (const char* key : {"count", "seed", "list", "height", "scale", "prototypeHeight",
                                "ink", "customPaper", "margin", "gap", "copies", "skip", "dpi"}) {
            text(key, key);
        }
        text("paperChoice", "paper");
        for (const char* key :
             {"seriesCountOn", "byScale", "knockOut", "mirror", "labels", "ruler", "caption"}) {
            if (kept[key].isTrue() || kept[key].isFalse()) {
                settings[key] = kept[key].isTrue() ? u"true" : u"false";
            }
        }
        if (kept["source"].isString()) {
            // A source by its name; an unknown one goes on as it is, for the form to refuse.
            const std::string source = kept["source"].as<std::string>();
            const std::optional<NumberSource> which = sourceNamed(source);
            settings["source"] =
                which ? fromAscii(std::to_string(static_cast<int>(*which))) : fromPage(source);
        }
        m_form.restore(settings, fromPage(newSeed), pageDefaults());
    }

    /// The settings to store, {key: text}, as `restore` takes them.
    val stored() const {
        val object = val::object();
        for (const auto& [key, value] : storedSettings(m_form.settings(), m_form.lastFile())) {
            object.set(key, toUtf8(value));
        }
        return object;
    }

    /// The user typed into the field `id`, which may choose what the field belongs to; a field
    /// that chooses nothing, or an unknown id, changes nothing.
    void typed(const std::string& id) {
        // The form itself knows which fields choose something.
        for (const auto& [name, field] : kFields) {
            if (id == name) {
                m_form.typed(field);
            }
        }
    }

    /// The user picked how the series is chosen: counted on when `countOn`, else at random.
    void pickSeriesMode(bool countOn) { m_form.pickSeriesMode(countOn); }

    /// Takes the working number `current` of template `templ` (empty for an 8-digit number), the
    /// pattern and the start following it where the form filled them in.
    void followNumber(const std::string& current, const std::string& templ) {
        m_form.followNumber(fromPage(current), fromPage(templ));
    }

    /// Plans the sheet when the settings or the number changed since the last plan; true when it
    /// was planned anew.
    bool replan() {
        if (!m_form.replan()) {
            return false;
        }
        m_fileStem = fileStem(m_form.plan());
        return true;
    }

    /// The settings the fields are to show, by the names `update` takes, without the list, which
    /// only the user changes: `list()` gives it.
    val settings() const {
        const DecalSettings& s = m_form.settings();
        val object = val::object();
        object.set("source", nameOf(s.source));
        object.set("seriesCountOn", s.seriesCountOn);
        object.set("pattern", toUtf8(s.pattern));
        object.set("count", toUtf8(s.count));
        object.set("seed", toUtf8(s.seed));
        object.set("start", toUtf8(s.start));
        object.set("byScale", s.byScale);
        object.set("height", toUtf8(s.height));
        object.set("scale", toUtf8(s.scale));
        object.set("prototypeHeight", toUtf8(s.prototypeHeight));
        object.set("knockOut", s.knockOut);
        object.set("mirror", s.mirror);
        object.set("ink", toUtf8(s.ink));
        object.set("paper", s.paper == PaperKind::OwnPage  ? std::string("own")
                            : s.paper == PaperKind::Custom ? std::string("custom")
                                                           : toUtf8(s.paperName));
        object.set("customPaper", toUtf8(s.customPaper));
        object.set("margin", toUtf8(s.margin));
        object.set("gap", toUtf8(s.gap));
        object.set("labels", s.labels);
        object.set("copies", std::to_string(s.copies));
        object.set("skip", std::to_string(s.skip));
        object.set("ruler", s.ruler);
        object.set("caption", s.caption);
        object.set("dpi", std::to_string(s.dpi));
        object.set("white", s.white);
        object.set("choke", toUtf8(s.choke));
        object.set("cut", s.cut);
        object.set("cutDistance", toUtf8(s.cutDistance));
        object.set("marks", s.marks);
        object.set("markInset", toUtf8(s.markInset));
        object.set("markLength", toUtf8(s.markLength));
        object.set("markThickness", toUtf8(s.markThickness));
        return object;
    }

    /// The list of numbers as the form holds it.
    std::string list() const { return toUtf8(m_form.settings().list); }

    /// The PNG resolution the form holds, in whole dots per inch.
    int dpi() const { return m_form.settings().dpi; }

    /// The choices the fields are to show, cheaply after each change of the number: {source,
    /// seriesCountOn, byScale, pattern, start, current (the working number as the list takes it),
    /// enabled ({id: whether the control is open})}.
    val choices() const {
        const DecalSettings& s = m_form.settings();
        val object = val::object();
        object.set("source", nameOf(s.source));
        object.set("seriesCountOn", s.seriesCountOn);
        object.set("byScale", s.byScale);
        object.set("pattern", toUtf8(s.pattern));
        object.set("start", toUtf8(s.start));
        object.set("current", toUtf8(m_form.currentText()));
        val enabled = val::object();
        for (const auto& [name, control] : kControls) {
            enabled.set(name, m_form.isEnabled(control));
        }
        object.set("enabled", enabled);
        return object;
    }

    /// What the last plan gives: {sheet, pages,
    /// pageWidth, pageHeight (mm), error (why there is no sheet),
    /// marks (how many lines of the list are marked: `listMarks` gives them), sizeText,
    /// currentText and seriesText (the choices of the
    /// working number and its series as they read), reasons ({id: why the field is marked, or
    /// null when it is not})}.
    val view() const {
        const SheetPlan& plan = m_form.plan();
        const std::optional<Sheet>& sheet = plan.sheet;
        val result = val::object();
        result.set("sheet", sheet.has_value());
        result.set("pages", sheet ? static_cast<int>(sheet->pages.size()) : 0);
        // Every page of a sheet is its paper, or the one decal's own page.
        const bool paged = sheet && !sheet->pages.empty();
        result.set("pageWidth", paged ? sheet->pages.front().width : 0.0);
        result.set("pageHeight", paged ? sheet->pages.front().height : 0.0);
        result.set("error", toUtf8(m_form.errorSentence()));
        result.set("marks", static_cast<int>(plan.marks.size()));
        result.set("sizeText", toUtf8(m_form.sizeLine()));
        result.set("currentText", "Текущий номер: " + toUtf8(m_form.currentText()));
        const std::u16string series = m_form.seriesText();
        result.set("seriesText", series.empty() ? std::string("Серия этого вагона")
                                                : "Серия этого вагона: " + toUtf8(series));
        val reasons = val::object();
        for (const auto& [name, field] : kFields) {
            reasons.set(name,
                        m_form.isMarked(field) ? val(toUtf8(m_form.reason(field))) : val::null());
        }
        result.set("reasons", reasons);
        return result;
    }

    /// The sentence under the preview (the form's `status`): what is wrong with the list's line
    /// `editedLine` (from 1; 0 while the list is not being edited), else the form's own, else
    /// `noteText` of tone `noteTone` ("plain", "warning" or "error"), the outcome of the last
    /// save or print, when it has a text, and the files a save of page `shownPage` (from 0) as
    /// SVG writes beside it. As {text, tone}.
    val status(int editedLine, const std::string& noteText, const std::string& noteTone,
               int shownPage) const {
        const std::optional<std::size_t> edited =
            editedLine > 0 ? std::optional<std::size_t>(static_cast<std::size_t>(editedLine))
                           : std::nullopt;
        const std::string page = fileName(shownPage);
        return message(m_form.status(edited, {fromPage(noteText), toneOf(noteTone)},
                                     page.empty() ? std::u16string() : fromPage(page + ".svg"),
                                     static_cast<std::size_t>(std::max(0, shownPage))));
    }

    /// The note when a page is too large for a PNG at the form's resolution, as {text, tone}.
    val pngTooLarge() const { return message(m_form.saveFailure(SaveFault::PngTooLarge)); }

    /// The note when the sheet's pages are too large for one ZIP archive, as {text, tone}.
    val archiveTooLarge() const { return message(m_form.saveFailure(SaveFault::ArchiveTooLarge)); }

    /// How far the pages to print are made, `made` of them so far.
    std::string printProgress(int made) const {
        return toUtf8(m_form.printProgress(static_cast<std::size_t>(std::max(0, made))));
    }

    /// How far the pages of an archive of the whole sheet are made, `made` of them so far.
    std::string archiveProgress(int made) const {
        return toUtf8(m_form.archiveProgress(static_cast<std::size_t>(std::max(0, made))));
    }

    /// The line of the list (from 1) that place `position` (in UTF-16 units, as the field counts
    /// its caret) is on, in the list as the form last took it; the last line past the end.
    int lineOf(int position) const {
        return static_cast<int>(m_form.lineOf(static_cast<std::size_t>(std::max(0, position))));
    }

    /// What is wrong with the list's line `line` (from 1) as {text, tone}, or null for a line
    /// that is right.
    val lineTrouble(int line) const {
        if (line < 1) {
            return val::null();
        }
        const std::optional<FormMessage> trouble =
            m_form.lineTrouble(static_cast<std::size_t>(line));
        return trouble ? message(*trouble) : val::null();
    }

    /// The marked lines of the list from line `first` to `last` (from 1, both included) as a flat
    /// array of pairs: the line, then 1 for a line that is not printed or 0 for one that is
    /// printed with a warning. Only the lines in view are asked for: a list of many thousand
    /// marked lines stays cheap.
    val listMarks(int first, int last) const {
        const std::vector<ListMark>& marks = m_form.plan().marks;
        val result = val::array();
        auto mark = std::lower_bound(
            marks.begin(), marks.end(), static_cast<std::size_t>(std::max(1, first)),
            [](const ListMark& m, std::size_t wanted) { return m.line < wanted; });
        for (; mark != marks.end() && static_cast<long long>(mark->line) <= last; ++mark) {
            result.call<void>("push", static_cast<int>(mark->line));
            result.call<void>("push", mark->error ? 1 : 0);
        }
        return result;
    }

    /// The count line of the last plan with page `shownPage` (from 0) shown.
    std::string countLine(int shownPage) const {
        return toUtf8(m_form.countLine(static_cast<std::size_t>(std::max(0, shownPage))));
    }

    /// The name, without its extension, that page `page` (from 0) of the last sheet planned is
    /// saved under: the sheet's first number and its size, the model scale or the digits' height
    /// ("наклейки-200-1230-H0", "наклейки-200-1230-2,3мм"), and the page's number after it from 1
    /// when there are several, as the command line numbers the files of a sheet's pages. Empty
    /// when there is no such page.
    std::string fileName(int page) const {
        const std::optional<Sheet>& sheet = m_form.plan().sheet;
        if (!sheet || page < 0 || static_cast<std::size_t>(page) >= sheet->pages.size()) {
            return {};
        }
        return sheet->pages.size() > 1 ? m_fileStem + "-" + std::to_string(page + 1) : m_fileStem;
    }

    /// Page `page` (from 0) of the last sheet planned as the core's SVG; empty when there is no
    /// such page.
    std::string pageSvg(int page) const {
        const std::optional<Sheet>& sheet = m_form.plan().sheet;
        if (!sheet || page < 0 || static_cast<std::size_t>(page) >= sheet->pages.size()) {
            return {};
        }
        return sheetPageSvg(*sheet, static_cast<std::size_t>(page));
    }

    /// Every page of the last sheet planned as one PDF document, the core's (sheetPdf), the same
    /// bytes as the command line writes for the same settings: a view of this object's own copy,
    /// which the next call replaces and any growth of the module's memory takes away, so the
    /// caller copies it at once (into a Blob). Empty when no sheet is planned.
    val sheetPdfBytes() {
        const std::optional<Sheet>& sheet = m_form.plan().sheet;
        m_pdfBytes = sheet ? sheetPdf(*sheet) : std::string();
        return val(emscripten::typed_memory_view(
            m_pdfBytes.size(), reinterpret_cast<const unsigned char*>(m_pdfBytes.data())));
    }

    /// The name of the sheet's PDF document, without its suffix: one file holds every page.
    std::string pdfName() const { return m_form.plan().sheet ? m_fileStem : std::string(); }

    /// Page `page` (from 0) of the last sheet planned as the preview draws it, the core's
    /// lighter picture of the same page (sheetPagePreviewSvg), as its UTF-8 bytes: a view of this
    /// object's own copy, which the next call replaces and any growth of the module's memory takes
    /// away, so the caller copies it at once (into a Blob), rather than a string decoded only to be
    /// encoded again. Empty when there is no such page.
    val pagePreviewSvgBytes(int page) {
        const std::optional<Sheet>& sheet = m_form.plan().sheet;
        if (!sheet || page < 0 || static_cast<std::size_t>(page) >= sheet->pages.size()) {
            m_svgBytes.clear();
        } else {
            m_svgBytes = sheetPagePreviewSvg(*sheet, static_cast<std::size_t>(page));
        }
        return val(emscripten::typed_memory_view(
            m_svgBytes.size(), reinterpret_cast<const unsigned char*>(m_svgBytes.data())));
    }

    /// The pixels page `page` (from 0) of the last sheet planned takes at `dpi`; nothing when
    /// there is no such page or it would hold more than 2^31 pixels.
    std::optional<PageGrid> gridOf(int page, int dpi) const {
        const std::optional<Sheet>& sheet = m_form.plan().sheet;
        if (!sheet || page < 0 || static_cast<std::size_t>(page) >= sheet->pages.size()) {
            return std::nullopt;
        }
        return pageGrid(*sheet, static_cast<std::size_t>(page), dpi);
    }

    /// The planes of a page's PNG as `pagePlanes` gives them.
    static val planes(const PageGrid& grid, const std::string& ink,
                      const std::vector<std::uint8_t>& inkBits, const val& blackBits) {
        val result = val::object();
        result.set("width", grid.width);
        result.set("height", grid.height);
        result.set("dotsPerMetre", grid.dotsPerMetre);
        result.set("ink", ink);
        result.set("inkBits", bytes(inkBits.data(), inkBits.size()));
        result.set("blackBits", blackBits);
        return result;
    }

    /// Page `page` (from 0) of the last sheet planned as the PNG export draws it at `dpi` dots
    /// per inch, round(mm * dpi / 25.4) pixels each way: {width, height, dotsPerMetre, ink
    /// ("#RRGGBB"), inkBits, blackBits}. The bits are 1-bit rows of (width + 7) / 8 bytes, the
    /// most significant bit first, all by the pixel-centre rule: `inkBits` the decals (a
    /// knock-out's ground with its digits cleared), `blackBits` the ruler and the texts, or null
    /// when black is the ink or the page has neither ruler nor texts, and they are in `inkBits`
    /// then. Null when there is no such page, or the image would hold more than 2^31 pixels.
    val pagePlanes(int page, int dpi) const {
        const std::optional<PageGrid> grid = gridOf(page, dpi);
        if (!grid) {
            return val::null();
        }
        const Sheet& sheet = *m_form.plan().sheet;
        const auto index = static_cast<std::size_t>(page);
        const int columns = grid->width;
        const int rows = grid->height;
        const std::size_t stride = (static_cast<std::size_t>(columns) + 7) / 8;
        const std::size_t size = stride * static_cast<std::size_t>(rows);
        const bool ownBlack = blackApart(sheet, index);
        std::vector<std::uint8_t> inkBits(size, 0);
        std::vector<std::uint8_t> blackBits(ownBlack ? size : 0, 0);
        const BitImage ink{inkBits.data(), columns, rows, stride};
        const BitImage black = ownBlack ? BitImage{blackBits.data(), columns, rows, stride} : ink;
        fillPageShapes(sheet, index, grid->pixelsPerMm, ink, black);
        fillPageTexts(sheet, index, grid->pixelsPerMm, black);

        return planes(*grid, toUtf8(formatInk(sheet.style.ink)), inkBits,
                      ownBlack ? bytes(blackBits.data(), blackBits.size()) : val::null());
    }

    /// The files a save of the last sheet planned as `kind` ("svg", "png" or "dxf") writes, those
    /// `DecalForm::filesOfSave` names, in its order: of page `onePage` (from 0) alone, or of every
    /// page for -1. As an array of {name (the file's name alone), page (from 0), part ("page",
    /// "white", "cutSvg" or "cutDxf")}; empty without a sheet, for a page past the last, or for
    /// another kind.
    val saveFiles(const std::string& kind, int onePage) const {
        val files = val::array();
        const std::optional<Sheet>& sheet = m_form.plan().sheet;
        if (!sheet || onePage < -1 || (onePage >= 0 && fileName(onePage).empty())) {
            return files;
        }
        // A page alone is saved under its own name, every page under the sheet's, as the
        // command line names the pages and side sets of one export.
        const std::vector<std::u16string> names =
            onePage < 0 ? m_form.filesOfSave(fromPage(m_fileStem + "." + kind))
                        : m_form.filesOfSave(fromPage(fileName(onePage) + "." + kind),
                                             static_cast<std::size_t>(onePage));
        const std::size_t pages = onePage < 0 ? sheet->pages.size() : 1;
        const std::size_t perPage = pages == 0 ? 0 : names.size() / pages;
        // After each page its white plate, when it has one, then its cut lines as two files.
        std::vector<const char*> parts{"page"};
        if (perPage == 2 || perPage == 4) {
            parts.push_back("white");
        }
        if (perPage >= 3) {
            parts.push_back("cutSvg");
            parts.push_back("cutDxf");
        }
        for (std::size_t i = 0; i < names.size() && parts.size() == perPage; ++i) {
            val file = val::object();
            file.set("name", toUtf8(names[i]));
            file.set("page", static_cast<int>(i / perPage) + std::max(onePage, 0));
            file.set("part", std::string(parts[i % perPage]));
            files.call<void>("push", file);
        }
        return files;
    }

    /// The bytes of the file of page `page` (from 0) of the last sheet planned that `saveFiles`
    /// names as `part` for `kind`, the same as the command line writes for the same settings, as a
    /// copy the page owns: the page's SVG ("page" of "svg"), its white plate ("white" of "svg"),
    /// its cut lines ("cutSvg", "cutDxf") or its DXF mask ("page" of "dxf"). Null for a PNG file,
    /// which `pagePlanes` and `whitePlane` give the pixels of, and when there is no such page.
    val fileBytes(int page, const std::string& part, const std::string& kind) const {
        const std::optional<Sheet>& sheet = m_form.plan().sheet;
        if (!sheet || page < 0 || static_cast<std::size_t>(page) >= sheet->pages.size()) {
            return val::null();
        }
        const auto index = static_cast<std::size_t>(page);
        std::string text;
        if (part == "cutSvg") {
            text = sheetPageCutSvg(*sheet, index);
        } else if (part == "cutDxf") {
            text = sheetPageDxf(*sheet, index, DxfContent::Cut);
        } else if (kind == "svg") {
            text = part == "white" ? sheetPageWhiteSvg(*sheet, index) : sheetPageSvg(*sheet, index);
        } else if (kind == "dxf" && part == "page") {
            text = sheetPageDxf(*sheet, index, DxfContent::Mask);
        } else {
            return val::null();
        }
        return bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }

    /// The white plate of page `page` (from 0) of the last sheet planned as its PNG file holds it
    /// at `dpi` dots per inch, in the shape of `pagePlanes`: black ink, `inkBits` the plate
    /// (fillWhitePlate) on the page's grid, `blackBits` null. Null when there is no such page, or
    /// the image would hold more than 2^31 pixels.
    val whitePlane(int page, int dpi) const {
        const std::optional<PageGrid> grid = gridOf(page, dpi);
        if (!grid) {
            return val::null();
        }
        const std::size_t stride = (static_cast<std::size_t>(grid->width) + 7) / 8;
        std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(grid->height), 0);
        fillWhitePlate(*m_form.plan().sheet, static_cast<std::size_t>(page), grid->pixelsPerMm,
                       BitImage{bits.data(), grid->width, grid->height, stride});
        return planes(*grid, "#000000", bits, val::null());
    }

    /// The note after a save wrote the one file `name` (as {text, tone}).
    val savedNote(const std::string& name) const {
        return message(m_form.savedNote(1, fromPage(name), {}, {}));
    }

    /// The note after the files `saveFiles` names for `kind` and `onePage` went into the archive
    /// `archive` (as {text, tone}).
    val archivedNote(const std::string& archive, const std::string& kind, int onePage) const {
        if (onePage >= 0) {
            return message(m_form.archivedNote(fromPage(archive),
                                               fromPage(fileName(onePage) + "." + kind),
                                               static_cast<std::size_t>(onePage)));
        }
        return message(m_form.archivedNote(fromPage(archive), fromPage(m_fileStem + "." + kind)));
    }

private:
    static std::string fileStem(const SheetPlan& plan) {
        std::string stem = "наклейки";
        if (!plan.numbers.empty()) {
            stem += "-" + toUtf8(writtenNumber(plan.numbers.front()));
        }
        if (plan.size && plan.size->scale) {
            // A scale of the user's own is named "1:N"; a colon is no part of a file's name
            // everywhere, and "М1-100" is how drawings write a scale.
            std::string name = toUtf8(plan.size->scale->name);
            if (name.starts_with("1:")) {
                name = "М1-" + name.substr(2);
            }
            stem += "-" + name;
        } else if (plan.size) {
            stem += "-" + toUtf8(formatMillimetres(plan.size->digitHeight)) + "мм";
        }
        return stem;
    }

    static val message(const FormMessage& said) {
        val object = val::object();
        object.set("text", toUtf8(said.text));
        object.set("tone", std::string(said.tone == Tone::Error     ? "error"
                                       : said.tone == Tone::Warning ? "warning"
                                                                    : "plain"));
        return object;
    }

    static Tone toneOf(const std::string& tone) {
        return tone == "error" ? Tone::Error : tone == "warning" ? Tone::Warning : Tone::Plain;
    }

    // The settings the page starts with: the dialog's, but for the numbers, which are the
    // working number's alone, as a visitor who has just typed one wants to see it.
    static DecalSettings pageDefaults() {
        DecalSettings settings;
        settings.source = NumberSource::Current;
        return settings;
    }

    // A whole number of the field of numbers `name`; nothing for an empty field or any other
    // text, which the browser gives for what it cannot read as a number.
    static std::optional<int> wholeSetting(const val& fields, const char* name) {
        const std::u16string text = textSetting(fields, name);
        const std::u16string_view digits = trimmed(text);
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                           [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
            return std::nullopt;
        }
        // Past nine digits the number is past every limit anyway.
        return digits.size() > 9 ? std::numeric_limits<int>::max()
                                 : static_cast<int>(digitsValue(digits));
    }

    DecalForm m_form;
    std::string m_fileStem;
    std::string m_svgBytes;
    std::string m_pdfBytes;
};

/// The model scales the size settings offer, as the dialog's list shows them ("H0 (1:87)").
val scalePresets() {
    val labels = val::array();
    for (const ModelScale& scale : modelScalePresets()) {
        labels.call<void>("push", toUtf8(scaleLabel(scale)));
    }
    return labels;
}

/// The papers known by name, as [{name, label}] with the dialog's label ("A4, 210 × 297 мм").
val papers() {
    val list = val::array();
    for (const Paper& paper : standardPapers()) {
        val entry = val::object();
        entry.set("name", toUtf8(paper.name));
        entry.set("label", toUtf8(paper.name) + ", " + toUtf8(formatMillimetres(paper.width)) +
                               " × " + toUtf8(formatMillimetres(paper.height)) + " мм");
        list.call<void>("push", entry);
    }
    return list;
}

/// The limits of the PNG resolution, {min, max} in dots per inch.
val dpiLimits() {
    val limits = val::object();
    limits.set("min", kMinDpi);
    limits.set("max", kMaxDpi);
    return limits;
}

/// What the 7-digit `typed` number stands for, the desktop's message for it, the number also
/// written with a blank or a dash after the third digit; empty for a text that is no 7-digit
/// number, which the desktop does not decode.
std::string decodeTyped(const std::string& typed) {
    const std::optional<std::u16string> number = typedSeven(typed);
    return number ? toUtf8(DecodeNumber(*number)) : std::string();
}

/// The digits of `typed` when the whole of it, but for blanks around it, is one 7- or 8-digit
/// number as a list of numbers writes one ("220 1234", "5565 0139", "5565013-9"); empty for any
/// other text.
std::string typedDigits(const std::string& typed) {
    return toUtf8(typedNumber(typed).value_or(std::u16string()));
}

/// The note of an 8-digit number typed into the 7-digit field, which the page takes to the
/// 8-digit section's field.
std::string eightDigitMoved(const std::string& typed) {
    return toUtf8(eightDigitMovedNote(fromPage(typed), u"раздела 8-значной нумерации"));
}

/// The ruler's measurement of the natural size: `measured` read as the length of the bar drawn at
/// `correction` times the browser's own natural size, as {correction, error}: the new correction,
/// or null with the reason the length is refused.
val calibrateScreen(const std::string& measured, double correction) {
    const Calibration taken = calibrate(fromPage(measured), correction);
    val object = val::object();
    object.set("correction", taken.correction ? val(*taken.correction) : val::null());
    object.set("error", toUtf8(taken.error));
    return object;
}

/// The calibration's words and its bar: {title, help, label, barMm, barName, state, correction},
/// `state` the sentence of what the natural size is taken from at `correction`, and `correction`
/// that correction as kept (`keptCorrection`: 1 for one no measurement could give).
val calibrationTexts(double correction) {
    val texts = val::object();
    texts.set("title", toUtf8(calibrationTitle()));
    texts.set("help", toUtf8(calibrationHelp()));
    texts.set("label", toUtf8(measuredLabel()));
    texts.set("barMm", kCalibrationBarMm);
    texts.set("barName", toUtf8(calibrationBarName()));
    texts.set("state", toUtf8(calibrationState(correction)));
    texts.set("correction", keptCorrection(correction));
    return texts;
}

/// The program's version, as the command line's `--version` gives it.
std::string version() {
    return VAGONUM_VERSION;
}

/// The About box's facts, the desktop program's own: name and text, in the order shown.
val aboutFacts() {
    val facts = val::array();
    for (const about::Fact& fact : about::kFacts) {
        val entry = val::object();
        entry.set("name", std::string(fact.name));
        entry.set("text", toUtf8(fact.text));
        facts.call<void>("push", entry);
    }
    return facts;
}

/// The page's icon: the stencil digit 2 of the pictures, black on white, as an SVG document. Its
/// outline is the glyph's own, so the icon is what the pictures and decals draw.
std::string iconSvg() {
    constexpr int digit = 2;
    const GlyphSpan cell = glyphSpans[digit];
    constexpr int height = Raster::kHeight;
    // Square, with the cell in its middle.
    const double left = (height - cell.width()) / 2.0;
    std::string path;
    const Placement shifted{1, 1, left, 0};
    for (const Contour& contour : glyphOutline(digit).contours) {
        // To a hundredth of a picture pixel: far finer than any icon is shown at.
        appendSvgContour(path, contour, shifted, 2);
    }
    const std::string side = std::to_string(height);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + side + " " + side +
           "\"><rect width=\"" + side + "\" height=\"" + side +
           "\" rx=\"8\" fill=\"#fff\"/><path fill=\"#000\" fill-rule=\"evenodd\" d=\"" + path +
           "\"/></svg>";
}

EMSCRIPTEN_BINDINGS(vagonum) {
    emscripten::class_<PictureWindow>("PictureWindow")
        .function("pictureNumber", &PictureWindow::pictureNumber)
        .function("pictureName", &PictureWindow::pictureName)
        .function("pictureVersion", &PictureWindow::pictureVersion)
        .function("inverted", &PictureWindow::inverted)
        .function("picture", &PictureWindow::picture)
        .function("bmp", &PictureWindow::bmp)
        .function("fileName", &PictureWindow::fileName);
    emscripten::class_<Composer, emscripten::base<PictureWindow>>("Composer")
        .constructor<>()
        .function("pick", &Composer::pick)
        .function("type", &Composer::type)
        .function("check", &Composer::check)
        .function("fields", &Composer::fields)
        .function("state", &Composer::state)
        .function("shownNumber", &Composer::shownNumber)
        .function("shownTemplate", &Composer::shownTemplate)
        .function("invertColours", &Composer::invertColours)
        .function("drawTyped", &Composer::drawTyped);
    emscripten::class_<Eight, emscripten::base<PictureWindow>>("Eight")
        .constructor<>()
        .function("pick", &Eight::pick)
        .function("type", &Eight::type)
        .function("check", &Eight::check)
        .function("fields", &Eight::fields)
        .function("state", &Eight::state)
        .function("invertColours", &Eight::invertColours)
        .function("showNumber", &Eight::showNumber);
    emscripten::function("answerTyped", &answerTyped);
    emscripten::class_<Decals>("Decals")
        .constructor<>()
        .function("update", &Decals::update)
        .function("restore", &Decals::restore)
        .function("restoreEarlier", &Decals::restoreEarlier)
        .function("stored", &Decals::stored)
        .function("typed", &Decals::typed)
        .function("pickSeriesMode", &Decals::pickSeriesMode)
        .function("followNumber", &Decals::followNumber)
        .function("replan", &Decals::replan)
        .function("settings", &Decals::settings)
        .function("list", &Decals::list)
        .function("dpi", &Decals::dpi)
        .function("choices", &Decals::choices)
        .function("view", &Decals::view)
        .function("status", &Decals::status)
        .function("pngTooLarge", &Decals::pngTooLarge)
        .function("archiveTooLarge", &Decals::archiveTooLarge)
        .function("printProgress", &Decals::printProgress)
        .function("archiveProgress", &Decals::archiveProgress)
        .function("lineOf", &Decals::lineOf)
        .function("lineTrouble", &Decals::lineTrouble)
        .function("listMarks", &Decals::listMarks)
        .function("countLine", &Decals::countLine)
        .function("fileName", &Decals::fileName)
        .function("pageSvg", &Decals::pageSvg)
        .function("pagePreviewSvgBytes", &Decals::pagePreviewSvgBytes)
        .function("pagePlanes", &Decals::pagePlanes)
        .function("sheetPdfBytes", &Decals::sheetPdfBytes)
        .function("pdfName", &Decals::pdfName)
        .function("saveFiles", &Decals::saveFiles)
        .function("fileBytes", &Decals::fileBytes)
        .function("whitePlane", &Decals::whitePlane)
        .function("savedNote", &Decals::savedNote)
        .function("archivedNote", &Decals::archivedNote);
    emscripten::function("scalePresets", &scalePresets);
    emscripten::function("papers", &papers);
    emscripten::function("dpiLimits", &dpiLimits);
    emscripten::function("decodeTyped", &decodeTyped);
    emscripten::function("typedDigits", &typedDigits);
    emscripten::function("eightDigitMoved", &eightDigitMoved);
    emscripten::function("calibrateScreen", &calibrateScreen);
    emscripten::function("calibrationTexts", &calibrationTexts);
    emscripten::function("version", &version);
    emscripten::function("aboutFacts", &aboutFacts);
    emscripten::function("iconSvg", &iconSvg);
}

} // namespace vagonum::web
