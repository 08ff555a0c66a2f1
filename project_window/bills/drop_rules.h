#pragma once
// Drag and drop on the bill grid without a window: what a drag carries (a typed link that
// never leaves the process), whether the row under the mouse accepts it, and where a moved
// row goes.

#include <QMimeData>
#include <QPointer>

#include <functional>

namespace qv::model {
class TObjectNode;
}
namespace qv::documents {
class TDataBaseItem;
class TDataIndexItem;
}

namespace qv::project_window {

enum class TDragSource {
    TreeChapter,     // a library chapter of a tree
    TreeEntry,       // a library index entry of a tree
    TreeNode,        // a model node of a tree
    ListEntry,       // a library index entry of another tree-list
    ListBillPrice,   // a cloud bill price of another tree-list (its bill node)
    GridRow,         // rows of the bill grid itself
};

// The drag's payload: links to the source objects, never serialised, so that drops from
// other programs find nothing they can use.
class TBillDragData : public QMimeData {
    Q_OBJECT
public:
    static QString MimeType() { return QStringLiteral("application/x-quantiva-bill-drag"); }
    TBillDragData() { setData(MimeType(), QByteArray()); }
    TDragSource Source = TDragSource::GridRow;
    const documents::TDataBaseItem* Chapter = nullptr;
    const documents::TDataIndexItem* Entry = nullptr;
    int EntryKind = 0;  // 0 chapter entry, 5 page, 6 division, 7 bill, 8 ration, 9 to 14 resources
    model::TObjectNode* Node = nullptr;  // the model node, the bill of a bill price, or the dragged row
    const QObject* Origin = nullptr;     // the widget the drag started in
    bool FromQuickPricing = false;       // a list of the quick unit-price composition window
};

using TCanAdd = std::function<bool(int AParent, int AChild)>;

struct TDropFacts {
    bool ReadOnly = false;
    bool LockBill = false;    // "锁清单", or the tender lock in a tender-locked unit
};
// Whether ATarget (the row under the mouse) takes the drag.
bool AcceptDrop(const TBillDragData& AData, model::TObjectNode* ATarget, const TDropFacts& AFacts,
                const TCanAdd& ACanAdd);

// Where a dragged row goes when dropped on ATarget; AParent null: it stays.
struct TRowMove {
    model::TObjectNode* Parent = nullptr;
    model::TObjectNode* Before = nullptr;  // null: appended
};
TRowMove PlanRowMove(model::TObjectNode* ADragged, model::TObjectNode* ATarget, const TCanAdd& ACanAdd);

// A cloud bill price's bill as inserted: quantity expression "1", every child that is no
// blank row the expression of its quantity followed by "*Q".
void PrepareBillPriceCopy(model::TObjectNode* ABill);

}  // namespace qv::project_window
