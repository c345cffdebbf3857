#include "export/painting_p.h"
#include "export/pdf_png.h"
#include "sheet/text_outline.h"

#include <QPainter>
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

void paintSheetPage(QPainter& painter, const Sheet& sheet, std::size_t index) {
    const Page& page = sheet.pages.at(index);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(inkColour(sheet.style.ink)));
    for (const PlacedDecal& decal : page.decals) {
        painter.drawPath(decalPath(decal, sheet.style.knockOut));
    }
    painter.setBrush(QBrush(Qt::black));
    for (const Bar& bar : page.ruler) {
        painter.drawRect(QRectF(bar.left, bar.top, bar.width, bar.height));
    }
    for (const TextLine& line : page.texts) {
        paintTextLine(painter, line);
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
