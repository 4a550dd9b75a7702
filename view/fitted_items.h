// A list's items as wide as the list, so that a long text is elided in the list's elide mode
// rather than cut at its edge.
#pragma once

#include <QStyledItemDelegate>

namespace view {

/// Draws items as the styled delegate does, but asks for no width of its own: a list then
/// lays each item out over its whole width and elides what does not fit.
class FittedItems : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(1);
        return size;
    }
};

}  // namespace view
