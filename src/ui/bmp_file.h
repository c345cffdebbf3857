#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace vagonum::ui {

/// True when `fileName` names an existing regular file; a folder of that name counts as absent.
bool regularFileExists(const QString& fileName);

/// Makes `fileName` hold exactly `bytes`. Where the folder lets a file be created beside it, the
/// old contents stay whole until the new ones are complete, so a failure never leaves a truncated
/// file behind; a writable file in a folder that is not writable is written in place. Throws
/// FileError "Cannot create file <full name>" when the file cannot be created, and "Stream write
/// error" when writing it fails part-way.
void writeWholeFile(const QString& fileName, const std::vector<std::uint8_t>& bytes);

/// `chosen` as the name of a BMP file: as it is when it already ends in ".bmp" in any case,
/// else with ".bmp" added.
QString withBmpSuffix(const QString& chosen);

/// The folder the last picture of this run was saved in, from any window, while it is still
/// there; else the user's documents folder when there is one, else the home folder.
QString pictureFolder();

/// Keeps the folder of `savedFile` as the one pictureFolder() gives.
void rememberPictureFolder(const QString& savedFile);

} // namespace vagonum::ui
