#pragma once
// Paints an item of the structure tree: the caption in its colour, the node's total at the
// right edge (or "..." after the caption when there is no room) and the cloud marks, as
// LayoutStructItem decides.

#include "project_window/structure/struct_tree_style.h"

#include <QStyledItemDelegate>
#include <functional>

namespace qv::project_window {

struct TStructItemDraw {
    bool HasNode = false;
    QString Total;
    TStructItemFacts Facts;
};

class TStructTreeDelegate : public QStyledItemDelegate {
public:
    using TDescribe = std::function<TStructItemDraw(const QModelIndex&)>;
    TStructTreeDelegate(TDescribe ADescribe, QObject* AParent);
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;

private:
    TDescribe FDescribe;
};

}  // namespace qv::project_window
