#include "eight_window.h"

#include "application.h"
#include "bmp_file.h"
#include "field_views.h"
#include "picture/bmp.h"
#include "picture_commands.h"
#include "picture_image.h"
#include "picture_view.h"
#include "prompts.h"
#include "sheet/messages.h"
#include "text/text.h"
#include "window_setup.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <QValidator>
#include <QWheelEvent>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <vector>

namespace vagonum::ui {

namespace {

using eight::EightComposer;
using eight::EightFields;
using eight::Platform;

// The state line and the typed field's verdict keep room for their longest texts, so the window
// never changes its height.
constexpr int kStateLines = 3;
constexpr int kVerdictLines = 4;
// The base spacing in pixels; the other gaps and margins here are multiples or fractions of it.
constexpr int kGap = 8;
// The characteristic and division lists are as wide as this many characters; a longer entry is
// read whole in the opened list and in the tooltip.
constexpr int kLongListCharacters = 72;

// Passes the serial's keystrokes through the composer's rule, so a digit its places do not admit
// never appears in the field and the cursor stays where it was.
class SerialValidator : public QValidator {
public:
    // The composer is held by reference, not copied, so each check sees the rules for what is
    // picked at that moment. The reference must stay valid for as long as text is being validated.
    SerialValidator(const EightComposer& composer, QObject* owner)
        : QValidator(owner), m_composer(composer) {}

    // Invalid, unlike Intermediate, makes QLineEdit refuse the change outright. Every partial text
    // on the way to a full serial must therefore be admitted by the composer, or the full one
    // could not be typed.
    State validate(QString& text, int&) const override {
        return m_composer.admitsSerial(text.toStdU16String()) ? Acceptable : Invalid;
    }

private:
    const EightComposer& m_composer;
};

// The list of numbers offered, framed in the highlight colour while it has the focus: its items
// show the focus only faintly, and Tab may well land there unseen otherwise.
class ChoiceList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    bool event(QEvent* event) override {
        const bool done = QListWidget::event(event);
        if (event->type() == QEvent::Paint && hasFocus()) {
            QPainter painter(this);
            const int width = std::max(1, frameWidth());
            painter.setPen(QPen(palette().color(QPalette::Highlight), width));
            const qreal half = width / 2.0;
            painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
        }
        return done;
    }

    void focusInEvent(QFocusEvent* event) override {
        QListWidget::focusInEvent(event);
        update();
    }

    void focusOutEvent(QFocusEvent* event) override {
        QListWidget::focusOutEvent(event);
        update();
    }
};

// What a caption names, as a screen reader is to say it: without its mnemonic and colon.
QString captionName(const QLabel& caption) {
    QString name = caption.text();
    name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    name.replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (name.endsWith(QLatin1Char(':'))) {
        name.chop(1);
    }
    return name.trimmed();
}

// Every entry the three lists of texts can ever hold, so that the window keeps one width.
struct AllEntries {
    std::vector<std::u16string> kinds;
    std::vector<std::u16string> characters;
    std::vector<std::u16string> divisions;
    // The divisions of each characteristic, in the order of `characters`.
    std::vector<std::vector<std::u16string>> divisionsOf;
};

AllEntries allEntries() {
    AllEntries all;
    EightComposer walker;
    const EightFields& fields = walker.fields();
    all.kinds = fields.kind.items;
    for (std::size_t kind = 0; kind < all.kinds.size(); ++kind) {
        walker.userPicks(&EightFields::kind, static_cast<int>(kind));
        const std::size_t characters = fields.character.items.size();
        for (std::size_t character = 0; character < characters; ++character) {
            walker.userPicks(&EightFields::character, static_cast<int>(character));
            all.characters.push_back(fields.character.items[character]);
            all.divisions.insert(all.divisions.end(), fields.division.items.begin(),
                                 fields.division.items.end());
            all.divisionsOf.push_back(fields.division.items);
        }
    }
    return all;
}

// A radio button neither of whose pair is on: the one that was on is let go without its group
// turning the other on.
void uncheck(QRadioButton& button) {
    // Qt ignores setChecked(false) on the checked button of an exclusive set, so the exclusivity
    // is lifted for that one call and then restored for later clicks.
    button.setAutoExclusive(false);
    button.setChecked(false);
    button.setAutoExclusive(true);
}

// A list of long texts keeps one width the window can afford, while its opened list is wide
// enough for every entry.
void fitLongEntries(QComboBox& combo, const std::vector<std::u16string>& entries) {
    // With this policy the size hint follows the minimum contents length set next and not the
    // entries, so a long text cannot widen the window.
    combo.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo.setMinimumContentsLength(kLongListCharacters);
    combo.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Measured in the opened list's own font, which need not be that of the closed box.
    const QFontMetrics metrics = combo.view()->fontMetrics();
    int widest = 0;
    for (const auto& entry : entries) {
        widest = std::max(widest, metrics.horizontalAdvance(toQString(entry)));
    }
    // The opened list gets the longest entry plus 4 * 8 = 32 pixels: a widest text of 600 pixels
    // gives a list at least 632 wide.
    combo.view()->setMinimumWidth(widest + 4 * kGap);
}

QString characterWhole(std::u16string_view text) {
    return QStringLiteral("Характеристика: ") + toQString(text);
}

QString divisionWhole(std::u16string_view text) {
    return QStringLiteral("Уточнение: ") + toQString(text);
}

// The width a list has for the text of its entry.
int textRoom(const QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    return combo.style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo)
        .width();
}

// Whether the list shows less than the whole of its current text.
bool cutShort(const QComboBox& combo) {
    return combo.fontMetrics().horizontalAdvance(combo.currentText()) > textRoom(combo);
}

// The height `label` takes, `width` wide, for the whole texts of the characteristic and the
// division of any pick whose lists cut them short; 0 when no pick has any.
int roomForWholeTexts(const QLabel& label, int width, const QComboBox& characters,
                      const QComboBox& divisions, const std::vector<EightWindowChoice>& choices) {
    QLabel probe;
    probe.setFont(label.font());
    probe.setWordWrap(true);
    probe.setTextFormat(Qt::PlainText);
    std::map<QString, int> heights;
    const auto height = [&](const QComboBox& combo, const QString& entry, const QString& whole) {
        if (combo.fontMetrics().horizontalAdvance(entry) <= textRoom(combo)) {
            return 0;
        }
        const auto [known, added] = heights.try_emplace(whole, 0);
        if (added) {
            probe.setText(whole);
            known->second = probe.heightForWidth(width);
        }
        return known->second;
    };
    int tallest = 0;
    for (const EightWindowChoice& choice : choices) {
        int division = 0;
        for (const QString& entry : choice.divisions) {
            division =
                std::max(division, height(divisions, entry, divisionWhole(entry.toStdU16String())));
        }
        const int character =
            height(characters, choice.character, characterWhole(choice.character.toStdU16String()));
        tallest = std::max(tallest, character + division);
    }
    return tallest;
}

} // namespace

EightWindow::EightWindow(QWidget* owner)
    : QMainWindow(owner, Qt::Window), m_prompts(std::make_unique<QtPrompts>()) {
    setObjectName(QStringLiteral("eightWindow"));
    // The program ends with its main window, even while this one is still open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("8-значная нумерация вагонов грузового парка"));
    // Set before any control is created, because the children inherit it and buildControls fixes
    // several heights from their font metrics.
    setFont(windowFont(8));
    buildControls();
    buildMenu();
    // Connected only now, when the controls and the menu's actions exist; earlier, the pointers in
    // m_ui would not yet lead to them.
    connectEvents();
    // The first fill shows the composer's starting state and the answer to an empty typed field,
    // so adjustSize below measures controls that already have their contents. Centring comes last,
    // since fitScreen may still change the size.
    showFields();
    showTyped();
    adjustSize();
    fitScreen();
    centreOnScreen(*this);
}

void EightWindow::fitScreen() {
    const QScreen* where = screen();
    if (where == nullptr) {
        return;
    }
    // The window frame takes some room of its own, which is not known before it is shown.
    const QSize room = where->availableGeometry().size() - QSize(16, 48);
    const QSize whole = sizeHint();
    if (whole.width() <= room.width() && whole.height() <= room.height()) {
        return;
    }
    // A short screen, or a large scale factor: the controls keep their size and scroll, in a
    // window no larger than the screen leaves.
    QWidget* client = takeCentralWidget();
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("clientArea"));
    area->setFrameShape(QFrame::NoFrame);
    // Tab goes from control to control; the area scrolls the focused one into view.
    area->setFocusPolicy(Qt::NoFocus);
    // The controls take whatever room the user gives the window beyond their own.
    area->setWidgetResizable(true);
    client->setMinimumSize(client->sizeHint());
    area->setWidget(client);
    setCentralWidget(area);
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    setMinimumSize(0, 0);
    const int bar = area->verticalScrollBar()->sizeHint().width();
    resize((whole + QSize(bar, bar)).boundedTo(room));
}

EightWindow::~EightWindow() = default;

void EightWindow::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    m_ui.compose = make<QGroupBox>(client, "compose");
    m_ui.compose->setTitle(QStringLiteral("Состав номера по справочнику 2005 г."));
    m_ui.kindLabel = addLabel(m_ui.compose, "kindLabel", QStringLiteral("&Род вагона:"));
    m_ui.cmbKind = make<QComboBox>(m_ui.compose, "cmbKind");
    m_ui.characterLabel =
        addLabel(m_ui.compose, "characterLabel", QStringLiteral("&Характеристика (2-я цифра):"));
    m_ui.cmbCharacter = make<QComboBox>(m_ui.compose, "cmbCharacter");
    m_ui.divisionLabel =
        addLabel(m_ui.compose, "divisionLabel", QStringLiteral("&Уточнение (3–6-я цифры):"));
    m_ui.cmbDivision = make<QComboBox>(m_ui.compose, "cmbDivision");
    m_ui.wholeText = addLabel(m_ui.compose, "wholeText", QString());
    m_ui.wholeText->setWordWrap(true);
    m_ui.wholeText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_ui.digit2Label = addLabel(m_ui.compose, "digit2Label", QStringLiteral("&2-я цифра"));
    m_ui.combo2 = make<QComboBox>(m_ui.compose, "combo2");
    m_ui.digit3Label = addLabel(m_ui.compose, "digit3Label", QStringLiteral("&3-я цифра"));
    m_ui.combo3 = make<QComboBox>(m_ui.compose, "combo3");
    m_ui.serialLabel = addLabel(m_ui.compose, "serialLabel", QStringLiteral("&Порядковый номер"));
    m_ui.eSerial = make<QLineEdit>(m_ui.compose, "eSerial");
    m_ui.eSerial->setFont(windowFont(10));
    m_ui.eSerial->setValidator(new SerialValidator(m_composer, m_ui.eSerial));
    m_ui.digit7Label = addLabel(m_ui.compose, "digit7Label", QStringLiteral("&7-я цифра"));
    m_ui.combo7 = make<QComboBox>(m_ui.compose, "combo7");
    m_ui.platformGroup = make<QGroupBox>(m_ui.compose, "platformGroup");
    m_ui.platformGroup->setTitle(QStringLiteral("Тормозная площадка"));
    m_ui.withPlatform = make<QRadioButton>(m_ui.platformGroup, "withPlatform");
    m_ui.withPlatform->setText(QStringLiteral("с п&лощадкой (7-я цифра 9)"));
    m_ui.withoutPlatform = make<QRadioButton>(m_ui.platformGroup, "withoutPlatform");
    m_ui.withoutPlatform->setText(QStringLiteral("б&ез площадки (7-я цифра 0–8)"));
    m_ui.platformNote = addLabel(m_ui.platformGroup, "platformNote", QString());
    m_ui.platformNote->setWordWrap(true);

    m_ui.kindLabel->setBuddy(m_ui.cmbKind);
    m_ui.characterLabel->setBuddy(m_ui.cmbCharacter);
    m_ui.divisionLabel->setBuddy(m_ui.cmbDivision);
    m_ui.digit2Label->setBuddy(m_ui.combo2);
    m_ui.digit3Label->setBuddy(m_ui.combo3);
    m_ui.serialLabel->setBuddy(m_ui.eSerial);
    m_ui.digit7Label->setBuddy(m_ui.combo7);
    // A list would be read out by its entry alone; the window opens in the first of them.
    for (QLabel* caption : {m_ui.kindLabel, m_ui.characterLabel, m_ui.divisionLabel,
                            m_ui.digit2Label, m_ui.digit3Label, m_ui.digit7Label}) {
        caption->buddy()->setAccessibleName(captionName(*caption));
    }
    // A group inside a group would otherwise be read out by the outer one's title.
    m_ui.platformGroup->setAccessibleName(m_ui.platformGroup->title());

    m_ui.numberGroup = make<QGroupBox>(client, "numberGroup");
    m_ui.numberGroup->setTitle(QStringLiteral("Инвентарный номер вагона"));
    m_ui.picture = make<PictureView>(m_ui.numberGroup, "picture");
    m_ui.lblState = make<QLabel>(m_ui.numberGroup, "lblState");
    m_ui.lblState->setTextFormat(Qt::PlainText);
    m_ui.lblState->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_ui.lblState->setWordWrap(true);
    m_ui.lblState->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_ui.lblState->setFixedHeight(kStateLines * m_ui.lblState->fontMetrics().lineSpacing());

    m_ui.typedGroup = make<QGroupBox>(client, "typedGroup");
    m_ui.typedGroup->setTitle(QStringLiteral("Проверка номера"));
    m_ui.typedLabel =
        addLabel(m_ui.typedGroup, "typedLabel", QStringLiteral("&Номер (набрать или вставить):"));
    m_ui.typedNumber = make<QLineEdit>(m_ui.typedGroup, "typedNumber");
    m_ui.typedNumber->setFont(windowFont(10));
    m_ui.typedNumber->setClearButtonEnabled(true);
    m_ui.typedNumber->setPlaceholderText(QStringLiteral("5565013-9"));
    // Room for a number written with spaces and the dash, and a little more.
    fitDigits(*m_ui.typedNumber, 14);
    m_ui.typedLabel->setBuddy(m_ui.typedNumber);
    m_ui.typedVerdict = make<QLabel>(m_ui.typedGroup, "typedVerdict");
    m_ui.typedVerdict->setTextFormat(Qt::PlainText);
    m_ui.typedVerdict->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_ui.typedVerdict->setWordWrap(true);
    m_ui.typedVerdict->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_ui.typedVerdict->setFixedHeight(kVerdictLines *
                                      m_ui.typedVerdict->fontMetrics().lineSpacing());
    m_ui.typedChoicesTitle = addLabel(m_ui.typedGroup, "typedChoicesTitle", QString());
    m_ui.typedChoices = make<ChoiceList>(m_ui.typedGroup, "typedChoices");
    m_ui.typedChoices->setAccessibleName(QStringLiteral("Предложенные номера"));
    // The numbers stand side by side, each a click away; four rows hold all ten even where each
    // says that the book knows it.
    m_ui.typedChoices->setFlow(QListView::LeftToRight);
    m_ui.typedChoices->setWrapping(true);
    m_ui.typedChoices->setResizeMode(QListView::Adjust);
    const QFontMetrics metrics = m_ui.typedChoices->fontMetrics();
    const QSize cell(metrics.horizontalAdvance(QStringLiteral("0000000-0")) + 3 * kGap,
                     metrics.height() + kGap);
    m_ui.typedChoices->setGridSize(cell);
    m_ui.typedChoices->setFixedHeight(4 * cell.height() + 2 * m_ui.typedChoices->frameWidth() +
                                      kGap / 2);
    m_ui.typedChoices->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    const AllEntries entries = allEntries();
    fitWidest(*m_ui.cmbKind, entries.kinds);
    fitLongEntries(*m_ui.cmbCharacter, entries.characters);
    fitLongEntries(*m_ui.cmbDivision, entries.divisions);
    for (std::size_t i = 0; i < entries.characters.size(); ++i) {
        EightWindowChoice& choice = m_choices.emplace_back();
        choice.character = toQString(entries.characters[i]);
        for (const auto& division : entries.divisionsOf[i]) {
            choice.divisions.push_back(toQString(division));
        }
    }
    const std::vector<std::u16string> digits{u"0", u"1", u"2", u"3", u"4",
                                             u"5", u"6", u"7", u"8", u"9"};
    for (QComboBox* list : {m_ui.combo2, m_ui.combo3, m_ui.combo7}) {
        fitWidest(*list, digits);
    }
    fitDigits(*m_ui.eSerial, 3);
    for (QWidget* shownByRules : std::initializer_list<QWidget*>{
             m_ui.cmbDivision, m_ui.divisionLabel, m_ui.combo2, m_ui.digit2Label, m_ui.combo3,
             m_ui.digit3Label, m_ui.eSerial, m_ui.serialLabel, m_ui.combo7, m_ui.digit7Label}) {
        keepPlaceWhenHidden(*shownByRules);
    }
    for (QComboBox* list : {m_ui.cmbKind, m_ui.cmbCharacter, m_ui.cmbDivision, m_ui.combo2,
                            m_ui.combo3, m_ui.combo7}) {
        // A list is picked from on purpose: scrolling the window past it must neither focus it
        // nor pick another entry.
        list->setFocusPolicy(Qt::StrongFocus);
        list->installEventFilter(this);
    }

    layOut(*client);

    QWidget* const order[] = {m_ui.cmbKind,     m_ui.cmbCharacter, m_ui.cmbDivision,
                              m_ui.combo2,      m_ui.combo3,       m_ui.eSerial,
                              m_ui.combo7,      m_ui.withPlatform, m_ui.withoutPlatform,
                              m_ui.typedNumber, m_ui.typedChoices};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void EightWindow::layOut(QWidget& client) {
    auto* lists = new QGridLayout;
    lists->setHorizontalSpacing(kGap);
    lists->addWidget(m_ui.kindLabel, 0, 0);
    lists->addWidget(m_ui.cmbKind, 0, 1, Qt::AlignLeft);
    lists->addWidget(m_ui.characterLabel, 1, 0);
    lists->addWidget(m_ui.cmbCharacter, 1, 1);
    lists->addWidget(m_ui.divisionLabel, 2, 0);
    lists->addWidget(m_ui.cmbDivision, 2, 1);
    lists->addWidget(m_ui.wholeText, 3, 1);
    lists->setColumnStretch(1, 1);

    auto* places = new QGridLayout;
    places->setHorizontalSpacing(3 * kGap);
    const std::pair<QLabel*, QWidget*> columns[] = {{m_ui.digit2Label, m_ui.combo2},
                                                    {m_ui.digit3Label, m_ui.combo3},
                                                    {m_ui.serialLabel, m_ui.eSerial},
                                                    {m_ui.digit7Label, m_ui.combo7}};
    int column = 0;
    for (const auto& [label, control] : columns) {
        places->addWidget(label, 0, column);
        places->addWidget(control, 1, column, Qt::AlignLeft);
        ++column;
    }
    places->setRowStretch(2, 1);

    auto* platform = new QVBoxLayout(m_ui.platformGroup);
    platform->addWidget(m_ui.withPlatform);
    platform->addWidget(m_ui.withoutPlatform);
    platform->addWidget(m_ui.platformNote);
    // The note keeps two lines' room, so the frame is as high whatever it says.
    m_ui.platformNote->setFixedHeight(2 * m_ui.platformNote->fontMetrics().lineSpacing());

    auto* digits = new QHBoxLayout;
    digits->addLayout(places);
    digits->addStretch();
    digits->addSpacing(2 * kGap);
    digits->addWidget(m_ui.platformGroup);

    auto* compose = new QVBoxLayout(m_ui.compose);
    compose->addLayout(lists);
    compose->addSpacing(kGap);
    compose->addLayout(digits);

    auto* number = new QVBoxLayout(m_ui.numberGroup);
    number->addWidget(m_ui.picture, 0, Qt::AlignLeft);
    number->addWidget(m_ui.lblState);

    auto* field = new QHBoxLayout;
    field->addWidget(m_ui.typedLabel);
    field->addWidget(m_ui.typedNumber);
    field->addStretch();
    auto* typed = new QVBoxLayout(m_ui.typedGroup);
    typed->addLayout(field);
    typed->addWidget(m_ui.typedVerdict);
    typed->addWidget(m_ui.typedChoicesTitle);
    typed->addWidget(m_ui.typedChoices);

    auto* window = new QVBoxLayout(&client);
    window->addWidget(m_ui.compose);
    window->addWidget(m_ui.numberGroup);
    window->addWidget(m_ui.typedGroup);
    // A taller window leaves its room below the groups, which keep their heights.
    window->addStretch();
    // The user may make it larger than its contents, never smaller: the lists then show more of
    // their texts, and the state and the answers wrap within the window's width.
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
}

void EightWindow::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("eightMenu"));
    m_ui.pictureMenu = bar->addMenu(QStringLiteral("Картинка номера"));
    m_ui.pictureMenu->setObjectName(QStringLiteral("pictureMenu"));
    m_ui.pictureMenu->menuAction()->setObjectName(QStringLiteral("pictureMenu"));
    m_ui.invertColors =
        addMenuItem(m_ui.pictureMenu, "invertColors", QStringLiteral("Инвертировать цвета"));
    m_ui.invertColors->setCheckable(true);
    m_ui.pictureMenu->addSeparator();
    m_ui.copyPicture = addMenuItem(m_ui.pictureMenu, "copyPicture",
                                   QStringLiteral("Скопировать в буфер как изображение"));
    m_ui.savePicture =
        addMenuItem(m_ui.pictureMenu, "savePicture", QStringLiteral("Сохранить как *.bmp-файл"));
    m_ui.pictureMenu->addSeparator();
    m_ui.printExport =
        addMenuItem(m_ui.pictureMenu, "printExport", QStringLiteral("Печать и экспорт…"));
    // The platform's standard print shortcut, so the command can be reached without opening the
    // menu.
    m_ui.printExport->setShortcut(QKeySequence::Print);
    // A menu opens as a window of its own, which takes no font from the window it belongs to.
    m_ui.pictureMenu->setFont(bar->font());
}

void EightWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        emit closed();
    }
}

bool EightWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize &&
        (watched == m_ui.cmbCharacter || watched == m_ui.cmbDivision)) {
        showWholeTexts();
    }
    if (event->type() == QEvent::Wheel) {
        if (auto* list = qobject_cast<QComboBox*>(watched); list && !list->hasFocus()) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Ties each control to the composer in the same two steps: pass on the user's change, then call
// showFields, since one change can alter what the other controls offer.
void EightWindow::connectEvents() {
    const auto pick = [this](QComboBox* combo, ListField EightFields::*list) {
        // Qt emits activated for a user's choice and not when the program sets the index, so
        // showFields can refill the lists without starting another round.
        connect(combo, &QComboBox::activated, this, [this, list](int index) {
            m_composer.userPicks(list, index);
            showFields();
        });
    };
    pick(m_ui.cmbKind, &EightFields::kind);
    pick(m_ui.cmbCharacter, &EightFields::character);
    pick(m_ui.cmbDivision, &EightFields::division);
    pick(m_ui.combo2, &EightFields::digit2);
    pick(m_ui.combo3, &EightFields::digit3);
    pick(m_ui.combo7, &EightFields::digit7);

    connect(m_ui.eSerial, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_composer.userTypes(text.toStdU16String());
        showFields();
    });
    const auto check = [this](QRadioButton* radio, Platform platform) {
        connect(radio, &QAbstractButton::toggled, this, [this, platform](bool on) {
            // Choosing one button of the pair toggles both, one off and one on. Only the one going
            // on is passed on, so the composer is told once.
            if (on) {
                m_composer.userChecks(platform);
                showFields();
            }
        });
    };
    check(m_ui.withPlatform, Platform::With);
    check(m_ui.withoutPlatform, Platform::Without);

    connect(m_ui.typedNumber, &QLineEdit::textChanged, this, [this] { showTyped(); });
    connect(m_ui.typedNumber, &QLineEdit::returnPressed, this, [this] {
        // Enter uses the answer kept by the latest showTyped; when it holds no typed number, the
        // key does nothing.
        if (!m_typed.typed.empty()) {
            showNumber(m_typed.typed);
        }
    });
    const auto choose = [this](QListWidgetItem* item) {
        showNumber(item->data(Qt::UserRole).toString().toStdU16String());
    };
    connect(m_ui.typedChoices, &QListWidget::itemClicked, this, choose);
    // Activation adds the keyboard to the click. Where the platform also activates on a click,
    // showNumber runs a second time with the same number.
    connect(m_ui.typedChoices, &QListWidget::itemActivated, this, choose);

    // The handler is a pointer to a member function, so each command stays an ordinary method and
    // the exception handling is written once.
    const auto menuItem = [this](QAction* item, void (EightWindow::*handler)()) {
        // The toolkit's menu code is not built to be unwound through, so a failed command is
        // shown before its exception can reach it.
        connect(item, &QAction::triggered, this, [this, handler] {
            Application::runHandler([this, handler] { (this->*handler)(); });
        });
    };
    menuItem(m_ui.invertColors, &EightWindow::invertColours);
    menuItem(m_ui.copyPicture, &EightWindow::copyPicture);
    menuItem(m_ui.savePicture, &EightWindow::savePicture);
    connect(m_ui.printExport, &QAction::triggered, this, &EightWindow::exportRequested);
}

void EightWindow::showFields() {
    const EightFields& fields = m_composer.fields();
    showList(*m_ui.cmbKind, fields.kind);
    showList(*m_ui.cmbCharacter, fields.character);
    showList(*m_ui.cmbDivision, fields.division);
    m_ui.cmbCharacter->setToolTip(m_ui.cmbCharacter->currentText());
    m_ui.cmbDivision->setToolTip(m_ui.cmbDivision->currentText());
    showWholeTexts();
    // A division the book does not split is shown for what its 3rd digit says, with nothing to
    // pick.
    m_ui.cmbDivision->setEnabled(fields.division.items.size() > 1);
    m_ui.divisionLabel->setEnabled(m_ui.cmbDivision->isEnabled());
    showList(*m_ui.combo2, fields.digit2);
    m_ui.digit2Label->setVisible(fields.digit2.shown);
    showList(*m_ui.combo3, fields.digit3);
    m_ui.digit3Label->setVisible(fields.digit3.shown);
    showEdit(*m_ui.eSerial, fields.serial);
    m_ui.serialLabel->setVisible(fields.serial.shown);
    showList(*m_ui.combo7, fields.digit7);
    m_ui.digit7Label->setVisible(fields.digit7.shown);

    {
        const QSignalBlocker with(m_ui.withPlatform);
        const QSignalBlocker without(m_ui.withoutPlatform);
        if (fields.platform == Platform::With) {
            m_ui.withPlatform->setChecked(true);
        } else if (fields.platform == Platform::Without) {
            m_ui.withoutPlatform->setChecked(true);
        } else {
            uncheck(*m_ui.withPlatform);
            uncheck(*m_ui.withoutPlatform);
        }
    }
    m_ui.withPlatform->setEnabled(fields.platformChoice);
    m_ui.withoutPlatform->setEnabled(fields.platformChoice);
    // Tab enters the pair at the button that is on, and the arrow keys move from there; with
    // neither on, at the first.
    const bool noneOn = !m_ui.withPlatform->isChecked() && !m_ui.withoutPlatform->isChecked();
    for (QRadioButton* button : {m_ui.withPlatform, m_ui.withoutPlatform}) {
        const bool stop = button->isChecked() || (noneOn && button == m_ui.withPlatform);
        button->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
    m_ui.platformNote->setText(toQString(m_composer.platformNote()));

    const std::u16string complete = m_composer.completeNumber();
    if (!complete.empty()) {
        draw(complete);
    }
    showState();
}

void EightWindow::showWholeTexts() {
    QStringList whole;
    if (cutShort(*m_ui.cmbCharacter)) {
        whole << characterWhole(m_ui.cmbCharacter->currentText().toStdU16String());
    }
    if (cutShort(*m_ui.cmbDivision)) {
        whole << divisionWhole(m_ui.cmbDivision->currentText().toStdU16String());
    }
    m_ui.wholeText->setText(whole.join(QLatin1Char('\n')));
    // The room follows the lists' width alone, so that no pick moves the controls below. The
    // texts stand in the lists' column, as wide as they are; until the window is first shown the
    // lists are as wide as they ask to be, and have not yet been told so.
    const int width = m_ui.cmbCharacter->testAttribute(Qt::WA_PendingResizeEvent) ||
                              !m_ui.cmbCharacter->isVisible()
                          ? m_ui.cmbCharacter->sizeHint().width()
                          : m_ui.cmbCharacter->width();
    if (width == m_wholeTextsWidth) {
        return;
    }
    m_wholeTextsWidth = width;
    const int room =
        roomForWholeTexts(*m_ui.wholeText, width, *m_ui.cmbCharacter, *m_ui.cmbDivision, m_choices);
    m_ui.wholeText->setFixedHeight(room);
    // Lists wide enough for every text need no room under them.
    m_ui.wholeText->setVisible(room > 0);
}

void EightWindow::draw(const std::u16string& eightDigits) {
    // When drawing fails, the widget keeps its earlier image; the picture is dereferenced only
    // after a success.
    if (m_picture.draw(eightDigits, m_invertColors)) {
        m_ui.picture->setPicture(pictureImage(*m_picture.picture()));
    }
}

void EightWindow::showState() {
    const QString line = toQString(m_composer.stateLine(m_picture.number()));
    m_ui.lblState->setText(line);
    m_ui.lblState->setToolTip(line);
    // showState runs after every change, often with the same number, so the signal goes out only
    // when the number differs from the last one announced. The new number is stored before the
    // signal, so a slot that leads back here does not cause a second one.
    if (m_picture.number() != m_announcedNumber) {
        m_announcedNumber = m_picture.number();
        emit shownNumberChanged();
    }
}

void EightWindow::takeTypedNumber(const QString& typed) {
    m_ui.typedNumber->setText(typed);
    showTyped();
    if (!m_typed.typed.empty()) {
        showNumber(m_typed.typed);
    }
    m_ui.typedNumber->setFocus(Qt::OtherFocusReason);
}

void EightWindow::showTyped() {
    m_typed = eight::answerTyped(m_ui.typedNumber->text().toStdU16String());
    const QString verdict = toQString(m_typed.verdict);
    m_ui.typedVerdict->setText(verdict);
    m_ui.typedVerdict->setToolTip(verdict);
    m_ui.typedChoicesTitle->setText(toQString(m_typed.title));
    m_ui.typedChoices->setAccessibleDescription(m_ui.typedChoicesTitle->text());
    m_ui.typedChoices->clear();
    // The Tab key passes an empty list by.
    m_ui.typedChoices->setFocusPolicy(m_typed.numbers.empty() ? Qt::NoFocus : Qt::StrongFocus);
    // Each number the book knows says so in its own text, which a screen reader reads as well.
    int widest = 0;
    const QFontMetrics metrics = m_ui.typedChoices->fontMetrics();
    for (std::size_t i = 0; i < m_typed.numbers.size(); ++i) {
        const QString text = toQString(m_typed.choiceText(i));
        auto* item = new QListWidgetItem(text, m_ui.typedChoices);
        item->setData(Qt::UserRole, toQString(m_typed.numbers[i]));
        item->setToolTip(toQString(m_typed.choiceTip(i)));
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    // The cells are as wide as the longest entry, so that a marked one is never cut short.
    m_ui.typedChoices->setGridSize(
        QSize(std::max(widest, metrics.horizontalAdvance(QStringLiteral("0000000-0"))) + 3 * kGap,
              m_ui.typedChoices->gridSize().height()));
}

// Brings a number from the typed field or the candidates into the rest of the window. Anything
// other than eight digits is dropped without a message.
void EightWindow::showNumber(const std::u16string& eightDigits) {
    if (!isEightDigits(eightDigits)) {
        return;
    }
    // When the composer can follow the number, its fields change and the lists are refreshed;
    // otherwise showFields is skipped, and the two calls at the end do the drawing and the state
    // line on their own.
    if (m_composer.follow(eightDigits)) {
        showFields();
    }
    // A number the table does not know is still drawn; the lists stay as they were.
    draw(eightDigits);
    showState();
}

// Takes ownership and deletes the earlier prompts. The new object must not be null, since
// savePicture dereferences it unchecked.
void EightWindow::setPrompts(std::unique_ptr<UserPrompts> prompts) {
    m_prompts = std::move(prompts);
}

void EightWindow::invertColours() {
    m_invertColors = !m_invertColors;
    // The click has already flipped the item's own check mark; setting it from the member keeps
    // the two equal even when the method is called in another way.
    m_ui.invertColors->setChecked(m_invertColors);
    // Before the first number there is nothing to redraw, and the flag simply takes effect with
    // the next draw.
    if (!m_picture.number().empty()) {
        // The number is copied first, since draw changes the object it is read from.
        draw(std::u16string(m_picture.number()));
    }
    showState();
}

void EightWindow::copyPicture() {
    copyPictureToClipboard(m_picture.picture());
}

void EightWindow::savePicture() {
    if (!m_picture.picture()) {
        m_prompts->showMessage(
            this, QStringLiteral("Картинки ещё нет: сохранить нечего. Составьте номер целиком или "
                                 "наберите его в поле «Номер»."));
        return;
    }
    // The file is named by its number, in the folder the last picture went to; another name
    // chosen there is offered again while this number is shown.
    const QString number = toQString(m_picture.number());
    if (m_saveNumber != number) {
        m_saveNumber = number;
        m_saveName.clear();
    }
    QString offered =
        m_saveName.isEmpty() ? QDir(pictureFolder()).filePath(number + ".bmp") : m_saveName;
    for (;;) {
        const std::optional<QString> chosen = m_prompts->askSaveName(this, offered);
        if (!chosen) {
            return;
        }
        const QString fileName = withBmpSuffix(*chosen);
        offered = fileName;
        if (regularFileExists(fileName)) {
            const QMessageBox::StandardButton answer =
                m_prompts->askOverwrite(this, QStringLiteral("Файл с таким именем уже существует!"),
                                        QStringLiteral("Заменить файл ") +
                                            QDir::toNativeSeparators(fileName) + QLatin1Char('?'));
            if (answer == QMessageBox::No) {
                continue;
            }
            if (answer != QMessageBox::Yes) {
                return;
            }
        }
        writeWholeFile(fileName, encodeBmp(*m_picture.picture()));
        m_saveName = fileName;
        rememberPictureFolder(fileName);
        return;
    }
}

} // namespace vagonum::ui
