#pragma once

#include "sheet/decal.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

namespace vagonum::ui {

/// The first page of a sheet as it will be printed, drawn from the decals' own outlines at the
/// screen's resolution and as large as the area allows, ruler and caption included; or, when
/// the settings give no sheet, the reason in words in its place.
class SheetPreview : public QWidget {
    Q_OBJECT
public:
    explicit SheetPreview(QWidget* owner = nullptr);

    /// Shows the first page of `sheet`.
    void showSheet(const Sheet& sheet);
    /// Shows `reason` instead of a page.
    void showReason(const QString& reason);

    /// The picture of the page as the area shows it now, in device pixels; a null image while a
    /// reason is shown. Drawn when first asked for after a change, and kept until the next.
    const QImage& pageImage();
    /// The reason shown; empty while a page is shown.
    const QString& reason() const { return m_reason; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the page goes inside the area, in logical pixels.
    QRectF pageRect() const;

    std::optional<Sheet> m_sheet;
    QString m_reason;
    QImage m_image;
};

} // namespace vagonum::ui
