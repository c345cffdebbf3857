#include "sheet_preview.h"

#include "calibration_dialog.h"
#include "export/pdf_png.h"
#include "export/preview.h"
#include "sheet/calibration.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vagonum::ui {

namespace {

// How far an arrow key or a line of the wheel moves the page, logical pixels.
constexpr double kScrollStep = 20;
// Logical pixels are meant to be this many to the inch, whatever the screen.
constexpr double kLogicalDotsPerInch = 96;
// Device resolutions outside these are no monitor's: the screen does not know its size.
constexpr double kLeastDotsPerInch = 50;
constexpr double kMostDotsPerInch = 1000;
// Zooming only ever multiplies; a magnification this close to a bound is at it.
constexpr double kSameScale = 1e-9;

// The width of the ring that shows the focus around the view, logical pixels.
constexpr int kFocusRing = 2;

// The room around the page in device pixels, whole ones so that the page lies on whole pixels.
int border(double ratio) {
    return static_cast<int>(std::lround(SheetPreview::kBorder * ratio));
}

// What the buttons of the whole page and of the natural size say where the view is too narrow
// for their names; their tooltips still give them whole.
QString shortText(bool wholePage) {
    return wholePage ? QStringLiteral("Лист") : QStringLiteral("1:1");
}

// A ruler with its millimetre marks, in the colour of the window's text, for the button of the
// natural size's calibration: a name would not fit beside the others in the row.
QIcon rulerIcon(const QColor& ink) {
    QIcon icon;
    for (const int ratio : {1, 2, 3}) {
        QPixmap pixmap(16 * ratio, 16 * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(ink, 1);
        pen.setCosmetic(false);
        painter.setPen(pen);
        painter.drawRect(QRectF(0.5, 4.5, 15, 7));
        for (int mark = 0; mark <= 6; ++mark) {
            const double x = 2.5 + mark * 11.0 / 6;
            painter.drawLine(QPointF(x, 4.5), QPointF(x, mark % 3 == 0 ? 9 : 7));
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Each key once: a key given twice makes Qt refuse it as ambiguous.
QList<QKeySequence> withoutRepeats(const QList<QKeySequence>& keys) {
    QList<QKeySequence> once;
    for (const QKeySequence& key : keys) {
        if (!key.isEmpty() && !once.contains(key)) {
            once.append(key);
        }
    }
    return once;
}

} // namespace

// The page's view with its scroll bars: the events of its viewport go to the preview, which
// holds what is shown and where.
class SheetPreview::View : public QAbstractScrollArea {
public:
    explicit View(SheetPreview& owner) : QAbstractScrollArea(&owner), m_owner(owner) {
        setObjectName(QStringLiteral("pageView"));
        setFrameShape(QFrame::StyledPanel);
        // The white page stands on the window's colour, as it does on a table.
        viewport()->setBackgroundRole(QPalette::Window);
        setAccessibleName(QStringLiteral("Страница листа"));
        setViewportMargins(kFocusRing, kFocusRing, kFocusRing, kFocusRing);
    }

    // An A4 page a little under two pixels to the millimetre.
    QSize sizeHint() const override {
        return QSize(380, 490) + frameSize() - contentsRect().size();
    }
    QSize minimumSizeHint() const override { return {160, 200}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(viewport());
        m_owner.paintView(painter);
    }
    void resizeEvent(QResizeEvent*) override { m_owner.relayout(); }
    void scrollContentsBy(int, int) override { viewport()->update(); }
    void focusInEvent(QFocusEvent* event) override {
        QAbstractScrollArea::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QAbstractScrollArea::focusOutEvent(event);
        update();
    }
    bool event(QEvent* event) override {
        // On another screen the device pixels and the natural size may differ.
        if (event->type() == QEvent::ScreenChangeInternal) {
            m_owner.relayout();
        }
        const bool done = QAbstractScrollArea::event(event);
        // The keys move and zoom the page while the view has the focus: a ring between the frame
        // and the page shows that it has.
        if (event->type() == QEvent::Paint && hasFocus()) {
            QPainter painter(this);
            const QRect page = viewport()->geometry();
            QRegion ring(page.adjusted(-kFocusRing, -kFocusRing, kFocusRing, kFocusRing));
            ring -= page;
            for (const QRect& part : ring) {
                painter.fillRect(part, palette().color(QPalette::Highlight));
            }
        }
        return done;
    }
    void wheelEvent(QWheelEvent* event) override {
        if (!(event->modifiers() & Qt::ControlModifier)) {
            QAbstractScrollArea::wheelEvent(event);
            return;
        }
        // A notch of the wheel is 120; finer wheels and touch pads zoom in proportion.
        if (const int delta = event->angleDelta().y(); delta != 0) {
            m_owner.zoomAround(std::pow(kZoomStep, delta / 120.0), event->position());
        }
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            m_owner.startDrag(event->position().toPoint());
            event->accept();
            return;
        }
        QAbstractScrollArea::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_owner.m_dragFrom) {
            m_owner.dragTo(event->position().toPoint());
            event->accept();
            return;
        }
        QAbstractScrollArea::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_owner.m_dragFrom) {
            m_owner.m_dragFrom.reset();
            m_owner.applyLayout();
            event->accept();
            return;
        }
        QAbstractScrollArea::mouseReleaseEvent(event);
    }

private:
    SheetPreview& m_owner;
};

SheetPreview::SheetPreview(QWidget* owner) : QWidget(owner) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_view = new View(*this);

    const auto action = [this](const QString& text, const QString& tip,
                               const QList<QKeySequence>& keys) {
        auto* made = new QAction(text, this);
        made->setToolTip(tip);
        made->setShortcuts(keys);
        return made;
    };
    m_fitAction =
        action(QStringLiteral("По размеру листа"), QStringLiteral("Показать лист целиком (Ctrl+0)"),
               {QKeySequence(Qt::CTRL | Qt::Key_0)});
    m_actualAction = action(QStringLiteral("Натуральный размер"),
                            QStringLiteral("Показать лист в натуральную величину: миллиметр "
                                           "листа — миллиметр экрана (Ctrl+1)"),
                            {QKeySequence(Qt::CTRL | Qt::Key_1)});
    // The platform's zoom keys, and Ctrl with the "=" key that carries "+" without Shift.
    m_zoomOutAction =
        action(QStringLiteral("−"), QStringLiteral("Уменьшить (Ctrl+−, Ctrl и колесо мыши)"),
               withoutRepeats(
                   {QKeySequence(QKeySequence::ZoomOut), QKeySequence(Qt::CTRL | Qt::Key_Minus)}));
    m_zoomInAction = action(
        QStringLiteral("+"), QStringLiteral("Увеличить (Ctrl++, Ctrl и колесо мыши)"),
        withoutRepeats({QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Plus),
                        QKeySequence(Qt::CTRL | Qt::Key_Equal)}));
    m_calibrateAction =
        action(QStringLiteral("Калибровка по линейке…"),
               QStringLiteral("Выверить натуральный размер по линейке, приложенной к экрану"), {});
    m_fitAction->setCheckable(true);
    m_actualAction->setCheckable(true);
    connect(m_fitAction, &QAction::triggered, this, &SheetPreview::fitPage);
    connect(m_actualAction, &QAction::triggered, this, &SheetPreview::showActualSize);
    connect(m_zoomOutAction, &QAction::triggered, this, &SheetPreview::zoomOut);
    connect(m_zoomInAction, &QAction::triggered, this, &SheetPreview::zoomIn);
    connect(m_calibrateAction, &QAction::triggered, this, &SheetPreview::calibrate);
    m_calibrateAction->setIcon(rulerIcon(palette().color(QPalette::WindowText)));

    auto* tools = m_tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(2);
    const std::pair<QAction*, const char*> buttons[] = {{m_fitAction, "zoomFitButton"},
                                                        {m_actualAction, "zoomNaturalButton"},
                                                        {m_calibrateAction, "calibrateButton"},
                                                        {m_zoomOutAction, "zoomOutButton"},
                                                        {m_zoomInAction, "zoomInButton"}};
    for (const auto& [made, name] : buttons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setDefaultAction(made);
        button->setAutoRaise(true);
        button->setAccessibleName(made->text());
        if (made == m_calibrateAction) {
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        tools->addWidget(button);
        m_buttons.push_back(button);
    }
    m_pageSpin = new QSpinBox(this);
    m_pageSpin->setObjectName(QStringLiteral("pageSpin"));
    m_pageSpin->setAccessibleName(QStringLiteral("Показанный лист"));
    m_pageSpin->setToolTip(QStringLiteral("Какой лист показан"));
    m_pageSpin->setRange(1, 1);
    m_pageSpin->hide();
    connect(m_pageSpin, &QSpinBox::valueChanged, this,
            [this](int value) { showPage(static_cast<std::size_t>(std::max(1, value) - 1)); });
    tools->addWidget(m_pageSpin);
    tools->addStretch(1);
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    m_zoomLabel->setTextFormat(Qt::PlainText);
    m_zoomLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_zoomLabel->setToolTip(QStringLiteral("Масштаб к натуральному размеру. Ctrl и колесо мыши "
                                           "меняют его, перетаскивание сдвигает лист"));
    // Room for the longest figure, so that the buttons stay put while zooming.
    m_zoomLabel->setMinimumWidth(
        m_zoomLabel->fontMetrics().horizontalAdvance(QStringLiteral("8888\u00A0%")));
    tools->addWidget(m_zoomLabel);

    auto* rows = new QVBoxLayout(this);
    // The least size is that of the short texts (minimumSizeHint), not of the long ones shown.
    rows->setSizeConstraint(QLayout::SetNoConstraint);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    rows->addLayout(tools);
    rows->addWidget(m_view, 1);
    fitTexts();
    updateControls();
}

SheetPreview::~SheetPreview() = default;

int SheetPreview::toolsWidth(bool shortTexts) const {
    int width = m_tools->sizeHint().width();
    for (const QToolButton* button : m_buttons) {
        const QAction* action = button->defaultAction();
        if (action != m_fitAction && action != m_actualAction) {
            continue;
        }
        const QString wanted = shortTexts ? shortText(action == m_fitAction) : action->text();
        if (wanted == button->text()) {
            continue;
        }
        // The button rounds its text's width its own way: a pixel or two more is on the safe side.
        const QFontMetrics metrics = button->fontMetrics();
        width += metrics.horizontalAdvance(wanted) - metrics.horizontalAdvance(button->text()) + 2;
    }
    return width;
}

void SheetPreview::fitTexts() {
    // The ruler is as tall as the names beside it, so that the row keeps the height of its text.
    if (m_buttons.size() > 1) {
        QToolButton* ruler = nullptr;
        QToolButton* named = nullptr;
        for (QToolButton* button : m_buttons) {
            (button->defaultAction() == m_calibrateAction ? ruler : named) = button;
        }
        ruler->setIconSize(QSize(16, 16));
        const int over = ruler->sizeHint().height() - named->sizeHint().height();
        const int side = std::clamp(16 - over, 8, 16);
        ruler->setIconSize(QSize(side, side));
    }
    const bool shortTexts = width() < toolsWidth(false);
    for (QAction* action : {m_fitAction, m_actualAction}) {
        // An empty icon text shows the action's own text.
        action->setIconText(shortTexts ? shortText(action == m_fitAction) : QString());
    }
    // The buttons of a hidden preview leave the row's size as it was, and the least width
    // measured from it would then be the one of the long texts.
    m_tools->invalidate();
}

QSize SheetPreview::minimumSizeHint() const {
    const QSize view = m_view->minimumSizeHint();
    return {std::max(toolsWidth(true), view.width()),
            m_tools->minimumSize().height() + layout()->spacing() + view.height()};
}

void SheetPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitTexts();
}

void SheetPreview::focusInEvent(QFocusEvent* event) {
    // Focus given to the preview goes to its page. No proxy: Tab would stop at the preview's own
    // place in the chain, wherever the window's tab order left it, and jump into the page.
    m_view->setFocus(event->reason());
}

void SheetPreview::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitTexts();
    }
}

void SheetPreview::showSheet(const Sheet& sheet) {
    m_sheet = sheet;
    m_reason.clear();
    m_image = QImage();
    const std::size_t before = m_page;
    if (!sheet.pages.empty()) {
        m_page = std::min(m_page, sheet.pages.size() - 1);
    }
    updatePages();
    relayout();
    if (m_page != before) {
        emit pageChanged();
    }
}

void SheetPreview::showPage(std::size_t page) {
    if (!m_sheet || m_sheet->pages.empty()) {
        return;
    }
    page = std::min(page, m_sheet->pages.size() - 1);
    if (page == m_page) {
        updatePages();
        return;
    }
    // The pages of a sheet are of one size: the magnification and the place stay, so that the
    // same spot of each page can be compared in turn.
    m_page = page;
    m_image = QImage();
    m_dragFrom.reset();
    updatePages();
    relayout();
    emit pageChanged();
}

void SheetPreview::updatePages() {
    const std::size_t pages = m_sheet ? m_sheet->pages.size() : 0;
    const std::size_t most = std::min<std::size_t>(
        std::max<std::size_t>(pages, 1), static_cast<std::size_t>(std::numeric_limits<int>::max()));
    const int last = static_cast<int>(most);
    {
        const QSignalBlocker blocker(m_pageSpin);
        m_pageSpin->setRange(1, last);
        m_pageSpin->setSuffix(QStringLiteral(" из %1").arg(last));
        m_pageSpin->setValue(static_cast<int>(std::min(m_page + 1, most)));
    }
    m_view->setAccessibleName(pages > 0 ? QStringLiteral("Страница %1 листа").arg(m_page + 1)
                                        : QStringLiteral("Страница листа"));
    const bool several = pages > 1;
    if (m_pageSpin->isHidden() == several) {
        m_pageSpin->setHidden(!several);
        // The row is wider or narrower now: the buttons' names may fit again, or no longer.
        m_tools->invalidate();
        fitTexts();
    }
}

void SheetPreview::showReason(const QString& reason) {
    m_sheet.reset();
    m_reason = reason;
    m_image = QImage();
    m_dragFrom.reset();
    updatePages();
    relayout();
}

double SheetPreview::naturalPixelsPerMm(double dotsPerInchX, double dotsPerInchY,
                                        double devicePixelRatio) {
    const auto plausible = [devicePixelRatio](double dotsPerInch) {
        const double device = dotsPerInch * devicePixelRatio;
        return std::isfinite(device) && device >= kLeastDotsPerInch && device <= kMostDotsPerInch;
    };
    const bool known =
        plausible(dotsPerInchX) && plausible(dotsPerInchY) &&
        std::abs(dotsPerInchX - dotsPerInchY) <= 0.1 * std::max(dotsPerInchX, dotsPerInchY);
    return (known ? (dotsPerInchX + dotsPerInchY) / 2 : kLogicalDotsPerInch) /
           exporting::kMillimetresPerInch;
}

double SheetPreview::ratio() const {
    return m_view->viewport()->devicePixelRatioF();
}

QSize SheetPreview::viewSize() const {
    const QSize logical = m_view->viewport()->size();
    const double r = ratio();
    return {static_cast<int>(std::lround(logical.width() * r)),
            static_cast<int>(std::lround(logical.height() * r))};
}

double SheetPreview::fitPixelsPerMm() const {
    const Page& page = m_sheet->pages[m_page];
    const QSize view = viewSize();
    const int room = 2 * border(ratio());
    const double width = std::max(1, view.width() - room);
    const double height = std::max(1, view.height() - room);
    return std::min(width / page.width, height / page.height) / ratio();
}

double SheetPreview::naturalPixelsPerMm() const {
    const QScreen* screen = m_view->screen();
    if (screen == nullptr) {
        return naturalPixelsPerMm(0, 0, 1) * m_correction;
    }
    return naturalPixelsPerMm(screen->physicalDotsPerInchX(), screen->physicalDotsPerInchY(),
                              ratio()) *
           m_correction;
}

void SheetPreview::setScreenCorrection(double correction) {
    correction = keptCorrection(correction);
    if (correction == m_correction) {
        return;
    }
    // A magnification chosen stays the same per cent of the natural size, as the buttons' steps
    // are taken from it.
    m_freePixelsPerMm *= correction / m_correction;
    m_correction = correction;
    m_image = QImage();
    relayout();
    emit screenCorrectionChanged(m_correction);
}

void SheetPreview::calibrate() {
    auto* dialog = new CalibrationDialog(naturalPixelsPerMm(), m_correction, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { setScreenCorrection(dialog->correction()); });
    dialog->open();
}

double SheetPreview::leastPixelsPerMm() const {
    return std::min(fitPixelsPerMm(), naturalPixelsPerMm());
}

double SheetPreview::largestPixelsPerMm() const {
    return std::max({kMaxPixelsPerMm, fitPixelsPerMm(), naturalPixelsPerMm()});
}

double SheetPreview::pixelsPerMm() const {
    if (!m_sheet || m_sheet->pages.empty()) {
        return 0;
    }
    switch (m_zoom) {
    case Zoom::FitPage:
        return fitPixelsPerMm();
    case Zoom::ActualSize:
        return naturalPixelsPerMm();
    case Zoom::Free:
        break;
    }
    return std::clamp(m_freePixelsPerMm, leastPixelsPerMm(), largestPixelsPerMm());
}

double SheetPreview::devicePixelsPerMm() const {
    return pixelsPerMm() * ratio();
}

QSize SheetPreview::pageSize() const {
    if (!m_sheet || m_sheet->pages.empty()) {
        return {};
    }
    return exporting::sheetPagePreviewSize(*m_sheet, m_page, devicePixelsPerMm());
}

QPoint SheetPreview::pageOrigin() const {
    const QSize view = viewSize();
    const QSize page = pageSize();
    const int room = border(ratio());
    // A page that fits stands where zooming left it, within the view, or else centred; one that
    // does not begins where its scroll bar says.
    const auto along = [room](int shown, int whole, int value, std::optional<int> held) {
        if (whole + 2 * room > shown) {
            return room - value;
        }
        return held ? std::clamp(*held, room, shown - whole - room) : (shown - whole) / 2;
    };
    const bool fitted = m_zoom == Zoom::FitPage;
    return {along(view.width(), page.width(), m_view->horizontalScrollBar()->value(),
                  fitted ? std::nullopt : m_heldLeft),
            along(view.height(), page.height(), m_view->verticalScrollBar()->value(),
                  fitted ? std::nullopt : m_heldTop)};
}

QRect SheetPreview::pageImageRect() const {
    const QSize page = pageSize();
    if (page.isEmpty()) {
        return {};
    }
    const QPoint origin = pageOrigin();
    return QRect(origin, page).intersected(QRect(QPoint(0, 0), viewSize())).translated(-origin);
}

std::optional<QPointF> SheetPreview::pageAt(const QPointF& viewportPoint) const {
    if (pageSize().isEmpty()) {
        return std::nullopt;
    }
    return (viewportPoint * ratio() - QPointF(pageOrigin())) / devicePixelsPerMm();
}

const QImage& SheetPreview::pageImage() {
    const QRect part = pageImageRect();
    if (part.isEmpty()) {
        m_image = QImage();
        return m_image;
    }
    const double pixelsPerMm = devicePixelsPerMm();
    const bool same = !m_image.isNull() && pixelsPerMm == m_imagePixelsPerMm &&
                      m_page == m_imagePage && m_image.devicePixelRatio() == ratio();
    if (same && part == m_imageRect) {
        return m_image;
    }
    // Scrolled, what stays in view is kept and only what comes into view is drawn.
    QImage moved = same ? movedImage(part) : QImage();
    m_image = moved.isNull() ? exporting::sheetPagePreview(*m_sheet, m_page, pixelsPerMm, part)
                             : std::move(moved);
    m_image.setDevicePixelRatio(ratio());
    m_imageRect = part;
    m_imagePixelsPerMm = pixelsPerMm;
    m_imagePage = m_page;
    return m_image;
}

QImage SheetPreview::movedImage(const QRect& part) const {
    const QRect kept = part.intersected(m_imageRect);
    if (kept.isEmpty()) {
        return {};
    }
    QImage image(part.size(), m_image.format());
    if (image.isNull()) {
        return {};
    }
    // Rows of whole pixels of one format: copied byte for byte.
    const auto copy = [&image, &part](const QImage& from, const QRect& fromRect,
                                      const QRect& what) {
        const qsizetype bytes = qsizetype(what.width()) * from.depth() / 8;
        const qsizetype skip = qsizetype(what.left() - fromRect.left()) * from.depth() / 8;
        for (int y = what.top(); y <= what.bottom(); ++y) {
            std::memcpy(image.scanLine(y - part.top()) +
                            qsizetype(what.left() - part.left()) * image.depth() / 8,
                        from.constScanLine(y - fromRect.top()) + skip, static_cast<size_t>(bytes));
        }
    };
    copy(m_image, m_imageRect, kept);
    for (const QRect& fresh : QRegion(part).subtracted(kept)) {
        const QImage drawn =
            exporting::sheetPagePreview(*m_sheet, m_page, m_imagePixelsPerMm, fresh);
        if (drawn.size() != fresh.size() || drawn.format() != image.format()) {
            return {};
        }
        copy(drawn, fresh, fresh);
    }
    return image;
}

void SheetPreview::fitPage() {
    setZoom(Zoom::FitPage, 0, QRectF(m_view->viewport()->rect()).center());
}

void SheetPreview::showActualSize() {
    if (!m_sheet || m_sheet->pages.empty() || m_sheet->pages[m_page].decals.empty()) {
        setZoom(Zoom::ActualSize, 0, QRectF(m_view->viewport()->rect()).center());
        return;
    }
    // A sheet's page is mostly blank at its natural size, its middle often wholly: the decals are
    // what the user wants to see as they will be.
    m_zoom = Zoom::ActualSize;
    m_freePixelsPerMm = 0;
    m_heldLeft.reset();
    m_heldTop.reset();
    relayout();
    // The scroll bars the page now needs come only once the event loop runs, and narrow the view
    // then; laid out now, the page's far edge stays in reach of the values set here.
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_view, &layout);
    const PlacedDecal& first = m_sheet->pages[m_page].decals.front();
    const double perMm = devicePixelsPerMm();
    m_view->horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(std::max(0.0, first.left - kNaturalContext) * perMm)));
    m_view->verticalScrollBar()->setValue(
        static_cast<int>(std::lround(std::max(0.0, first.top - kNaturalContext) * perMm)));
    m_view->viewport()->update();
}

void SheetPreview::zoomIn() {
    zoomAround(kZoomStep, QRectF(m_view->viewport()->rect()).center());
}

void SheetPreview::zoomOut() {
    zoomAround(1 / kZoomStep, QRectF(m_view->viewport()->rect()).center());
}

void SheetPreview::zoomAround(double factor, const QPointF& viewportPoint) {
    if (!m_sheet || m_sheet->pages.empty() || !(factor > 0) || !std::isfinite(factor)) {
        return;
    }
    const double now = pixelsPerMm();
    const double next = std::clamp(now * factor, leastPixelsPerMm(), largestPixelsPerMm());
    const double fit = fitPixelsPerMm();
    // Out past the whole page, the page is fitted, and stays fitted as the view is resized.
    if (factor < 1 && now > fit * (1 + kSameScale) && next <= fit * (1 + kSameScale)) {
        setZoom(Zoom::FitPage, 0, viewportPoint);
    } else {
        setZoom(Zoom::Free, next, viewportPoint);
    }
}

void SheetPreview::setZoom(Zoom zoom, double pixelsPerMm, const QPointF& anchor) {
    const std::optional<QPointF> held = pageAt(anchor);
    m_zoom = zoom;
    m_freePixelsPerMm = pixelsPerMm;
    relayout();
    if (held) {
        // The page's corner goes where the held point lands under the anchor again.
        const QPointF corner = anchor * ratio() - *held * devicePixelsPerMm();
        const int room = border(ratio());
        m_view->horizontalScrollBar()->setValue(static_cast<int>(std::lround(room - corner.x())));
        m_view->verticalScrollBar()->setValue(static_cast<int>(std::lround(room - corner.y())));
        m_heldLeft = static_cast<int>(std::lround(corner.x()));
        m_heldTop = static_cast<int>(std::lround(corner.y()));
    } else {
        m_heldLeft.reset();
        m_heldTop.reset();
    }
    m_view->viewport()->update();
}

void SheetPreview::relayout() {
    // Scroll bars that come or go resize the viewport, which lays the page out again.
    if (m_laying) {
        m_layAgain = true;
        return;
    }
    m_laying = true;
    for (int round = 0; round < 3; ++round) {
        m_layAgain = false;
        applyLayout();
        if (!m_layAgain) {
            break;
        }
    }
    m_laying = false;
    updateControls();
    m_view->viewport()->update();
}

void SheetPreview::applyLayout() {
    QScrollBar* across = m_view->horizontalScrollBar();
    QScrollBar* down = m_view->verticalScrollBar();
    const QSize page = pageSize();
    if (page.isEmpty()) {
        across->setRange(0, 0);
        down->setRange(0, 0);
        m_view->viewport()->unsetCursor();
        return;
    }
    const QSize view = viewSize();
    const int room = 2 * border(ratio());
    const int step = static_cast<int>(std::lround(kScrollStep * ratio()));
    // The scroll bars count device pixels, so that the page always lies on whole ones.
    across->setRange(0, std::max(0, page.width() + room - view.width()));
    across->setPageStep(std::max(1, view.width()));
    across->setSingleStep(step);
    down->setRange(0, std::max(0, page.height() + room - view.height()));
    down->setPageStep(std::max(1, view.height()));
    down->setSingleStep(step);
    const bool movable = across->maximum() > 0 || down->maximum() > 0;
    if (m_dragFrom) {
        m_view->viewport()->setCursor(Qt::ClosedHandCursor);
    } else if (movable) {
        m_view->viewport()->setCursor(Qt::OpenHandCursor);
    } else {
        m_view->viewport()->unsetCursor();
    }
}

void SheetPreview::updateControls() {
    const bool shown = !pageSize().isEmpty();
    const double now = pixelsPerMm();
    m_fitAction->setEnabled(shown);
    m_actualAction->setEnabled(shown);
    m_fitAction->setChecked(shown && m_zoom == Zoom::FitPage);
    m_actualAction->setChecked(shown && m_zoom == Zoom::ActualSize);
    m_zoomInAction->setEnabled(shown && now < largestPixelsPerMm() * (1 - kSameScale));
    m_zoomOutAction->setEnabled(shown && now > leastPixelsPerMm() * (1 + kSameScale));
    m_zoomLabel->setText(
        shown ? QStringLiteral("%1\u00A0%").arg(std::lround(now / naturalPixelsPerMm() * 100))
              : QString());
}

void SheetPreview::startDrag(const QPoint& at) {
    // Only a page larger than the view can be moved.
    if (m_view->horizontalScrollBar()->maximum() == 0 &&
        m_view->verticalScrollBar()->maximum() == 0) {
        return;
    }
    m_dragFrom = at;
    m_dragValues = {m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value()};
    applyLayout();
}

void SheetPreview::dragTo(const QPoint& at) {
    const QPointF moved = QPointF(at - *m_dragFrom) * ratio();
    m_view->horizontalScrollBar()->setValue(m_dragValues.x() -
                                            static_cast<int>(std::lround(moved.x())));
    m_view->verticalScrollBar()->setValue(m_dragValues.y() -
                                          static_cast<int>(std::lround(moved.y())));
}

void SheetPreview::paintView(QPainter& painter) {
    const QRect area = m_view->viewport()->rect();
    if (!m_reason.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area.adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                         m_reason);
        return;
    }
    const QImage& image = pageImage();
    if (image.isNull()) {
        return;
    }
    // The image is made at the device's own pixels and placed on whole ones, so it is drawn
    // unscaled.
    const QPoint corner = pageOrigin() + m_imageRect.topLeft();
    painter.drawImage(QPointF(corner) / ratio(), image);
}

} // namespace vagonum::ui
