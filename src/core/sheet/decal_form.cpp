/*
 * Keeps the state of a form for printing wagon numbers as decals and words what the user reads
 * about it. Stored or edited settings and the working number come in through `restore`, `update`,
 * `openWith`, `followNumber` and `typed`. `request` turns them into a `SheetRequest`, and `replan`
 * has `planSheet` make a plan of it and keeps that plan. The size and count lines, the faults, the
 * status and the notes on saving and printing are read from the kept plan, so a change of settings
 * has to be followed by `replan` before they describe it. The free functions beside the class map
 * file names to formats and fill the lists of choices.
 */
#include "sheet/decal_form.h"

#include "catalogue/number_list.h"
#include "eight/check_digit.h"
#include "eight/table.h"
#include "sheet/messages.h"
#include "text/text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vagonum {

namespace {

constexpr double kMillimetresPerInch = 25.4;

// Bare decimal digits without grouping, because the same text goes into the settings store, where
// `wholeIn` takes nothing but digits.
std::u16string count(std::uint64_t n) {
    return fromAscii(std::to_string(n));
}

// The three words are the Russian forms after a number, as in 1 точка, 2 точки, 5 точек.
std::u16string counted(std::uint64_t n, std::u16string_view one, std::u16string_view few,
                       std::u16string_view many) {
    return count(n) + u" " + std::u16string(pluralForm(n, one, few, many));
}

// Where each line of `text` starts, as `readNumberList` ends its lines ("\n", "\r\n" or "\r").
std::vector<std::size_t> lineStartsOf(std::u16string_view text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // `c` still holds the '\r' after this step over the '\n', so the pair adds a single start,
        // the one after both characters. Without the step, "\r\n" would count as two lines and the
        // line numbers would drift from those of the marks.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
        }
        if (c == u'\n' || c == u'\r') {
            starts.push_back(i + 1);
        }
    }
    return starts;
}

// A number that can be printed as it stands: seven digits, or eight of the 8-digit numbering.
bool isComplete(std::u16string_view number) {
    return isSevenDigits(number) || isEightDigits(number);
}

// These two words share the "paper" key of the store with the names of standard papers. `restore`
// compares with them before it looks in the list, so a standard paper must not be named "custom"
// or "own".
const std::u16string kCustomPaper = u"custom";
const std::u16string kOwnPage = u"own";

std::u16string flag(bool on) {
    return on ? u"true" : u"false";
}

// A whole number of `text` from `least` to `most`, as a settings store writes one.
std::optional<int> wholeIn(std::u16string_view text, int least, int most) {
    const std::u16string_view digits = trimmed(text);
    // Nine digits at most, because 999999999 still fits a 32-bit int and a tenth digit might not.
    // A sign, a point or an inner space fails the digit test, so a negative number is refused here
    // and not by the range.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(),
                     [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        return std::nullopt;
    }
    const auto value = static_cast<int>(digitsValue(digits));
    if (value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// The keys and the forms of the values are a contract with `restore`, which looks up the same
// keys. The source is kept as the number of its enumerator, so reordering `NumberSource` would
// change what older stores mean. The pattern and the start are not written, as `openWith` fills
// them from the working number. A negative count is written as 0; for the copies and the dpi
// `restore` then decides by its own range whether to take it.
StoredSettings storedSettings(const DecalSettings& s, std::u16string_view lastFile) {
    return {
        {"source", count(static_cast<std::uint64_t>(s.source))},
        {"seriesCountOn", flag(s.seriesCountOn)},
        {"count", s.count},
        {"seed", s.seed},
        {"list", s.list},
        {"byScale", flag(s.byScale)},
        {"height", s.height},
        {"scale", s.scale},
        {"prototypeHeight", s.prototypeHeight},
        {"knockOut", flag(s.knockOut)},
        {"mirror", flag(s.mirror)},
        {"ink", s.ink},
        {"paper", s.paper == PaperKind::OwnPage  ? kOwnPage
                  : s.paper == PaperKind::Custom ? kCustomPaper
                                                 : s.paperName},
        {"customPaper", s.customPaper},
        {"margin", s.margin},
        {"gap", s.gap},
        {"labels", flag(s.labels)},
        {"copies", count(static_cast<std::uint64_t>(std::max(0, s.copies)))},
        {"skip", count(static_cast<std::uint64_t>(std::max(0, s.skip)))},
        {"ruler", flag(s.ruler)},
        {"caption", flag(s.caption)},
        {"dpi", count(static_cast<std::uint64_t>(std::max(0, s.dpi)))},
        {"white", flag(s.white)},
        {"choke", s.choke},
        {"cut", flag(s.cut)},
        {"cutDistance", s.cutDistance},
        {"marks", flag(s.marks)},
        {"markInset", s.markInset},
        {"markLength", s.markLength},
        {"markThickness", s.markThickness},
        {"lastFile", std::u16string(lastFile)},
    };
}

void DecalForm::restore(const StoredSettings& stored, std::u16string_view newSeed) {
    restore(stored, newSeed, DecalSettings{});
}

// Lays the stored values over `defaults`. A missing key leaves the default without a word; a
// switch or number that can't be read leaves the default too, but its name goes into `replaced`
// and from there into the note that `status` shows. Free texts such as the height or the margin
// are taken as stored, with no check here.
void DecalForm::restore(const StoredSettings& stored, std::u16string_view newSeed,
                        const DecalSettings& defaults) {
    DecalSettings s = defaults;
    std::vector<std::u16string> replaced;
    // The pointer leads into `stored` itself, and null tells a missing key from one stored with an
    // empty text. An empty text counts as a value and replaces the default.
    const auto value = [&stored](std::string_view key) -> const std::u16string* {
        const auto found = stored.find(key);
        return found == stored.end() ? nullptr : &found->second;
    };
    const auto text = [&](std::string_view key, std::u16string& into) {
        if (const std::u16string* v = value(key)) {
            into = *v;
        }
    };
    const auto flagOf = [&](std::string_view key, bool& into, std::u16string_view name) {
        const std::u16string* v = value(key);
        if (v == nullptr) {
            return;
        }
        if (*v == u"true" || *v == u"false") {
            into = *v == u"true";
        } else {
            replaced.emplace_back(name);
        }
    };
    const auto number = [&](std::string_view key, int& into, int least, int most,
                            std::u16string_view name) {
        const std::u16string* v = value(key);
        if (v == nullptr) {
            return;
        }
        if (const std::optional<int> read = wholeIn(*v, least, most)) {
            into = *read;
        } else {
            // `into` has not been touched yet, so the note quotes the value that stays in force.
            // With a default of 3, a stored "0" for the copies adds "копий каждого номера (3)".
            replaced.push_back(std::u16string(name) + u" (" +
                               count(static_cast<std::uint64_t>(into)) + u")");
        }
    };
    if (const std::u16string* v = value("source")) {
        // The range test is what makes the cast below valid. It relies on `Current` being the
        // lowest and `Series` the highest of the sources; one added outside them would be refused
        // when read back.
        if (const std::optional<int> source = wholeIn(*v, static_cast<int>(NumberSource::Current),
                                                      static_cast<int>(NumberSource::Series))) {
            s.source = static_cast<NumberSource>(*source);
        } else {
            replaced.emplace_back(u"какие номера печатать");
        }
    }
    flagOf("seriesCountOn", s.seriesCountOn, u"как выбирать номера серии");
    text("count", s.count);
    // The new seed goes in first and a stored one then overwrites it, so `newSeed` counts only
    // when the store has no seed. It replaces the seed of `defaults` in either case.
    s.seed = newSeed;
    text("seed", s.seed);
    text("list", s.list);
    flagOf("byScale", s.byScale, u"как задан размер");
    text("height", s.height);
    text("scale", s.scale);
    // A scale kept by its name alone ("H0") is shown as the list shows it.
    const std::optional<ModelScale> known = parseModelScale(trimmed(s.scale));
    const std::span<const ModelScale> presets = modelScalePresets();
    // Only a scale equal to one of the presets is rewritten as its label. Another one, or a text
    // that can't be read as a scale, stays as it was typed.
    if (known && std::find(presets.begin(), presets.end(), *known) != presets.end()) {
        s.scale = scaleLabel(*known);
    }
    text("prototypeHeight", s.prototypeHeight);
    flagOf("knockOut", s.knockOut, u"выворотка");
    // A knock-out chosen in an earlier run is the user's: the picture's colours choose it only
    // when nothing is stored.
    if (const std::u16string* v = value("knockOut");
        v != nullptr && (*v == u"true" || *v == u"false")) {
        // Stops `openWith` from setting the knock-out by the colours of the picture. A stored
        // value that is neither "true" nor "false" doesn't count as a choice, so the picture may
        // still decide then.
        m_opened = true;
    }
    flagOf("mirror", s.mirror, u"зеркально");
    text("ink", s.ink);
    text("customPaper", s.customPaper);
    if (const std::u16string* paper = value("paper")) {
        const std::span<const Paper> papers = standardPapers();
        if (*paper == kOwnPage) {
            s.paper = PaperKind::OwnPage;
        } else if (*paper == kCustomPaper) {
            s.paper = PaperKind::Custom;
        } else if (std::any_of(papers.begin(), papers.end(),
                               [&](const Paper& listed) { return listed.name == *paper; })) {
            s.paperName = *paper;
        } else {
            // Shown as another paper, it would be printed on one.
            s.paper = PaperKind::Custom;
            // Overwrites the custom size read above, so that key has to be read before the paper.
            // In the other order the stored size would replace the unknown name, and the note
            // would speak of a text the field no longer holds.
            s.customPaper = *paper;
            replaced.push_back(u"бумага «" + *paper +
                               u"» (её нет в списке, она оставлена в поле "
                               u"своего размера)");
        }
    }
    text("margin", s.margin);
    text("gap", s.gap);
    flagOf("labels", s.labels, u"подписи под наклейками");
    number("copies", s.copies, 1, kMaxCopies, u"копий каждого номера");
    number("skip", s.skip, 0, static_cast<int>(kMaxSheetNumbers), u"пропустить мест");
    flagOf("ruler", s.ruler, u"линейка");
    flagOf("caption", s.caption, u"строка с высотой цифр");
    number("dpi", s.dpi, kMinDpi, kMaxDpi, u"разрешение PNG, dpi");
    flagOf("white", s.white, u"белая подложка");
    text("choke", s.choke);
    flagOf("cut", s.cut, u"линия реза");
    text("cutDistance", s.cutDistance);
    flagOf("marks", s.marks, u"метки для плоттера");
    text("markInset", s.markInset);
    text("markLength", s.markLength);
    text("markThickness", s.markThickness);
    // Cleared first, because `text` leaves its target alone when the key is missing, and the name
    // from an earlier `restore` would stay.
    m_lastFile.clear();
    text("lastFile", m_lastFile);

    // Must come before the note is built: `update` wipes the note whenever the settings differ.
    // The clearing after it is needed for the other case, when the settings are equal and an older
    // note would survive.
    update(s);
    m_restoredNote.clear();
    if (!replaced.empty()) {
        m_restoredNote = u"Не все сохранённые настройки подошли, вместо них взяты обычные: ";
        for (std::size_t i = 0; i < replaced.size(); ++i) {
            m_restoredNote += (i > 0 ? u"; " : u"") + replaced[i];
        }
        m_restoredNote += u".";
    }
}

// The last file's name without its folder, with either kind of slash: "out/sheet.svg" gives
// "sheet.svg". With no last file, the first number of the plan names a PDF, so the plan has to be
// current; with no numbers either, the name is empty.
std::u16string DecalForm::suggestedName() const {
    if (!m_lastFile.empty()) {
        const std::size_t slash = m_lastFile.find_last_of(u"/\\");
        return slash == std::u16string::npos ? m_lastFile : m_lastFile.substr(slash + 1);
    }
    if (m_plan.numbers.empty()) {
        return {};
    }
    return m_plan.numbers.front() + u".pdf";
}

// Equal settings may be passed again without losing the note about replaced settings; the first
// real change removes it.
void DecalForm::update(const DecalSettings& settings) {
    if (settings != m_settings) {
        m_restoredNote.clear();
    }
    // Compared before the assignment below, after which both would be equal. `m_lineStarts` holds
    // offsets into `m_settings.list`, so whatever changes the list has to rebuild them. The other
    // methods that write to `m_settings` leave the list alone, which keeps the offsets true.
    const bool listChanged = settings.list != m_settings.list;
    m_settings = settings;
    if (listChanged) {
        m_lineStarts = lineStartsOf(m_settings.list);
    }
}

// For a number that changes while the form is open: the pattern and the start may follow it, but
// unlike `openWith` this leaves the chosen source and the knock-out as they are.
void DecalForm::followNumber(std::u16string_view current, std::u16string_view templ) {
    takeNumber(current, templ);
}

void DecalForm::setWhere(std::u16string_view sevenDigits, std::u16string_view eightDigits) {
    m_whereSeven = sevenDigits;
    m_whereEight = eightDigits;
}

// Prepares the form for the working number at opening. A number that has a series selects
// `Series`, whatever was selected before; without a series a complete number selects `Current`.
// With neither, a source that needs the working number gives way to `Random`, while `Random`,
// `CountOn` and `List` stay.
void DecalForm::openWith(std::u16string_view current, std::u16string_view templ, bool inverted) {
    // Declaring the present texts to be filled ones makes both comparisons in `takeNumber`
    // succeed. So at opening the pattern and the start are refilled from the number, even if the
    // user had typed them before.
    m_filledPattern = m_settings.pattern;
    m_filledStart = m_settings.start;
    takeNumber(current, templ);
    NumberSource& source = m_settings.source;
    if (!seriesText().empty()) {
        source = NumberSource::Series;
    } else if (isComplete(m_current)) {
        source = NumberSource::Current;
    } else if (source == NumberSource::Current || source == NumberSource::Series) {
        source = NumberSource::Random;
    }
    // The picture's colours set the knock-out once. Later openings keep what the form holds, as
    // does the first one after `restore` found a stored switch.
    if (!m_opened) {
        m_settings.knockOut = inverted;
        m_opened = true;
    }
}

// Tells filled texts from typed ones by comparing each field with what was last put into it. While
// they are equal the field follows the number; once the user has typed something else it is left
// alone, and typing the filled text back makes it follow again. Pattern and start are judged
// apart, so one can follow while the other stays.
void DecalForm::takeNumber(std::u16string_view current, std::u16string_view templ) {
    m_current = current;
    m_templ = templ;
    const std::u16string series = seriesText();
    // Without a series the template line itself serves as the pattern. An incomplete number leaves
    // the start empty, so the start of the number before it does not linger in a field that still
    // follows.
    const std::u16string pattern = series.empty() ? m_templ : series;
    const std::u16string start = isComplete(m_current) ? writtenNumber(m_current) : u"";
    // A pattern or start the user typed is theirs, and stays.
    if (m_settings.pattern == m_filledPattern) {
        m_settings.pattern = pattern;
        m_filledPattern = pattern;
    }
    if (m_settings.start == m_filledStart) {
        m_settings.start = start;
        m_filledStart = start;
    }
}

// Typing into a field selects the choice that reads it, so that the text typed takes effect. The
// pattern is shared by `Random` and `CountOn`, and the count by these two and `Series`, so in
// those cases the source stays. From `List`, typing a count moves to `Random`. This changes the
// settings alone; the plan still needs `replan`.
void DecalForm::typed(FormField field) {
    NumberSource& source = m_settings.source;
    switch (field) {
    case FormField::Start:
        source = NumberSource::CountOn;
        break;
    case FormField::Seed:
        // A series can take its numbers by seed as well as by counting on. So the source stays
        // `Series` here and only the way of choosing changes.
        if (source == NumberSource::Series) {
            m_settings.seriesCountOn = false;
        } else {
            source = NumberSource::Random;
        }
        break;
    case FormField::Pattern:
        if (source != NumberSource::CountOn) {
            source = NumberSource::Random;
        }
        break;
    case FormField::Count:
        if (source != NumberSource::CountOn && source != NumberSource::Series) {
            source = NumberSource::Random;
        }
        break;
    case FormField::List:
        source = NumberSource::List;
        break;
    // The last size field typed in decides whether the height or the scale rules. The text of the
    // other stays in the settings.
    case FormField::Height:
        m_settings.byScale = false;
        break;
    case FormField::Scale:
    case FormField::PrototypeHeight:
        m_settings.byScale = true;
        break;
    default:
        break;
    }
}

// The mode is remembered in any case, but the source moves to `Series` only where that choice is
// open. With no series for the working number the form would otherwise select a source that has no
// numbers to give.
void DecalForm::pickSeriesMode(bool countOn) {
    m_settings.seriesCountOn = countOn;
    if (isEnabled(FormControl::SeriesSource)) {
        m_settings.source = NumberSource::Series;
    }
}

std::u16string DecalForm::currentText() const {
    return isComplete(m_current) ? writtenNumber(m_current) : u"ещё не набран";
}

// An empty text means that the number has no series; `openWith`, `takeNumber` and `isEnabled` test
// for just that. Eight-digit numbers have a pattern of their own and don't use the template line.
std::u16string DecalForm::seriesText() const {
    if (isEightDigits(m_current)) {
        return eightSeriesPattern(m_current);
    }
    return dashed(seriesPattern(m_current, m_templ));
}

// The rules for which controls are open. `request` asks it about the white plate, the choke and
// the marks, so a change here can change the printed sheet as well as the look of the form.
bool DecalForm::isEnabled(FormControl control) const {
    switch (control) {
    case FormControl::CurrentSource:
        // A source in force stays open even when the number no longer supports it. Otherwise the
        // selected choice would go grey as soon as a digit of the number was erased.
        return isComplete(m_current) || m_settings.source == NumberSource::Current;
    case FormControl::SeriesSource:
        return !seriesText().empty() || m_settings.source == NumberSource::Series;
    case FormControl::AddCurrent:
        return isComplete(m_current);
    case FormControl::PaperSize:
        return m_settings.paper == PaperKind::Custom;
    case FormControl::Margin:
    case FormControl::Gap:
    case FormControl::Labels:
    case FormControl::Copies:
    case FormControl::Skip:
    case FormControl::Ruler:
    case FormControl::Caption:
    case FormControl::Marks:
        return m_settings.paper != PaperKind::OwnPage;
    case FormControl::White:
        // White ink is the white plate itself.
        return !isWhiteInk(m_settings.ink);
    case FormControl::Choke:
        // Needs the white plate switched on and an ink that isn't white itself. With white ink the
        // switch may still be on from before, so testing it alone would not do.
        return m_settings.white && !isWhiteInk(m_settings.ink);
    case FormControl::CutDistance:
        return m_settings.cut;
    case FormControl::MarkInset:
    case FormControl::MarkLength:
    case FormControl::MarkThickness:
        return m_settings.marks && m_settings.paper != PaperKind::OwnPage;
    }
    return false;
}

// `currentText` reads the number held now, so the main window's number has to be taken over before
// this is called, or the note names the one that is gone.
std::u16string DecalForm::mainWindowAgainNote() const {
    return u"Окно 8-значных номеров закрыто: текущим снова стал номер главного окна (" +
           currentText() + u").";
}

// Returns whether a new plan was made, so that a caller can skip redrawing when it was not.
bool DecalForm::replan() {
    // Requests are compared, not settings. Text in a field that `request` leaves out, such as a
    // new choke while the white plate is off, gives an equal request and no new plan.
    SheetRequest wanted = request();
    // The settings the plan was made of give it again: a long list is not read twice.
    if (m_planned && *m_planned == wanted) {
        return false;
    }
    m_plan = planSheet(wanted);
    // Moved only after `planSheet` has read it. It must be stored together with the plan, since
    // the comparison above takes the two as a pair.
    m_planned = std::move(wanted);
    return true;
}

// Copies the settings as they were typed and leaves the reading to the planner, which names the
// faulty field. Fields that don't apply keep the initial values of `SheetRequest`, so they can
// neither cause a fault nor make two requests differ.
SheetRequest DecalForm::request() const {
    const DecalSettings& s = m_settings;
    SheetRequest request;
    request.source = s.source;
    request.current = m_current;
    request.templ = m_templ;
    // The 8-digit numbering's number comes without a template line.
    request.where = m_templ.empty() ? m_whereEight : m_whereSeven;
    request.seriesCountOn = s.seriesCountOn;
    request.pattern = s.pattern;
    request.count = s.count;
    request.seed = s.seed;
    request.start = s.start;
    request.list = s.list;
    request.byScale = s.byScale;
    request.height = s.height;
    request.scale = s.scale;
    request.prototypeHeight = s.prototypeHeight;
    request.style.knockOut = s.knockOut;
    request.style.mirror = s.mirror;
    request.ink = s.ink;
    // An empty paper stands for the decal's own page, so it has to be told from an empty custom
    // size by the kind of paper in the settings; `faultyField` looks there too.
    request.paper = s.paper == PaperKind::OwnPage  ? std::u16string()
                    : s.paper == PaperKind::Custom ? s.customPaper
                                                   : s.paperName;
    request.margin = s.margin;
    request.gap = s.gap;
    request.labels = s.labels;
    // A decal's own page holds the one decal and nothing else.
    if (s.paper != PaperKind::OwnPage) {
        request.copies = count(static_cast<std::uint64_t>(std::max(0, s.copies)));
        request.skip = count(static_cast<std::uint64_t>(std::max(0, s.skip)));
        request.ruler = s.ruler;
        request.caption = s.caption;
    }
    request.dpi = s.dpi;
    // A closed field keeps its text for when it is opened again, and is not read meanwhile: what
    // it holds then is no fault of the sheet.
    request.white = isEnabled(FormControl::White) && s.white;
    if (isEnabled(FormControl::Choke)) {
        request.choke = s.choke;
    }
    request.cut = s.cut;
    if (s.cut) {
        request.cutDistance = s.cutDistance;
    }
    request.marks = isEnabled(FormControl::Marks) && s.marks;
    if (request.marks) {
        request.markInset = s.markInset;
        request.markLength = s.markLength;
        request.markThickness = s.markThickness;
    }
    return request;
}

std::u16string DecalForm::sizeLine() const {
    return sizeLineOf(m_plan, m_settings.dpi);
}

std::u16string DecalForm::countLine(std::size_t shownPage) const {
    return countLineOf(m_plan, shownPage);
}

std::u16string sizeLineOf(const SheetPlan& plan, int dpi) {
    if (!plan.size) {
        return u"Высота цифр: —";
    }
    const DecalSize& size = *plan.size;
    // Millimetres to inches to dots, rounded to the nearest: digits of 2.54 mm at 600 dpi are 0.1
    // inch, or 60 dots.
    const long dots = std::lround(size.digitHeight / kMillimetresPerInch * dpi);
    std::u16string text = u"Высота цифр: " + formatMillimetres(size.digitHeight) + u" мм";
    if (size.scale) {
        text += u" (1:" + formatMillimetres(size.scale->ratio) + u")";
    }
    // Held at zero before the cast, because a negative number would turn into a huge unsigned one.
    const auto shown = static_cast<std::uint64_t>(std::max(0L, dots));
    text += u", при " + count(static_cast<std::uint64_t>(dpi)) + u" dpi — " +
            counted(shown, u"точка", u"точки", u"точек");
    return text;
}

// Counts the decals on the pages, not the numbers asked for. The numbers are added in brackets
// when the two differ, as with copies: ten numbers twice each on two pages give "20 наклеек (10
// номеров) на 2 листах". Without a sheet the line is empty.
std::u16string countLineOf(const SheetPlan& plan, std::size_t shownPage) {
    if (!plan.sheet) {
        return {};
    }
    std::size_t decals = 0;
    for (const Page& page : plan.sheet->pages) {
        decals += page.decals.size();
    }
    const std::size_t numbers = plan.numbers.size();
    const std::size_t pages = plan.sheet->pages.size();
    std::u16string text = counted(decals, u"наклейка", u"наклейки", u"наклеек");
    if (decals != numbers) {
        text += u" (" + counted(numbers, u"номер", u"номера", u"номеров") + u")";
    }
    text += u" на " + counted(pages, u"листе", u"листах", u"листах");
    if (pages > 1) {
        // `shownPage` counts from 0 and the text from 1. A page past the end is taken as the last,
        // which covers a sheet that has just become shorter: 5 with three pages gives min(5, 2) +
        // 1 = 3. `pages` is at least 2 here, so the subtraction can't wrap.
        const std::size_t shown = std::min(shownPage, pages - 1) + 1;
        // The first page keeps its word, as the line has always read; the others are figures.
        text += shown == 1 ? std::u16string(u" (показан первый)")
                           : u" (показан " + count(shown) + u"-й)";
    }
    return text;
}

// Translates the planner's fault into the field of the form to mark. No field is the answer both
// when there is no fault and when the fault belongs to none of them, as with the working number or
// the layout; such a fault is still worded by `status`.
std::optional<FormField> faultyField(RequestField fault, const DecalSettings& settings,
                                     bool listMarked) {
    switch (fault) {
    case RequestField::Pattern:
        // The series' pattern is the working number's, not the field's.
        if (settings.source == NumberSource::Random || settings.source == NumberSource::CountOn) {
            return FormField::Pattern;
        }
        return std::nullopt;
    case RequestField::List:
        // Faulty lines are marked themselves, not the whole list.
        if (!listMarked) {
            return FormField::List;
        }
        return std::nullopt;
    case RequestField::Paper:
        // A bad paper is shown at the size typed when the size is custom, and at the list of
        // papers otherwise.
        return settings.paper == PaperKind::Custom ? FormField::PaperSize : FormField::PaperChoice;
    case RequestField::Count:
        return FormField::Count;
    case RequestField::Seed:
        return FormField::Seed;
    case RequestField::Start:
        return FormField::Start;
    case RequestField::Height:
        return FormField::Height;
    case RequestField::Scale:
        return FormField::Scale;
    case RequestField::PrototypeHeight:
        return FormField::PrototypeHeight;
    case RequestField::Ink:
        return FormField::Ink;
    case RequestField::Margin:
        return FormField::Margin;
    case RequestField::Gap:
        return FormField::Gap;
    case RequestField::Copies:
        return FormField::Copies;
    case RequestField::Skip:
        return FormField::Skip;
    case RequestField::Choke:
        return FormField::Choke;
    case RequestField::CutDistance:
        return FormField::CutDistance;
    case RequestField::MarkInset:
        return FormField::MarkInset;
    case RequestField::MarkLength:
        return FormField::MarkLength;
    case RequestField::MarkThickness:
        return FormField::MarkThickness;
    case RequestField::None:
    case RequestField::Current:
    case RequestField::Layout:
        break;
    }
    return std::nullopt;
}

// Compares an optional with a field, so when no field is at fault this is false for every field.
bool DecalForm::isMarked(FormField field) const {
    return faultyField(m_plan.errorField, m_settings, !m_plan.marks.empty()) == field;
}

std::u16string DecalForm::reason(FormField field) const {
    return isMarked(field) ? errorSentence() : std::u16string();
}

std::size_t DecalForm::lineOf(std::size_t position) const {
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, after - m_lineStarts.begin()));
}

// The line without its line break. The result is a view into `m_settings.list` and ends with the
// next change of the list. A line number out of range gives an empty text, the same as an empty
// line does.
std::u16string_view DecalForm::lineText(std::size_t line) const {
    if (line < 1 || line > m_lineStarts.size()) {
        return {};
    }
    const std::u16string_view list = m_settings.list;
    const std::size_t start = m_lineStarts[line - 1];
    std::size_t end = line < m_lineStarts.size() ? m_lineStarts[line] : list.size();
    while (end > start && (list[end - 1] == u'\n' || list[end - 1] == u'\r')) {
        --end;
    }
    return list.substr(start, end - start);
}

// The marks belong to the plan, while the text is read from the present settings. The two agree
// only after `replan` has followed the last change of the list.
std::optional<FormMessage> DecalForm::lineTrouble(std::size_t line) const {
    // The marks come in the order of their lines, one a line.
    const auto mark =
        std::lower_bound(m_plan.marks.begin(), m_plan.marks.end(), line,
                         [](const ListMark& m, std::size_t wanted) { return m.line < wanted; });
    if (mark == m_plan.marks.end() || mark->line != line) {
        return std::nullopt;
    }
    const Tone tone = mark->error ? Tone::Error : Tone::Warning;
    const std::u16string head = u"Строка " + count(line) + u" списка: ";
    // A reason given by the planner is used as it is. The rereading further down is for marks
    // without one.
    if (!mark->reason.empty()) {
        return FormMessage{head + mark->reason + u".", tone};
    }
    // The line is read on its own again, so that the text at fault is named as it was typed,
    // rather than the whole line, which may hold right numbers beside it.
    std::u16string fault;
    std::u16string eightMeant; // the 8-digit number seven digits no template has may be short of
    for (const ListedNumber& listed : readNumberList(lineText(line))) {
        // Looks for the first item that explains the mark. For an error that is a text with no
        // number in it; for a warning, a number that isn't eight digits and fits no template.
        // Items after it on the same line are not named.
        if (mark->error ? !listed.number
                        : listed.number && !isEightDigits(*listed.number) &&
                              !isValidNumber(*listed.number)) {
            fault = listed.text;
            // Seven digits found in the table of 8-digit numbers may have been typed without the
            // check digit, so the message offers the full number beside the warning.
            if (listed.number && eight::isInTable(*listed.number)) {
                eightMeant = writtenNumber(*eight::withCheckDigit(*listed.number));
            }
            break;
        }
    }
    // A long text is cut, never inside a character, and what would show as nothing or as a
    // plain space is quoted by its escape, so that the quote is the text typed.
    constexpr std::size_t kQuoted = 40;
    bool cut = false;
    if (fault.size() > kQuoted) {
        // 0xD800 to 0xDBFF are the first halves of UTF-16 pairs. If the 40th unit is such a half,
        // its partner would be cut off, so 39 units are kept.
        const bool splitsPair = fault[kQuoted - 1] >= 0xD800 && fault[kQuoted - 1] <= 0xDBFF;
        fault.resize(splitsPair ? kQuoted - 1 : kQuoted);
        cut = true;
    }
    // Escaped after the cut, so that no escape is broken in two. The quote shown can therefore be
    // longer than 40 characters.
    fault = escaped(fault) + (cut ? u"…" : u"");
    return FormMessage{head + u"«" + fault + u"» — " +
                           (mark->error ? u"не 7- и не 8-значный номер."
                            : eightMeant.empty()
                                ? u"номер, которого нет ни в одном шаблоне; он будет напечатан."
                                : u"номер, которого нет ни в одном шаблоне; он будет напечатан; "
                                  u"если это 8-значный номер без контрольной цифры — " +
                                      eightMeant + u"."),
                       tone};
}

// Lines with errors only; those with a mere warning are left out, as they don't keep the sheet
// from being made.
std::vector<std::size_t> DecalForm::faultyLines() const {
    std::vector<std::size_t> lines;
    for (const ListMark& mark : m_plan.marks) {
        if (mark.error) {
            lines.push_back(mark.line);
        }
    }
    return lines;
}

// Empty whenever there is a sheet. The planner's own sentence is used unless two or more lines of
// the list are at fault; then they are gathered into one sentence.
std::u16string DecalForm::errorSentence() const {
    if (m_plan.sheet) {
        return {};
    }
    if (m_plan.errorField != RequestField::List) {
        return m_plan.error;
    }
    const std::vector<std::size_t> lines = faultyLines();
    if (lines.size() < 2) {
        return m_plan.error;
    }
    // A sentence a line would bury the sheet's other news; the lines are named, and each says
    // what is wrong with it where it stands.
    constexpr std::size_t kNamed = 10;
    const std::size_t named = std::min(lines.size(), kNamed);
    std::u16string text =
        u"Ошибки в " + counted(lines.size(), u"строке", u"строках", u"строках") + u" списка: ";
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) {
            // " и " goes before the last number only when all the lines are named: "2, 5 и 9".
            // With twelve faulty lines ten are joined by commas, and the "и" comes with the rest,
            // "и ещё 2".
            text += i + 1 == named && named == lines.size() ? u" и " : u", ";
        }
        text += count(lines[i]);
    }
    if (named < lines.size()) {
        text += u" и ещё " + count(lines.size() - named);
    }
    return text + u"; они отмечены в списке, и у каждой сказано, что в ней не так.";
}

// One message is shown at a time, and the order of the tests is its priority: trouble in the line
// being edited, the note on replaced settings, the fault that leaves no sheet, the caller's
// `note`, and last the warnings with the files to be written. So `note` waits while the sheet
// can't be made.
FormMessage DecalForm::status(std::optional<std::size_t> editedLine, const FormMessage& note,
                              std::u16string_view saveName,
                              std::optional<std::size_t> onePage) const {
    if (editedLine) {
        if (std::optional<FormMessage> trouble = lineTrouble(*editedLine)) {
            return *trouble;
        }
    }
    if (!m_restoredNote.empty()) {
        return {m_restoredNote, Tone::Warning};
    }
    if (!m_plan.sheet) {
        return {errorSentence(), Tone::Error};
    }
    if (!note.text.empty()) {
        return note;
    }
    std::u16string warnings;
    for (const std::u16string& warning : m_plan.warnings) {
        if (!warnings.empty()) {
            warnings += u' ';
        }
        warnings += warning;
    }
    const std::u16string files = filesNote(saveName, onePage);
    // News of files alone is plain. As soon as there are warnings the whole message takes their
    // tone, with the files after them. With neither, the text is empty.
    if (warnings.empty() && !files.empty()) {
        return {files, Tone::Plain};
    }
    return {files.empty() ? warnings : warnings + u' ' + files, Tone::Warning};
}

// Goes by the last dot, and only if it stands in the name itself: in "v1.2/sheet" the dot belongs
// to the folder, so there is no format. Case doesn't matter, "a.PDF" being a PDF, and an ending
// not in the table gives nothing.
std::optional<SaveFormat> saveFormatOf(std::u16string_view fileName) {
    const std::size_t dot = fileName.find_last_of(u'.');
    const std::size_t slash = fileName.find_last_of(u"/\\");
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && slash > dot)) {
        return std::nullopt;
    }
    const std::u16string_view suffix = fileName.substr(dot + 1);
    constexpr std::pair<std::u16string_view, SaveFormat> kFormats[] = {
        {u"pdf", SaveFormat::Pdf},
        {u"svg", SaveFormat::Svg},
        {u"png", SaveFormat::Png},
        {u"dxf", SaveFormat::Dxf},
    };
    for (const auto& [name, format] : kFormats) {
        if (equalsIgnoreCase(suffix, name)) {
            return format;
        }
    }
    return std::nullopt;
}

// Judged by the word alone. A colour given by its code, even #FFFFFF, is not white ink here.
bool isWhiteInk(std::u16string_view ink) {
    const std::u16string_view word = trimmed(ink);
    return equalsIgnoreCase(word, u"white") || equalsIgnoreCase(word, u"белый");
}

// Works out the names a save would give without touching the disk. The list is empty with no
// sheet, an unknown ending or a page past the last; a PDF is one file whatever the number of
// pages.
std::vector<std::u16string> DecalForm::filesOfSave(std::u16string_view fileName,
                                                   std::optional<std::size_t> onePage) const {
    const std::optional<SaveFormat> format = saveFormatOf(fileName);
    if (!m_plan.sheet || !format || (onePage && *onePage >= m_plan.sheet->pages.size())) {
        return {};
    }
    if (*format == SaveFormat::Pdf) {
        return {std::u16string(fileName)};
    }
    // A dot is sure to be found, since a name without one has no format and has returned above.
    // `suffix` keeps the dot and the case typed.
    const std::size_t dot = fileName.find_last_of(u'.');
    const std::u16string_view stem = fileName.substr(0, dot);
    const std::u16string_view suffix = fileName.substr(dot);
    const std::size_t pages = onePage ? 1 : m_plan.sheet->pages.size();
    // Side files go with SVG and PNG. A save as DXF writes the pages alone, even with the white
    // plate or the cut line switched on.
    const bool sides = *format == SaveFormat::Svg || *format == SaveFormat::Png;
    // As the sheet was asked for: with a sheet, each of these settings was read as it is.
    const SheetRequest asked = request();
    // `request` leaves the white plate off for white ink, because the switch is closed then. So
    // the ink has to be asked about separately, or its white files would be missing.
    const bool white = sides && (asked.white || isWhiteInk(asked.ink));
    const bool cut = sides && asked.cut;
    std::vector<std::u16string> files;
    // Each side set is a page set of its own, numbered as the pages are: "лист-white-2.svg".
    for (std::size_t page = 0; page < pages; ++page) {
        // A single page gets no number. Two pages of "лист.svg" with white and cut give
        // лист-1.svg, лист-white-1.svg, лист-cut-1.svg and лист-cut-1.dxf, then the same four with
        // 2. The cut files are SVG and DXF even beside PNG pages.
        const std::u16string number = pages == 1 ? u"" : u"-" + count(page + 1);
        const std::u16string base(stem);
        files.push_back(base + number + std::u16string(suffix));
        if (white) {
            files.push_back(base + u"-white" + number + std::u16string(suffix));
        }
        if (cut) {
            files.push_back(base + u"-cut" + number + u".svg");
            files.push_back(base + u"-cut" + number + u".dxf");
        }
    }
    return files;
}

namespace {

// Eight files are still named one by one; nine become "9 файлов: a … b". `filesNote` tests the
// same limit, so that its opening words fit the form chosen here.
constexpr std::size_t kNamedFiles = 8;

// The files by their names alone, "a, b и c"; past a few their count and the first and the last,
// "12 файлов: a … b".
std::u16string namedFiles(const std::vector<std::u16string>& files) {
    const auto nameOf = [](const std::u16string& file) {
        const std::size_t slash = file.find_last_of(u"/\\");
        return slash == std::u16string::npos ? file : file.substr(slash + 1);
    };
    if (files.size() > kNamedFiles) {
        return counted(files.size(), u"файл", u"файла", u"файлов") + u": " + nameOf(files.front()) +
               u" … " + nameOf(files.back());
    }
    std::u16string text;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0) {
            text += i + 1 == files.size() ? u" и " : u", ";
        }
        text += nameOf(files[i]);
    }
    return text;
}

} // namespace

std::u16string DecalForm::filesNote(std::u16string_view fileName,
                                    std::optional<std::size_t> onePage) const {
    const std::vector<std::u16string> files = filesOfSave(fileName, onePage);
    // With one page chosen a single file is what was asked for. Without a sheet both this and the
    // list of files are empty, and the test below returns no note.
    const std::size_t pages = !m_plan.sheet ? 0 : onePage ? 1 : m_plan.sheet->pages.size();
    // A save of pages alone writes what the user asked for; only files beside them are news.
    if (files.size() <= pages) {
        return {};
    }
    // Past the limit `namedFiles` begins with the count and the word for files, so the opening
    // leaves that word out.
    return (files.size() > kNamedFiles ? u"Будут записаны " : u"Будут записаны файлы: ") +
           namedFiles(files) + u".";
}

// Names the files inside the archive by the same list that a save as separate files would give.
// When that list is empty the message is empty too.
FormMessage DecalForm::archivedNote(std::u16string_view archive, std::u16string_view fileName,
                                    std::optional<std::size_t> onePage) const {
    const std::vector<std::u16string> files = filesOfSave(fileName, onePage);
    if (files.empty()) {
        return {};
    }
    return {u"Сохранено: " + std::u16string(archive) + u", в нём " + namedFiles(files) + u".",
            Tone::Plain};
}

std::u16string newSeed(std::uint64_t random) {
    return count(random);
}

// The label is for display, while the third value is the bare name that goes into `paperName` and
// the store. The last two entries have no name, because their kind says it all.
std::vector<PaperChoice> paperChoices() {
    std::vector<PaperChoice> choices;
    for (const Paper& paper : standardPapers()) {
        choices.push_back({paper.name + u", " + formatMillimetres(paper.width) + u" × " +
                               formatMillimetres(paper.height) + u" мм",
                           PaperKind::Named, paper.name});
    }
    choices.push_back({u"Свой размер, мм:", PaperKind::Custom, {}});
    choices.push_back({u"По размеру наклейки (один номер)", PaperKind::OwnPage, {}});
    return choices;
}

// The labels come from `scaleLabel`, as does the text `restore` puts in for a known scale, so a
// restored preset matches its entry in the list.
std::vector<std::u16string> scaleChoices() {
    std::vector<std::u16string> labels;
    for (const ModelScale& scale : modelScalePresets()) {
        labels.push_back(scaleLabel(scale));
    }
    return labels;
}

// Asks before a save that overwrites files or deletes pages left from an earlier, longer one. It
// needs a file in at least one of the lists. Without pages to delete it is a single question;
// otherwise what is replaced and what is deleted are told apart, and one question closes both.
std::u16string replaceQuestion(const std::vector<std::u16string>& replaced,
                               const std::vector<std::u16string>& removed) {
    const auto lines = [](const std::vector<std::u16string>& files) {
        std::u16string text;
        for (const std::u16string& file : files) {
            text += (text.empty() ? u"" : u"\n") + file;
        }
        return text;
    };
    if (removed.empty()) {
        return replaced.size() == 1
                   ? u"Файл " + replaced.front() + u" уже есть. Заменить его?"
                   : u"Эти файлы уже есть:\n" + lines(replaced) + u"\nЗаменить их?";
    }
    std::u16string text;
    // `replaced` may be empty here, when the save only deletes old pages; then this part is left
    // out.
    if (replaced.size() == 1) {
        text = u"Файл " + replaced.front() + u" уже есть и будет заменён.\n\n";
    } else if (!replaced.empty()) {
        text = u"Эти файлы уже есть и будут заменены:\n" + lines(replaced) + u"\n\n";
    }
    text += removed.size() == 1
                ? u"Лист прежнего сохранения под этим именем, которого в новом нет, "
                  u"будет удалён: " +
                      removed.front()
                : u"Листы прежнего сохранения под этим именем, которых в новом нет, "
                  u"будут удалены:\n" +
                      lines(removed);
    return text + u"\n\nПродолжить?";
}

// Joins the standing help with the reason the field is marked, a blank line between them. A field
// with no help of its own shows the reason alone, and an unmarked one without help gives an empty
// text.
std::u16string DecalForm::toolTip(FormField field) const {
    std::u16string help;
    switch (field) {
    case FormField::Seed:
        help = u"Одно и то же зерно всегда даёт одни и те же номера";
        break;
    case FormField::Scale:
        for (const ModelScale& scale : modelScalePresets()) {
            help += (help.empty() ? u"" : u", ") + scale.name;
        }
        help += u" или 1:N";
        break;
    case FormField::Ink:
        help = u"Цвет цифр, у выворотки — цвет фона, как #RRGGBB; линейка и подписи остаются "
               u"чёрными";
        break;
    case FormField::PaperSize:
        help = u"Ширина и высота листа в миллиметрах";
        break;
    case FormField::Copies:
        help = u"Каждый номер столько раз подряд: на обе стороны вагона и про запас";
        break;
    case FormField::Skip:
        help = u"Столько первых мест первого листа остаются пустыми: для листа, с которого часть "
               u"наклеек уже вырезана";
        break;
    case FormField::Choke:
        help = u"На столько белая подложка уже цифр с каждой стороны, чтобы не выглядывать "
               u"из-под краски: от 0 до 1 мм";
        break;
    case FormField::CutDistance:
        help = u"На столько линия реза отстоит от каждой наклейки, и тем же радиусом скруглены "
               u"её углы: от 0 до 5 мм";
        break;
    case FormField::MarkInset:
        help = u"Расстояние меток от краёв листа; то же значение задайте в программе плоттера";
        break;
    case FormField::MarkLength:
        help = u"Длина сторон уголков; то же значение задайте в программе плоттера";
        break;
    case FormField::MarkThickness:
        help = u"Толщина линий уголков; то же значение задайте в программе плоттера";
        break;
    default:
        break;
    }
    const std::u16string why = reason(field);
    if (why.empty()) {
        return help;
    }
    return help.empty() ? why : help + u"\n\n" + why;
}

// No value means that the text can't be read as an ink, so a caller can show that there is no
// colour. `chooserInk` needs some colour to start from and takes a default `Ink` then.
std::optional<Ink> DecalForm::swatchInk() const {
    return parseInk(trimmed(m_settings.ink));
}

Ink DecalForm::chooserInk() const {
    return swatchInk().value_or(Ink{});
}

FormMessage DecalForm::savedNote(std::size_t files, std::u16string_view first,
                                 std::u16string_view lastName,
                                 const std::vector<std::u16string>& removed) const {
    std::u16string text;
    if (files <= 1) {
        text = u"Сохранено: " + std::u16string(first);
    } else {
        // The verb is inflected along with the noun: 1 Сохранён, 2 Сохранены, 5 Сохранено. The
        // first file is given as passed in and the last by the name the caller chose.
        text = std::u16string(pluralForm(files, u"Сохранён", u"Сохранены", u"Сохранено")) + u" " +
               counted(files, u"файл", u"файла", u"файлов") + u": " + std::u16string(first) +
               u" … " + std::u16string(lastName);
    }
    if (!removed.empty()) {
        const std::size_t n = removed.size();
        text += u". " + std::u16string(pluralForm(n, u"Удалён", u"Удалены", u"Удалено")) + u" " +
                counted(n, u"лишний лист", u"лишних листа", u"лишних листов") +
                u" прежнего сохранения: " + removed.front();
        // Two are named both; of more, the first and the last.
        if (n == 2) {
            // One deleted page has been named already, and naming the last again would repeat it.
            text += u", " + removed.back();
        } else if (n > 2) {
            text += u" … " + removed.back();
        }
    }
    return {text, Tone::Plain};
}

// `file` and `why` are read only for the faults whose sentence quotes them. The caller must pick
// the fault with care: `NotWritten` and `PageKept` tell the user that the files are as they were,
// while `NotReplaced` makes no such promise.
FormMessage DecalForm::saveFailure(SaveFault fault, std::u16string_view file,
                                   std::u16string_view why) const {
    const std::u16string name(file);
    const std::u16string reason(why);
    switch (fault) {
    case SaveFault::UnknownFormat:
        return {u"Формат файла задаётся его окончанием: назовите файл .pdf, .svg, .png или .dxf.",
                Tone::Error};
    case SaveFault::PdfNotMade:
        return {u"Не удалось составить PDF.", Tone::Error};
    case SaveFault::PngTooLarge:
        return {u"Лист слишком велик для PNG при " +
                    count(static_cast<std::uint64_t>(std::max(0, m_settings.dpi))) +
                    u" dpi: уменьшите разрешение.",
                Tone::Error};
    case SaveFault::IsFolder:
        return {u"Не удалось сохранить: " + name + u" — это папка.", Tone::Error};
    case SaveFault::NotWritten:
        return {u"Не удалось записать файл " + name + u" (" + reason +
                    u"). Прежний файл не тронут.",
                Tone::Error};
    case SaveFault::PageKept:
        return {u"Не удалось убрать лист прежнего сохранения " + name + u". Файлы не тронуты.",
                Tone::Error};
    case SaveFault::NotReplaced:
        return {u"Не удалось записать файл " + name + u" (" + reason + u").", Tone::Error};
    case SaveFault::ArchiveTooLarge:
        return {u"Лист слишком велик для одного ZIP-архива: сохраните листы по одному.",
                Tone::Error};
    }
    return {};
}

// Counts the pages of the plan held now, so it has to be asked for before the plan changes. The
// advice about the ruler depends on the pages themselves, where one page with a ruler is enough.
FormMessage DecalForm::printedNote() const {
    if (!m_plan.sheet) {
        return {};
    }
    const std::size_t pages = m_plan.sheet->pages.size();
    std::u16string text =
        std::u16string(pluralForm(pages, u"Отправлен", u"Отправлены", u"Отправлено")) +
        u" на печать " + counted(pages, u"лист", u"листа", u"листов") + u".";
    // A decal's own page has no ruler to check by, whatever the sheet's switch says.
    const bool ruler = std::any_of(m_plan.sheet->pages.begin(), m_plan.sheet->pages.end(),
                                   [](const Page& page) { return !page.ruler.empty(); });
    if (ruler) {
        text += u" Проверьте по линейке, что принтер печатает без масштабирования.";
    }
    return {text, Tone::Plain};
}

FormMessage DecalForm::printFailure(std::u16string_view printer) const {
    return {u"Не удалось начать печать на принтере " + std::u16string(printer) + u".", Tone::Error};
}

namespace {

// "3 из 21 листа", "3 из 12 листов": the pages made of the sheet's `pages`.
std::u16string madeOf(std::size_t made, std::size_t pages) {
    // The noun agrees with the total, not with the pages made, because it follows "из": 21 листа,
    // but 2 листов and 12 листов. That is why the second and third forms are the same.
    return count(made) + u" из " + count(pages) + u" " +
           std::u16string(pluralForm(pages, u"листа", u"листов", u"листов"));
}

} // namespace

// `made` is shown as it comes, so the caller keeps it within the pages of the sheet. The total is
// read from the plan each time, and the plan should stay the same while the printing is prepared.
std::u16string DecalForm::printProgress(std::size_t made) const {
    if (!m_plan.sheet) {
        return {};
    }
    return u"Готовится печать: " + madeOf(made, m_plan.sheet->pages.size()) + u"…";
}

std::u16string DecalForm::archiveProgress(std::size_t made) const {
    if (!m_plan.sheet) {
        return {};
    }
    return u"Готовится архив: " + madeOf(made, m_plan.sheet->pages.size()) + u"…";
}

} // namespace vagonum
