#pragma once

#include "picture/raster.h"
#include "raster_checks.h"
#include "sheet/decal.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vagonum::exporting::test {

/// A sheet laid out from the numbers, which must lay out without an error.
Sheet laidOut(const std::vector<std::u16string>& numbers, double digitHeight, DecalStyle style,
              std::optional<Paper> paper = std::nullopt);

/// The core's PDF document of the sheet, as bytes to hand to the tools.
QByteArray pdfBytes(const Sheet& sheet);

/// The ink of an image: a pixel is ink when it is opaque and darker than mid-grey.
Raster inkOf(const QImage& image);

using vagonum::test::diff;
using vagonum::test::differencesOffEdges;
using vagonum::test::onEdge;

/// Names each case of a parameterised test after its parameter's `name`.
struct ByName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

/// Runs a program to its end; its standard output, or nothing when it could not run or failed.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments);

/// Page `page` (from 1) of the PDF file `pdf` as poppler renders it in grey at `dpi`, by way of a
/// file "page.pgm" in `folder`: nothing when poppler fails, a null image when its page cannot be
/// read.
std::optional<QImage> renderedPage(const QString& pdf, int dpi, const QString& folder,
                                   int page = 1);

/// The same page in colour on a transparent ground, as poppler's cairo renderer draws it: what
/// the document leaves unpainted has alpha 0. By way of a file "clear.png" in `folder`.
std::optional<QImage> renderedClearPage(const QString& pdf, int dpi, const QString& folder,
                                        int page = 1);

/// The pixels of the decal's box (and a pixel around it) that differ between a rendering of its
/// page and the page's own image at the same `dpi`, away from the image's edges: a wrong or
/// missing decal gives thousands, a renderer's antialiasing none.
int decalDifferences(const Raster& rendered, const Raster& image, const PlacedDecal& decal,
                     int dpi);

/// The value of a field of pdfinfo's report ("Title", "Pages"), or nothing without it.
std::optional<QString> infoField(const QByteArray& info, const char* field);

struct PngChunk {
    std::string type;
    QByteArray data;
};

/// The chunks of a PNG file in order; empty when the signature is wrong or a chunk is cut short.
std::vector<PngChunk> pngChunks(const QByteArray& png);

/// The big-endian 32-bit number at `offset`.
std::uint32_t bigEndian32(const QByteArray& bytes, int offset);

} // namespace vagonum::exporting::test
