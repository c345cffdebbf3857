/*
 * Turns a raster of one byte per pixel into a QImage, row by row, any nonzero byte becoming ink.
 */
#include "picture_image.h"

namespace vagonum::ui {

QImage pictureImage(const Raster& raster) {
    QImage image(raster.width(), raster.height(), QImage::Format_RGB32);
    const QRgb ink = qRgb(kInkColour.red, kInkColour.green, kInkColour.blue);
    const QRgb ground = qRgb(kGroundColour.red, kGroundColour.green, kGroundColour.blue);
    for (int y = 0; y < raster.height(); ++y) {
        const std::uint8_t* pixels = raster.row(y);
        // Format_RGB32 holds each pixel as one QRgb, so x indexes the line directly.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < raster.width(); ++x) {
            line[x] = pixels[x] != 0 ? ink : ground;
        }
    }
    return image;
}

} // namespace vagonum::ui
