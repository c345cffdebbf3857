#include "main_window.h"

#include "about_dialog.h"
#include "application.h"
#include "bmp_file.h"
#include "catalogue/decode.h"
#include "number/number_state.h"
#include "number_dialog.h"
#include "picture/bmp.h"
#include "picture/number_picture.h"
#include "picture_image.h"
#include "picture_view.h"
#include "prompts.h"
#include "text/text.h"
#include "window_setup.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

namespace vagonum::ui {

namespace {

constexpr int kClientWidth = 600;
constexpr int kBrakeShift = 8;
// The state line keeps room for three lines of text, enough for the longest wagon description
// with a stale-picture warning after it, so the window never changes its height.
constexpr int kStateLines = 3;

QString toQString(std::u16string_view text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

template <typename Widget>
Widget* place(QWidget* parent, const char* name, QRect where) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(where);
    return widget;
}

QLabel* addLabel(QWidget* parent, const char* name, QPoint where, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->move(where);
    // Labels size themselves to their text.
    label->adjustSize();
    return label;
}

QAction* addMenuItem(QMenu* menu, const char* name, const QString& text) {
    auto* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

bool sameItems(const QComboBox& combo, const ListField& list) {
    if (combo.count() != static_cast<int>(list.items.size())) {
        return false;
    }
    for (int i = 0; i < combo.count(); ++i) {
        if (combo.itemText(i) != toQString(list.items[static_cast<std::size_t>(i)])) {
            return false;
        }
    }
    return true;
}

void showList(QComboBox& combo, const ListField& list) {
    const QSignalBlocker blocker(combo);
    if (!sameItems(combo, list)) {
        combo.clear();
        for (const auto& item : list.items) {
            combo.addItem(toQString(item));
        }
    }
    combo.setCurrentIndex(list.itemIndex);
    combo.setVisible(list.shown);
}

void showEdit(QLineEdit& edit, const EditField& field) {
    const QSignalBlocker blocker(edit);
    edit.setMaxLength(field.maxLength);
    const QString text = toQString(field.text);
    if (edit.text() != text) {
        edit.setText(text);
    }
    edit.setVisible(field.shown);
}

} // namespace

MainWindow::MainWindow(QWidget* owner)
    : QMainWindow(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                             Qt::WindowCloseButtonHint),
      m_number([this](const std::u16string& number) { DrawNumber(number); }),
      m_prompts(std::make_unique<QtPrompts>()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("7-значная нумерация вагонов грузового парка"));
    setFont(windowFont(11));
    buildControls();
    buildMenu();
    guardListsFromTheWheel();
    connectEvents();

    m_number.FormCreate();
    showFields();

    adjustSize();
    setFixedSize(size());
    centreOnScreen(*this);

    // The dialogs come after the window itself, the About dialog first.
    m_aboutDialog = new AboutDialog(this);
    m_numberDialog = new NumberDialog(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // DejaVu Sans runs wider than the font the layout was drawn for: the brake captions need 28
    // more pixels, so the window is 600 wide instead of 572 and the brake area sits 8 pixels
    // further right, clear of the axle-count caption.
    const int stateHeight = kStateLines * QFontMetrics(font()).lineSpacing();
    client->setFixedSize(kClientWidth, 390 + stateHeight + 4);
    setCentralWidget(client);

    // GroupBox3 is created first so that GroupBox1, which comes after it in the tab order, also
    // comes after it in the chain of focus.
    m_ui.GroupBox3 =
        place<QGroupBox>(client, "GroupBox3", {0, 271, kClientWidth, 119 + stateHeight + 4});
    m_ui.GroupBox3->setTitle(QStringLiteral("Инвентарный номер вагона"));
    m_ui.Image2 = place<PictureView>(m_ui.GroupBox3, "Image2", {8, 25, 425, 82});
    m_ui.lblState =
        place<QLabel>(m_ui.GroupBox3, "lblState", {8, 25 + 82 + 4, kClientWidth - 16, stateHeight});
    m_ui.lblState->setTextFormat(Qt::PlainText);
    m_ui.lblState->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_ui.lblState->setWordWrap(true);

    m_ui.GroupBox1 = place<QGroupBox>(client, "GroupBox1", {0, 0, 625, 265});

    m_ui.Label5 = addLabel(m_ui.GroupBox1, "Label5", {8, 16}, QStringLiteral("Тип вагона :"));
    m_ui.Label6 =
        addLabel(m_ui.GroupBox1, "Label6", {8, 48}, QStringLiteral("Характеристика вагона :"));
    m_ui.Label7 = addLabel(m_ui.GroupBox1, "Label7", {8, 104}, QStringLiteral("Шаблон номера :"));
    m_ui.Label8 = addLabel(m_ui.GroupBox1, "Label8", {144, 104},
                           QStringLiteral("* - любая цифра диапазона (0 - 9)"));
    m_ui.Label9 = addLabel(m_ui.GroupBox1, "Label9", {144, 120},
                           QStringLiteral("Т - наличие тормозной/переходной площадки"));
    m_ui.Label10 =
        addLabel(m_ui.GroupBox1, "Label10", {144, 136}, QStringLiteral("К - знак кодовой защиты"));
    m_ui.Bevel1 = place<QFrame>(m_ui.GroupBox1, "Bevel1", {8, 160, kClientWidth - 8, 2});
    m_ui.Bevel1->setFrameShape(QFrame::HLine);
    m_ui.Bevel1->setFrameShadow(QFrame::Sunken);
    m_ui.Label2 = addLabel(m_ui.GroupBox1, "Label2", {8, 168}, QStringLiteral("3-я цифра"));
    m_ui.Label3 = addLabel(m_ui.GroupBox1, "Label3", {96, 168},
                           QStringLiteral("Собственно порядковый номер"));
    m_ui.Label1 = addLabel(m_ui.GroupBox1, "Label1", {8, 216},
                           QStringLiteral("Число осей транспортёра (04 для 4-осного) :"));
    // The frame only draws a caption around the brake controls; they belong to GroupBox1 and
    // are created after it, so they lie on top of it.
    m_ui.RadioGroup1 = place<QGroupBox>(m_ui.GroupBox1, "RadioGroup1",
                                        {296 + kBrakeShift, 168, 281 + 2 * kBrakeShift, 89});
    m_ui.RadioGroup1->setTitle(QStringLiteral("7-я цифра - наличие тормоза"));

    m_ui.cmbType = place<QComboBox>(m_ui.GroupBox1, "cmbType", {88, 12, 225, 21});
    m_ui.cmbChars = place<QComboBox>(m_ui.GroupBox1, "cmbChars", {8, 64, kClientWidth - 16, 21});
    m_ui.cmbNumbers = place<QComboBox>(m_ui.GroupBox1, "cmbNumbers", {8, 128, 121, 21});
    m_ui.combo3 = place<QComboBox>(m_ui.GroupBox1, "combo3", {8, 184, 41, 21});
    m_ui.eOwn = place<QLineEdit>(m_ui.GroupBox1, "eOwn", {160, 184, 41, 24});
    m_ui.eOwn->setFont(windowFont(13));
    m_ui.combo7 = place<QComboBox>(m_ui.GroupBox1, "combo7", {304 + kBrakeShift, 192, 41, 21});
    m_ui.chkBrakeBudka =
        place<QRadioButton>(m_ui.GroupBox1, "chkBrakeBudka", {360 + kBrakeShift, 184, 209, 25});
    m_ui.chkBrakeBudka->setText(QStringLiteral("Сквозная тормозная площадка"));
    m_ui.chkHandBrake =
        place<QRadioButton>(m_ui.GroupBox1, "chkHandBrake", {360 + kBrakeShift, 208, 193, 17});
    m_ui.chkHandBrake->setText(QStringLiteral("Ручной стояночный тормоз"));
    m_ui.chkBrakeNone =
        place<QRadioButton>(m_ui.GroupBox1, "chkBrakeNone", {360 + kBrakeShift, 232, 161, 17});
    m_ui.chkBrakeNone->setText(QStringLiteral("Без ручного тормоза"));
    for (QRadioButton* radio : {m_ui.chkBrakeBudka, m_ui.chkHandBrake, m_ui.chkBrakeNone}) {
        radio->resize(std::max(radio->width(), radio->sizeHint().width()), radio->height());
    }
    m_ui.eAxes = place<QLineEdit>(m_ui.GroupBox1, "eAxes", {8, 232, 33, 21});

    setTabOrder(m_ui.cmbType, m_ui.cmbChars);
    setTabOrder(m_ui.cmbChars, m_ui.cmbNumbers);
    setTabOrder(m_ui.cmbNumbers, m_ui.combo3);
    setTabOrder(m_ui.combo3, m_ui.eOwn);
    setTabOrder(m_ui.eOwn, m_ui.combo7);
    setTabOrder(m_ui.combo7, m_ui.chkBrakeBudka);
    setTabOrder(m_ui.chkBrakeBudka, m_ui.chkHandBrake);
    setTabOrder(m_ui.chkHandBrake, m_ui.chkBrakeNone);
    setTabOrder(m_ui.chkBrakeNone, m_ui.eAxes);
}

void MainWindow::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    m_ui.N1 = bar->addMenu(QStringLiteral("Картинка номера"));
    m_ui.N1->setObjectName(QStringLiteral("N1"));
    m_ui.N1->menuAction()->setObjectName(QStringLiteral("N1"));
    m_ui.N3 = addMenuItem(m_ui.N1, "N3", QStringLiteral("Инвертировать цвета"));
    // The check mark tells which colours the next drawing takes.
    m_ui.N3->setCheckable(true);
    m_ui.N8 = m_ui.N1->addSeparator();
    m_ui.N8->setObjectName(QStringLiteral("N8"));
    m_ui.N2 = addMenuItem(m_ui.N1, "N2", QStringLiteral("Скопировать в буфер как изображение"));
    m_ui.bmp2 = addMenuItem(m_ui.N1, "bmp2", QStringLiteral("Сохранить как *.bmp-файл"));

    m_ui.N5 = bar->addMenu(QStringLiteral("Свой номер вагона"));
    m_ui.N5->setObjectName(QStringLiteral("N5"));
    m_ui.N5->menuAction()->setObjectName(QStringLiteral("N5"));
    m_ui.N6 = addMenuItem(m_ui.N5, "N6", QStringLiteral("Восстановить характеристики по номеру"));
    m_ui.N7 = addMenuItem(m_ui.N5, "N7", QStringLiteral("Вывести в битовую матрицу"));

    m_ui.N4 = bar->addAction(QStringLiteral("О программе"));
    m_ui.N4->setObjectName(QStringLiteral("N4"));
}

void MainWindow::guardListsFromTheWheel() {
    for (QComboBox* list :
         {m_ui.cmbType, m_ui.cmbChars, m_ui.cmbNumbers, m_ui.combo3, m_ui.combo7}) {
        // A list is picked from on purpose: scrolling the window past it must neither focus it
        // nor pick the next entry, which would empty the serial of a new characteristic.
        list->setFocusPolicy(Qt::StrongFocus);
        list->installEventFilter(this);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        if (auto* list = qobject_cast<QComboBox*>(watched); list && !list->hasFocus()) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::connectEvents() {
    const auto pick = [this](QComboBox* combo, ListField DigitFields::*list) {
        connect(combo, &QComboBox::activated, this, [this, list](int index) {
            m_number.UserPicks(list, index);
            showFields();
        });
    };
    pick(m_ui.cmbType, &DigitFields::cmbType);
    pick(m_ui.cmbChars, &DigitFields::cmbChars);
    pick(m_ui.cmbNumbers, &DigitFields::cmbNumbers);
    pick(m_ui.combo3, &DigitFields::combo3);
    pick(m_ui.combo7, &DigitFields::combo7);

    const auto type = [this](QLineEdit* edit, EditField DigitFields::*field) {
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            m_number.UserTypes(field, text.toStdU16String());
            showFields();
        });
    };
    type(m_ui.eOwn, &DigitFields::eOwn);
    type(m_ui.eAxes, &DigitFields::eAxes);

    const auto check = [this](QRadioButton* radio, BrakeButton button) {
        connect(radio, &QAbstractButton::toggled, this, [this, button](bool on) {
            // Turning one button on turns the one that was on off; only the first is a pick.
            if (on) {
                m_number.UserChecks(button);
                showFields();
            }
        });
    };
    check(m_ui.chkBrakeBudka, BrakeButton::chkBrakeBudka);
    check(m_ui.chkHandBrake, BrakeButton::chkHandBrake);
    check(m_ui.chkBrakeNone, BrakeButton::chkBrakeNone);

    const auto menuItem = [this](QAction* item, void (MainWindow::*handler)()) {
        // The toolkit's menu code is not built to be unwound through, so a failed command is
        // shown before its exception can reach it.
        connect(item, &QAction::triggered, this, [this, handler] {
            Application::runHandler([this, handler] { (this->*handler)(); });
        });
    };
    menuItem(m_ui.N3, &MainWindow::invertColours);
    menuItem(m_ui.N2, &MainWindow::copyPicture);
    menuItem(m_ui.bmp2, &MainWindow::savePicture);
    menuItem(m_ui.N6, &MainWindow::decodeTypedNumber);
    menuItem(m_ui.N7, &MainWindow::drawTypedNumber);
    menuItem(m_ui.N4, &MainWindow::showAbout);
}

void MainWindow::showFields() {
    const DigitFields& fields = m_number.Fields();
    showList(*m_ui.cmbType, fields.cmbType);
    showList(*m_ui.cmbChars, fields.cmbChars);
    showList(*m_ui.cmbNumbers, fields.cmbNumbers);
    showList(*m_ui.combo3, fields.combo3);
    showList(*m_ui.combo7, fields.combo7);
    m_ui.Label2->setVisible(fields.combo3.shown);
    showEdit(*m_ui.eOwn, fields.eOwn);
    showEdit(*m_ui.eAxes, fields.eAxes);
    m_ui.Label1->setVisible(fields.eAxes.shown);

    QRadioButton* on = fields.brake == BrakeButton::chkBrakeBudka  ? m_ui.chkBrakeBudka
                       : fields.brake == BrakeButton::chkHandBrake ? m_ui.chkHandBrake
                                                                   : m_ui.chkBrakeNone;
    const QSignalBlocker budka(m_ui.chkBrakeBudka);
    const QSignalBlocker hand(m_ui.chkHandBrake);
    const QSignalBlocker none(m_ui.chkBrakeNone);
    on->setChecked(true);
    showState();
}

void MainWindow::showState() {
    const QString line = toQString(NumberStateLine(m_number.curNumber(), m_picture.Number()));
    m_ui.lblState->setText(line);
    // Should a description ever outgrow the line's room, it can still be read in full.
    m_ui.lblState->setToolTip(line);
}

void MainWindow::setPrompts(std::unique_ptr<UserPrompts> prompts) {
    m_prompts = std::move(prompts);
}

void MainWindow::DrawNumber(std::u16string_view text) {
    if (m_picture.Draw(text, m_invertColors)) {
        m_ui.Image2->setPicture(pictureImage(*m_picture.Picture()));
        showState();
    }
}

void MainWindow::invertColours() {
    m_invertColors = !m_invertColors;
    // Triggering the item has toggled its mark already; a call from code has not.
    m_ui.N3->setChecked(m_invertColors);
    DrawNumber(m_number.curNumber());
}

void MainWindow::showAbout() {
    m_aboutDialog->exec();
}

void MainWindow::copyPicture() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (m_picture.Picture()) {
        clipboard->setImage(pictureImage(*m_picture.Picture()));
    }
}

void MainWindow::savePicture() {
    for (;;) {
        const std::optional<QString> chosen = m_prompts->askSaveName(this, m_saveName);
        if (!chosen) {
            return;
        }
        m_saveName = *chosen;
        const QString fileName = m_saveName + QStringLiteral(".bmp");
        if (regularFileExists(fileName)) {
            const QMessageBox::StandardButton answer = m_prompts->askOverwrite(
                this, QStringLiteral("Файл с таким именем уже существует!"),
                QStringLiteral("Заменить файл ") + fileName + QLatin1Char('?'));
            if (answer == QMessageBox::No) {
                continue;
            }
            if (answer != QMessageBox::Yes) {
                return;
            }
        }
        writePicture(fileName);
        return;
    }
}

void MainWindow::writePicture(const QString& fileName) const {
    if (!m_picture.Picture()) {
        return;
    }
    writeWholeFile(fileName, EncodeBmp(*m_picture.Picture()));
}

void MainWindow::decodeTypedNumber() {
    const std::u16string number = m_numberDialog->askNumber().toStdU16String();
    if (!IsSevenDigits(number)) {
        return;
    }
    m_prompts->showMessage(this, toQString(DecodeNumber(number)));
}

void MainWindow::drawTypedNumber() {
    const std::u16string number = m_numberDialog->askNumber().toStdU16String();
    if (IsSevenDigits(number)) {
        DrawNumber(number);
    }
}

} // namespace vagonum::ui
