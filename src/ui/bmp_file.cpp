#include "bmp_file.h"

#include "application.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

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

QString withBmpSuffix(const QString& chosen) {
    if (chosen.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) {
        return chosen;
    }
    return chosen + QStringLiteral(".bmp");
}

namespace {

QString& savedFolder() {
    static QString folder;
    return folder;
}

} // namespace

QString pictureFolder() {
    if (const QString& saved = savedFolder(); !saved.isEmpty() && QDir(saved).exists()) {
        return saved;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

void rememberPictureFolder(const QString& savedFile) {
    savedFolder() = QFileInfo(savedFile).absolutePath();
}

} // namespace vagonum::ui
