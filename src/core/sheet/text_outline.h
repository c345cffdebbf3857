#pragma once

#include "outline/outline.h"
#include "sheet/decal.h"

#include <vector>

/// The sheet's texts as outlines: the glyphs of DejaVu Sans that the texts use (Latin, Cyrillic,
/// digits and punctuation), compiled into the program, so that a text looks the same in every
/// file and reader and no font is embedded or looked up.
namespace vagonum {

/// One step of a text's outline: a contour begins at `to` (Move), runs straight to `to` (Line)
/// or along the quadratic Bézier curve through `control` to `to` (Quad), and a Close ends it.
struct TextStep {
    enum class Kind { Move, Line, Quad, Close };
    Kind kind = Kind::Move;
    Point control;
    Point to;
};

/// The outline of `line` in page millimetres (y down), glyph by glyph at their advances without
/// kerning, filled by the nonzero rule. A character the glyph set lacks is drawn as the font's
/// missing glyph and advances as far.
std::vector<TextStep> textLineOutline(const TextLine& line);

/// How far a text moves on after `c`, in ems: the advance of its glyph, or of the missing glyph
/// for a character the glyph set lacks. A text of these is as wide as `textLineOutline` draws it.
double textAdvance(char16_t c);

/// Whether the glyph set has a glyph of its own for `c`, rather than the missing glyph.
bool hasTextGlyph(char16_t c);

} // namespace vagonum
