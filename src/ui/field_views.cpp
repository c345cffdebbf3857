/*
 * Brings Qt widgets into line with field values kept elsewhere, and holds small helpers for
 * building labels, menu items and lists. Data runs one way here, from field to widget. The main
 * window passes the user's input to its number model, then calls showList and showEdit to display
 * the result.
 */
#include "field_views.h"

#include "window_setup.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace vagonum::ui {

namespace {

bool sameItems(const QComboBox& combo, const ListField& list) {
    // Equal counts also keep the index into `items` below within range.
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

} // namespace

QLabel* addLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QAction* addMenuItem(QMenu* menu, const char* name, const QString& text) {
    auto* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void keepPlaceWhenHidden(QWidget& widget) {
    // sizePolicy() returns a copy, so the change takes effect only once it is set back.
    QSizePolicy policy = widget.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget.setSizePolicy(policy);
}

void fitWidest(QComboBox& combo, const std::vector<std::u16string>& entries) {
    const QFontMetrics metrics = combo.fontMetrics();
    int widest = 0;
    for (const auto& entry : entries) {
        widest = std::max(widest, metrics.horizontalAdvance(toQString(entry)));
    }
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    // The style adds its frame and arrow to the text size; with no entries the text width is 0.
    const QSize size = combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                       QSize(widest, metrics.height()), &combo);
    combo.setMinimumWidth(size.width());
    // The hint then follows the entries listed, which is what the layout checks read.
    combo.setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void showList(QComboBox& combo, const ListField& list) {
    const QSignalBlocker blocker(combo);
    if (!sameItems(combo, list)) {
        combo.clear();
        for (const auto& item : list.items) {
            combo.addItem(toQString(item));
        }
    }
    // Set after filling, because clearing and adding items moves the current index.
    combo.setCurrentIndex(list.itemIndex);
    combo.setVisible(list.shown);
}

void showEdit(QLineEdit& edit, const EditField& field) {
    // MainWindow treats textChanged as typing, so an unblocked setText would re-enter the model.
    const QSignalBlocker blocker(edit);
    // The limit comes first: under an old limit of 2, "123" would be cut to "12".
    edit.setMaxLength(field.maxLength);
    const QString text = toQString(field.text);
    if (edit.text() != text) {
        edit.setText(text);
    }
    edit.setVisible(field.shown);
}

} // namespace vagonum::ui
