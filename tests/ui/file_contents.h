#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace uitest {

/// The whole content of the file `name`; empty when it cannot be read, so compare it only with
/// contents that are not empty.
inline QByteArray readAll(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace uitest
