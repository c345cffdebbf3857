#include "bmp_file.h"

#include "application.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace vagonum::ui {

bool regularFileExists(const QString& fileName) {
    return QFileInfo(fileName).isFile();
}

void writeWholeFile(const QString& fileName, const std::vector<std::uint8_t>& bytes) {
    QSaveFile file(fileName);
    // The file is written beside itself and renamed over the old one where the folder allows
    // it; a writable file in a folder that is not is written in place, as a plain save would.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        throw FileError(QStringLiteral("Cannot create file ") +
                        QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()));
    }
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.commit()) {
        file.cancelWriting();
        throw FileError(QStringLiteral("Stream write error"));
    }
}

} // namespace vagonum::ui
