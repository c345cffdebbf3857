// The yardstick: a plain Qt Widgets window of the main window's size with as many controls of
// the same kinds, and two dialogs like the program's, built with nothing of the program's own.
// Quits once the window has been painted.
#include "first_show.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Makes a control at a fixed position relative to its parent, which owns it; the pointer returned
// is for further setup only.
template <class Control>
Control* place(QWidget* parent, QRect where, const QString& text = {}) {
    auto* control = new Control(parent);
    control->setGeometry(where);
    // Labels, buttons and line edits have setText. For a type without it, such as QFrame or
    // QComboBox, the text is dropped and the call still compiles. QGroupBox is one of these, so
    // its callers use setTitle.
    if constexpr (requires { control->setText(text); }) {
        control->setText(text);
    }
    return control;
}

// Sized in pixels, not points, so the text does not grow with the display's DPI.
QFont boldFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

QComboBox* list(QWidget* parent, QRect where, int entries) {
    auto* combo = place<QComboBox>(parent, where);
    for (int i = 0; i < entries; ++i) {
        combo->addItem(QStringLiteral("Пункт списка %1").arg(i));
    }
    return combo;
}

void buildWindow(QMainWindow& window) {
    window.setWindowTitle(QStringLiteral("Обычное окно"));
    window.setFont(boldFont(11));
    QMenu* picture = window.menuBar()->addMenu(QStringLiteral("Картинка"));
    picture->addAction(QStringLiteral("Первая команда"));
    picture->addSeparator();
    picture->addAction(QStringLiteral("Вторая команда"));
    picture->addAction(QStringLiteral("Третья команда"));
    QMenu* own = window.menuBar()->addMenu(QStringLiteral("Номер"));
    own->addAction(QStringLiteral("Четвёртая команда"));
    own->addAction(QStringLiteral("Пятая команда"));
    window.menuBar()->addAction(QStringLiteral("Справка"));

    // The main window's client area as its layout makes it in DejaVu Sans at scale factor 1.
    auto* client = new QWidget(&window);
    // The two group boxes span this height: the top one ends at 316, the bottom one starts at 322,
    // and 322 + 136 = 458.
    client->setFixedSize(636, 458);
    window.setCentralWidget(client);
    auto* bottom = place<QGroupBox>(client, {0, 322, 636, 136});
    bottom->setTitle(QStringLiteral("Нижняя рамка"));
    place<QLabel>(bottom, {8, 25, 425, 82});
    auto* state = place<QLabel>(bottom, {8, 110, 620, 24}, QStringLiteral("Строка под картинкой"));
    state->setWordWrap(true);
    auto* top = place<QGroupBox>(client, {0, 0, 636, 316});
    const QRect labels[] = {{8, 16, 76, 13},     {8, 48, 151, 13},    {8, 104, 102, 13},
                            {144, 104, 201, 13}, {144, 120, 275, 13}, {144, 136, 152, 13},
                            {8, 168, 60, 13},    {96, 168, 188, 13},  {8, 216, 271, 13}};
    for (const QRect& where : labels) {
        place<QLabel>(top, where, QStringLiteral("Надпись над полем"));
    }
    auto* line = place<QFrame>(top, {8, 160, 569, 2});
    line->setFrameShape(QFrame::HLine);
    place<QGroupBox>(top, {296, 168, 281, 89})->setTitle(QStringLiteral("Рамка"));
    list(top, {88, 12, 225, 21}, 16);
    list(top, {8, 64, 561, 21}, 8);
    list(top, {8, 128, 121, 21}, 4);
    list(top, {8, 184, 41, 21}, 10);
    place<QLineEdit>(top, {160, 184, 33, 24})->setFont(boldFont(13));
    list(top, {304, 192, 41, 21}, 3);
    // Radio buttons with the same parent exclude one another, so these three form one group
    // through top.
    place<QRadioButton>(top, {360, 184, 209, 25}, QStringLiteral("Первый выбор"))->setChecked(true);
    place<QRadioButton>(top, {360, 208, 193, 17}, QStringLiteral("Второй выбор"));
    place<QRadioButton>(top, {360, 232, 161, 17}, QStringLiteral("Третий выбор"));
    // Hidden explicitly, so that showing the window does not show it; it is still built and counts
    // towards start-up.
    place<QLineEdit>(top, {8, 232, 33, 21})->hide();
}

// A dialog is a window of its own and does not inherit the main window's font, so it is set here;
// the edit then overrides it.
void buildSmallDialog(QDialog& dialog) {
    dialog.setFont(boldFont(11));
    dialog.setFixedSize(224, 134);
    place<QLabel>(&dialog, {8, 8, 209, 41}, QStringLiteral("Надпись"))->setWordWrap(true);
    place<QLineEdit>(&dialog, {64, 56, 89, 24})->setFont(boldFont(13));
    place<QPushButton>(&dialog, {72, 96, 73, 25}, QStringLiteral("Кнопка"));
}

void buildLargeDialog(QDialog& dialog) {
    dialog.setFixedSize(423, 350);
    auto* panel = place<QFrame>(&dialog, {8, 8, 401, 297});
    panel->setFrameShape(QFrame::Box);
    // Set on the panel, so the labels inherit it, while the button is a child of the dialog and
    // gets its own.
    panel->setFont(boldFont(11));
    for (int i = 0; i < 8; ++i) {
        // One row every 32 pixels: the last, i = 7, starts at 8 + 224 = 232 and ends at 262,
        // inside the panel's 297.
        place<QLabel>(panel, {8, 8 + 32 * i, 385, 30}, QStringLiteral("Надпись на панели"))
            ->setWordWrap(true);
    }
    for (int y : {40, 160}) {
        place<QFrame>(panel, {8, y, 385, 2})->setFrameShape(QFrame::HLine);
    }
    place<QPushButton>(&dialog, {167, 316, 75, 25}, QStringLiteral("Кнопка"))
        ->setFont(boldFont(13));
}

} // namespace

// The dialogs are built but never shown, so they add only their construction to the start-up time.
// Declared after window, they are destroyed first and leave its list of children before it deletes
// the rest.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    buildWindow(window);
    QDialog large(&window);
    buildLargeDialog(large);
    QDialog small(&window);
    buildSmallDialog(small);
    // Installed before show, so the first paint cannot be missed; that paint is what ends
    // app.exec.
    startupprobe::quitAfterFirstPaint(window);
    window.show();
    app.exec();
    return 0;
}
