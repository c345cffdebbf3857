#include "field_views.h"

#include "window_setup.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <utility>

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
    // Shaping every entry of the catalogue would cost the window a good part of its start-up. A
    // character's advance is looked up once, the advances of an entry are summed, and only the
    // entries whose sum comes near the widest are measured whole: kerning takes a text far less
    // than a character's width beyond the sum of its advances.
    const QFontMetricsF exact(combo.font(), &combo);
    QHash<char16_t, qreal> advances;
    std::vector<std::pair<qreal, const std::u16string*>> sums;
    sums.reserve(entries.size());
    for (const auto& entry : entries) {
        qreal sum = 0;
        for (const char16_t c : entry) {
            auto known = advances.find(c);
            if (known == advances.end()) {
                known = advances.insert(c, exact.horizontalAdvance(QChar(c)));
            }
            sum += *known;
        }
        sums.emplace_back(sum, &entry);
    }
    std::sort(sums.begin(), sums.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    const qreal allowance = exact.averageCharWidth();
    int widest = 0;
    for (const auto& [sum, entry] : sums) {
        // The sums only fall from here on: this entry and all after it are narrower than one
        // measured already.
        if (sum + allowance < widest) {
            break;
        }
        widest = std::max(widest, metrics.horizontalAdvance(toQString(*entry)));
    }
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    const QSize size = combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                       QSize(widest, metrics.height()), &combo);
    combo.setMinimumWidth(size.width());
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
