#pragma once

#include "sheet/decal.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;
class QSpinBox;
class QToolButton;

namespace vagonum::ui {

/// A page of a sheet as it will be printed, drawn from the decals' own outlines in the
/// screen's own pixels, ruler and caption included; or, when the settings give no sheet, the
/// reason in words in its place.
///
/// The page is shown whole (the default), at its natural size on this screen, or magnified until
/// the digits of the smallest decals can be read; a row of buttons above the page chooses, with
/// the keys Ctrl+0, Ctrl+1, Ctrl++ and Ctrl+- anywhere in the window. Ctrl with the wheel zooms
/// around the pointer, the keys around the middle of the view. A page larger than the view is
/// moved by dragging it, by its scroll bars, by the wheel and by the arrow keys. Only the part
/// of the page in view is drawn. Beside the buttons the magnification is given in per cent of
/// the natural size; where the preview is too narrow for the buttons' names, the two long ones
/// read "Лист" and "1:1" (their tooltips still name them in full). The natural size is the one
/// the screen reports, corrected by a ruler's measurement (`calibrate`) when the user made one.
///
/// Its children are found by name: "pageView" (a QAbstractScrollArea that shows the page, named
/// "Страница N листа" for the page shown), "zoomFitButton", "zoomNaturalButton",
/// "calibrateButton", "zoomInButton", "zoomOutButton", "zoomLabel" and "pageSpin" (the page
/// shown, from 1; hidden unless the sheet has more than one page).
class SheetPreview : public QWidget {
    Q_OBJECT
public:
    /// How the magnification is chosen.
    enum class Zoom {
        FitPage,    ///< the whole page as large as the view allows, following the view's size
        ActualSize, ///< a millimetre of the page is a millimetre of the screen
        Free,       ///< as the user zoomed
    };
    Q_ENUM(Zoom)

    /// The largest magnification, logical pixels to the millimetre: a digit 2.3 mm high is then
    /// some 70 pixels high. A page that fits the view larger still may be shown fitted.
    static constexpr double kMaxPixelsPerMm = 32;
    /// The room kept around the page, logical pixels, rounded to whole device pixels.
    static constexpr double kBorder = 6;
    /// How much of the page before the first decal the natural size shows, mm.
    static constexpr double kNaturalContext = 5;
    /// How much one step of the keys, the buttons or the wheel zooms.
    static constexpr double kZoomStep = 1.25;

    explicit SheetPreview(QWidget* owner = nullptr);
    ~SheetPreview() override;

    /// Shows `sheet` at the page, the magnification and the place shown before, as far as the new
    /// sheet allows: past its last page, the last page is shown.
    void showSheet(const Sheet& sheet);
    /// Shows `reason` instead of a page.
    void showReason(const QString& reason);

    /// The picture of the part of the page in view now (the whole page when it fits), in device
    /// pixels, its device pixel ratio set to the view's; a null image while a reason is shown.
    /// Drawn when first asked for after a change of the sheet, the magnification, the place or
    /// the view's size, and kept until the next.
    const QImage& pageImage();
    /// Where `pageImage` lies in the whole page drawn at `pixelsPerMm() * devicePixelRatioF()`
    /// pixels to the millimetre, in those pixels from the page's top-left corner; empty while a
    /// reason is shown.
    QRect pageImageRect() const;
    /// The page shown, from 0; kept while a reason is shown, for the next sheet.
    std::size_t page() const { return m_page; }
    /// The reason shown; empty while a page is shown.
    const QString& reason() const { return m_reason; }

    /// How the magnification is chosen now.
    Zoom zoom() const { return m_zoom; }
    /// Logical pixels to the millimetre of the page as shown now; 0 while a reason is shown.
    double pixelsPerMm() const;
    /// The point of the page, in millimetres from its top-left corner, at `viewportPoint` of the
    /// page view's viewport (logical pixels); the point lies off the page when the pixel does.
    /// Nothing while a reason is shown.
    std::optional<QPointF> pageAt(const QPointF& viewportPoint) const;

    /// Logical pixels to the millimetre at a screen's natural size, from its physical resolution
    /// across and down in dots per logical inch (as QScreen gives them) and its device pixel
    /// ratio. A screen that gives no resolution a monitor could have (not finite, under 50 or
    /// over 1000 device dots per inch, or not the same within a tenth both ways) is taken to have
    /// 96 dots per logical inch, the size logical pixels are meant to be.
    static double naturalPixelsPerMm(double dotsPerInchX, double dotsPerInchY,
                                     double devicePixelRatio);

    /// The correction of the natural size a ruler's measurement gave (see sheet/calibration.h);
    /// 1, the screen's own scale, until one is made.
    double screenCorrection() const { return m_correction; }
    /// Takes `correction` as `keptCorrection` keeps it. The natural size follows, and so does a
    /// magnification chosen by the user, which keeps its per cent of the natural size.
    void setScreenCorrection(double correction);

    QSize minimumSizeHint() const override;

signals:
    /// The page shown changed, chosen or narrowed to a shorter sheet.
    void pageChanged();
    /// The correction of the natural size changed, measured by the user or set.
    void screenCorrectionChanged(double correction);

public slots:
    /// Shows the page `page` (from 0; past the last, the last) of the sheet shown, at the same
    /// magnification and place. Nothing happens while a reason is shown.
    void showPage(std::size_t page);
    /// Shows the whole page, following the view's size from now on.
    void fitPage();
    /// Shows the page at its natural size on the view's screen, scrolled to the first decal: its
    /// top-left corner near the view's, with up to `kNaturalContext` mm of the page before it,
    /// as far as the page's edges allow. A page that fits the view along a side is centred there.
    void showActualSize();
    /// One step larger or smaller, around the middle of the view.
    void zoomIn();
    void zoomOut();
    /// Multiplies the magnification by `factor`, within its range, keeping the point of the page
    /// under `viewportPoint` (logical pixels of the page view's viewport) where it is as far as
    /// the page's edges allow. Zooming out to the whole page or further fits the page.
    void zoomAround(double factor, const QPointF& viewportPoint);
    /// Opens the window of the ruler's measurement over the preview (CalibrationDialog, window
    /// modal) and returns; a measurement taken or reset there sets the correction. With or
    /// without a page shown.
    void calibrate();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    class View;

    // The width of the row of buttons with the short or the long texts on them.
    int toolsWidth(bool shortTexts) const;
    void fitTexts();

    double ratio() const;
    QSize viewSize() const;
    double fitPixelsPerMm() const;
    double naturalPixelsPerMm() const;
    double leastPixelsPerMm() const;
    double largestPixelsPerMm() const;
    // Device pixels of the page to the millimetre and the page's size in them.
    double devicePixelsPerMm() const;
    QSize pageSize() const;
    // The page's top-left corner in device pixels of the viewport.
    QPoint pageOrigin() const;
    // The image of `part` from the one of m_imageRect at the same scale: the pixels they share
    // kept, the rest drawn. Null when they share none or a part cannot be drawn.
    QImage movedImage(const QRect& part) const;
    void setZoom(Zoom zoom, double pixelsPerMm, const QPointF& anchor);
    void relayout();
    void applyLayout();
    void updateControls();
    void updatePages();
    void paintView(QPainter& painter);
    void startDrag(const QPoint& at);
    void dragTo(const QPoint& at);

    View* m_view = nullptr;
    QHBoxLayout* m_tools = nullptr;
    std::vector<QToolButton*> m_buttons;
    QAction* m_fitAction = nullptr;
    QAction* m_actualAction = nullptr;
    QAction* m_zoomInAction = nullptr;
    QAction* m_zoomOutAction = nullptr;
    QAction* m_calibrateAction = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QSpinBox* m_pageSpin = nullptr;

    std::optional<Sheet> m_sheet;
    QString m_reason;
    std::size_t m_page = 0;
    Zoom m_zoom = Zoom::FitPage;
    double m_freePixelsPerMm = 0;
    double m_correction = 1;
    // Where a magnified page that still fits the view along a side stands along it, device
    // pixels from the view's edge, so that zooming holds the point under the pointer there too;
    // nothing to centre it, as the whole page is.
    std::optional<int> m_heldLeft;
    std::optional<int> m_heldTop;
    // The image and what it was drawn for: a change of any of these draws it again.
    QImage m_image;
    QRect m_imageRect;
    double m_imagePixelsPerMm = 0;
    std::size_t m_imagePage = 0;
    bool m_laying = false;
    bool m_layAgain = false;
    std::optional<QPoint> m_dragFrom;
    QPoint m_dragValues;
};

} // namespace vagonum::ui
