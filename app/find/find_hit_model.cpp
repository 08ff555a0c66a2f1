/*
 * Lists search hits as table rows over node pointers it does not own, so a tree line must leave
 * through RemoveIf before a view can read it again. Hits in tree mode are read from their line for
 * every cell, while resource hits are copied into FKept during Reset and answered from that copy.
 * The displayed text and the footer sums both take quantity and price from figures(), which hides
 * the difference between the two modes. FKept is either empty or parallel to FHits by row, so both
 * must change together.
 */
#include "app/find/find_hit_model.h"

#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/summary/basic_item.h"
#include "platform/rtl/half_up.h"
#include "platform/rtl/rtl.h"

namespace qv::app {

namespace {
QString amountText(double AValue) { return rtl::FloatToStr(AValue); }
QString totalText(double AValue) { return rtl::FormatFloatHalfUp(QStringLiteral("0.##"), AValue); }
}  // namespace

// The casts elsewhere are unchecked: with AResources each hit must be a TBasicItem, otherwise a
// TObjectNode. The mode and FHits are set before the copying loop because lineText reads both.
void TFindHitModel::Reset(std::vector<model::TCustomNode*> AHits, bool AResources) {
    beginResetModel();
    FResources = AResources;
    FHits.clear();
    FHits.reserve(AHits.size());
    for (model::TCustomNode* h : AHits)
        FHits.push_back({h, false});
    FKept.clear();
    if (FResources) {
        FKept.resize(FHits.size());
        for (int i = 0; i < Count(); ++i) {
            TKept& k = FKept[size_t(i)];
            // The pointer goes down to TBasicItem first, so that the compiler can find the
            // IBasicItem part from the real type.
            auto* bi = static_cast<model::IBasicItem*>(static_cast<model::TBasicItem*>(FHits[size_t(i)].Object));
            k.Amount = bi->GetAmount();
            k.Price = bi->GetRealPrice();
            // The serial is fixed here too: the third resource found keeps "3" even after rows
            // above it are removed.
            for (int c = colSerial; c <= colExpression; ++c)
                k.Texts[c] = lineText(i, c);
        }
    }
    endResetModel();
}

void TFindHitModel::RemoveIf(const std::function<bool(const model::TCustomNode*)>& AGone) {
    // Runs of gone rows leave together, from the end, so that the view keeps its focus on a
    // row that stays.
    for (int last = Count() - 1; last >= 0;) {
        // With rows 0 to 5 and 1, 2 and 4 gone, row 4 leaves first and then 1 to 2 as one run; the
        // lower indexes stay valid meanwhile. A row that ends a run is asked about twice, so AGone
        // must answer the same both times.
        if (!AGone(FHits[size_t(last)].Object)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && AGone(FHits[size_t(first - 1)].Object))
            --first;
        // Qt takes an inclusive last row here, while erase takes an exclusive end, hence the last
        // + 1 below. The announcement has to come before the vectors change.
        beginRemoveRows({}, first, last);
        FHits.erase(FHits.begin() + first, FHits.begin() + last + 1);
        if (!FKept.empty())
            FKept.erase(FKept.begin() + first, FKept.begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }
}

void TFindHitModel::RowsChanged(int AFirst, int ALast) {
    if (AFirst <= ALast && AFirst >= 0 && ALast < Count())
        emit dataChanged(index(AFirst, 0), index(ALast, kColumnCount - 1));
}

model::TCustomNode* TFindHitModel::Hit(int ARow) const {
    return ARow >= 0 && ARow < Count() ? FHits[size_t(ARow)].Object : nullptr;
}

bool TFindHitModel::Checked(int ARow) const { return ARow >= 0 && ARow < Count() && FHits[size_t(ARow)].Checked; }

void TFindHitModel::SetChecked(int ARow, bool AValue) {
    // An unchanged state emits nothing, so the view is not repainted for it.
    if (ARow < 0 || ARow >= Count() || FHits[size_t(ARow)].Checked == AValue)
        return;
    FHits[size_t(ARow)].Checked = AValue;
    emit dataChanged(index(ARow, colSelect), index(ARow, colSelect), {Qt::CheckStateRole});
}

void TFindHitModel::SetAllChecked(bool AValue) {
    for (THit& h : FHits)
        h.Checked = AValue;
    // One signal covers the whole column instead of one per row; an empty list has no valid index
    // to name.
    if (Count() > 0)
        emit dataChanged(index(0, colSelect), index(Count() - 1, colSelect), {Qt::CheckStateRole});
}

// Gives zeros for a row out of range or a tree line without a View, so callers need no check of
// their own.
void TFindHitModel::figures(int ARow, double& AAmount, double& APrice) const {
    AAmount = APrice = 0;
    if (ARow < 0 || ARow >= Count())
        return;
    if (FResources) {
        AAmount = FKept[size_t(ARow)].Amount;
        APrice = FKept[size_t(ARow)].Price;
    } else if (auto* n = static_cast<model::TObjectNode*>(FHits[size_t(ARow)].Object); n->View) {
        AAmount = n->View->GetAmount();
        APrice = n->View->GetOsPrice();
    }
}

int TFindHitModel::Kind(int ARow) const {
    if (ARow < 0 || ARow >= Count())
        return -1;
    if (FResources)
        return static_cast<model::TBasicItem*>(FHits[size_t(ARow)].Object)->Attrib;
    // The remainder folds attributes 128 apart into one kind: 130 counts as 2.
    return int(static_cast<model::TObjectNode*>(FHits[size_t(ARow)].Object)->Attrib) % 128;
}

void TFindHitModel::Sums(int AKind, double& AAmounts, double& ATotals) const {
    AAmounts = ATotals = 0;
    for (int i = 0; i < Count(); ++i) {
        if (Kind(i) != AKind)
            continue;
        double amount = 0, price = 0;
        figures(i, amount, price);
        AAmounts += amount;
        // Each product is rounded before it is added, to agree with the cells: two rows of 1 ×
        // 0.125 add up to 0.26, not 0.25.
        ATotals += rtl::RoundHalfUp(2, amount * price);
    }
}

QString TFindHitModel::Text(int ARow, int AColumn) const {
    if (ARow < 0 || ARow >= Count() || AColumn <= colSelect || AColumn >= kColumnCount)
        return {};
    // Relies on the order of TColumn: the columns from colAmount on are computed from numbers,
    // those before it are texts.
    if (AColumn >= colAmount) {
        double amount = 0, price = 0;
        figures(ARow, amount, price);
        return AColumn == colAmount ? amountText(amount) : AColumn == colPrice ? amountText(price) : totalText(amount * price);
    }
    return FResources ? FKept[size_t(ARow)].Texts[AColumn] : lineText(ARow, AColumn);
}

// In resource mode this reads the item itself, so it may run only while Reset has live items; Text
// uses the kept copy afterwards.
QString TFindHitModel::lineText(int ARow, int AColumn) const {
    model::TCustomNode* h = FHits[size_t(ARow)].Object;
    if (FResources) {
        auto* bi = static_cast<model::IBasicItem*>(static_cast<model::TBasicItem*>(h));
        switch (AColumn) {
        case colSerial: return QString::number(ARow + 1);
        case colCode: return bi->GetCode();
        case colName: return bi->GetName() + u' ' + bi->GetSpecName();
        case colUnits: return bi->GetUnits();
        default: return {};
        }
    }
    auto* n = static_cast<model::TObjectNode*>(h);
    // A line may have no View; its cells are then empty except the serial, which comes from the
    // node.
    model::TObjView* v = n->View.get();
    switch (AColumn) {
    case colSerial: return n->LineNo;
    case colCode: return v ? v->GetCode() : QString();
    case colName:
        if (!v)
            return {};
        return n->Attrib == model::saZC ? v->GetName() + u' ' + v->SpecName : v->GetName();
    case colUnits: return v ? v->GetUnits() : QString();
    case colExpression: return v ? v->AmountExpression : QString();
    default: return {};
    }
}

// The table is flat: a valid parent is a cell, and cells have no children.
int TFindHitModel::rowCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : Count(); }
int TFindHitModel::columnCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : kColumnCount; }

QVariant TFindHitModel::data(const QModelIndex& AIndex, int ARole) const {
    if (!AIndex.isValid())
        return {};
    if (ARole == Qt::CheckStateRole && AIndex.column() == colSelect)
        return Checked(AIndex.row()) ? Qt::Checked : Qt::Unchecked;
    if (ARole == Qt::DisplayRole)
        return Text(AIndex.row(), AIndex.column());
    return {};
}

bool TFindHitModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) {
    if (!AIndex.isValid() || ARole != Qt::CheckStateRole || AIndex.column() != colSelect)
        return false;
    // SetChecked emits the change; true is returned even when the state was already the same.
    SetChecked(AIndex.row(), AValue.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TFindHitModel::flags(const QModelIndex& AIndex) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (AIndex.column() == colSelect)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TFindHitModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    // Captions stand in the order of TColumn, so a new column needs its caption at the same
    // position.
    static const char16_t* const kCaptions[kColumnCount] = {u"选择", u"序号", u"编号", u"名称", u"单位",
                                                           u"工程量计算式", u"数量", u"单价", u"合价"};
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 || ASection >= kColumnCount)
        return {};
    return QString::fromUtf16(kCaptions[ASection]);
}

}  // namespace qv::app
