/*
 * Checks how a picture's bytes reach the disk and which folder is offered for pictures. The save
 * test prepares a writable file inside a folder that admits no new files, saves over it with an
 * ordinary user's rights and looks at what is left. The folder test follows the remembered folder
 * from unset, through set, to deleted, so its steps depend on their order. `main` builds the
 * program's `Application` before either runs.
 */
#include "application.h"
#include "bmp_file.h"
#include "file_contents.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the save as it would run for an ordinary user: the super-user may create files in any
// folder, so as root the save runs in a child process that has given up its rights.
bool saveAsAUser(const QString& path, const std::vector<std::uint8_t>& bytes) {
    // Turns a `FileError` into false, so that the outcome can also travel as a child's exit code.
    const auto save = [&] {
        try {
            vagonum::ui::writeWholeFile(path, bytes);
            return true;
        } catch (const vagonum::ui::FileError&) {
            return false;
        }
    };
    if (geteuid() != 0) {
        return save();
    }
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group must go first: once the user id is given up, the process may no longer change
        // its group.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            _exit(2);
        }
        // `_exit` ends the child without running the exit handlers and stream flushes it shares
        // with the test process. Code 0 means saved, 1 a failed save, 2 that the rights could not
        // be dropped.
        _exit(save() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Only a normal exit with code 0 counts; a child killed by a signal is a failed save.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class BmpFileTest : public QObject {
    Q_OBJECT

private slots:
    void replacesAWritableFileInAFolderThatIsNot() {
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        const QString folder = temporary.filePath("locked");
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + "/wagon.bmp.bmp";
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(1000, 'x'));
        }
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::WriteGroup |
                                                QFile::ReadOther | QFile::WriteOther));
        // `QTemporaryDir` makes its folder for the owner alone, so other users need the right to
        // pass through it to reach the file.
        QVERIFY(QFile::setPermissions(temporary.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                            QFile::ExeOwner | QFile::ReadOther |
                                                            QFile::ExeOther));
        // Without write permission on the folder nothing can be created, renamed or removed in it,
        // so the save can succeed only by writing into the existing file.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther));

        const std::vector<std::uint8_t> bytes{'B', 'M', 1, 2, 3};
        const bool saved = saveAsAUser(path, bytes);
        // Write permission returns before any check can leave the test, or the temporary folder
        // could not be emptied at the end.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(saved);
        // The old file held 1000 bytes and the new content is 5, so a file that was not truncated
        // would fail here.
        QCOMPARE(uitest::readAll(path), QByteArray("BM\x01\x02\x03", 5));
        // Hidden files are listed too, so that a leftover helper file would show.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"wagon.bmp.bmp"});
    }

    // The folder of the last picture saved, while it is there; else where a user keeps files.
    void pictureFolderFallsBackWhenTheLastOneIsGone() {
        using vagonum::ui::pictureFolder;
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString fallback =
            !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
        QCOMPARE(pictureFolder(), fallback);
        auto temporary = std::make_unique<QTemporaryDir>();
        QVERIFY(temporary->isValid());
        const QString folder = temporary->filePath("pictures");
        QVERIFY(QDir().mkdir(folder));
        vagonum::ui::rememberPictureFolder(folder + "/wagon.bmp");
        QCOMPARE(pictureFolder(), folder);
        // Destroying the `QTemporaryDir` deletes the remembered folder with it.
        temporary.reset();
        QCOMPARE(pictureFolder(), fallback);
    }
};

int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    BmpFileTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "bmp_file_test.moc"
