#pragma once

#include "../dialogs/dialog_checks.h"
#include "../file_contents.h"
#include "about_dialog.h"
#include "application.h"
#include "main_window.h"
#include "picture/bmp.h"
#include "picture/number_picture.h"
#include "picture_image.h"
#include "picture_view.h"
#include "prompts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace mainwindowtest {

using vagonum::ui::MainWindow;

inline constexpr auto kCancel = "<cancel>";

/// What the fake prompts answer, and what they were asked.
struct PromptScript {
    QString folder;        // prefixed to every name answered
    QStringList names;     // answers to the save dialog in turn; kCancel, or none left, cancels
    QList<int> answers;    // answers to the overwrite question in turn; none left: no answer
    QStringList offered;   // the name each save dialog offered, relative to `folder`
    QStringList questions; // "title|text" of each overwrite question
    QStringList messages;  // texts shown with showMessage
};

class FakePrompts : public vagonum::ui::UserPrompts {
public:
    explicit FakePrompts(PromptScript& script) : m_script(script) {}

    std::optional<QString> askSaveName(QWidget*, const QString& lastName) override {
        m_script.offered << QDir(m_script.folder).relativeFilePath(lastName);
        if (lastName.isEmpty()) {
            m_script.offered.back().clear();
        }
        if (m_script.names.isEmpty() || m_script.names.front() == QLatin1String(kCancel)) {
            if (!m_script.names.isEmpty()) {
                m_script.names.removeFirst();
            }
            return std::nullopt;
        }
        return m_script.folder + QLatin1Char('/') + m_script.names.takeFirst();
    }

    QMessageBox::StandardButton askOverwrite(QWidget*, const QString& title,
                                             const QString& text) override {
        m_script.questions << title + QLatin1Char('|') + text;
        if (m_script.answers.isEmpty()) {
            return QMessageBox::NoButton;
        }
        return static_cast<QMessageBox::StandardButton>(m_script.answers.takeFirst());
    }

    void showMessage(QWidget*, const QString& text) override { m_script.messages << text; }

private:
    PromptScript& m_script;
};

inline vagonum::ui::Application& application() {
    return *static_cast<vagonum::ui::Application*>(QCoreApplication::instance());
}

inline QImage expectedPicture(const QString& number, bool inverted) {
    const auto raster = vagonum::DrawNumber(number.toStdU16String(), inverted);
    return raster ? vagonum::ui::pictureImage(*raster) : QImage();
}

using uitest::readAll;

inline bool writeFile(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QStringList itemsOf(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

using dialogtest::whenModal;

/// Fails on every event of the user type, as a handler that throws does; counts the others.
class Thrower : public QObject {
public:
    int handled = 0;

    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            throw vagonum::ui::FileError(QStringLiteral("Stream write error"));
        }
        if (event->type() == QEvent::Type(QEvent::User + 1)) {
            ++handled;
            return true;
        }
        return QObject::event(event);
    }
};

/// One main window per test, shown, with scripted prompts and a fresh folder for files; every
/// exception shown is recorded instead of opening a message box. Test classes derive from it and
/// call openWindow() from init() and closeWindow() from cleanup().
class MainWindowFixture : public QObject {
protected:
    /// The control of that name, the main window's own before one of its dialogs': the dialogs
    /// are the window's children too, and some of their controls bear the same names.
    template <typename Control>
    Control* find(const char* name) const {
        const QList<Control*> found = m_form->findChildren<Control*>(QString::fromLatin1(name));
        for (Control* control : found) {
            if constexpr (std::is_base_of_v<QWidget, Control>) {
                if (control->window() != m_form) {
                    continue;
                }
            }
            return control;
        }
        if (found.isEmpty()) {
            qFatal("no control named %s", name);
        }
        return found.front();
    }

    QString curNumber() const { return QString::fromStdU16String(m_form->number().curNumber()); }

    QImage shownPicture() const {
        const QImage& picture = find<vagonum::ui::PictureView>("Image2")->picture();
        return picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
    }

    /// Picks `text` from the list as the user does: opens it, moves to the entry, presses Enter.
    bool userPicks(const char* list, const QString& text) const {
        auto* combo = find<QComboBox>(list);
        const int index = combo->findText(text);
        if (index < 0) {
            qWarning("%s has no entry %s", list, qPrintable(text));
            return false;
        }
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        view->setCurrentIndex(combo->model()->index(index, 0));
        QTest::keyClick(view, Qt::Key_Return);
        return !view->isVisible() && combo->currentIndex() == index;
    }

    void userClicks(const char* radio) const {
        auto* button = find<QRadioButton>(radio);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    void typeIntoDialog(const QString& text) const {
        auto* dialog = find<QDialog>("frmInNum");
        whenModal<QDialog>([dialog, text](QDialog& modal) {
            if (&modal != dialog) {
                qWarning("the number dialog is not the modal window");
                return;
            }
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("eInn")), text);
            dialog->close();
        });
    }

    /// The widgets show exactly the working number's record.
    void compareWithFields() const {
        const vagonum::DigitFields& fields = m_form->number().fields();
        const std::pair<const char*, const vagonum::ListField*> lists[] = {
            {"cmbType", &fields.cmbType},
            {"cmbChars", &fields.cmbChars},
            {"cmbNumbers", &fields.cmbNumbers},
            {"combo3", &fields.combo3},
            {"combo7", &fields.combo7}};
        for (const auto& [name, list] : lists) {
            auto* combo = find<QComboBox>(name);
            QStringList items;
            for (const auto& item : list->items) {
                items << QString::fromStdU16String(item);
            }
            QCOMPARE(itemsOf(combo), items);
            QCOMPARE(combo->currentIndex(), list->itemIndex);
            QCOMPARE(combo->isVisible(), list->shown);
        }
        QCOMPARE(find<QLabel>("Label2")->isVisible(), fields.combo3.shown);
        const std::pair<const char*, const vagonum::EditField*> edits[] = {
            {"eOwn", &fields.eOwn}, {"eAxes", &fields.eAxes}};
        for (const auto& [name, field] : edits) {
            auto* edit = find<QLineEdit>(name);
            QCOMPARE(edit->text(), QString::fromStdU16String(field->text));
            QCOMPARE(edit->maxLength(), field->maxLength);
            QCOMPARE(edit->isVisible(), field->shown);
        }
        QCOMPARE(find<QLabel>("Label1")->isVisible(), fields.eAxes.shown);
        QCOMPARE(find<QRadioButton>("chkBrakeBudka")->isChecked(),
                 fields.brake == vagonum::BrakeButton::chkBrakeBudka);
        QCOMPARE(find<QRadioButton>("chkHandBrake")->isChecked(),
                 fields.brake == vagonum::BrakeButton::chkHandBrake);
        QCOMPARE(find<QRadioButton>("chkBrakeNone")->isChecked(),
                 fields.brake == vagonum::BrakeButton::chkBrakeNone);
    }

    MainWindow* m_form = nullptr;
    PromptScript m_script;
    QStringList m_shownErrors;
    std::unique_ptr<QTemporaryDir> m_folder;

    void recordShownErrors() {
        application().setExceptionDisplay([this](const QString& title, const QString& text) {
            m_shownErrors << title + QLatin1Char('|') + text;
        });
    }

    void openWindow() {
        m_script = PromptScript();
        m_shownErrors.clear();
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_script.folder = m_folder->path();
        m_form = new MainWindow;
        m_form->setPrompts(std::make_unique<FakePrompts>(m_script));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }

    void closeWindow() {
        delete m_form;
        m_form = nullptr;
        m_folder.reset();
    }
};

} // namespace mainwindowtest
