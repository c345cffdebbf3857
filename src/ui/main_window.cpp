#include "main_window.h"

#include "about_dialog.h"
#include "application.h"
#include "catalogue/catalogue.h"
#include "catalogue/decode.h"
#include "catalogue/lists.h"
#include "catalogue/number_list.h"
#include "eight_window.h"
#include "export_dialog.h"
#include "field_views.h"
#include "number/number_state.h"
#include "number_dialog.h"
#include "picture/number_picture.h"
#include "picture_commands.h"
#include "picture_image.h"
#include "picture_view.h"
#include "prompts.h"
#include "text/text.h"
#include "window_setup.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <initializer_list>
#include <vector>

namespace vagonum::ui {

namespace {

// The state line keeps room for three lines of text, enough for the longest wagon description
// with a stale-picture warning after it, so the window never changes its height.
constexpr int kStateLines = 3;
// The gap between a caption and the control it names, and between the parts of a group.
constexpr int kGap = 8;

// Puts a group box's title where the texts inside it begin, rather than at the frame's edge.
class IndentedTitleStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (control == CC_GroupBox && part == SC_GroupBoxLabel && widget != nullptr &&
            widget->layout() != nullptr) {
            rect.moveLeft(option->rect.left() + widget->contentsRect().left() +
                          widget->layout()->contentsMargins().left());
        }
        return rect;
    }
};

struct CatalogueEntries {
    std::vector<std::u16string> types;
    std::vector<std::u16string> chars;
    std::vector<std::u16string> templates;
};

CatalogueEntries allEntries() {
    CatalogueEntries all;
    const Lines& lines = builtInCatalogue();
    FillTypeList(lines, all.types);
    std::vector<std::u16string> some;
    for (const auto& type : all.types) {
        FillCharList(lines, some, type);
        all.chars.insert(all.chars.end(), some.begin(), some.end());
    }
    for (const auto& name : all.chars) {
        fillTemplateLines(lines, some, name);
        all.templates.insert(all.templates.end(), some.begin(), some.end());
    }
    return all;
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
    setFont(windowFont(8));
    buildControls();
    buildMenu();
    guardListsFromTheWheel();
    connectEvents();

    m_number.FormCreate();
    showFields();

    adjustSize();
    centreOnScreen(*this);

    // The dialogs come after the window itself, the About dialog first.
    m_aboutDialog = new AboutDialog(this);
    m_numberDialog = new NumberDialog(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    // GroupBox3 is created first so that GroupBox1, which comes after it in the tab order, also
    // comes after it in the chain of focus.
    m_ui.GroupBox3 = make<QGroupBox>(client, "GroupBox3");
    m_ui.GroupBox3->setTitle(QStringLiteral("Инвентарный номер вагона"));
    // The box has no frame of its own to the left of the window, so a title at its edge would
    // stand out from every other text.
    auto* titleStyle = new IndentedTitleStyle;
    titleStyle->setParent(m_ui.GroupBox3);
    m_ui.GroupBox3->setStyle(titleStyle);
    m_ui.Image2 = make<PictureView>(m_ui.GroupBox3, "Image2");
    m_ui.lblState = make<QLabel>(m_ui.GroupBox3, "lblState");
    m_ui.lblState->setTextFormat(Qt::PlainText);
    m_ui.lblState->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_ui.lblState->setWordWrap(true);
    // The line takes the width the window has and never widens it.
    m_ui.lblState->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_ui.lblState->setFixedHeight(kStateLines * m_ui.lblState->fontMetrics().lineSpacing());

    m_ui.GroupBox1 = make<QGroupBox>(client, "GroupBox1");
    m_ui.Label5 = addLabel(m_ui.GroupBox1, "Label5", QStringLiteral("Тип вагона :"));
    m_ui.Label6 = addLabel(m_ui.GroupBox1, "Label6", QStringLiteral("Характеристика вагона :"));
    m_ui.Label7 = addLabel(m_ui.GroupBox1, "Label7", QStringLiteral("Шаблон номера :"));
    m_ui.Label8 =
        addLabel(m_ui.GroupBox1, "Label8", QStringLiteral("* - любая цифра диапазона (0 - 9)"));
    m_ui.Label9 = addLabel(m_ui.GroupBox1, "Label9",
                           QStringLiteral("Т - наличие тормозной/переходной площадки"));
    m_ui.Label10 = addLabel(m_ui.GroupBox1, "Label10", QStringLiteral("К - знак кодовой защиты"));
    m_ui.Bevel1 = make<QFrame>(m_ui.GroupBox1, "Bevel1");
    m_ui.Bevel1->setFrameShape(QFrame::HLine);
    m_ui.Bevel1->setFrameShadow(QFrame::Sunken);
    m_ui.Label2 = addLabel(m_ui.GroupBox1, "Label2", QStringLiteral("3-я цифра"));
    m_ui.Label3 = addLabel(m_ui.GroupBox1, "Label3", QStringLiteral("Собственно порядковый номер"));
    m_ui.Label1 = addLabel(m_ui.GroupBox1, "Label1",
                           QStringLiteral("Число осей транспортёра (04 для 4-осного) :"));
    // The frame draws a caption around the 7th digit and the brake buttons.
    m_ui.RadioGroup1 = make<QGroupBox>(m_ui.GroupBox1, "RadioGroup1");
    m_ui.RadioGroup1->setTitle(QStringLiteral("7-я цифра - наличие тормоза"));

    m_ui.cmbType = make<QComboBox>(m_ui.GroupBox1, "cmbType");
    m_ui.cmbChars = make<QComboBox>(m_ui.GroupBox1, "cmbChars");
    m_ui.cmbNumbers = make<QComboBox>(m_ui.GroupBox1, "cmbNumbers");
    m_ui.combo3 = make<QComboBox>(m_ui.GroupBox1, "combo3");
    m_ui.eOwn = make<QLineEdit>(m_ui.GroupBox1, "eOwn");
    m_ui.eOwn->setFont(windowFont(10));
    m_ui.combo7 = make<QComboBox>(m_ui.RadioGroup1, "combo7");
    m_ui.chkBrakeBudka = make<QRadioButton>(m_ui.RadioGroup1, "chkBrakeBudka");
    m_ui.chkBrakeBudka->setText(QStringLiteral("Сквозная тормозная площадка"));
    m_ui.chkHandBrake = make<QRadioButton>(m_ui.RadioGroup1, "chkHandBrake");
    m_ui.chkHandBrake->setText(QStringLiteral("Ручной стояночный тормоз"));
    m_ui.chkBrakeNone = make<QRadioButton>(m_ui.RadioGroup1, "chkBrakeNone");
    m_ui.chkBrakeNone->setText(QStringLiteral("Без ручного тормоза"));
    m_ui.eAxes = make<QLineEdit>(m_ui.GroupBox1, "eAxes");

    const CatalogueEntries entries = allEntries();
    fitWidest(*m_ui.cmbType, entries.types);
    fitWidest(*m_ui.cmbChars, entries.chars);
    fitWidest(*m_ui.cmbNumbers, entries.templates);
    const std::vector<std::u16string> digits{u"0", u"1", u"2", u"3", u"4",
                                             u"5", u"6", u"7", u"8", u"9"};
    fitWidest(*m_ui.combo3, digits);
    fitWidest(*m_ui.combo7, digits);
    fitDigits(*m_ui.eOwn, 3);
    fitDigits(*m_ui.eAxes, 2);
    for (QWidget* shownByRules : std::initializer_list<QWidget*>{
             m_ui.cmbType, m_ui.cmbChars, m_ui.cmbNumbers, m_ui.combo3, m_ui.combo7, m_ui.eOwn,
             m_ui.eAxes, m_ui.Label1, m_ui.Label2}) {
        keepPlaceWhenHidden(*shownByRules);
    }

    layOut(*client);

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

void MainWindow::layOut(QWidget& client) {
    // From top to bottom: the type, the characteristic, the template with its legend, a line,
    // then the 3rd digit and the serial beside the brake frame.
    auto* type = new QHBoxLayout;
    type->addWidget(m_ui.Label5);
    type->addWidget(m_ui.cmbType);
    type->addStretch();

    auto* templ = new QVBoxLayout;
    templ->addWidget(m_ui.Label7);
    templ->addWidget(m_ui.cmbNumbers, 0, Qt::AlignLeft);
    templ->addStretch();
    auto* legend = new QVBoxLayout;
    legend->setSpacing(2);
    legend->addWidget(m_ui.Label8);
    legend->addWidget(m_ui.Label9);
    legend->addWidget(m_ui.Label10);
    auto* templates = new QHBoxLayout;
    templates->addLayout(templ);
    templates->addSpacing(2 * kGap);
    templates->addLayout(legend);
    templates->addStretch();

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(3 * kGap);
    fields->addWidget(m_ui.Label2, 0, 0);
    fields->addWidget(m_ui.Label3, 0, 1);
    fields->addWidget(m_ui.combo3, 1, 0, Qt::AlignLeft);
    fields->addWidget(m_ui.eOwn, 1, 1, Qt::AlignHCenter);
    fields->addWidget(m_ui.Label1, 2, 0, 1, 2);
    fields->addWidget(m_ui.eAxes, 3, 0, Qt::AlignLeft);
    fields->setRowStretch(4, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_ui.chkBrakeBudka);
    buttons->addWidget(m_ui.chkHandBrake);
    buttons->addWidget(m_ui.chkBrakeNone);
    auto* brake = new QHBoxLayout(m_ui.RadioGroup1);
    brake->addWidget(m_ui.combo7, 0, Qt::AlignTop);
    brake->addSpacing(kGap);
    brake->addLayout(buttons);

    auto* digits = new QHBoxLayout;
    digits->addLayout(fields);
    digits->addStretch();
    digits->addSpacing(2 * kGap);
    digits->addWidget(m_ui.RadioGroup1);

    auto* choice = new QVBoxLayout(m_ui.GroupBox1);
    choice->addLayout(type);
    choice->addSpacing(kGap);
    choice->addWidget(m_ui.Label6);
    choice->addWidget(m_ui.cmbChars);
    choice->addSpacing(kGap);
    choice->addLayout(templates);
    choice->addWidget(m_ui.Bevel1);
    choice->addLayout(digits);

    auto* number = new QVBoxLayout(m_ui.GroupBox3);
    number->addWidget(m_ui.Image2, 0, Qt::AlignLeft);
    number->addWidget(m_ui.lblState);

    auto* window = new QVBoxLayout(&client);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(m_ui.GroupBox1);
    window->addWidget(m_ui.GroupBox3);
    // Sized to its contents, and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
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
    m_ui.N1->addSeparator()->setObjectName(QStringLiteral("printSeparator"));
    m_ui.printExport = addMenuItem(m_ui.N1, "printExport", QStringLiteral("Печать и экспорт…"));
    m_ui.printExport->setShortcut(QKeySequence::Print);

    m_ui.N5 = bar->addMenu(QStringLiteral("Свой номер вагона"));
    m_ui.N5->setObjectName(QStringLiteral("N5"));
    m_ui.N5->menuAction()->setObjectName(QStringLiteral("N5"));
    m_ui.N6 = addMenuItem(m_ui.N5, "N6", QStringLiteral("Восстановить характеристики по номеру"));
    m_ui.N7 = addMenuItem(m_ui.N5, "N7", QStringLiteral("Вывести в битовую матрицу"));
    m_ui.eightDigit = addMenuItem(m_ui.N5, "eightDigit", QStringLiteral("8-значный номер…"));
    m_ui.eightDigit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_8));

    m_ui.N4 = bar->addAction(QStringLiteral("О программе"));
    m_ui.N4->setObjectName(QStringLiteral("N4"));

    // A menu opens as a window of its own, which takes no font from the window it belongs to.
    for (QMenu* menu : {m_ui.N1, m_ui.N5}) {
        menu->setFont(bar->font());
    }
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
            m_number.userPicks(list, index);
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
            m_number.userTypes(field, text.toStdU16String());
            showFields();
        });
    };
    type(m_ui.eOwn, &DigitFields::eOwn);
    type(m_ui.eAxes, &DigitFields::eAxes);

    const auto check = [this](QRadioButton* radio, BrakeButton button) {
        connect(radio, &QAbstractButton::toggled, this, [this, button](bool on) {
            // Turning one button on turns the one that was on off; only the first is a pick.
            if (on) {
                m_number.userChecks(button);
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
    menuItem(m_ui.printExport, &MainWindow::showExportDialog);
    menuItem(m_ui.eightDigit, &MainWindow::showEightWindow);
}

void MainWindow::showFields() {
    const DigitFields& fields = m_number.fields();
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
    const QString line = toQString(numberStateLine(m_number.curNumber(), m_picture.number()));
    m_ui.lblState->setText(line);
    // Should a description ever outgrow the line's room, it can still be read in full.
    m_ui.lblState->setToolTip(line);
    // Every change of the picture or of the fields ends here, so the news goes out from here.
    std::u16string number = shownNumber();
    std::u16string templ = shownTemplate();
    if (number != m_announcedNumber || templ != m_announcedTemplate) {
        m_announcedNumber = std::move(number);
        m_announcedTemplate = std::move(templ);
        emit shownNumberChanged();
    }
}

std::u16string MainWindow::shownNumber() const {
    return m_picture.number().empty() ? m_number.curNumber() : m_picture.number();
}

std::u16string MainWindow::shownTemplate() const {
    return std::u16string(m_number.fields().cmbNumbers.selected());
}

void MainWindow::setPrompts(std::unique_ptr<UserPrompts> prompts) {
    m_prompts = std::move(prompts);
}

void MainWindow::DrawNumber(std::u16string_view text) {
    // The state line follows with the fields (showFields) or right after the command that drew.
    if (m_picture.draw(text, m_invertColors)) {
        m_ui.Image2->setPicture(pictureImage(*m_picture.picture()));
    }
}

void MainWindow::invertColours() {
    m_invertColors = !m_invertColors;
    // Triggering the item has toggled its mark already; a call from code has not.
    m_ui.N3->setChecked(m_invertColors);
    DrawNumber(m_number.curNumber());
    showState();
}

ExportDialog& MainWindow::exportDialog() {
    // Made on first use: most runs never print, and the window opens sooner without it.
    if (m_exportDialog == nullptr) {
        m_exportDialog = new ExportDialog(this);
        // A hidden dialog takes the number afresh when it is opened again.
        connect(this, &MainWindow::shownNumberChanged, m_exportDialog, [this] {
            if (m_exportDialog->isVisible() && !m_exportFollowsEight) {
                m_exportDialog->followNumber(shownNumber(), shownTemplate());
            }
        });
    }
    return *m_exportDialog;
}

void MainWindow::showExportDialog() {
    m_exportFollowsEight = false;
    exportDialog().openFor(shownNumber(), shownTemplate(), m_invertColors, this);
}

EightWindow& MainWindow::eightWindow() {
    // Made on first use, as the export dialog is, so that start-up stays as it was.
    if (m_eightWindow == nullptr) {
        m_eightWindow = new EightWindow(this);
        // An 8-digit number has no template: the dialog finds its series by the 2005 table.
        connect(m_eightWindow, &EightWindow::exportRequested, this, [this] {
            m_exportFollowsEight = true;
            exportDialog().openFor(m_eightWindow->shownNumber(), {}, m_eightWindow->invertColors(),
                                   m_eightWindow);
        });
        connect(m_eightWindow, &EightWindow::shownNumberChanged, this, [this] {
            if (m_exportDialog != nullptr && m_exportDialog->isVisible() && m_exportFollowsEight) {
                m_exportDialog->followNumber(m_eightWindow->shownNumber(), {});
            }
        });
        // A closed window's number is out of sight: printing it unawares would be a surprise.
        connect(m_eightWindow, &EightWindow::closed, this, [this] {
            if (!m_exportFollowsEight) {
                return;
            }
            m_exportFollowsEight = false;
            if (m_exportDialog != nullptr && m_exportDialog->isVisible()) {
                m_exportDialog->followMainWindowAgain(shownNumber(), shownTemplate());
            }
        });
    }
    return *m_eightWindow;
}

void MainWindow::showEightWindow() {
    EightWindow& window = eightWindow();
    window.show();
    window.raise();
    window.activateWindow();
}

void MainWindow::showAbout() {
    m_aboutDialog->exec();
}

void MainWindow::copyPicture() {
    copyPictureToClipboard(m_picture.picture());
}

void MainWindow::savePicture() {
    savePictureAsBmp(this, *m_prompts, m_saveName, m_picture.picture());
}

std::optional<std::u16string> MainWindow::askSevenDigits() {
    const std::u16string typed = m_numberDialog->askNumber().toStdU16String();
    const std::u16string_view text = trimmed(typed);
    std::optional<std::u16string> number = readOneNumber(text);
    if (number && isEightDigits(*number)) {
        // Cut to seven digits it would be another wagon's number: it is checked where 8-digit
        // numbers are, and the user is told where it went.
        EightWindow& window = eightWindow();
        showEightWindow();
        window.takeTypedNumber(toQString(text));
        m_prompts->showMessage(&window,
                               toQString(eightDigitMovedNote(text, u"окна 8-значной нумерации")));
        return std::nullopt;
    }
    if (!number || !isSevenDigits(*number)) {
        return std::nullopt;
    }
    return number;
}

void MainWindow::decodeTypedNumber() {
    if (const std::optional<std::u16string> number = askSevenDigits()) {
        m_prompts->showMessage(this, toQString(DecodeNumber(*number)));
    }
}

void MainWindow::drawTypedNumber() {
    if (const std::optional<std::u16string> number = askSevenDigits()) {
        DrawNumber(*number);
        showState();
    }
}

} // namespace vagonum::ui
