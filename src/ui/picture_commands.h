#pragma once

#include "picture/raster.h"

#include <QString>
#include <optional>

class QWidget;

namespace vagonum::ui {

class UserPrompts;

/// Empties the clipboard and puts `picture` there as an image, if there is one.
void copyPictureToClipboard(const std::optional<Raster>& picture);

/// Saves `picture` as "<name>.bmp": asks for the name, offering `lastName` and keeping the name
/// chosen there, and asks before an existing file is replaced (No asks for another name, no
/// answer gives up). Nothing is written when the user cancels or there is no picture. Throws
/// FileError when the file cannot be created or written; the old file then stays whole.
void savePictureAsBmp(QWidget* owner, UserPrompts& prompts, QString& lastName,
                      const std::optional<Raster>& picture);

} // namespace vagonum::ui
