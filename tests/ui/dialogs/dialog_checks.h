#pragma once

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace dialogtest {

/// What happened to a dialog shown with exec() while `act` ran inside its modal loop.
struct ModalRun {
    bool stillOpen = false; ///< the dialog was visible after `act`; it was then ended with -1
    int result = 0;         ///< what exec() returned
};

inline ModalRun runModal(QDialog& dialog, const std::function<void()>& act) {
    ModalRun run;
    QTimer::singleShot(0, &dialog, [&] {
        act();
        run.stillOpen = dialog.isVisible();
        if (run.stillOpen) {
            dialog.done(-1);
        }
    });
    run.result = dialog.exec();
    return run;
}

/// Runs `work` on the modal window that the next statement opens, once it is up. Fails the test
/// when no window is modal then, or when the modal one is not a W; a dialog that is not is
/// rejected, so that the statement returns.
template <typename W>
void whenModal(std::function<void(W&)> work) {
    QTimer::singleShot(0, qApp, [work = std::move(work)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            QFAIL("no modal window open");
        }
        W* window = qobject_cast<W*>(modal);
        if (window == nullptr) {
            const QByteArray why = QByteArray("the modal window is a ") +
                                   modal->metaObject()->className() + ", not a " +
                                   W::staticMetaObject.className();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
            QFAIL(why.constData());
        }
        work(*window);
    });
}

/// The text a dialog shows under `name`: its own title for the dialog's name, else the text of
/// the label or button so named; a null text when there is none.
inline QString shownText(const QDialog& dialog, const QString& name) {
    if (name == dialog.objectName()) {
        return dialog.windowTitle();
    }
    if (const auto* label = dialog.findChild<QLabel*>(name)) {
        return label->text();
    }
    if (const auto* button = dialog.findChild<QPushButton*>(name)) {
        return button->text();
    }
    return QString();
}

/// Closes a window the way its title-bar close box does: a close event from the window system.
inline void pressCloseBox(QWidget& window) {
    QCloseEvent close;
    QApplication::sendEvent(window.windowHandle(), &close);
}

/// Sets the application's face to `family` for the life of the object, or leaves it for an empty
/// `family`; the windows made meanwhile take it.
class FaceForTest {
public:
    explicit FaceForTest(const QString& family) : m_saved(QApplication::font()) {
        if (!family.isEmpty()) {
            QFont face = m_saved;
            face.setFamilies({family});
            QApplication::setFont(face);
        }
    }
    ~FaceForTest() { QApplication::setFont(m_saved); }
    FaceForTest(const FaceForTest&) = delete;
    FaceForTest& operator=(const FaceForTest&) = delete;

    /// The faces the layouts are checked in. Only the DejaVu faces are installed here: the serif
    /// one stands in for a wider fallback.
    static void addRows() {
        QTest::addColumn<QString>("family");
        QTest::newRow("the desktop's face") << QString();
        QTest::newRow("DejaVu Sans") << "DejaVu Sans";
        QTest::newRow("DejaVu Serif") << "DejaVu Serif";
    }

private:
    QFont m_saved;
};

/// Every label's and button's text is readable in full within its control, every control lies
/// inside its parent, and no two controls of one parent overlap. Hidden controls take no room
/// and are passed over.
inline void checkTextsFit(const QWidget& dialog) {
    QList<QWidget*> children = dialog.findChildren<QWidget*>();
    children.removeIf([&dialog](const QWidget* child) { return !child->isVisibleTo(&dialog); });
    for (const QWidget* child : children) {
        const QByteArray name = child->objectName().toUtf8();
        // What a scroll area holds may reach past its view; the scroll area shows the rest.
        const QRect inParent(QPoint(0, 0), child->parentWidget()->size());
        const bool scrolled =
            child->parentWidget()->objectName() == QLatin1String("qt_scrollarea_viewport");
        QVERIFY2(scrolled || inParent.contains(child->geometry()), name.constData());
        for (const QWidget* other : children) {
            if (other != child && other->parentWidget() == child->parentWidget()) {
                QVERIFY2(!other->geometry().intersects(child->geometry()),
                         (name + " overlaps " + other->objectName().toUtf8()).constData());
            }
        }
        if (const auto* label = qobject_cast<const QLabel*>(child)) {
            if (label->wordWrap()) {
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                         name.constData());
            } else {
                QVERIFY2(label->sizeHint().width() <= label->width(), name.constData());
                QVERIFY2(label->sizeHint().height() <= label->height(), name.constData());
            }
        } else if (const auto* button = qobject_cast<const QPushButton*>(child)) {
            // A mnemonic's "&" is not drawn.
            QString text = button->text();
            text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            const int textWidth = button->fontMetrics().horizontalAdvance(text);
            QVERIFY2(textWidth + 8 <= button->width(), name.constData());
        }
    }
}

/// A title bar of the usual kind shows the window's whole title: the title in the bold
/// application face, beside an icon and three buttons each as wide as the bar is high.
inline void checkTitleFits(const QWidget& window) {
    QFont face = QApplication::font();
    face.setBold(true);
    const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    const int needed = QFontMetrics(face).horizontalAdvance(window.windowTitle()) + 4 * bar;
    QVERIFY2(window.width() >= needed, qPrintable(QStringLiteral("\"%1\" needs %2 pixels, has %3")
                                                      .arg(window.windowTitle())
                                                      .arg(needed)
                                                      .arg(window.width())));
}

/// Shows a dialog of fixed size: it is sized to its contents, the user cannot resize it, and its
/// texts and its title fit (checkTextsFit, checkTitleFits). The caller checks
/// QTest::currentTestFailed() before going on.
inline void checkFixedSizeFits(QDialog& dialog) {
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.size(), dialog.minimumSize());
    checkTextsFit(dialog);
    checkTitleFits(dialog);
}

/// The dialog is shown in the middle of the screen, not over its owner in a corner.
inline void checkCentredOnScreen(QDialog& dialog, QWidget& owner) {
    owner.setGeometry(0, 0, 120, 80);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint offset =
        dialog.frameGeometry().center() - dialog.screen()->availableGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, "not centred on the screen");
    dialog.hide();
}

} // namespace dialogtest
