/*
 * Drives the real main window with synthetic key presses, mouse clicks and menu actions, then
 * compares its widgets, its working number and the picture shown with expected values. Before each
 * test init() builds a fresh window and temporary folder and hands the window fake prompts, which
 * answer from a script and log what they were asked; cleanup() destroys window and folder again.
 * Errors that reach the application are collected in a list instead of being shown. A modal dialog
 * blocks the statement that opens it, so the work to be done inside it is queued on a timer
 * beforehand.
 */
#include "about_dialog.h"
#include "application.h"
#include "main_window.h"
#include "picture/bmp.h"
#include "picture/number_picture.h"
#include "picture_image.h"
#include "prompts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>

using vagonum::ui::MainWindow;

namespace {

// Sentinel for PromptScript::names. It lets a script cancel one dialog and still hold names for
// later ones, which an exhausted list cannot express.
constexpr auto kCancel = "<cancel>";

/// What the fake prompts answer, and what they were asked.
struct PromptScript {
    QString folder;        // prefixed to every name answered
    QStringList names;     // answers to the save dialog in turn; kCancel, or none left, cancels
    // Plain ints rather than the button enum, the same type as the `answers` column of
    // save_data(); askOverwrite() casts them back.
    QList<int> answers;    // answers to the overwrite question in turn; none left: no answer
    QStringList offered;   // the name each save dialog offered, relative to `folder`
    QStringList questions; // "title|text" of each overwrite question
    QStringList messages;  // texts shown with showMessage
};

// The window owns this object, but the script belongs to the test, which fills it before an action
// and reads the log afterwards. The script must therefore outlive the window.
class FakePrompts : public vagonum::ui::UserPrompts {
public:
    explicit FakePrompts(PromptScript& script) : m_script(script) {}

    // Logs the offered name first, then answers, so a cancelled dialog leaves a trace too. With
    // the last name `folder`/first it logs "first", which keeps the expected values free of the
    // random temporary path.
    std::optional<QString> askSaveName(QWidget*, const QString& lastName) override {
        m_script.offered << QDir(m_script.folder).relativeFilePath(lastName);
        // An empty last name is logged as empty whatever relativeFilePath() makes of it; the tests
        // expect "" for the first dialog of a new window.
        if (lastName.isEmpty()) {
            m_script.offered.back().clear();
        }
        // The emptiness test comes first because front() needs an element. A sentinel is removed
        // once used, so the next dialog gets the entry after it.
        if (m_script.names.isEmpty() || m_script.names.front() == QLatin1String(kCancel)) {
            if (!m_script.names.isEmpty()) {
                m_script.names.removeFirst();
            }
            return std::nullopt;
        }
        // The name goes out exactly as scripted, without a suffix, so a ".bmp" in the resulting
        // file name comes from the window. It may hold a subfolder, as "missing/a" does in
        // saveFailureIsShown().
        return m_script.folder + QLatin1Char('/') + m_script.names.takeFirst();
    }

    QMessageBox::StandardButton askOverwrite(QWidget*, const QString& title,
                                             const QString& text) override {
        // Title and text are joined by a bar so that one string comparison covers both.
        m_script.questions << title + QLatin1Char('|') + text;
        // Running out of answers means the question was left without one. The "no answer" row of
        // save_data() uses this and expects nothing written and no second save dialog.
        if (m_script.answers.isEmpty()) {
            return QMessageBox::NoButton;
        }
        return static_cast<QMessageBox::StandardButton>(m_script.answers.takeFirst());
    }

    // Returns at once, so actions that end in a message need no whenModal() here.
    void showMessage(QWidget*, const QString& text) override { m_script.messages << text; }

private:
    PromptScript& m_script;
};

// The cast is unchecked. It holds because main() creates this very application type before any
// test runs.
vagonum::ui::Application& application() {
    return *static_cast<vagonum::ui::Application*>(QCoreApplication::instance());
}

// Builds the expected image with DrawNumber() and pictureImage(), so comparisons with it check
// which number is shown and in which colours; the pixels themselves are checked in
// pictureImageIsExactBlackAndWhite(). When nothing can be drawn the result is a null image, equal
// to what shownPicture() gives for an empty label, so rows can use "" for "no picture".
QImage expectedPicture(const QString& number, bool inverted) {
    const auto raster = vagonum::DrawNumber(number.toStdU16String(), inverted);
    return raster ? vagonum::ui::pictureImage(*raster) : QImage();
}

// A file that cannot be opened gives a marker text instead of empty bytes, so it cannot be
// mistaken for an empty file in a comparison.
QByteArray readAll(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<unreadable>";
    }
    return file.readAll();
}

// True only when the file opened and the whole array was accepted; a short count or the -1 of a
// failed write gives false. An existing file is truncated.
bool writeFile(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Texts in list order, so one comparison covers count, order and wording.
QStringList itemsOf(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

/// Runs `work` once the modal window that the next statement opens is up.
void whenModal(std::function<void(QWidget*)> work) {
    // A zero timer fires when an event loop next runs, which is the dialog's own loop once it has
    // opened. It must therefore be set before the statement that opens the dialog, because that
    // statement does not return until the dialog closes.
    QTimer::singleShot(0, qApp, [work = std::move(work)] {
        // If nothing modal is open, `work` is skipped with a warning. The caller's variables then
        // keep their starting values, which is why the tests choose values that fail their checks.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            qWarning("no modal window open");
            return;
        }
        work(modal);
    });
}

/// Fails on every event of the user type, as a handler that throws does; counts the others.
class Thrower : public QObject {
public:
    int handled = 0;

    // User throws, User + 1 is counted, and other events take the normal QObject path. The count
    // shows whether delivery went on after the exception.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            // The text has no full stop, while the tests expect "Stream write error." in the
            // display; the stop is added on the way there.
            throw vagonum::ui::FileError(QStringLiteral("Stream write error"));
        }
        if (event->type() == QEvent::Type(QEvent::User + 1)) {
            ++handled;
            return true;
        }
        return QObject::event(event);
    }
};

} // namespace

// Qt Test runs the private slots as tests, except init(), cleanup() and initTestCase(), which it
// calls around them, and the slots ending in _data, which supply rows to the test of the same
// name. Helpers must stay outside the slots section. The name userPicks is used for both: the
// overload with arguments is a helper, the one without is a test.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    template <typename Control>
    Control* find(const char* name) const {
        // Searches the whole widget tree under the window for both type and name. A missing
        // control ends the program through qFatal(), so callers use the result without a null
        // check.
        auto* control = m_form->findChild<Control*>(QString::fromLatin1(name));
        if (control == nullptr) {
            qFatal("no control named %s", name);
        }
        return control;
    }

    // Positions not yet known read as '*', as in "200***0".
    QString curNumber() const { return QString::fromStdU16String(m_form->number().curNumber()); }

    // QImage comparison also compares the pixel format, and a pixmap may come back in another one,
    // so the picture is brought to RGB32 first. An empty label gives a null image.
    QImage shownPicture() const {
        const QPixmap pixmap = find<QLabel>("Image2")->pixmap();
        return pixmap.isNull() ? QImage() : pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    }

    /// Picks `text` from the list as the user does: opens it, moves to the entry, presses Enter.
    bool userPicks(const char* list, const QString& text) const {
        // Goes through the popup instead of calling setCurrentIndex() on the list, because a
        // change made from code does not count as a user's choice;
        // settingSelectionFromCodeRunsNothing() checks that difference.
        auto* combo = find<QComboBox>(list);
        // findText() matches the whole text and its case, and returns -1 when there is no such
        // entry. That becomes false, so the calling test fails at its own line.
        const int index = combo->findText(text);
        if (index < 0) {
            qWarning("%s has no entry %s", list, qPrintable(text));
            return false;
        }
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        // This moves the highlight inside the open popup and changes nothing in the list yet.
        // Enter then commits the highlighted entry and closes the popup.
        view->setCurrentIndex(combo->model()->index(index, 0));
        QTest::keyClick(view, Qt::Key_Return);
        // Success needs both: the popup has closed and the list still stands on the chosen entry
        // after the window's handlers have run.
        return !view->isVisible() && combo->currentIndex() == index;
    }

    // Clicks 6 pixels from the left edge, on the round mark. A radio button ignores clicks beyond
    // its mark and text, so the middle of a wide button could miss.
    void userClicks(const char* radio) const {
        auto* button = find<QRadioButton>(radio);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // Call this before triggering the action that opens the number dialog. The typing happens
    // later, inside the dialog's loop, so `text` is captured by value; the dialog is then closed
    // so that the action can go on.
    void typeIntoDialog(const QString& text) const {
        auto* dialog = find<QDialog>("frmInNum");
        whenModal([dialog, text](QWidget* modal) {
            // Keys must not go to some other modal window. If another one is up, the typing is
            // skipped with a warning.
            if (modal != dialog) {
                qWarning("the number dialog is not the modal window");
                return;
            }
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("eInn")), text);
            dialog->close();
        });
    }

    /// The widgets show exactly the working number's record.
    void compareWithFields() const {
        // A failed QCOMPARE returns from this helper only. The test is then marked as failed, but
        // the calling function carries on with its next statement.
        const vagonum::DigitFields& fields = m_form->number().Fields();
        const std::pair<const char*, const vagonum::ListField*> lists[] = {
            {"cmbType", &fields.cmbType},
            {"cmbChars", &fields.cmbChars},
            {"cmbNumbers", &fields.cmbNumbers},
            {"combo3", &fields.combo3},
            {"combo7", &fields.combo7}};
        // Checks entries, selection and visibility of each list. isVisible() is true only inside a
        // window that is itself shown, which init() takes care of.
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
        // The label has no record of its own and must come and go with its list. Label1 follows
        // eAxes in the same way below.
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
        // The record holds a single brake value, so at most one of these three comparisons expects
        // a checked button.
        QCOMPARE(find<QRadioButton>("chkBrakeBudka")->isChecked(),
                 fields.brake == vagonum::BrakeButton::chkBrakeBudka);
        QCOMPARE(find<QRadioButton>("chkHandBrake")->isChecked(),
                 fields.brake == vagonum::BrakeButton::chkHandBrake);
        QCOMPARE(find<QRadioButton>("chkBrakeNone")->isChecked(),
                 fields.brake == vagonum::BrakeButton::chkBrakeNone);
    }

    // Owned here: created in init(), deleted in cleanup(), and null between tests.
    MainWindow* m_form = nullptr;
    PromptScript m_script;
    // Each entry is "title|text", in the order the errors arrived.
    QStringList m_shownErrors;
    // Held by pointer so that each test gets a new folder. Destroying it removes the folder from
    // disk with its contents.
    std::unique_ptr<QTemporaryDir> m_folder;

    // A function of its own because exceptionDisplayDefaultBox() takes the recorder out and has to
    // put it back. The handler captures `this`, so it is valid only while the test object lives.
    void recordShownErrors() {
        application().setExceptionDisplay([this](const QString& title, const QString& text) {
            m_shownErrors << title + QLatin1Char('|') + text;
        });
    }

private slots:
    // Installed once for the whole run; init() merely empties the list between tests.
    void initTestCase() { recordShownErrors(); }

    // The order matters: the script is reset before the new fake prompts refer to it, and the
    // folder exists before its path is copied into the script. Anything scripted must be set after
    // this point.
    void init() {
        m_script = PromptScript();
        m_shownErrors.clear();
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_script.folder = m_folder->path();
        m_form = new MainWindow;
        m_form->setPrompts(std::make_unique<FakePrompts>(m_script));
        m_form->show();
        // The tests rely on isVisible() and send keys and clicks, so the window has to be on
        // screen before the first of them.
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }

    // Runs after each test, failed ones included. Setting the pointer to null means that if a
    // later init() stops before creating a window, the delete here has nothing to free.
    void cleanup() {
        delete m_form;
        m_form = nullptr;
        m_folder.reset();
    }

    void startUpState() {
        QCOMPARE(find<QComboBox>("cmbType")->currentText(), QStringLiteral("крытый"));
        QCOMPARE(find<QComboBox>("cmbChars")->currentText(), QStringLiteral("2-осный вагон"));
        QCOMPARE(find<QComboBox>("cmbNumbers")->currentText(), QStringLiteral("20****Т"));
        QCOMPARE(find<QComboBox>("combo3")->currentText(), QStringLiteral("0"));
        QCOMPARE(find<QComboBox>("combo7")->currentText(), QStringLiteral("0"));
        QCOMPARE(itemsOf(find<QComboBox>("combo7")), (QStringList{"0", "1", "2"}));
        QVERIFY(find<QRadioButton>("chkBrakeBudka")->isChecked());
        QVERIFY(!find<QLabel>("Label1")->isVisible());
        QVERIFY(!find<QLineEdit>("eAxes")->isVisible());
        QVERIFY(find<QLabel>("Label2")->isVisible());
        QCOMPARE(find<QLineEdit>("eOwn")->text(), QString());
        QCOMPARE(find<QLineEdit>("eOwn")->maxLength(), 3);
        // How the number is put together: "20" from the template 20****Т, "0" from combo3, "***"
        // because no serial is typed, and "0" from combo7.
        QCOMPARE(curNumber(), QStringLiteral("200***0"));
        QVERIFY(shownPicture().isNull());
        QVERIFY(!m_form->picture());
        QVERIFY(!m_form->invertColors());
        compareWithFields();
    }

    // One row per control. An empty caption means an empty text for labels and group boxes; for
    // lists and edit fields only the presence of the control is checked.
    void controlsCarryTheirNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const char* const rows[][2] = {
            {"GroupBox1", ""},
            {"GroupBox3", "Инвентарный номер вагона"},
            {"RadioGroup1", "7-я цифра - наличие тормоза"},
            {"Label1", "Число осей транспортёра (04 для 4-осного) :"},
            {"Label2", "3-я цифра"},
            {"Label3", "Собственно порядковый номер"},
            {"Label5", "Тип вагона :"},
            {"Label6", "Характеристика вагона :"},
            {"Label7", "Шаблон номера :"},
            {"Label8", "* - любая цифра диапазона (0 - 9)"},
            {"Label9", "Т - наличие тормозной/переходной площадки"},
            {"Label10", "К - знак кодовой защиты"},
            {"chkBrakeBudka", "Сквозная тормозная площадка"},
            {"chkHandBrake", "Ручной стояночный тормоз"},
            {"chkBrakeNone", "Без ручного тормоза"},
            {"Bevel1", ""},
            {"Image2", ""},
            {"cmbType", ""},
            {"cmbChars", ""},
            {"cmbNumbers", ""},
            {"combo3", ""},
            {"combo7", ""},
            {"eOwn", ""},
            {"eAxes", ""},
        };
        for (const auto& [name, caption] : rows) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption);
        }
    }

    void controlsCarryTheirNames() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        auto* widget = m_form->findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
        // Image2 is a label too, but it carries the picture, so it is left out of the text checks.
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->objectName() != "Image2") {
            QCOMPARE(label->text(), caption);
            // Every text is readable: the label is as wide as its text needs.
            QVERIFY(label->width() >= label->sizeHint().width());
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            QCOMPARE(box->title(), caption);
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            QCOMPARE(radio->text(), caption);
            QVERIFY(radio->width() >= radio->sizeHint().width());
        }
    }

    // `under` names the menu an entry belongs to; empty means it stands in the menu bar itself.
    void menuAsTabled_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("under");
        const char* const rows[][3] = {
            {"N1", "Картинка номера", ""},
            {"N3", "Инвертировать цвета", "N1"},
            {"N8", "", "N1"},
            {"N2", "Скопировать в буфер как изображение", "N1"},
            {"bmp2", "Сохранить как *.bmp-файл", "N1"},
            {"N5", "Свой номер вагона", ""},
            {"N6", "Восстановить характеристики по номеру", "N5"},
            {"N7", "Вывести в битовую матрицу", "N5"},
            {"N4", "О программе", ""},
        };
        for (const auto& [name, caption, under] : rows) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption)
                                << QString::fromLatin1(under);
        }
    }

    void menuAsTabled() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, under);
        auto* action = m_form->findChild<QAction*>(name);
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->isSeparator(), name == "N8");
        QVERIFY(action->shortcut().isEmpty());
        QVERIFY(!action->isCheckable());
        QVERIFY(action->isEnabled());
        const QList<QAction*> topLevel = m_form->menuBar()->actions();
        if (under.isEmpty()) {
            QVERIFY(topLevel.contains(action));
            // N4 is the one menu bar entry that acts directly; the others open a menu.
            QCOMPARE(action->menu() != nullptr, name != "N4");
        } else {
            // A menu and its menu bar entry share one object name, "N1" for instance, so the type
            // given to findChild() decides which of them is found.
            auto* menu = m_form->findChild<QMenu*>(under);
            QVERIFY(menu != nullptr);
            QVERIFY(menu->actions().contains(action));
        }
    }

    // menuAsTabled() checks only that an entry is present in its menu; this checks position, and
    // that nothing extra has been added.
    void menuOrder() {
        const auto names = [](const QList<QAction*>& actions) {
            QStringList result;
            for (const QAction* action : actions) {
                result << action->objectName();
            }
            return result;
        };
        QCOMPARE(names(m_form->menuBar()->actions()), (QStringList{"N1", "N5", "N4"}));
        QCOMPARE(names(find<QMenu>("N1")->actions()), (QStringList{"N3", "N8", "N2", "bmp2"}));
        QCOMPARE(names(find<QMenu>("N5")->actions()), (QStringList{"N6", "N7"}));
    }

    void windowLooks() {
        QCOMPARE(m_form->windowTitle(),
                 QStringLiteral("7-значная нумерация вагонов грузового парка"));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
        QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(m_form->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(m_form->font().family(), QStringLiteral("DejaVu Sans"));
        QVERIFY(m_form->font().bold());
        QCOMPARE(m_form->font().pixelSize(), 11);
        QCOMPARE(find<QLineEdit>("eOwn")->font().pixelSize(), 13);
        QVERIFY(find<QLineEdit>("eOwn")->font().bold());

        auto* image = find<QLabel>("Image2");
        QVERIFY(image->width() >= 425);
        QVERIFY(image->height() >= 82);
        QCOMPARE(image->alignment(), Qt::AlignLeft | Qt::AlignTop);
        QVERIFY(!image->hasScaledContents());
        // The largest picture, 377 columns wide, fits without being cut.
        QVERIFY(image->contentsRect().width() >= 377);
    }

    void tabOrder() {
        // The expected sequence starts at cmbType, which is also where the walk begins. eAxes
        // comes last, after the brake buttons.
        const QStringList expected{"cmbType",      "cmbChars", "cmbNumbers",    "combo3",
                                   "eOwn",         "combo7",   "chkBrakeBudka", "chkHandBrake",
                                   "chkBrakeNone", "eAxes"};
        QStringList order;
        QWidget* widget = find<QComboBox>("cmbType");
        // The focus chain is a ring that also holds widgets outside the list, so names not
        // expected are passed over and a name met again is not added twice. The limit of 100 steps
        // ends the walk if one is missing; the comparison then fails on a shorter list.
        for (int step = 0; step < 100 && order.size() < expected.size(); ++step) {
            if (expected.contains(widget->objectName()) && !order.contains(widget->objectName())) {
                order << widget->objectName();
            }
            widget = widget->nextInFocusChain();
        }
        QCOMPARE(order, expected);
    }

    // One row for each of the five lists.
    void settingSelectionFromCodeRunsNothing_data() {
        QTest::addColumn<QString>("list");
        for (const char* list : {"cmbType", "cmbChars", "cmbNumbers", "combo3", "combo7"}) {
            QTest::newRow(list) << QString::fromLatin1(list);
        }
    }

    void settingSelectionFromCodeRunsNothing() {
        QFETCH(QString, list);
        const QStringList chars = itemsOf(find<QComboBox>("cmbChars"));
        // The list now shows another entry than the working number's record holds, so
        // compareWithFields() would fail here and is not called. The checks below make sure that
        // the number, the characteristics and the serial stayed as they were.
        m_form->findChild<QComboBox*>(list)->setCurrentIndex(1);
        QCOMPARE(curNumber(), QStringLiteral("200***0"));
        QCOMPARE(itemsOf(find<QComboBox>("cmbChars")), chars);
        QVERIFY(find<QLineEdit>("eOwn")->text().isEmpty());
    }

    // Each row names the list and entry to pick, then the characteristic, template and number of
    // templates expected afterwards, and the working number. The serial stays untyped, so its
    // three places remain stars.
    void userPicks_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("chars");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<int>("templates");
        QTest::addColumn<QString>("number");
        QTest::newRow("type platform") << "cmbType"
                                       << "платформа"
                                       << "двухосная"
                                       << "40****Т" << 2 << "400***0";
        QTest::newRow("last type") << "cmbType"
                                   << "прочие"
                                   << "2-осный вагон для перевозки грузов"
                                   << "90****Т" << 1 << "900***0";
        // The template 220***Т already supplies the third digit, so combo3 adds nothing: "220",
        // then "***", then the brake digit "0".
        QTest::newRow("characteristic with fixed third digit")
            << "cmbChars"
            << "4-осный вагон, объём кузова менее 120 куб.м. (без щитов или самоуплотн. дверей)"
            << "4-осный вагон, объём кузова менее 120 куб.м. (без щитов или самоуплотн. дверей)"
            << "220***Т" << 21 << "220***0";
        // The template supplies "21" and combo3 the "0" after it, which gives 210***0.
        QTest::newRow("template") << "cmbNumbers"
                                  << "21****Т"
                                  << "2-осный вагон"
                                  << "21****Т" << 2 << "210***0";
        QTest::newRow("third digit") << "combo3"
                                     << "5"
                                     << "2-осный вагон"
                                     << "20****Т" << 2 << "205***0";
        QTest::newRow("brake digit") << "combo7"
                                     << "2"
                                     << "2-осный вагон"
                                     << "20****Т" << 2 << "200***2";
    }

    void userPicks() {
        QFETCH(QString, list);
        QFETCH(QString, entry);
        QFETCH(QString, chars);
        QFETCH(QString, templ);
        QFETCH(int, templates);
        QFETCH(QString, number);
        // This calls the helper with arguments, not this test again. The temporary from toLatin1()
        // lives until the end of the full statement, so the pointer stays valid during the call.
        QVERIFY(userPicks(list.toLatin1().constData(), entry));
        QCOMPARE(find<QComboBox>("cmbChars")->currentText(), chars);
        QCOMPARE(find<QComboBox>("cmbNumbers")->currentText(), templ);
        QCOMPARE(find<QComboBox>("cmbNumbers")->count(), templates);
        QCOMPARE(curNumber(), number);
        compareWithFields();
    }

    // Down on a closed list changes the selection without opening it. It must count as a user's
    // choice, so the characteristics and the number have to follow just as after a pick from the
    // popup.
    void keyboardPicksTheNextType() {
        auto* type = find<QComboBox>("cmbType");
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);
        QCOMPARE(type->currentText(), QStringLiteral("платформа"));
        QCOMPARE(find<QComboBox>("cmbChars")->currentText(), QStringLiteral("двухосная"));
        QCOMPARE(curNumber(), QStringLiteral("400***0"));
        compareWithFields();
    }

    // The first pick has a template with a fixed third digit, which hides combo3 and its label.
    // Returning to a template with a free third digit must show them again.
    void hiddenThirdDigitComesBack() {
        QVERIFY(userPicks(
            "cmbChars",
            "4-осный вагон, объём кузова менее 120 куб.м. (без щитов или самоуплотн. дверей)"));
        QVERIFY(!find<QComboBox>("combo3")->isVisible());
        QVERIFY(!find<QLabel>("Label2")->isVisible());
        QVERIFY(userPicks("cmbChars", "2-осный вагон"));
        QVERIFY(find<QComboBox>("combo3")->isVisible());
        QVERIFY(find<QLabel>("Label2")->isVisible());
    }

    void typingSerial_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("complete") << "123"
                                  << "123"
                                  << "2001230"
                                  << "2001230";
        // An incomplete serial counts as no serial at all: "12" leaves all three stars instead of
        // giving 20012*0.
        QTest::newRow("short") << "12"
                               << "12"
                               << "200***0"
                               << "";
        // The field takes letters, so its text and the number can disagree: "12a" stays visible
        // while the number keeps its stars.
        QTest::newRow("not digits") << "12a"
                                    << "12a"
                                    << "200***0"
                                    << "";
        // The field holds at most 3 characters, so the "4" is dropped and the result is the same
        // as for "123".
        QTest::newRow("past the limit") << "1234"
                                        << "123"
                                        << "2001230"
                                        << "2001230";
    }

    void typingSerial() {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QString, number);
        QFETCH(QString, drawn);
        // Keys arrive one by one, so the window handles "1", "12" and "123" in turn, and an empty
        // picture column also covers these steps.
        QTest::keyClicks(find<QLineEdit>("eOwn"), typed);
        QCOMPARE(find<QLineEdit>("eOwn")->text(), field);
        QCOMPARE(curNumber(), number);
        QCOMPARE(shownPicture(), expectedPicture(drawn, false));
        compareWithFields();
    }

    // After Backspace the field reads "12", yet the last complete serial stays in use. Picking 7
    // as third digit therefore draws "20", "7", "123", "0", that is 2071230.
    void serialKeptThroughDigitPicks() {
        auto* serial = find<QLineEdit>("eOwn");
        QTest::keyClicks(serial, "123");
        QTest::keyClick(serial, Qt::Key_Backspace);
        QCOMPARE(shownPicture(), expectedPicture("2001230", false));
        QVERIFY(userPicks("combo3", "7"));
        QCOMPARE(shownPicture(), expectedPicture("2071230", false));
    }

    // `digits` is the full content expected in combo7. Its first entry becomes the last digit
    // drawn, so 200 and 123 followed by 3 give 2001233.
    void brakeButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("digits");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("hand brake") << "chkHandBrake" << QStringList{"3"} << "2001233";
        QTest::newRow("no hand brake")
            << "chkBrakeNone" << QStringList{"4", "5", "6", "7", "8"} << "2001234";
    }

    void brakeButtons() {
        QFETCH(QString, button);
        QFETCH(QStringList, digits);
        QFETCH(QString, drawn);
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        userClicks(button.toLatin1().constData());
        QVERIFY(m_form->findChild<QRadioButton*>(button)->isChecked());
        QCOMPARE(itemsOf(find<QComboBox>("combo7")), digits);
        QCOMPARE(find<QComboBox>("combo7")->currentIndex(), 0);
        QCOMPARE(shownPicture(), expectedPicture(drawn, false));
        compareWithFields();

        // Going back must refill the list and select its first digit again, which ends the drawn
        // number in 0.
        userClicks("chkBrakeBudka");
        QCOMPARE(itemsOf(find<QComboBox>("combo7")), (QStringList{"0", "1", "2"}));
        QCOMPARE(shownPicture(), expectedPicture("2001230", false));
    }

    // Digit 2 is picked first because it is not the default. If the click refilled combo7, the
    // selection would fall back to 0 and the test would notice.
    void clickOnTheButtonAlreadyOnRunsNothing() {
        QVERIFY(userPicks("combo7", "2"));
        userClicks("chkBrakeBudka");
        QVERIFY(find<QRadioButton>("chkBrakeBudka")->isChecked());
        QCOMPARE(find<QComboBox>("combo7")->currentText(), QStringLiteral("2"));
        QCOMPARE(curNumber(), QStringLiteral("200***2"));
    }

    void transporter() {
        QVERIFY(userPicks("cmbType", "прочие"));
        QVERIFY(userPicks("cmbChars", "транспортёр"));
        // Here WW stands for the two characters of eAxes and ** for the two of eOwn. The closing T
        // is a Latin letter, unlike the Cyrillic one in the other templates, and the comparison
        // tells them apart.
        QCOMPARE(itemsOf(find<QComboBox>("cmbNumbers")), QStringList{"99WW**T"});
        QVERIFY(find<QLineEdit>("eAxes")->isVisible());
        QVERIFY(find<QLabel>("Label1")->isVisible());
        QVERIFY(!find<QComboBox>("combo3")->isVisible());
        QVERIFY(!find<QLabel>("Label2")->isVisible());
        QCOMPARE(find<QLineEdit>("eOwn")->maxLength(), 2);
        compareWithFields();

        // The axes alone do not complete the number, so nothing may be drawn yet.
        QTest::keyClicks(find<QLineEdit>("eAxes"), "04");
        QVERIFY(shownPicture().isNull());
        // The limit is 2 in this mode, so "123" is cut to "12". The number becomes "99", "04",
        // "12" and brake digit "0": 9904120.
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        QCOMPARE(find<QLineEdit>("eOwn")->text(), QStringLiteral("12"));
        QCOMPARE(curNumber(), QStringLiteral("9904120"));
        QCOMPARE(shownPicture(), expectedPicture("9904120", false));

        // Leaving the transporter restores the limit of 3 and empties the serial, since two
        // characters would not make a complete one here.
        QVERIFY(userPicks("cmbChars", "2-осный вагон для перевозки грузов"));
        QVERIFY(!find<QLineEdit>("eAxes")->isVisible());
        QVERIFY(!find<QLabel>("Label1")->isVisible());
        QCOMPARE(find<QLineEdit>("eOwn")->maxLength(), 3);
        QVERIFY(find<QLineEdit>("eOwn")->text().isEmpty());
        compareWithFields();
    }

    // With a complete number the picture is redrawn at once on each switch, and the second switch
    // leads back to the plain colours.
    void invertTwiceWithCompleteNumber() {
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        find<QAction>("N3")->trigger();
        QVERIFY(m_form->invertColors());
        QCOMPARE(shownPicture(), expectedPicture("2001230", true));
        find<QAction>("N3")->trigger();
        QCOMPARE(shownPicture(), expectedPicture("2001230", false));
    }

    void invertWithIncompleteNumber() {
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        // Unlike a new third digit, a new template drops the serial, so the number is incomplete
        // again while the old picture stays on screen.
        QVERIFY(userPicks("cmbNumbers", "21****Т"));
        QCOMPARE(curNumber(), QStringLiteral("210***0"));
        find<QAction>("N3")->trigger();
        // The picture keeps its colours until the next number is drawn.
        QCOMPARE(shownPicture(), expectedPicture("2001230", false));
        // The switch made earlier was remembered: the next complete number, "21", "0", "456", "0",
        // is drawn inverted.
        QTest::keyClicks(find<QLineEdit>("eOwn"), "456");
        QCOMPARE(shownPicture(), expectedPicture("2104560", true));
    }

    // Inverting without a picture must neither draw one nor be forgotten.
    void invertBeforeAnyPicture() {
        find<QAction>("N3")->trigger();
        QVERIFY(shownPicture().isNull());
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        QCOMPARE(shownPicture(), expectedPicture("2001230", true));
    }

    // `serial` goes into the main window and `typed` into the number dialog. `drawn` is the
    // picture after N7 and the last two columns describe it after N3. An empty `drawn` or
    // `afterInvert` means no picture.
    void typedNumberThenInvert_data() {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<QString>("afterInvert");
        QTest::addColumn<bool>("afterInvertInverted");
        // N3 redraws from the working number, not from the typed one. With the working number
        // incomplete there is nothing to redraw, so 2201234 stays in its plain colours.
        QTest::newRow("working number incomplete") << ""
                                                   << "2201234"
                                                   << "2201234"
                                                   << "2201234" << false;
        // The typed picture is replaced by the working number as soon as the colours are switched:
        // 2201234 gives way to 2001230, inverted.
        QTest::newRow("working number complete") << "123"
                                                 << "2201234"
                                                 << "2201234"
                                                 << "2001230" << true;
        QTest::newRow("a letter") << ""
                                  << "22012a4"
                                  << ""
                                  << "" << false;
        QTest::newRow("short") << ""
                               << "220123"
                               << ""
                               << "" << false;
        // A typed text that is not a full number leaves the previous picture alone, here the
        // 2001230 drawn from the serial.
        QTest::newRow("empty, working number complete") << "123"
                                                        << ""
                                                        << "2001230"
                                                        << "2001230" << true;
    }

    void typedNumberThenInvert() {
        QFETCH(QString, serial);
        QFETCH(QString, typed);
        QFETCH(QString, drawn);
        QFETCH(QString, afterInvert);
        QFETCH(bool, afterInvertInverted);
        QTest::keyClicks(find<QLineEdit>("eOwn"), serial);
        const QString number = curNumber();
        // Has to come before the trigger, because N7 opens the dialog and does not return until it
        // is closed.
        typeIntoDialog(typed);
        find<QAction>("N7")->trigger();
        // The dialog keeps its text after closing, so what was typed can still be read here.
        QCOMPARE(find<QLineEdit>("eInn")->text(), typed);
        QCOMPARE(shownPicture(), expectedPicture(drawn, false));
        // Drawing a typed number must leave the working number and its fields exactly as they
        // were.
        QCOMPARE(curNumber(), number);
        QCOMPARE(find<QLineEdit>("eOwn")->text(), serial);
        compareWithFields();
        find<QAction>("N3")->trigger();
        QCOMPARE(shownPicture(), expectedPicture(afterInvert, afterInvertInverted));
    }

    void aboutShowsTheAboutBox() {
        QWidget* shown = nullptr;
        // The pointer is used after the box has closed, so the test also relies on closing not
        // destroying it. If no box opened it stays null, and the first check below stops the test
        // before it is used.
        whenModal([&shown](QWidget* modal) {
            shown = modal;
            modal->close();
        });
        find<QAction>("N4")->trigger();
        QVERIFY(qobject_cast<vagonum::ui::AboutDialog*>(shown) != nullptr);
        QCOMPARE(shown->parentWidget(), m_form);
        QVERIFY(!shown->isVisible());
    }

    void decodeTypedNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        // The leading "20" gives the covered two-axle wagon. The last digit 5 is one of 4 to 8,
        // the digits listed for chkBrakeNone, so the text says there is no hand brake.
        QTest::newRow("covered wagon")
            << "2012345"
            << QStringList{"Данному номеру соответствует : крытый 2-осный вагон, вагон без "
                           "ручного тормоза"};
        QTest::newRow("no such type")
            << "0123456" << QStringList{"По данному номеру сведений нет..."};
        // An unusable input ends without a message, unlike a well-formed number about which
        // nothing is known. "20 1234" has the right length of seven, so the blank itself must be
        // what rules it out.
        QTest::newRow("short") << "201234" << QStringList{};
        QTest::newRow("blank inside") << "20 1234" << QStringList{};
    }

    void decodeTypedNumber() {
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        typeIntoDialog(typed);
        find<QAction>("N6")->trigger();
        QCOMPARE(m_script.messages, messages);
        // Decoding only reports; neither the working number nor the picture may change.
        QCOMPARE(curNumber(), QStringLiteral("200***0"));
        QVERIFY(shownPicture().isNull());
    }

    // `existing` lists files placed beforehand, `names` and `answers` script the prompts, and
    // `offered` and `askedAbout` are what the prompts should have logged. An empty `written` means
    // that no file may be written.
    void save_data() {
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("askedAbout");
        QTest::addColumn<QString>("written");
        const QList<int> none;
        const QList<int> yes{QMessageBox::Yes};
        const QList<int> no{QMessageBox::No};
        QTest::newRow("name gets .bmp") << true << QStringList{} << QStringList{"a"} << none
                                        << QStringList{""} << QStringList{} << "a.bmp";
        // ".bmp" is added even to a name that already ends in it, and the test for an existing
        // file uses the longer name. The old a.bmp is therefore neither asked about nor touched.
        QTest::newRow("a.bmp is saved as a.bmp.bmp")
            << true << QStringList{"a.bmp"} << QStringList{"a.bmp"} << none << QStringList{""}
            << QStringList{} << "a.bmp.bmp";
        QTest::newRow("asked about a.bmp.bmp")
            << true << QStringList{"a.bmp.bmp"} << QStringList{"a.bmp"} << yes << QStringList{""}
            << QStringList{"a.bmp.bmp"} << "a.bmp.bmp";
        QTest::newRow("yes replaces") << true << QStringList{"x.bmp"} << QStringList{"x"} << yes
                                      << QStringList{""} << QStringList{"x.bmp"} << "x.bmp";
        // After "no" the save dialog comes back and offers the name just refused, without its
        // suffix: first "", then "x".
        QTest::newRow("no, then another name")
            << true << QStringList{"x.bmp"} << QStringList{"x", "y"} << no << QStringList{"", "x"}
            << QStringList{"x.bmp"} << "y.bmp";
        QTest::newRow("no, then cancel")
            << true << QStringList{"x.bmp"} << QStringList{"x", kCancel} << no
            << QStringList{"", "x"} << QStringList{"x.bmp"} << "";
        QTest::newRow("no answer") << true << QStringList{"x.bmp"} << QStringList{"x"} << none
                                   << QStringList{""} << QStringList{"x.bmp"} << "";
        QTest::newRow("cancel") << true << QStringList{} << QStringList{kCancel} << none
                                << QStringList{""} << QStringList{} << "";
        // Without a picture the dialogs still run in full, but nothing is written. In the row
        // after this one even a confirmed replacement leaves the old file as it was.
        QTest::newRow("no picture") << false << QStringList{} << QStringList{"a"} << none
                                    << QStringList{""} << QStringList{} << "";
        QTest::newRow("no picture even after yes")
            << false << QStringList{"x.bmp"} << QStringList{"x"} << yes << QStringList{""}
            << QStringList{"x.bmp"} << "";
    }

    void save() {
        QFETCH(bool, drawn);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, askedAbout);
        QFETCH(QString, written);
        const QString folder = m_folder->path();
        // Larger than any picture, so that a file only partly replaced would show.
        const QByteArray old(200000, 'o');
        for (const QString& name : existing) {
            QVERIFY(writeFile(folder + '/' + name, old));
        }
        if (drawn) {
            // Typing a full serial completes the number and so produces the picture; otherwise the
            // test saves without one.
            QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
            QVERIFY(m_form->picture().has_value());
        }
        m_script.names = names;
        m_script.answers = answers;

        find<QAction>("bmp2")->trigger();

        QCOMPARE(m_script.offered, offered);
        QStringList questions;
        for (const QString& name : askedAbout) {
            // The same "title|text" form that FakePrompts logs. The file is named with its full
            // path and its suffix.
            questions << QStringLiteral("Файл с таким именем уже существует!|Заменить файл ") +
                             folder + '/' + name + '?';
        }
        QCOMPARE(m_script.questions, questions);
        // The folder should hold the old files plus the one written, counted once if it was
        // replaced. The exact comparison also catches temporary files left behind. The list is
        // sorted because entryList() sorts by name.
        QStringList files = existing;
        if (!written.isEmpty() && !files.contains(written)) {
            files << written;
        }
        files.sort();
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
        for (const QString& name : existing) {
            if (name != written) {
                QCOMPARE(readAll(folder + '/' + name), old);
            }
        }
        if (!written.isEmpty()) {
            // Rows that expect a file have a picture, so the optional holds a value here. The file
            // must match the encoded picture byte for byte, with nothing of the longer old content
            // after it.
            const std::vector<std::uint8_t> bmp = vagonum::EncodeBmp(*m_form->picture());
            QCOMPARE(readAll(folder + '/' + written),
                     QByteArray(reinterpret_cast<const char*>(bmp.data()),
                                static_cast<qsizetype>(bmp.size())));
        }
        QVERIFY(m_shownErrors.isEmpty());
    }

    // A cancelled dialog must not wipe the remembered name, so the third one still offers "first".
    // The name is remembered as it was answered, without ".bmp".
    void saveKeepsTheLastName() {
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        m_script.names = QStringList{"first"};
        find<QAction>("bmp2")->trigger();
        m_script.names = QStringList{kCancel};
        find<QAction>("bmp2")->trigger();
        m_script.names = QStringList{kCancel};
        find<QAction>("bmp2")->trigger();
        QCOMPARE(m_script.offered, (QStringList{"", "first", "first"}));
    }

    // Two ways to fail when the file is created: its folder does not exist, or "d" becomes "d.bmp"
    // and that name belongs to a folder.
    void saveFailureIsShown_data() {
        QTest::addColumn<QString>("folderInside");
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << ""
                                        << "missing/a";
        QTest::newRow("folder of that name") << "d.bmp"
                                             << "d";
    }

    void saveFailureIsShown() {
        QFETCH(QString, folderInside);
        QFETCH(QString, name);
        const QString folder = m_folder->path();
        if (!folderInside.isEmpty()) {
            QVERIFY(QDir(folder).mkdir(folderInside));
        }
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        m_script.names = QStringList{name};

        // Chosen in the open menu, so that the exception leaves through the menu and the event
        // delivery as it does for the user.
        QMenu* menu = find<QMenu>("N1");
        // popup() returns at once, unlike exec(), so the test itself can go on to send the key.
        menu->popup(m_form->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        menu->setActiveAction(find<QAction>("bmp2"));
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(!menu->isVisible());

        // Exactly one error, naming the full path with the suffix, for example "Cannot create
        // file" followed by the folder and /missing/a.bmp and a full stop.
        QCOMPARE(m_shownErrors, QStringList{QCoreApplication::applicationName() +
                                            QStringLiteral("|Cannot create file ") + folder + '/' +
                                            name + QStringLiteral(".bmp.")});
        // A folder of the same name does not count as a file to be replaced, so no question is
        // asked before the error.
        QVERIFY(m_script.questions.isEmpty());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 folderInside.isEmpty() ? QStringList{} : QStringList{folderInside});

        // The program goes on.
        QMetaObject::invokeMethod(find<QAction>("N3"), &QAction::trigger, Qt::QueuedConnection);
        // The queued trigger runs here, delivered as an event like the one that failed, which
        // shows that handling still works after the exception.
        QCoreApplication::processEvents();
        QCOMPARE(shownPicture(), expectedPicture("2001230", true));
    }

    // A disk that fills up while the picture is written: the old file must survive whole.
    void saveFailingPartWayKeepsTheOldFile() {
        const QString folder = m_folder->path();
        const QByteArray old(200000, 'o');
        // Written before the limit is lowered, because the limit would stop this write as well.
        QVERIFY(writeFile(folder + QStringLiteral("/x.bmp"), old));
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        m_script.names = QStringList{"x"};
        m_script.answers = QList<int>{QMessageBox::Yes};

        // Root may write anywhere, so the failure comes from a file size limit instead; with
        // SIGXFSZ ignored a write past the limit fails with EFBIG.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default this signal ends the process, so it has to be ignored before the limit can be
        // hit.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered. A process may raise that again up to the hard limit, so
        // the saved value can be restored. The encoded picture must be larger than 4096 bytes for
        // the write to fail.
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        find<QAction>("bmp2")->trigger();
        // Limit and signal handler are restored before the comparisons, since a failed QCOMPARE
        // returns at once and would leave later tests running under the small limit.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        QCOMPARE(m_shownErrors, QStringList{QCoreApplication::applicationName() +
                                            QStringLiteral("|Stream write error.")});
        QCOMPARE(readAll(folder + QStringLiteral("/x.bmp")), old);
        // The unfinished new file must be gone as well, not just the old one intact.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"x.bmp"});
    }

    void copyBeforeAnyPicture() {
        // Something has to be on the clipboard first; otherwise the test could not tell clearing
        // it from leaving it alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
        find<QAction>("N2")->trigger();
        // The clipboard may hand out no data object at all, which counts as empty too.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data == nullptr || data->formats().isEmpty());
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
    }

    void copyRoundTrip() {
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        // Inverted first, so that a copy made in the plain colours would be noticed.
        find<QAction>("N3")->trigger();
        QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
        find<QAction>("N2")->trigger();
        // The clipboard may return another pixel format, which alone would make the images
        // unequal.
        const QImage copied =
            QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(copied, expectedPicture("2001230", true));
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        QCOMPARE(shownPicture(), copied);
    }

    void pictureImageIsExactBlackAndWhite_data() {
        QTest::addColumn<bool>("inverted");
        QTest::newRow("plain") << false;
        QTest::newRow("inverted") << true;
    }

    void pictureImageIsExactBlackAndWhite() {
        QFETCH(bool, inverted);
        const auto raster = vagonum::DrawNumber(u"2201234", inverted);
        QVERIFY(raster.has_value());
        const QImage image = vagonum::ui::pictureImage(*raster);
        QCOMPARE(image.size(), QSize(raster->Width(), raster->Height()));
        int ink = 0;
        for (int y = 0; y < raster->Height(); ++y) {
            for (int x = 0; x < raster->Width(); ++x) {
                // Each pixel is compared with the raster's own colour, so a shifted or mirrored
                // image or swapped colours would fail at the first differing point.
                const vagonum::Rgb colour = raster->Colour(x, y);
                QCOMPARE(image.pixel(x, y), qRgb(colour.red, colour.green, colour.blue));
                ink += raster->Ink(x, y) ? 1 : 0;
            }
        }
        // Guards the loop above: a raster with no ink, or nothing but ink, would pass the pixel
        // comparison without proving anything.
        QVERIFY(ink > 0);
        QVERIFY(ink < raster->Width() * raster->Height());
    }

    // Both events are queued before delivery starts. The first one throws, and the second must
    // still arrive.
    void exceptionFromAnEventIsShown() {
        Thrower thrower;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::Type(QEvent::User + 1)));
        QCoreApplication::processEvents();
        QCOMPARE(m_shownErrors, QStringList{QCoreApplication::applicationName() +
                                            QStringLiteral("|Stream write error.")});
        QCOMPARE(thrower.handled, 1);
    }

    void exceptionDisplayDefaultBox() {
        auto& app = application();
        // An empty handler brings back the application's own message box, which is what this test
        // looks at.
        app.setExceptionDisplay({});
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
                return;
            }
            // Everything is copied out while the box is open, since it may not exist any more once
            // OK has been clicked.
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        });
        // Blocks until the queued work presses OK. The file name contains characters that look
        // like markup, so the text check shows that they are passed on unchanged.
        app.showException(vagonum::ui::FileError(QStringLiteral("Cannot create file /x/<b>y.bmp")));
        // The recorder goes back before the comparisons. If one of them failed first, later errors
        // would open a real box and wait for an answer.
        recordShownErrors();
        QCOMPARE(title, QCoreApplication::applicationName());
        QCOMPARE(text, QStringLiteral("Cannot create file /x/<b>y.bmp."));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void defaultOverwriteQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(QMessageBox::Yes);
        QTest::newRow("no") << int(QMessageBox::No);
    }

    void defaultOverwriteQuestion() {
        QFETCH(int, answer);
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        // Both pointers serve only to compare addresses after the box has closed; do not use the
        // buttons through them there.
        QAbstractButton* defaultButton = nullptr;
        QAbstractButton* yesButton = nullptr;
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
                return;
            }
            icon = box->icon();
            buttons = box->standardButtons();
            defaultButton = box->defaultButton();
            yesButton = box->button(QMessageBox::Yes);
            // Presses the button named by the row, so the same code checks that each answer comes
            // back as the result.
            box->button(static_cast<QMessageBox::StandardButton>(answer))->click();
        });
        // The real prompts are called directly, because the window under test still holds the fake
        // ones.
        vagonum::ui::QtPrompts prompts;
        const auto result = prompts.askOverwrite(m_form, "title", "text");
        QCOMPARE(int(result), answer);
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(defaultButton != nullptr);
        QCOMPARE(defaultButton, yesButton);
    }

    // The message carries no title of its own, so the box should take the application's name and
    // offer nothing but OK.
    void defaultMessage() {
        QString title;
        QMessageBox::StandardButtons buttons;
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
                return;
            }
            title = box->windowTitle();
            buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        });
        vagonum::ui::QtPrompts prompts;
        prompts.showMessage(m_form, "message");
        QCOMPARE(title, QCoreApplication::applicationName());
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void defaultSaveDialog() {
        const QString folder = m_folder->path();
        QStringList filters;
        // The starting values are the opposite of what is expected, so the checks fail if the
        // queued work never ran.
        QString suffix = "unset";
        bool confirms = true;
        QString offered;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr) {
                return;
            }
            filters = dialog->nameFilters();
            // The dialog must add no suffix and ask no overwrite question, because the window
            // appends ".bmp" itself and asks about the resulting name. A question from the dialog
            // would concern the name without it.
            suffix = dialog->defaultSuffix();
            confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            // value(0) gives an empty string when nothing is selected, where direct indexing would
            // need an entry.
            offered = dialog->selectedFiles().value(0);
            dialog->selectFile(folder + "/picture");
            // accept() is protected in QFileDialog, so it is invoked by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        vagonum::ui::QtPrompts prompts;
        const std::optional<QString> chosen = prompts.askSaveName(m_form, folder + "/last");
        QCOMPARE(filters, QStringList{"Windows Bitmap (*.bmp)"});
        QVERIFY(suffix.isEmpty());
        QVERIFY(!confirms);
        QCOMPARE(offered, folder + "/last");
        QVERIFY(chosen.has_value());
        QCOMPARE(*chosen, folder + "/picture");

        // The queued work runs once, so the second dialog needs its own. Rejecting it must come
        // back as no name at all, not as an empty one.
        whenModal([](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                dialog->reject();
            }
        });
        QVERIFY(!prompts.askSaveName(m_form, QString()).has_value());
    }
};

// Written out because the tests need this application type, to which application() casts. It is
// created before the test object and destroyed after it. The exit code is the result of qExec(),
// zero when no test failed.
int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "form_test.moc"
