/*
 * Carries out the two picture commands, copying to the clipboard and saving as a bitmap. Both
 * accept an absent picture, which leaves the clipboard empty or the disk untouched.
 */
#include "picture_commands.h"

#include "bmp_file.h"
#include "picture/bmp.h"
#include "picture_image.h"
#include "prompts.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vagonum::ui {

void copyPictureToClipboard(const std::optional<Raster>& picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (picture) {
        clipboard->setImage(pictureImage(*picture));
    }
}

void savePictureAsBmp(QWidget* owner, UserPrompts& prompts, QString& lastName,
                      const std::optional<Raster>& picture) {
    for (;;) {
        const std::optional<QString> chosen = prompts.askSaveName(owner, lastName);
        if (!chosen) {
            return;
        }
        // Stored before the overwrite question, so after No the next round offers the refused name
        // again. The suffix is added unconditionally: "a" gives "a.bmp", and "a.bmp" gives
        // "a.bmp.bmp".
        lastName = *chosen;
        const QString fileName = lastName + QStringLiteral(".bmp");
        if (regularFileExists(fileName)) {
            const QMessageBox::StandardButton answer = prompts.askOverwrite(
                owner, QStringLiteral("Файл с таким именем уже существует!"),
                QStringLiteral("Заменить файл ") + fileName + QLatin1Char('?'));
            if (answer == QMessageBox::No) {
                continue;
            }
            if (answer != QMessageBox::Yes) {
                return;
            }
        }
        if (picture) {
            // A throw here skips the next call, so a failed save does not change the remembered
            // folder.
            writeWholeFile(fileName, encodeBmp(*picture));
            rememberPictureFolder(fileName);
        }
        return;
    }
}

} // namespace vagonum::ui
