// FindLine and the three list scans on any name, over the built-in catalogue and over a
// catalogue of the input's own lines. The first line of the input is the name; the lines after
// it, when there are any, are the catalogue. Every answer is held against the scans' stated
// steps, and then the whole chain of lists is walked as the window walks it.
#include "catalogue/lists.h"
#include "catalogue_model.h"
#include "fuzz_support.h"
#include "number/working_number.h"

using namespace vagonum;

namespace {

using List = std::vector<std::u16string>;

void checkName(const Lines& lines, std::u16string_view name) {
    fuzz::expect(lines.FindLine(name) == fuzz::model::FindLine(lines, name),
                 "FindLine finds the first line equal ignoring case", name);
    List list{u"left over"};
    FillCharList(lines, list, name);
    fuzz::expect(list == fuzz::model::FillCharList(lines, name),
                 "FillCharList lists the type's characteristics", name);
    list = {u"left over"};
    fillTemplateLines(lines, list, name);
    fuzz::expect(list == fuzz::model::templateLines(lines, name),
                 "the template list holds the lines after the characteristic", name);
}

// What fillTemplateList leaves after a pick in a list: the templates of the characteristic now
// selected, the first of them selected and applied; the number as it was when there are none.
void checkTemplateList(const Lines& lines, const WorkingNumber& working,
                       const std::u16string& before) {
    const DigitFields& fields = working.fields();
    const std::u16string_view name = fields.cmbChars.selected();
    const List expected = name.empty() ? List{} : fuzz::model::templateLines(lines, name);
    fuzz::expect(fields.cmbNumbers.items == expected, "the picked characteristic's templates",
                 name);
    if (expected.empty()) {
        fuzz::expect(fields.cmbNumbers.itemIndex == -1, "no template selected from none");
        fuzz::expect(working.curNumber() == before, "no template leaves the number as it was");
        return;
    }
    fuzz::expect(fields.cmbNumbers.itemIndex == 0, "the first template selected");
    const std::u16string& templ = expected.front();
    if (templ.size() != 7) {
        return;
    }
    // The template applied: the first third digit where position 3 is free, the first brake
    // digit at position 7, everything else as the template has it.
    std::u16string applied = templ;
    const bool transporter = templ.find(u"99WW") != std::u16string::npos;
    if (!transporter && applied[2] == u'*') {
        applied[2] = u'0';
    }
    applied[6] = fields.combo7.items.front().front();
    fuzz::expect(working.curNumber() == applied, "the first template applied", templ);
}

// Types, their characteristics, their templates: each list's items are the next list's names,
// and each scan may be handed an item of the very list it fills.
void walkChain(const Lines& lines) {
    List types{u"left over"};
    FillTypeList(lines, types);
    fuzz::expect(types == fuzz::model::FillTypeList(lines), "FillTypeList lists the type lines");
    for (const std::u16string& type : types) {
        const List expected = fuzz::model::FillCharList(lines, type);
        List chars{type};
        FillCharList(lines, chars, chars.front());
        fuzz::expect(chars == expected, "FillCharList given an item of its own list", type);
        for (const std::u16string& characteristic : expected) {
            List templates{characteristic};
            fillTemplateLines(lines, templates, templates.front());
            fuzz::expect(templates == fuzz::model::templateLines(lines, characteristic),
                         "the template list given an item of its own list", characteristic);
        }
    }

    // The same chain as the window's lists run it, item by item.
    WorkingNumber working(nullptr, lines);
    working.FormCreate();
    fuzz::expect(working.fields().cmbType.items == types, "start-up lists the types");
    for (int t = 0; t < static_cast<int>(types.size()); ++t) {
        std::u16string before = working.curNumber();
        working.userPicks(&DigitFields::cmbType, t);
        fuzz::expect(working.fields().cmbChars.items ==
                         fuzz::model::FillCharList(lines, types[static_cast<std::size_t>(t)]),
                     "a picked type lists its characteristics");
        checkTemplateList(lines, working, before);
        const int chars = static_cast<int>(working.fields().cmbChars.items.size());
        for (int c = 0; c < chars; ++c) {
            before = working.curNumber();
            working.userPicks(&DigitFields::cmbChars, c);
            checkTemplateList(lines, working, before);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::u16string> lines = fuzz::split(fuzz::utf16({data, size}), u'\n');
    const std::u16string name = lines.front();
    lines.erase(lines.begin());

    checkName(builtInCatalogue(), name);
    if (lines.empty()) {
        return 0;
    }
    // Small catalogues: the layouts that matter take a handful of lines, and the chain walk
    // costs the square of the catalogue.
    if (lines.size() > 64) {
        lines.resize(64);
    }
    const fuzz::OwnCatalogue own(std::move(lines));
    checkName(own.lines(), name);
    for (int i = 0; i < own.lines().count(); ++i) {
        // The line itself, and the names it would carry as a type or a characteristic line.
        const std::u16string_view line = own.lines().line(i);
        checkName(own.lines(), line);
        checkName(own.lines(), fuzz::model::fromPosition(line, 2));
        checkName(own.lines(), fuzz::model::fromPosition(line, 3));
    }
    walkChain(own.lines());
    return 0;
}
