#include "main_window.h"

#include "about_dialog.h"
#include "application.h"
#include "bmp_file.h"
#include "catalogue/decode.h"
#include "number_dialog.h"
#include "picture/bmp.h"
#include "picture/number_picture.h"
#include "picture_image.h"
#include "prompts.h"
#include "text/text.h"
#include "window_setup.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

namespace vagonum::ui {

namespace {

constexpr int kClientWidth = 600;
constexpr int kBrakeShift = 8;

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
    connectEvents();

    m_number.FormCreate();
    showFields();

    adjustSize();
    setFixedSize(size());
    centreOnScreen(*this);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // DejaVu Sans runs wider than the font the layout was drawn for: the brake captions need 28
    // more pixels, so the window is 600 wide instead of 572 and the brake area sits 8 pixels
    // further right, clear of the axle-count caption.
    client->setFixedSize(kClientWidth, 390);
    setCentralWidget(client);

    // GroupBox3 is created first so that GroupBox1, which comes after it in the tab order, also
    // comes after it in the chain of focus.
    GroupBox3 = place<QGroupBox>(client, "GroupBox3", {0, 271, kClientWidth, 119});
    GroupBox3->setTitle(QStringLiteral("Инвентарный номер вагона"));
    Image2 = place<QLabel>(GroupBox3, "Image2", {8, 25, 425, 82});
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setScaledContents(false);

    GroupBox1 = place<QGroupBox>(client, "GroupBox1", {0, 0, 625, 265});

    Label5 = addLabel(GroupBox1, "Label5", {8, 16}, QStringLiteral("Тип вагона :"));
    Label6 = addLabel(GroupBox1, "Label6", {8, 48}, QStringLiteral("Характеристика вагона :"));
    Label7 = addLabel(GroupBox1, "Label7", {8, 104}, QStringLiteral("Шаблон номера :"));
    Label8 = addLabel(GroupBox1, "Label8", {144, 104},
                      QStringLiteral("* - любая цифра диапазона (0 - 9)"));
    Label9 = addLabel(GroupBox1, "Label9", {144, 120},
                      QStringLiteral("Т - наличие тормозной/переходной площадки"));
    Label10 = addLabel(GroupBox1, "Label10", {144, 136}, QStringLiteral("К - знак кодовой защиты"));
    Bevel1 = place<QFrame>(GroupBox1, "Bevel1", {8, 160, kClientWidth - 8, 2});
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Label2 = addLabel(GroupBox1, "Label2", {8, 168}, QStringLiteral("3-я цифра"));
    Label3 =
        addLabel(GroupBox1, "Label3", {96, 168}, QStringLiteral("Собственно порядковый номер"));
    Label1 = addLabel(GroupBox1, "Label1", {8, 216},
                      QStringLiteral("Число осей транспортёра (04 для 4-осного) :"));
    // The frame only draws a caption around the brake controls; they belong to GroupBox1 and
    // are created after it, so they lie on top of it.
    RadioGroup1 = place<QGroupBox>(GroupBox1, "RadioGroup1",
                                   {296 + kBrakeShift, 168, 281 + 2 * kBrakeShift, 89});
    RadioGroup1->setTitle(QStringLiteral("7-я цифра - наличие тормоза"));

    cmbType = place<QComboBox>(GroupBox1, "cmbType", {88, 12, 225, 21});
    cmbChars = place<QComboBox>(GroupBox1, "cmbChars", {8, 64, kClientWidth - 16, 21});
    cmbNumbers = place<QComboBox>(GroupBox1, "cmbNumbers", {8, 128, 121, 21});
    combo3 = place<QComboBox>(GroupBox1, "combo3", {8, 184, 41, 21});
    eOwn = place<QLineEdit>(GroupBox1, "eOwn", {160, 184, 41, 24});
    eOwn->setFont(windowFont(13));
    combo7 = place<QComboBox>(GroupBox1, "combo7", {304 + kBrakeShift, 192, 41, 21});
    chkBrakeBudka =
        place<QRadioButton>(GroupBox1, "chkBrakeBudka", {360 + kBrakeShift, 184, 209, 25});
    chkBrakeBudka->setText(QStringLiteral("Сквозная тормозная площадка"));
    chkHandBrake =
        place<QRadioButton>(GroupBox1, "chkHandBrake", {360 + kBrakeShift, 208, 193, 17});
    chkHandBrake->setText(QStringLiteral("Ручной стояночный тормоз"));
    chkBrakeNone =
        place<QRadioButton>(GroupBox1, "chkBrakeNone", {360 + kBrakeShift, 232, 161, 17});
    chkBrakeNone->setText(QStringLiteral("Без ручного тормоза"));
    for (QRadioButton* radio : {chkBrakeBudka, chkHandBrake, chkBrakeNone}) {
        radio->resize(std::max(radio->width(), radio->sizeHint().width()), radio->height());
    }
    eAxes = place<QLineEdit>(GroupBox1, "eAxes", {8, 232, 33, 21});

    setTabOrder(cmbType, cmbChars);
    setTabOrder(cmbChars, cmbNumbers);
    setTabOrder(cmbNumbers, combo3);
    setTabOrder(combo3, eOwn);
    setTabOrder(eOwn, combo7);
    setTabOrder(combo7, chkBrakeBudka);
    setTabOrder(chkBrakeBudka, chkHandBrake);
    setTabOrder(chkHandBrake, chkBrakeNone);
    setTabOrder(chkBrakeNone, eAxes);
}

void MainWindow::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    N1 = bar->addMenu(QStringLiteral("Картинка номера"));
    N1->setObjectName(QStringLiteral("N1"));
    N1->menuAction()->setObjectName(QStringLiteral("N1"));
    N3 = addMenuItem(N1, "N3", QStringLiteral("Инвертировать цвета"));
    N8 = N1->addSeparator();
    N8->setObjectName(QStringLiteral("N8"));
    N2 = addMenuItem(N1, "N2", QStringLiteral("Скопировать в буфер как изображение"));
    bmp2 = addMenuItem(N1, "bmp2", QStringLiteral("Сохранить как *.bmp-файл"));

    N5 = bar->addMenu(QStringLiteral("Свой номер вагона"));
    N5->setObjectName(QStringLiteral("N5"));
    N5->menuAction()->setObjectName(QStringLiteral("N5"));
    N6 = addMenuItem(N5, "N6", QStringLiteral("Восстановить характеристики по номеру"));
    N7 = addMenuItem(N5, "N7", QStringLiteral("Вывести в битовую матрицу"));

    N4 = bar->addAction(QStringLiteral("О программе"));
    N4->setObjectName(QStringLiteral("N4"));
}

void MainWindow::connectEvents() {
    const auto pick = [this](QComboBox* combo, ListField DigitFields::*list) {
        connect(combo, &QComboBox::activated, this, [this, list](int index) {
            m_number.UserPicks(list, index);
            showFields();
        });
    };
    pick(cmbType, &DigitFields::cmbType);
    pick(cmbChars, &DigitFields::cmbChars);
    pick(cmbNumbers, &DigitFields::cmbNumbers);
    pick(combo3, &DigitFields::combo3);
    pick(combo7, &DigitFields::combo7);

    const auto type = [this](QLineEdit* edit, EditField DigitFields::*field) {
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            m_number.UserTypes(field, text.toStdU16String());
            showFields();
        });
    };
    type(eOwn, &DigitFields::eOwn);
    type(eAxes, &DigitFields::eAxes);

    const auto check = [this](QRadioButton* radio, BrakeButton button) {
        connect(radio, &QAbstractButton::toggled, this, [this, button](bool on) {
            // Turning one button on turns the one that was on off; only the first is a pick.
            if (on) {
                m_number.UserChecks(button);
                showFields();
            }
        });
    };
    check(chkBrakeBudka, BrakeButton::chkBrakeBudka);
    check(chkHandBrake, BrakeButton::chkHandBrake);
    check(chkBrakeNone, BrakeButton::chkBrakeNone);

    const auto menuItem = [this](QAction* item, void (MainWindow::*handler)()) {
        // The toolkit's menu code is not built to be unwound through, so a failed command is
        // shown before its exception can reach it.
        connect(item, &QAction::triggered, this, [this, handler] {
            Application::runHandler([this, handler] { (this->*handler)(); });
        });
    };
    menuItem(N3, &MainWindow::invertColours);
    menuItem(N2, &MainWindow::copyPicture);
    menuItem(bmp2, &MainWindow::savePicture);
    menuItem(N6, &MainWindow::decodeTypedNumber);
    menuItem(N7, &MainWindow::drawTypedNumber);
    menuItem(N4, &MainWindow::showAbout);
}

void MainWindow::showFields() {
    const DigitFields& fields = m_number.Fields();
    showList(*cmbType, fields.cmbType);
    showList(*cmbChars, fields.cmbChars);
    showList(*cmbNumbers, fields.cmbNumbers);
    showList(*combo3, fields.combo3);
    showList(*combo7, fields.combo7);
    Label2->setVisible(fields.combo3.shown);
    showEdit(*eOwn, fields.eOwn);
    showEdit(*eAxes, fields.eAxes);
    Label1->setVisible(fields.eAxes.shown);

    QRadioButton* on = fields.brake == BrakeButton::chkBrakeBudka  ? chkBrakeBudka
                       : fields.brake == BrakeButton::chkHandBrake ? chkHandBrake
                                                                   : chkBrakeNone;
    const QSignalBlocker budka(chkBrakeBudka);
    const QSignalBlocker hand(chkHandBrake);
    const QSignalBlocker none(chkBrakeNone);
    on->setChecked(true);
}

void MainWindow::setDialogs(AboutDialog* aboutBox, NumberDialog* inNum) {
    m_aboutBox = aboutBox;
    m_inNum = inNum;
}

void MainWindow::setPrompts(std::unique_ptr<UserPrompts> prompts) {
    m_prompts = std::move(prompts);
}

void MainWindow::DrawNumber(std::u16string_view text) {
    if (m_picture.Draw(text, m_invertColors)) {
        Image2->setPixmap(QPixmap::fromImage(pictureImage(*m_picture.Picture())));
    }
}

void MainWindow::invertColours() {
    m_invertColors = !m_invertColors;
    DrawNumber(m_number.curNumber());
}

void MainWindow::showAbout() {
    m_aboutBox->exec();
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
    m_inNum->exec();
    const std::u16string number = m_inNum->eInn->text().toStdU16String();
    if (!IsSevenDigits(number)) {
        return;
    }
    m_prompts->showMessage(this, toQString(DecodeNumber(number)));
}

void MainWindow::drawTypedNumber() {
    m_inNum->exec();
    const std::u16string number = m_inNum->eInn->text().toStdU16String();
    if (IsSevenDigits(number)) {
        DrawNumber(number);
    }
}

} // namespace vagonum::ui
