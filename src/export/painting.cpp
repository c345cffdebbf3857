#include "export/painting_p.h"
#include "export/pdf_png.h"
#include "sheet/svg.h"
#include "sheet/text_outline.h"

#include <QPainter>
#include <QPolygonF>
#include <QString>
#include <cmath>
#include <numbers>
#include <optional>

namespace vagonum::exporting {

namespace {

// The line's outline in page millimetres, the very glyphs the core's writers draw.
QPainterPath textPath(const TextLine& line) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const TextStep& step : textLineOutline(line)) {
        switch (step.kind) {
        case TextStep::Kind::Move:
            path.moveTo(step.to.x, step.to.y);
            break;
        case TextStep::Kind::Line:
            path.lineTo(step.to.x, step.to.y);
            break;
        case TextStep::Kind::Quad:
            path.quadTo(step.control.x, step.control.y, step.to.x, step.to.y);
            break;
        case TextStep::Kind::Close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

void addContour(QPainterPath& path, const Contour& contour, const Placement& placement) {
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const Edge edge = placed(contour[i], placement);
        if (i == 0) {
            path.moveTo(edge.from.x, edge.from.y);
        }
        if (edge.kind == Edge::Kind::Line) {
            path.lineTo(edge.to.x, edge.to.y);
            continue;
        }
        // Qt's angles rise counter-clockwise as seen on the screen, ours clockwise.
        const QRectF square(edge.centre.x - edge.radius, edge.centre.y - edge.radius,
                            2 * edge.radius, 2 * edge.radius);
        path.arcTo(square, -degrees(edge.startAngle), -degrees(edge.endAngle - edge.startAngle));
    }
    path.closeSubpath();
}

} // namespace

QColor inkColour(const Ink& ink) {
    return QColor(ink.red, ink.green, ink.blue);
}

QPainterPath decalPath(const PlacedDecal& decal, bool knockOut) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    if (knockOut) {
        path.addRect(QRectF(decal.left, decal.top, decal.width, decal.height));
    }
    if (const std::optional<Outline> outline = numberOutline(decal.number)) {
        for (const Contour& contour : outline->contours) {
            addContour(path, contour, decal.placement);
        }
    }
    return path;
}

void paintTextLine(QPainter& painter, const TextLine& line) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::black));
    painter.drawPath(textPath(line));
    painter.restore();
}

QRectF textLineBounds(const TextLine& line) {
    return textPath(line).boundingRect();
}

namespace {

QColor colourOf(const Ink& ink) {
    return QColor(ink.red, ink.green, ink.blue);
}

// The white plate's tint at its opacity over `ink`.
QColor plateOver(const Ink& ink) {
    const auto mixed = [](std::uint8_t under, std::uint8_t over) {
        return static_cast<int>(
            std::lround(under * (1 - kPreviewWhiteOpacity) + over * kPreviewWhiteOpacity));
    };
    return QColor(mixed(ink.red, kPreviewWhiteTint.red), mixed(ink.green, kPreviewWhiteTint.green),
                  mixed(ink.blue, kPreviewWhiteTint.blue));
}

void paintRulerTextsAndMarks(QPainter& painter, const Page& page) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::black));
    for (const Bar& bar : page.ruler) {
        painter.drawRect(QRectF(bar.left, bar.top, bar.width, bar.height));
    }
    for (const TextLine& line : page.texts) {
        paintTextLine(painter, line);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::black));
    for (const std::vector<Point>& mark : page.marks) {
        QPolygonF polygon;
        for (const Point& corner : mark) {
            polygon << QPointF(corner.x, corner.y);
        }
        painter.drawPolygon(polygon, Qt::WindingFill);
    }
}

} // namespace

void paintSheetPage(QPainter& painter, const Sheet& sheet, std::size_t index) {
    const Page& page = sheet.pages.at(index);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(inkColour(sheet.style.ink)));
    for (const PlacedDecal& decal : page.decals) {
        painter.drawPath(decalPath(decal, sheet.style.knockOut));
    }
    paintRulerTextsAndMarks(painter, page);
    painter.restore();
}

void paintPreviewPage(QPainter& painter, const Sheet& sheet, std::size_t index) {
    const Page& page = sheet.pages.at(index);
    const DecalStyle& style = sheet.style;
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const PlacedDecal& decal : page.decals) {
        const QPainterPath path = decalPath(decal, style.knockOut);
        if (style.white == WhitePlate::Only) {
            // White on white paper would not show: the decal is seen on its clear film.
            painter.setBrush(QBrush(colourOf(kPreviewFilmGround)));
            painter.drawRect(QRectF(decal.left, decal.top, decal.width, decal.height));
            painter.setBrush(QBrush(colourOf(kPreviewWhiteTint)));
            painter.drawPath(path);
            continue;
        }
        if (style.white != WhitePlate::Under) {
            painter.setBrush(QBrush(inkColour(style.ink)));
            painter.drawPath(path);
            continue;
        }
        // The plate lies under the ink and would not be seen: it is shown over it, as the ink
        // seen through the tint, in one opaque fill that costs a third of a translucent one; and
        // the ink's own edge, which the plate keeps clear of by the choke, is drawn again.
        painter.setBrush(QBrush(plateOver(style.ink)));
        painter.drawPath(path);
        // A band under half a pixel wide would not change a pixel's colour by much, and costs as
        // much as the rest of the decal.
        const QTransform& toDevice = painter.worldTransform();
        if (style.choke * std::hypot(toDevice.m11(), toDevice.m12()) >= 0.5) {
            painter.save();
            painter.setClipPath(path, Qt::IntersectClip);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QBrush(inkColour(style.ink)), 2 * style.choke, Qt::SolidLine,
                                Qt::FlatCap, Qt::MiterJoin));
            painter.drawPath(path);
            painter.restore();
        }
    }
    paintRulerTextsAndMarks(painter, page);
    // A hairline whatever the magnification, as a plotter's knife follows a line of no width.
    QPen cut(colourOf(kPreviewCutColour));
    cut.setCosmetic(true);
    cut.setWidth(1);
    painter.setPen(cut);
    painter.setBrush(Qt::NoBrush);
    for (const CutLine& line : page.cuts) {
        painter.drawRoundedRect(QRectF(line.left, line.top, line.width, line.height), line.radius,
                                line.radius);
    }
    painter.restore();
}

void paintPages(QPainter& painter, QPagedPaintDevice& device, const Sheet& sheet,
                double dotsPerInch, const std::function<void(const Page&)>& setPaper) {
    const double unitsPerMm = dotsPerInch / kMillimetresPerInch;
    for (std::size_t i = 0; i < sheet.pages.size(); ++i) {
        if (i > 0) {
            setPaper(sheet.pages[i]);
            device.newPage();
        }
        painter.resetTransform();
        painter.scale(unitsPerMm, unitsPerMm);
        paintSheetPage(painter, sheet, i);
    }
}

} // namespace vagonum::exporting
