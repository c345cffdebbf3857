#pragma once

#include "picture/raster.h"

#include <QImage>

namespace vagonum::ui {

/// The raster as a 32-bit RGB image of the same size: ink exactly black (0, 0, 0), ground exactly
/// white (255, 255, 255).
QImage pictureImage(const Raster& raster);

} // namespace vagonum::ui
