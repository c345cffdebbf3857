// Writes the pages the DXF and side-file tests read, of sheets laid out as the command line lays
// them and, where a sheet asks for cut lines or marks that the layout has not placed, given them
// by hand, so that the writers' geometry is tested whatever the layout does with it.
#include "sheet/decal.h"
#include "sheet/dxf.h"
#include "sheet/svg.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace vagonum;

void write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        std::cerr << "cannot write " << path << '\n';
        std::exit(1);
    }
}

// Marks as the layout draws them: the square, then the top-right and bottom-left L, clockwise.
std::vector<std::vector<Point>> marksOf(const Page& page, const RegistrationMarks& m) {
    const double i = m.inset, l = m.length, t = m.thickness, w = page.width, h = page.height;
    return {
        {{i, i}, {i + kMarkSquare, i}, {i + kMarkSquare, i + kMarkSquare}, {i, i + kMarkSquare}},
        {{w - i - l, i},
         {w - i, i},
         {w - i, i + l},
         {w - i - t, i + l},
         {w - i - t, i + t},
         {w - i - l, i + t}},
        {{i, h - i - l},
         {i + t, h - i - l},
         {i + t, h - i - t},
         {i + l, h - i - t},
         {i + l, h - i},
         {i, h - i}},
    };
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_pages FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    struct Variant {
        const char* name;
        std::vector<std::u16string> numbers;
        bool knockOut;
        bool mirror;
        double cut; // 0 for none
        bool marks;
    };
    const Variant variants[] = {
        {"plain", {u"2201234", u"6041235"}, false, false, 0, false},
        {"invert", {u"2201234", u"6041235"}, true, false, 0, false},
        {"mirror", {u"2201234", u"6041235"}, false, true, 0, false},
        {"eight", {u"55650139", u"60010238"}, false, false, 0, false},
        {"cut", {u"2201234", u"6041235", u"55650139"}, true, true, 1.5, false},
        {"marks", {u"2201234", u"6041235"}, false, false, 1, true},
    };
    for (const Variant& v : variants) {
        DecalStyle style;
        style.knockOut = v.knockOut;
        style.mirror = v.mirror;
        SheetOptions options;
        options.paper = parsePaper(u"A5");
        // Room enough between the decals for the cut lines, whether the layout keeps it or not.
        options.gap = 2 * v.cut + 2;
        options.margin = 40;
        const SheetLayout layout = layOutSheet(v.numbers, DecalSize::direct(7), style, options);
        if (!layout.sheet) {
            std::cerr << v.name << ": no layout\n";
            return 1;
        }
        Sheet sheet = *layout.sheet;
        Page& page = sheet.pages.at(0);
        if (v.cut > 0 && page.cuts.empty()) {
            for (const PlacedDecal& d : page.decals) {
                page.cuts.push_back({d.left - v.cut, d.top - v.cut, d.width + 2 * v.cut,
                                     d.height + 2 * v.cut, v.cut});
            }
        }
        if (v.marks && page.marks.empty()) {
            page.marks = marksOf(page, RegistrationMarks{});
        }
        const std::string stem = folder + "/" + v.name;
        write(stem + ".svg", sheetPageSvg(sheet, 0));
        write(stem + ".dxf", sheetPageDxf(sheet, 0, DxfContent::Mask));
        write(stem + "-cut.svg", sheetPageCutSvg(sheet, 0));
        write(stem + "-cut.dxf", sheetPageDxf(sheet, 0, DxfContent::Cut));
    }
    return 0;
}
