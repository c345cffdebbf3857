#include "../dialogs/dialog_checks.h"
#include "calibration_dialog.h"
#include "export/preview.h"
#include "sheet/decal.h"
#include "sheet_preview.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <limits>

// What a row of a table does to the preview.
using PreviewAct = std::function<void(vagonum::ui::SheetPreview&)>;
Q_DECLARE_METATYPE(PreviewAct)
Q_DECLARE_METATYPE(vagonum::Sheet)

namespace vagonum::ui {
namespace {

// H0 digits: 200 mm on the wagon at 1:87.
constexpr double kH0 = 200.0 / 87;

// On A4, or with `onPaper` false on a page the size of its decal.
Sheet sheetOf(int count, bool onPaper = true) {
    std::vector<std::u16string> numbers;
    for (int i = 0; i < count; ++i) {
        // Any seven digits lay out; these differ from decal to decal, so that a part drawn at the
        // wrong place shows.
        numbers.push_back(u"220" + std::u16string(1, char16_t(u'0' + i % 10)) +
                          std::u16string(1, char16_t(u'0' + i / 10 % 10)) + u"17");
    }
    SheetOptions options;
    if (onPaper) {
        options.paper = defaultPaper();
    }
    options.labels = true;
    SheetLayout layout = layOutSheet(numbers, DecalSize::direct(kH0), DecalStyle{}, options);
    return layout.sheet.value_or(Sheet{});
}

QAbstractScrollArea* viewOf(SheetPreview& preview) {
    return preview.findChild<QAbstractScrollArea*>(QStringLiteral("pageView"));
}

QWidget* viewportOf(SheetPreview& preview) {
    return viewOf(preview)->viewport();
}

// The device pixels of the view's viewport.
QSize deviceSize(QWidget& widget) {
    const double ratio = widget.devicePixelRatioF();
    return {static_cast<int>(std::lround(widget.width() * ratio)),
            static_cast<int>(std::lround(widget.height() * ratio))};
}

// The page's top-left corner in device pixels of the viewport, as the preview says it is.
QPoint pageCorner(SheetPreview& preview) {
    const QPointF atOrigin = preview.pageAt(QPointF(0, 0)).value_or(QPointF());
    const double perMm = preview.pixelsPerMm() * preview.devicePixelRatioF();
    return (-atOrigin * perMm).toPoint();
}

// The room around the page, device pixels.
int borderOf(double ratio) {
    return static_cast<int>(std::lround(SheetPreview::kBorder * ratio));
}

// How far two grey images of one size differ: the pixels that differ and the largest difference.
struct Difference {
    int pixels = 0;
    int most = 0;
};

Difference differenceOf(const QImage& one, const QImage& other) {
    const QImage a = one.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = other.convertToFormat(QImage::Format_Grayscale8);
    Difference difference;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* rowA = a.constScanLine(y);
        const uchar* rowB = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            const int apart = std::abs(rowA[x] - rowB[x]);
            difference.pixels += apart > 0;
            difference.most = std::max(difference.most, apart);
        }
    }
    return difference;
}

// The preview shows the page as the export library draws it at `devicePerMm` device pixels to the
// millimetre: the image is the part of that page it claims to be, at the screen's own pixels, and
// the viewport shows it pixel for pixel.
void checkShowsPageAt(SheetPreview& preview, const Sheet& sheet, double devicePerMm,
                      std::size_t page = 0) {
    const double ratio = viewportOf(preview)->devicePixelRatioF();
    QCOMPARE(preview.pixelsPerMm() * ratio, devicePerMm);
    const QImage image = preview.pageImage();
    QVERIFY(!image.isNull());
    QCOMPARE(image.devicePixelRatio(), ratio);
    const QRect part = preview.pageImageRect();
    QCOMPARE(image.size(), part.size());
    const QSize whole = exporting::sheetPagePreviewSize(sheet, page, devicePerMm);
    QVERIFY(QRect(QPoint(0, 0), whole).contains(part));
    // Drawn alone, a part may differ from the whole page's pixels by a rounding of an edge's grey.
    // A page too large to draw whole is compared with a larger part of it, drawn on its own.
    QImage expected = exporting::sheetPagePreview(sheet, page, devicePerMm).copy(part);
    if (expected.isNull()) {
        const QRect around = part.adjusted(-7, -5, 9, 11);
        expected =
            exporting::sheetPagePreview(sheet, page, devicePerMm, around)
                .copy(part.translated(-around.intersected(QRect(QPoint(0, 0), whole)).topLeft()));
    }
    QVERIFY(!expected.isNull());
    QCOMPARE(expected.size(), part.size());
    // Where the part is cut out of the page, Qt's rasteriser clips a shape crossing the image's
    // border on its own, which may change the grey of the outermost pixel: that row or column is
    // left out.
    const QRect inside(
        part.left() > 0 ? 1 : 0, part.top() > 0 ? 1 : 0,
        part.width() - (part.left() > 0 ? 1 : 0) - (part.right() < whole.width() - 1 ? 1 : 0),
        part.height() - (part.top() > 0 ? 1 : 0) - (part.bottom() < whole.height() - 1 ? 1 : 0));
    const Difference drawn = differenceOf(image.copy(inside), expected.copy(inside));
    QVERIFY2(drawn.most <= 2,
             qPrintable(
                 QStringLiteral("%1 pixels differ by up to %2").arg(drawn.pixels).arg(drawn.most)));
    // The viewport shows the image unscaled, on whole device pixels.
    const QImage shown = viewportOf(preview)->grab().toImage();
    QCOMPARE(shown.size(), deviceSize(*viewportOf(preview)));
    const QRect where(pageCorner(preview) + part.topLeft(), part.size());
    QVERIFY(QRect(QPoint(0, 0), shown.size()).contains(where));
    const Difference onScreen = differenceOf(shown.copy(where), image);
    QCOMPARE(onScreen.pixels, 0);
}

// Lets the scroll bars come or go, as they do once the event loop runs.
void settle() {
    QCoreApplication::processEvents();
}

void sendWheel(QWidget& viewport, const QPointF& at, int delta, Qt::KeyboardModifiers keys) {
    QWheelEvent wheel(at, viewport.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&viewport, &wheel);
}

void sendDrag(QWidget& viewport, const QPointF& from, const QPointF& to) {
    QMouseEvent press(QEvent::MouseButtonPress, from, viewport.mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&viewport, &press);
    QMouseEvent move(QEvent::MouseMove, to, viewport.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&viewport, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, viewport.mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&viewport, &release);
}

class SheetPreviewTest : public QObject {
    Q_OBJECT

    // The decals that fill an A4 page of `sheetOf`.
    const int m_perPage = static_cast<int>(sheetOf(1000).pages.front().decals.size());

    Sheet m_sheet = sheetOf(40);
    std::unique_ptr<SheetPreview> m_preview;

    SheetPreview& open(QSize size = {420, 560}) {
        m_preview = std::make_unique<SheetPreview>();
        m_preview->resize(size);
        m_preview->showSheet(m_sheet);
        m_preview->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(m_preview.get())); }();
        QApplication::setActiveWindow(m_preview.get());
        settle();
        return *m_preview;
    }

    // Clicks the calibration's button and gives the window it opens.
    CalibrationDialog& openCalibration(SheetPreview& preview) {
        QTest::mouseClick(preview.findChild<QToolButton*>(QStringLiteral("calibrateButton")),
                          Qt::LeftButton);
        auto* dialog = qobject_cast<CalibrationDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            qFatal("the calibration did not open");
        }
        [&] { QVERIFY(QTest::qWaitForWindowExposed(dialog)); }();
        return *dialog;
    }
    static QString shown(const QDialog& dialog, const char* label) {
        return dialog.findChild<QLabel*>(QLatin1String(label))->text();
    }

    double naturalDevicePerMm() const {
        const QScreen* screen = m_preview->screen();
        return screen->physicalDotsPerInchX() * screen->devicePixelRatio() / 25.4;
    }

private slots:
    void cleanup() { m_preview.reset(); }

    // The runs of this test at the scale factors of high-density screens set QT_SCALE_FACTOR:
    // the screen must then have that device pixel ratio, or the runs would prove nothing.
    void runsAtTheScaleFactorAsked() {
        bool given = false;
        const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
        open();
        QCOMPARE(viewportOf(*m_preview)->devicePixelRatioF(), given ? factor : 1.0);
    }

    void naturalSizeComesFromThePhysicalResolution_data() {
        QTest::addColumn<double>("dotsX");
        QTest::addColumn<double>("dotsY");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("pixelsPerMm");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        // Dots per logical inch, as QScreen gives them: a screen of 192 device dots at ratio 2
        // gives 96.
        QTest::newRow("a desktop monitor") << 92.0 << 92.0 << 1.0 << 92 / 25.4;
        QTest::newRow("a laptop at ratio 2") << 110.0 << 111.0 << 2.0 << 110.5 / 25.4;
        QTest::newRow("a laptop at ratio 1.5") << 94.0 << 94.0 << 1.5 << 94 / 25.4;
        QTest::newRow("a fine panel at ratio 1") << 280.0 << 280.0 << 1.0 << 280 / 25.4;
        QTest::newRow("no size known") << 0.0 << 0.0 << 1.0 << 96 / 25.4;
        QTest::newRow("not a number") << nan << nan << 1.0 << 96 / 25.4;
        QTest::newRow("infinite") << infinity << infinity << 1.0 << 96 / 25.4;
        QTest::newRow("a size of 1 mm") << 20000.0 << 20000.0 << 1.0 << 96 / 25.4;
        QTest::newRow("coarser than any monitor") << 30.0 << 30.0 << 1.0 << 96 / 25.4;
        QTest::newRow("too coarse at ratio 2") << 20.0 << 20.0 << 2.0 << 96 / 25.4;
        QTest::newRow("too fine at ratio 2") << 600.0 << 600.0 << 2.0 << 96 / 25.4;
        QTest::newRow("pixels not square") << 96.0 << 140.0 << 1.0 << 96 / 25.4;
    }
    void naturalSizeComesFromThePhysicalResolution() {
        QFETCH(double, dotsX);
        QFETCH(double, dotsY);
        QFETCH(double, ratio);
        QFETCH(double, pixelsPerMm);
        QCOMPARE(SheetPreview::naturalPixelsPerMm(dotsX, dotsY, ratio), pixelsPerMm);
    }

    // The whole page, as large as the view allows within its border, in a view taller or wider
    // than the page, and in a small one.
    void fitShowsTheWholePage_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("tall") << QSize(420, 700);
        QTest::newRow("wide") << QSize(700, 400);
        QTest::newRow("small") << QSize(170, 230);
    }
    void fitShowsTheWholePage() {
        QFETCH(QSize, size);
        SheetPreview& preview = open(size);
        QCOMPARE(preview.zoom(), SheetPreview::Zoom::FitPage);
        const double ratio = viewportOf(preview)->devicePixelRatioF();
        const double perMm = preview.pixelsPerMm() * ratio;
        const QSize page = exporting::sheetPagePreviewSize(m_sheet, 0, perMm);
        QCOMPARE(preview.pageImageRect(), QRect(QPoint(0, 0), page));
        const QSize view = deviceSize(*viewportOf(preview));
        const QRect onView(pageCorner(preview), page);
        const int border = borderOf(ratio);
        QVERIFY(
            QRect(QPoint(0, 0), view).adjusted(border, border, -border, -border).contains(onView));
        // The page touches the border across or down.
        QVERIFY(std::abs(page.width() - (view.width() - 2 * border)) <= 1 ||
                std::abs(page.height() - (view.height() - 2 * border)) <= 1);
        QVERIFY(!viewOf(preview)->horizontalScrollBar()->isVisible());
        QVERIFY(!viewOf(preview)->verticalScrollBar()->isVisible());
        checkShowsPageAt(preview, m_sheet, perMm);
    }

    // The fault the device pixel ratio invites: an image drawn in logical pixels and scaled up, or
    // one kept from before the view changed size. The run's scale factor is the third dimension.
    void imageFollowsTheScreenAndTheView_data() {
        QTest::addColumn<SheetPreview::Zoom>("zoom");
        QTest::addColumn<bool>("resized");
        const std::pair<const char*, SheetPreview::Zoom> zooms[] = {
            {"fit", SheetPreview::Zoom::FitPage},
            {"natural size", SheetPreview::Zoom::ActualSize},
            {"zoomed in", SheetPreview::Zoom::Free}};
        for (const auto& [name, zoom] : zooms) {
            QTest::addRow("%s, as opened", name) << zoom << false;
            QTest::addRow("%s, after a resize", name) << zoom << true;
        }
    }
    void imageFollowsTheScreenAndTheView() {
        QFETCH(SheetPreview::Zoom, zoom);
        QFETCH(bool, resized);
        SheetPreview& preview = open(QSize(430, 520));
        if (zoom != SheetPreview::Zoom::FitPage) {
            preview.showActualSize();
        }
        if (zoom == SheetPreview::Zoom::Free) {
            preview.zoomIn();
            preview.zoomIn();
        }
        settle();
        QVERIFY(!preview.pageImage().isNull());
        const double ratio = viewportOf(preview)->devicePixelRatioF();
        if (resized) {
            preview.resize(610, 470);
            QVERIFY(QTest::qWaitFor([&] { return viewportOf(preview)->width() > 500; }));
        }
        double expected = preview.pixelsPerMm() * ratio;
        if (zoom == SheetPreview::Zoom::FitPage) {
            // Fitted, the page fills the view's device pixels across or down, within the border.
            const QSize view = deviceSize(*viewportOf(preview)) - 2 * QSize(1, 1) * borderOf(ratio);
            const Page& page = m_sheet.pages.front();
            QVERIFY(std::abs(page.width * expected - view.width()) <= 1 ||
                    std::abs(page.height * expected - view.height()) <= 1);
        } else if (zoom == SheetPreview::Zoom::ActualSize) {
            expected = naturalDevicePerMm();
        } else {
            expected = naturalDevicePerMm() * SheetPreview::kZoomStep * SheetPreview::kZoomStep;
        }
        QCOMPARE(preview.pixelsPerMm() * ratio, expected);
        checkShowsPageAt(preview, m_sheet, expected);
    }

    // The point under the pointer stays there as the wheel zooms; the keys and the buttons zoom
    // around the middle of the view.
    void zoomKeepsItsPointInPlace_data() {
        QTest::addColumn<PreviewAct>("act");
        QTest::addColumn<QPointF>("held"); // as a fraction of the view
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("fromFit"); // from the whole page, where no scroll bar is shown yet
        QTest::addColumn<int>("steps");    // zooms one after the other, each placed on whole pixels
        const double step = SheetPreview::kZoomStep;
        const auto wheel = [](int delta, QPointF at) {
            return [delta, at](SheetPreview& preview) {
                QWidget& viewport = *viewportOf(preview);
                sendWheel(viewport, QPointF(at.x() * viewport.width(), at.y() * viewport.height()),
                          delta, Qt::ControlModifier);
            };
        };
        const auto keys = [](Qt::Key key) {
            return [key](SheetPreview& preview) {
                QTest::keyClick(viewOf(preview), key, Qt::ControlModifier);
            };
        };
        const auto click = [](const char* name) {
            return [name](SheetPreview& preview) {
                QTest::mouseClick(preview.findChild<QToolButton*>(QLatin1String(name)),
                                  Qt::LeftButton);
            };
        };
        QTest::newRow("wheel in at the upper left")
            << PreviewAct(wheel(120, {0.3, 0.25})) << QPointF(0.3, 0.25) << step << false << 1;
        QTest::newRow("wheel out at the lower right")
            << PreviewAct(wheel(-120, {0.7, 0.8})) << QPointF(0.7, 0.8) << 1 / step << false << 1;
        QTest::newRow("two notches in")
            << PreviewAct(wheel(240, {0.6, 0.4})) << QPointF(0.6, 0.4) << step * step << false << 1;
        QTest::newRow("a touch pad's eighth of a notch")
            << PreviewAct(wheel(15, {0.2, 0.7})) << QPointF(0.2, 0.7) << std::pow(step, 0.125)
            << false << 1;
        QTest::newRow("Ctrl and plus")
            << PreviewAct(keys(Qt::Key_Plus)) << QPointF(0.5, 0.5) << step << false << 1;
        QTest::newRow("Ctrl and equals, plus without shift")
            << PreviewAct(keys(Qt::Key_Equal)) << QPointF(0.5, 0.5) << step << false << 1;
        QTest::newRow("Ctrl and minus")
            << PreviewAct(keys(Qt::Key_Minus)) << QPointF(0.5, 0.5) << 1 / step << false << 1;
        QTest::newRow("the plus button")
            << PreviewAct(click("zoomInButton")) << QPointF(0.5, 0.5) << step << false << 1;
        QTest::newRow("the minus button")
            << PreviewAct(click("zoomOutButton")) << QPointF(0.5, 0.5) << 1 / step << false << 1;
        // From the whole page the first steps bring the scroll bars, which narrow the view.
        QTest::newRow("three notches in on the whole page")
            << PreviewAct(wheel(360, {0.7, 0.15})) << QPointF(0.7, 0.15) << step * step * step
            << true << 1;
        const auto notches = [](int count, QPointF at) {
            return [count, at](SheetPreview& preview) {
                QWidget& viewport = *viewportOf(preview);
                // The pointer stays where it is while the scroll bars come and narrow the view.
                const QPointF pointer(at.x() * viewport.width(), at.y() * viewport.height());
                for (int i = 0; i < count; ++i) {
                    sendWheel(viewport, pointer, 120, Qt::ControlModifier);
                    settle();
                }
            };
        };
        QTest::newRow("four single notches on the whole page")
            << PreviewAct(notches(4, {0.5, 0.1})) << QPointF(0.5, 0.1) << step * step * step * step
            << true << 4;
        QTest::newRow("Ctrl and plus on the whole page")
            << PreviewAct(keys(Qt::Key_Plus)) << QPointF(0.5, 0.5) << step << true << 1;
    }
    void zoomKeepsItsPointInPlace() {
        QFETCH(PreviewAct, act);
        QFETCH(QPointF, held);
        QFETCH(double, factor);
        QFETCH(bool, fromFit);
        QFETCH(int, steps);
        SheetPreview& preview = open(QSize(420, 500));
        if (!fromFit) {
            // Three steps in from natural size A4 is larger than the view, and a step out still
            // is, at every scale factor: no edge stops the page from moving.
            preview.showActualSize();
            for (int i = 0; i < 3; ++i) {
                preview.zoomIn();
            }
            settle();
            viewOf(preview)->horizontalScrollBar()->setValue(
                viewOf(preview)->horizontalScrollBar()->maximum() / 2);
            viewOf(preview)->verticalScrollBar()->setValue(
                viewOf(preview)->verticalScrollBar()->maximum() / 2);
        }
        QWidget& viewport = *viewportOf(preview);
        const QPointF point(held.x() * viewport.width(), held.y() * viewport.height());
        const QPointF before = *preview.pageAt(point);
        const double scale = preview.pixelsPerMm();
        act(preview);
        settle();
        QCOMPARE(preview.zoom(), SheetPreview::Zoom::Free);
        QCOMPARE(preview.pixelsPerMm(), scale * factor);
        const QPointF after = *preview.pageAt(point);
        // The page lies on whole device pixels: the point may move by half of one each way at
        // every step.
        const double devicePerMm = preview.pixelsPerMm() * viewport.devicePixelRatioF();
        QVERIFY2((after - before).manhattanLength() * devicePerMm <= steps,
                 qPrintable(QStringLiteral("(%1, %2) mm moved to (%3, %4)")
                                .arg(before.x())
                                .arg(before.y())
                                .arg(after.x())
                                .arg(after.y())));
        checkShowsPageAt(preview, m_sheet, devicePerMm);
    }

    // A page magnified but still narrower than a wide view is not centred again: it stays where
    // the point under the pointer holds, and it stays in the view.
    void zoomHoldsItsPointOnAPageNarrowerThanTheView() {
        SheetPreview& preview = open(QSize(900, 400));
        QWidget& viewport = *viewportOf(preview);
        const auto pointAt = [&](double x) {
            return QPointF(x * viewport.width(), 0.5 * viewport.height());
        };
        const QPointF point = pointAt(0.45);
        const QPointF before = *preview.pageAt(point);
        sendWheel(viewport, point, 120, Qt::ControlModifier);
        settle();
        const double devicePerMm = preview.pixelsPerMm() * viewport.devicePixelRatioF();
        QCOMPARE(viewOf(preview)->horizontalScrollBar()->maximum(), 0);
        QVERIFY((*preview.pageAt(point) - before).manhattanLength() * devicePerMm <= 1.0);
        checkShowsPageAt(preview, m_sheet, devicePerMm);
        // Held against the view's left edge, the page stops there.
        const QPointF edge = pointAt(0.02);
        for (int i = 0; i < 2; ++i) {
            sendWheel(viewport, edge, -120, Qt::ControlModifier);
            sendWheel(viewport, edge, 120, Qt::ControlModifier);
            settle();
        }
        QVERIFY(preview.pageImageRect().left() == 0);
        QVERIFY(preview.pageAt(QPointF(0, 0))->x() < 0);
    }

    // Zooming stops at the largest magnification, where a 2.3 mm digit is tens of pixels high,
    // and zooming out ends at the whole page, which then follows the view again.
    void zoomHasItsBounds() {
        SheetPreview& preview = open();
        auto* in = preview.findChild<QToolButton*>(QStringLiteral("zoomInButton"));
        auto* out = preview.findChild<QToolButton*>(QStringLiteral("zoomOutButton"));
        QVERIFY(!out->isEnabled());
        for (int i = 0; i < 40 && in->isEnabled(); ++i) {
            QTest::keyClick(viewOf(preview), Qt::Key_Plus, Qt::ControlModifier);
        }
        settle();
        QVERIFY(!in->isEnabled());
        QCOMPARE(preview.pixelsPerMm(), SheetPreview::kMaxPixelsPerMm);
        QVERIFY(kH0 * preview.pixelsPerMm() >= 60);
        // Only the part in view is drawn, however large the page is now.
        QCOMPARE(preview.pageImage().size(), deviceSize(*viewportOf(preview)));
        checkShowsPageAt(preview, m_sheet,
                         SheetPreview::kMaxPixelsPerMm * preview.devicePixelRatioF());
        for (int i = 0; i < 40 && out->isEnabled(); ++i) {
            sendWheel(*viewportOf(preview), QPointF(30, 40), -120, Qt::ControlModifier);
        }
        QCOMPARE(preview.zoom(), SheetPreview::Zoom::FitPage);
        const double fitted = preview.pixelsPerMm();
        preview.resize(preview.width() + 100, preview.height() + 200);
        QVERIFY(QTest::qWaitFor([&] { return preview.pixelsPerMm() > fitted; }));
    }

    void buttonsAndKeysChooseTheZoom() {
        SheetPreview& preview = open();
        auto* fit = preview.findChild<QToolButton*>(QStringLiteral("zoomFitButton"));
        auto* natural = preview.findChild<QToolButton*>(QStringLiteral("zoomNaturalButton"));
        auto* label = preview.findChild<QLabel*>(QStringLiteral("zoomLabel"));
        QCOMPARE(fit->text(), QStringLiteral("По размеру листа"));
        QCOMPARE(natural->text(), QStringLiteral("Натуральный размер"));
        QVERIFY(fit->isChecked());
        QVERIFY(!natural->isChecked());
        QTest::mouseClick(natural, Qt::LeftButton);
        QCOMPARE(preview.zoom(), SheetPreview::Zoom::ActualSize);
        QVERIFY(natural->isChecked());
        QVERIFY(!fit->isChecked());
        QCOMPARE(label->text(), QStringLiteral("100\u00A0%"));
        QTest::keyClick(viewOf(preview), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(preview.zoom(), SheetPreview::Zoom::FitPage);
        QVERIFY(fit->isChecked());
        // A second press keeps the choice rather than taking it back.
        QTest::mouseClick(fit, Qt::LeftButton);
        QCOMPARE(preview.zoom(), SheetPreview::Zoom::FitPage);
        QVERIFY(fit->isChecked());
        QTest::keyClick(viewOf(preview), Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(preview.zoom(), SheetPreview::Zoom::ActualSize);
        QTest::keyClick(viewOf(preview), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(label->text(), QStringLiteral("125\u00A0%"));
        QVERIFY(!natural->isChecked());

        // With a reason in place of the page there is nothing to zoom; the screen can still be
        // measured.
        preview.showReason(QStringLiteral("Наклейка номера больше листа"));
        QVERIFY(preview.pageImage().isNull());
        QVERIFY(preview.pageImageRect().isEmpty());
        QCOMPARE(preview.pixelsPerMm(), 0.0);
        QVERIFY(!preview.pageAt(QPointF(10, 10)));
        for (auto* button : preview.findChildren<QToolButton*>()) {
            const bool calibration = button->objectName() == QStringLiteral("calibrateButton");
            QVERIFY2(button->isEnabled() == calibration, qPrintable(button->objectName()));
        }
        QVERIFY(label->text().isEmpty());
        QTest::keyClick(viewOf(preview), Qt::Key_Plus, Qt::ControlModifier);
        sendWheel(*viewportOf(preview), QPointF(30, 40), 120, Qt::ControlModifier);
        QVERIFY(preview.pageImage().isNull());
        // A sheet without pages shows nothing and zooms nothing.
        preview.showSheet(Sheet{});
        QTest::keyClick(viewOf(preview), Qt::Key_Plus, Qt::ControlModifier);
        sendWheel(*viewportOf(preview), QPointF(30, 40), -120, Qt::ControlModifier);
        QVERIFY(preview.pageImage().isNull());
        QVERIFY(!preview.pageAt(QPointF(10, 10)));
        // The page comes back as it was zoomed.
        preview.showSheet(m_sheet);
        QCOMPARE(preview.zoom(), SheetPreview::Zoom::Free);
        QCOMPARE(label->text(), QStringLiteral("125\u00A0%"));
    }

    // The natural size shows the first decal whole, wherever it is on the page, and no more of
    // the page before it than a few millimetres; a page that fits the view is shown whole.
    void naturalSizeOpensOnTheDecals_data() {
        QTest::addColumn<Sheet>("sheet");
        QTest::newRow("a full A4") << sheetOf(40);
        SheetOptions skipped;
        skipped.paper = defaultPaper();
        skipped.skip = 250;
        QTest::newRow("places skipped past the middle")
            << *layOutSheet({u"2201234", u"6041235"}, DecalSize::direct(kH0), DecalStyle{}, skipped)
                    .sheet;
        QTest::newRow("a decal's own page") << sheetOf(1, false);
    }
    void naturalSizeOpensOnTheDecals() {
        QFETCH(Sheet, sheet);
        SheetPreview& preview = open();
        preview.showSheet(sheet);
        settle();
        preview.showActualSize();
        settle();
        const PlacedDecal& first = sheet.pages.front().decals.front();
        const QRectF viewport = QRectF(viewportOf(preview)->rect());
        const QPointF from = *preview.pageAt(viewport.topLeft());
        const QPointF to = *preview.pageAt(viewport.bottomRight());
        const QRectF seen(from, to);
        const QRectF decal(first.left, first.top, first.width, first.height);
        QVERIFY2(seen.contains(decal), qPrintable(QStringLiteral("%1,%2 to %3,%4")
                                                      .arg(from.x())
                                                      .arg(from.y())
                                                      .arg(to.x())
                                                      .arg(to.y())));
        // The border kept around the page, and a pixel's rounding.
        const double slack = (SheetPreview::kBorder + 1) / preview.pixelsPerMm();
        // More of the page before the decal only where the view shows the page to its edge.
        const Page& page = sheet.pages.front();
        QVERIFY(first.left - from.x() <= SheetPreview::kNaturalContext + slack || from.x() <= 0 ||
                to.x() >= page.width);
        QVERIFY(first.top - from.y() <= SheetPreview::kNaturalContext + slack || from.y() <= 0 ||
                to.y() >= page.height);
        QCOMPARE(preview.zoom(), SheetPreview::Zoom::ActualSize);
    }

    // Moved, the preview keeps what stays in view and draws only what comes into it: the image is
    // still the page's, whichever way it moved.
    void scrollingKeepsThePageWhole() {
        SheetPreview& preview = open(QSize(400, 450));
        preview.showActualSize();
        preview.zoomIn();
        settle();
        QScrollBar* across = viewOf(preview)->horizontalScrollBar();
        QScrollBar* down = viewOf(preview)->verticalScrollBar();
        across->setValue(across->maximum() / 2);
        down->setValue(40);
        const double perMm = preview.pixelsPerMm() * preview.devicePixelRatioF();
        const QPoint moves[] = {{37, 0},   {-37, 0},  {0, 41},  {0, -41},
                                {25, -30}, {-13, 17}, {3000, 0}};
        for (const QPoint& move : moves) {
            QVERIFY(!preview.pageImage().isNull());
            const QRect before = preview.pageImageRect();
            across->setValue(across->value() + move.x());
            down->setValue(down->value() + move.y());
            QVERIFY(preview.pageImageRect() != before);
            checkShowsPageAt(preview, m_sheet, perMm);
            if (QTest::currentTestFailed()) {
                qWarning() << "after a move by" << move;
                return;
            }
        }
    }

    // From the least width up the buttons' texts are whole and nothing overlaps: the names are
    // cut short where the view is narrow, and written out where there is room.
    void toolsFitAtEveryWidth() {
        SheetPreview& preview = open();
        auto* fit = preview.findChild<QToolButton*>(QStringLiteral("zoomFitButton"));
        const int least = preview.minimumSizeHint().width();
        // Five buttons, the calibration's an icon alone, and the figure.
        QVERIFY2(least <= 230, qPrintable(QString::number(least)));
        for (int width = least; width <= 600; width += 7) {
            preview.resize(width, 400);
            settle();
            dialogtest::checkTextsFit(preview);
            for (const QToolButton* button : preview.findChildren<QToolButton*>()) {
                QVERIFY2(
                    button->width() >= button->sizeHint().width(),
                    qPrintable(QStringLiteral("%1 at %2").arg(button->objectName()).arg(width)));
            }
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QCOMPARE(fit->text(), QStringLiteral("По размеру листа"));
        preview.resize(least, 400);
        settle();
        QCOMPARE(fit->text(), QStringLiteral("Лист"));
        QCOMPARE(fit->toolTip(), QStringLiteral("Показать лист целиком (Ctrl+0)"));
    }

    // A new sheet keeps the magnification and the place: the user zoomed in on a decal to see
    // what a setting does to it.
    void aNewSheetKeepsTheZoomAndThePlace() {
        SheetPreview& preview = open();
        preview.showActualSize();
        preview.zoomIn();
        settle();
        // Along the first row of decals.
        QScrollBar* across = viewOf(preview)->horizontalScrollBar();
        across->setValue(across->maximum() / 3);
        viewOf(preview)->verticalScrollBar()->setValue(0);
        const QRect part = preview.pageImageRect();
        const QImage before = preview.pageImage();
        SheetLayout layout = layOutSheet({u"2201234", u"5550001"}, DecalSize::direct(kH0),
                                         DecalStyle{false, true, {}}, SheetOptions{});
        QVERIFY(layout.sheet);
        preview.showSheet(*layout.sheet);
        QCOMPARE(preview.pageImageRect(), part);
        QVERIFY(preview.pageImage() != before);
        checkShowsPageAt(preview, *layout.sheet,
                         preview.pixelsPerMm() * preview.devicePixelRatioF());
    }

    // A page larger than the view moves by the mouse, the wheel, the scroll bars and the keys,
    // and never further than its edges with the border around them.
    void panningStopsAtThePageEdges() {
        SheetPreview& preview = open(QSize(400, 450));
        preview.showActualSize();
        preview.zoomIn();
        settle();
        QWidget& viewport = *viewportOf(preview);
        const double ratio = viewport.devicePixelRatioF();
        const double perMm = preview.pixelsPerMm() * ratio;
        const Page& page = m_sheet.pages.front();
        const double border = borderOf(ratio) / perMm;
        const auto cornerAt = [&](const QPointF& point) { return *preview.pageAt(point); };
        const auto near = [&](const QPointF& a, const QPointF& b) {
            return (a - b).manhattanLength() * perMm <= 1;
        };
        const QPointF farCorner(viewport.width(), viewport.height());

        // Dragged far down and right, the page's top-left corner stops inside the border.
        sendDrag(viewport, QPointF(50, 50), QPointF(5000, 5000));
        QVERIFY(near(cornerAt(QPointF(0, 0)), QPointF(-border, -border)));
        QCOMPARE(preview.pageImageRect().topLeft(), QPoint(0, 0));
        checkShowsPageAt(preview, m_sheet, perMm);
        // Dragged far up and left, its bottom-right corner does.
        sendDrag(viewport, QPointF(300, 300), QPointF(-5000, -5000));
        QVERIFY(near(cornerAt(farCorner), QPointF(page.width + border, page.height + border)));
        const QSize whole = exporting::sheetPagePreviewSize(m_sheet, 0, perMm);
        QCOMPARE(preview.pageImageRect().bottomRight(),
                 QPoint(whole.width() - 1, whole.height() - 1));
        checkShowsPageAt(preview, m_sheet, perMm);

        // A drag moves the page with the pointer.
        const QPointF before = cornerAt(QPointF(0, 0));
        sendDrag(viewport, QPointF(100, 100), QPointF(140, 110));
        QVERIFY(near(cornerAt(QPointF(40, 10)), before));
        // The wheel without Ctrl scrolls down the page, an arrow key across it; the scroll bars
        // say so.
        QScrollBar* across = viewOf(preview)->horizontalScrollBar();
        QScrollBar* down = viewOf(preview)->verticalScrollBar();
        QVERIFY(across->isVisible());
        QVERIFY(down->isVisible());
        const int acrossBefore = across->value();
        const int downBefore = down->value();
        sendWheel(viewport, QPointF(100, 100), 120, Qt::NoModifier);
        QVERIFY(down->value() < downBefore);
        QCOMPARE(preview.pixelsPerMm() * ratio, perMm);
        QTest::keyClick(viewOf(preview), Qt::Key_Right);
        QVERIFY(across->value() > acrossBefore);
        QVERIFY(near(cornerAt(QPointF(0, 0)),
                     QPointF(across->value() - borderOf(ratio), down->value() - borderOf(ratio)) /
                         perMm));
        checkShowsPageAt(preview, m_sheet, perMm);
    }

    // The page box offers the sheet's pages, only where there is a choice; the page shown stays
    // within a sheet that shrinks, and is kept while a reason stands in for the page.
    void pageBoxFollowsTheSheet() {
        SheetPreview& preview = open();
        auto* spin = preview.findChild<QSpinBox*>(QStringLiteral("pageSpin"));
        QVERIFY(spin != nullptr);
        QVERIFY(spin->isHidden());
        const Sheet three = sheetOf(m_perPage * 2 + 1);
        QCOMPARE(three.pages.size(), std::size_t{3});
        QSignalSpy changed(&preview, &SheetPreview::pageChanged);
        preview.showSheet(three);
        QVERIFY(spin->isVisible());
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 3);
        QCOMPARE(spin->value(), 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(viewOf(preview)->accessibleName(), QStringLiteral("Страница 1 листа"));
        spin->setValue(3);
        QCOMPARE(preview.page(), std::size_t{2});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(viewOf(preview)->accessibleName(), QStringLiteral("Страница 3 листа"));
        const Sheet two = sheetOf(m_perPage + 1);
        QCOMPARE(two.pages.size(), std::size_t{2});
        preview.showSheet(two);
        QCOMPARE(preview.page(), std::size_t{1});
        QCOMPARE(spin->maximum(), 2);
        QCOMPARE(spin->value(), 2);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(viewOf(preview)->accessibleName(), QStringLiteral("Страница 2 листа"));
        preview.showReason(QStringLiteral("Нет номеров"));
        QVERIFY(spin->isHidden());
        QCOMPARE(viewOf(preview)->accessibleName(), QStringLiteral("Страница листа"));
        preview.showSheet(three);
        QCOMPARE(spin->value(), 2);
        QCOMPARE(preview.page(), std::size_t{1});
        preview.showSheet(m_sheet);
        QVERIFY(spin->isHidden());
        QCOMPARE(preview.page(), std::size_t{0});
    }

    // Another page is drawn from its own decals, at the magnification and place of the one before.
    void showsThePageChosen_data() {
        QTest::addColumn<SheetPreview::Zoom>("zoom");
        QTest::newRow("whole page") << SheetPreview::Zoom::FitPage;
        QTest::newRow("magnified") << SheetPreview::Zoom::Free;
    }
    void showsThePageChosen() {
        QFETCH(SheetPreview::Zoom, zoom);
        SheetPreview& preview = open();
        const Sheet sheet = sheetOf(m_perPage * 2 + 1);
        preview.showSheet(sheet);
        settle();
        if (zoom == SheetPreview::Zoom::Free) {
            preview.zoomIn();
            preview.zoomIn();
            settle();
            sendDrag(*viewportOf(preview), QPointF(200, 200), QPointF(150, 120));
        }
        const double perMm = preview.pixelsPerMm() * viewportOf(preview)->devicePixelRatioF();
        const QImage first = preview.pageImage().copy();
        const QRect place = preview.pageImageRect();
        preview.findChild<QSpinBox*>(QStringLiteral("pageSpin"))->setValue(2);
        settle();
        QCOMPARE(preview.zoom(), zoom);
        QCOMPARE(preview.pageImageRect(), place);
        checkShowsPageAt(preview, sheet, perMm, 1);
        // The pages differ where the preview shows them, or the check above proves nothing.
        QVERIFY(differenceOf(first, preview.pageImage()).pixels > 0);
    }

    // The ruler's measurement: the button opens the window of the bar, drawn at the natural size
    // shown; a length taken corrects the natural size by 10 mm over it, and the steps of the zoom
    // go on from there.
    void calibrationCorrectsTheNaturalSize() {
        SheetPreview& preview = open();
        preview.showActualSize();
        const double before = preview.pixelsPerMm();
        QSignalSpy corrected(&preview, &SheetPreview::screenCorrectionChanged);
        CalibrationDialog& dialog = openCalibration(preview);
        QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("calibrationBar"))
                     ->property("barLength")
                     .toDouble(),
                 10 * before);
        QCOMPARE(shown(dialog, "calibrationState"),
                 QStringLiteral("Сейчас натуральный размер взят из данных экрана."));
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("measuredEdit")),
                         QStringLiteral("12,5"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("okButton")),
                          Qt::LeftButton);
        QVERIFY(!dialog.isVisible() || QTest::qWaitFor([&] { return !dialog.isVisible(); }));
        QCOMPARE(preview.screenCorrection(), 0.8);
        QCOMPARE(corrected.count(), 1);
        QCOMPARE(preview.zoom(), SheetPreview::Zoom::ActualSize);
        QCOMPARE(preview.pixelsPerMm(), before * 10 / 12.5);
        auto* label = preview.findChild<QLabel*>(QStringLiteral("zoomLabel"));
        QCOMPARE(label->text(), QStringLiteral("100\u00A0%"));
        preview.zoomIn();
        QCOMPARE(preview.pixelsPerMm(), before * 10 / 12.5 * SheetPreview::kZoomStep);
        QCOMPARE(label->text(), QStringLiteral("125\u00A0%"));

        // Measured again, the bar is drawn at the corrected size, and a magnification chosen
        // keeps its per cent of the natural size.
        CalibrationDialog& again = openCalibration(preview);
        QCOMPARE(again.findChild<QWidget*>(QStringLiteral("calibrationBar"))
                     ->property("barLength")
                     .toDouble(),
                 10 * before * 0.8);
        QCOMPARE(shown(again, "calibrationState"),
                 QStringLiteral("Сейчас натуральный размер выверен по линейке: по данным экрана "
                                "полоска была бы 12,5 мм."));
        QTest::keyClicks(again.findChild<QLineEdit*>(QStringLiteral("measuredEdit")),
                         QStringLiteral("9.6 mm"));
        QTest::keyClick(again.findChild<QLineEdit*>(QStringLiteral("measuredEdit")),
                        Qt::Key_Return);
        QCOMPARE(preview.screenCorrection(), 0.8 * 10 / 9.6);
        QCOMPARE(preview.zoom(), SheetPreview::Zoom::Free);
        QCOMPARE(label->text(), QStringLiteral("125\u00A0%"));
        QCOMPARE(preview.pixelsPerMm(), before * 0.8 * 10 / 9.6 * SheetPreview::kZoomStep);
        preview.showActualSize();
        QCOMPARE(preview.pixelsPerMm(), before * 0.8 * 10 / 9.6);
    }

    // A length that is none, or none a screen could give, is refused beside its field, with
    // the core's reason; the dialog stays open and the natural size as it was.
    void calibrationRefusesWrongLengths_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nothing") << QString()
                                 << QStringLiteral(
                                        "Введите длину полоски в миллиметрах, например 12,5.");
        QTest::newRow("no number")
            << QStringLiteral("двенадцать")
            << QStringLiteral("Длина — число миллиметров, например 12,5 или 12.5.");
        const QString outside = QStringLiteral(
            "На экране полоска бывает от 5 до 20 мм: приложите линейку к самой полоске и "
            "измерьте ещё раз.");
        QTest::newRow("too short") << QStringLiteral("4,5") << outside;
        QTest::newRow("too long") << QStringLiteral("25") << outside;
    }
    void calibrationRefusesWrongLengths() {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        SheetPreview& preview = open();
        preview.showActualSize();
        const double before = preview.pixelsPerMm();
        QSignalSpy corrected(&preview, &SheetPreview::screenCorrectionChanged);
        CalibrationDialog& dialog = openCalibration(preview);
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("measuredEdit"));
        auto* error = dialog.findChild<QLabel*>(QStringLiteral("measuredError"));
        QVERIFY(error->text().isEmpty());
        // Typed as pasted: the test's keys know no Cyrillic letters.
        edit->insert(typed);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("okButton")),
                          Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(error->text(), reason);
        QCOMPARE(edit->accessibleDescription(), reason);
        // Beside the field: on its row, after it.
        const QRect field(edit->mapTo(&dialog, QPoint(0, 0)), edit->size());
        const QRect said(error->mapTo(&dialog, QPoint(0, 0)), error->size());
        QVERIFY(said.left() >= field.right());
        QVERIFY(said.top() < field.bottom() && said.bottom() > field.top());
        dialogtest::checkTextsFit(dialog);
        QCOMPARE(preview.screenCorrection(), 1.0);
        QCOMPARE(preview.pixelsPerMm(), before);
        QCOMPARE(corrected.count(), 0);
        // The reason goes once the length is typed again.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("10"));
        QVERIFY(error->text().isEmpty());
        QVERIFY(edit->accessibleDescription().isEmpty());
        dialog.reject();
    }

    // "Сбросить" goes back to the screen's own scale; "Отмена" keeps the correction there is.
    void calibrationResetsAndCancels() {
        SheetPreview& preview = open();
        preview.showActualSize();
        const double own = preview.pixelsPerMm();
        preview.setScreenCorrection(0.8);
        QCOMPARE(preview.pixelsPerMm(), own * 0.8);
        CalibrationDialog& cancelled = openCalibration(preview);
        QTest::keyClicks(cancelled.findChild<QLineEdit*>(QStringLiteral("measuredEdit")),
                         QStringLiteral("11"));
        QTest::mouseClick(cancelled.findChild<QPushButton*>(QStringLiteral("cancelButton")),
                          Qt::LeftButton);
        QCOMPARE(preview.screenCorrection(), 0.8);
        QSignalSpy corrected(&preview, &SheetPreview::screenCorrectionChanged);
        CalibrationDialog& reset = openCalibration(preview);
        QTest::mouseClick(reset.findChild<QPushButton*>(QStringLiteral("resetButton")),
                          Qt::LeftButton);
        QCOMPARE(preview.screenCorrection(), 1.0);
        QCOMPARE(preview.pixelsPerMm(), own);
        QCOMPARE(corrected.count(), 1);
        // A correction that no measurement could give is none.
        preview.setScreenCorrection(5);
        QCOMPARE(preview.screenCorrection(), 1.0);
        QCOMPARE(corrected.count(), 1);
    }
};

} // namespace
} // namespace vagonum::ui

QTEST_MAIN(vagonum::ui::SheetPreviewTest)
#include "sheet_preview_test.moc"
