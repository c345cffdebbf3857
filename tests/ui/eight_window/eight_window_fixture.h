/*
 * Drives one real 8-digit window by mouse and keys and reads back what it shows, as a base for Qt
 * Test classes. The user's actions go through the widgets, while composed(), shown() and
 * shownPicture() read the composer's number, the number drawn and its picture. compareWithFields()
 * ties the two sides together by checking the widgets against the composer. The other helpers
 * reach the window through m_window, so they work only between openWindow() and closeWindow().
 */
#pragma once

#include "../main_window/main_window_fixture.h"
#include "eight/check_digit.h"
#include "eight/composer.h"
#include "eight_window.h"

#include <QListWidget>
#include <QSignalSpy>

namespace eightwindowtest {

using mainwindowtest::expectedPicture;
using mainwindowtest::FakePrompts;
using mainwindowtest::itemsOf;
using mainwindowtest::PromptScript;
using vagonum::eight::EightFields;
using vagonum::ui::EightWindow;

/// `seven` with its check digit.
inline QString withCheck(const QString& seven) {
    // The result is dereferenced unchecked, so `seven` has to be a number the library can
    // complete: "5565013" gives "55650139".
    return QString::fromStdU16String(*vagonum::eight::withCheckDigit(seven.toStdU16String()));
}

/// One 8-digit window per test, shown, with scripted prompts and a fresh folder for files. Test
/// classes call openWindow() from init() and closeWindow() from cleanup().
class EightWindowFixture : public QObject {
protected:
    // Searches the whole window by type and name and does not return null: a missing control ends
    // the test program at once, so callers use the pointer unchecked.
    template <typename Control>
    Control* find(const char* name) const {
        auto* control = m_window->findChild<Control*>(QString::fromLatin1(name));
        if (control == nullptr) {
            qFatal("no control named %s", name);
        }
        return control;
    }

    // Has a star in each place still open, as in 20012*0*, and changes with the fields at once,
    // unlike shown().
    QString composed() const { return QString::fromStdU16String(m_window->composer().number()); }

    // The number of the picture, empty before the first one. It stays when the fields become
    // incomplete again.
    QString shown() const { return QString::fromStdU16String(m_window->shownNumber()); }

    QImage shownPicture() const {
        const QImage& picture = find<vagonum::ui::PictureView>("picture")->picture();
        // Brought to one pixel format, because comparing two QImages takes their format into
        // account. No picture stays a null image, which the tests ask for with isNull().
        return picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
    }

    /// Picks entry `index` of the list as the user does: opens it, moves there, presses Enter.
    bool userPicks(const char* list, int index) const {
        auto* combo = find<QComboBox>(list);
        // Checked before the list is opened, so a wrong index leaves no popup behind to catch
        // later keys.
        if (index < 0 || index >= combo->count()) {
            qWarning("%s has no entry %d", list, index);
            return false;
        }
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        view->setCurrentIndex(combo->model()->index(index, 0));
        QTest::keyClick(view, Qt::Key_Return);
        // The pick counts when Enter has both closed the popup and made the entry current.
        return !view->isVisible() && combo->currentIndex() == index;
    }

    bool userPicks(const char* list, const QString& text) const {
        // findText() matches the whole entry with its case by default, so callers give the full
        // caption, such as "6 — Полувагон".
        const int index = find<QComboBox>(list)->findText(text);
        if (index < 0) {
            qWarning("%s has no entry %s", list, qPrintable(text));
            return false;
        }
        return userPicks(list, index);
    }

    void userClicks(const char* radio) const {
        auto* button = find<QRadioButton>(radio);
        // Clicks near the left edge at half height, where the round mark is; the middle of a wide
        // button may lie beyond the part that answers the mouse.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    /// Replaces the serial's text by typing: every character selected, then `text` typed.
    void typeSerial(const QString& text) const {
        auto* serial = find<QLineEdit>("eSerial");
        // Cleared by keys, so the window sees the same edits as from a user. An empty `text`
        // leaves the field empty.
        serial->selectAll();
        QTest::keyClick(serial, Qt::Key_Delete);
        QTest::keyClicks(serial, text);
    }

    void typeNumber(const QString& text) const {
        auto* field = find<QLineEdit>("typedNumber");
        field->clear();
        // Typed key by key, so the window answers each unfinished number on the way to the last.
        QTest::keyClicks(field, text);
    }

    QStringList choices() const {
        QStringList texts;
        const auto* list = find<QListWidget>("typedChoices");
        for (int i = 0; i < list->count(); ++i) {
            texts << list->item(i)->text();
        }
        return texts;
    }

    void clickChoice(int row) const {
        auto* list = find<QListWidget>("typedChoices");
        // The rectangle is in the viewport's coordinates, so the click goes to the viewport. `row`
        // must be one the list has.
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    /// The widgets show exactly the composer's fields.
    void compareWithFields() const {
        const EightFields& fields = m_window->composer().fields();
        // The pointers go into the composer's own fields and hold for this call, in which nothing
        // is picked or typed.
        const std::pair<const char*, const vagonum::ListField*> lists[] = {
            {"cmbKind", &fields.kind},         {"cmbCharacter", &fields.character},
            {"cmbDivision", &fields.division}, {"combo2", &fields.digit2},
            {"combo3", &fields.digit3},        {"combo7", &fields.digit7}};
        for (const auto& [name, list] : lists) {
            auto* combo = find<QComboBox>(name);
            QStringList items;
            for (const auto& item : list->items) {
                items << QString::fromStdU16String(item);
            }
            QCOMPARE(itemsOf(combo), items);
            QCOMPARE(combo->currentIndex(), list->itemIndex);
            // isVisible() is false for a child of a hidden window, so this comparison needs the
            // window shown.
            QCOMPARE(combo->isVisible(), list->shown);
        }
        auto* serial = find<QLineEdit>("eSerial");
        QCOMPARE(serial->text(), QString::fromStdU16String(fields.serial.text));
        QCOMPARE(serial->maxLength(), fields.serial.maxLength);
        QCOMPARE(serial->isVisible(), fields.serial.shown);
        using vagonum::eight::Platform;
        // Both buttons are compared, since the platform can be neither With nor Without, as for
        // private wagons.
        QCOMPARE(find<QRadioButton>("withPlatform")->isChecked(),
                 fields.platform == Platform::With);
        QCOMPARE(find<QRadioButton>("withoutPlatform")->isChecked(),
                 fields.platform == Platform::Without);
        QCOMPARE(find<QRadioButton>("withPlatform")->isEnabled(), fields.platformChoice);
        QCOMPARE(find<QRadioButton>("withoutPlatform")->isEnabled(), fields.platformChoice);
        // The line depends on the number drawn as well as on the fields: it names an earlier
        // number that is still in the picture.
        QCOMPARE(
            find<QLabel>("lblState")->text(),
            QString::fromStdU16String(m_window->composer().stateLine(m_window->shownNumber())));
    }

    // Owned by the fixture: created in openWindow(), deleted in closeWindow() and null outside a
    // test.
    EightWindow* m_window = nullptr;
    PromptScript m_script;
    // Held by pointer so that each test gets a new folder; resetting it removes the folder with
    // its files.
    std::unique_ptr<QTemporaryDir> m_folder;

    void openWindow() {
        m_script = PromptScript();
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        // The folder has to exist before the script names it, and the script has to be filled in
        // before the prompts are made from it.
        m_script.folder = m_folder->path();
        m_window = new EightWindow;
        m_window->setPrompts(std::make_unique<FakePrompts>(m_script));
        m_window->show();
        // Sizes and visibility are dependable once the window is on the screen, so no test starts
        // before that.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void closeWindow() {
        // The window goes before the folder, so nothing of it is left to use the files. Deleting
        // null is harmless when openWindow() stopped early.
        delete m_window;
        m_window = nullptr;
        m_folder.reset();
    }
};

} // namespace eightwindowtest
