/*
 * Serves the grid of a node's related items: gives captions and cell texts, writes typed cells
 * back, inserts and deletes items, and turns the list into bytes and back. Captions, row texts and
 * the cases of ApplyRelatedItemCell are tied together by the column order of TRelatedColumn.
 * Inserting before an existing item and deleting go through copiesOf and rebuild, so the list then
 * holds new item objects and earlier item pointers must be fetched again.
 */
#include "libraries/tools/related_items.h"

#include "model/content/un_data.h"
#include "model/core/budget_exception.h"
#include "platform/rtl/rtl.h"

#include <QBuffer>

#include <cmath>
#include <memory>
#include <vector>

namespace qv::libraries {

using model::TUnData;
using model::TUnDataItem;

namespace {

// Goes to SaveToStream on writing; LoadfromStream is called without a version.
constexpr int kFileVersion = 139;

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// The items as copies, to rebuild the list in another order.
std::vector<std::unique_ptr<TUnDataItem>> copiesOf(const TUnData& AData) {
    std::vector<std::unique_ptr<TUnDataItem>> out;
    for (int i = 0; i < AData.GetItemCount(); ++i) {
        auto copy = std::make_unique<TUnDataItem>();
        copy->Assign(*AData.GetItem(i));
        out.push_back(std::move(copy));
    }
    return out;
}

// Moves the items into the emptied list and leaves null pointers in AItems. They must be copies
// made beforehand, as the list's own items are cleared first.
void rebuild(TUnData& AData, std::vector<std::unique_ptr<TUnDataItem>>& AItems) {
    AData.ClearItems();
    for (auto& item : AItems)
        AData.AddItem(std::move(item));
}

}  // namespace

QStringList RelatedItemCaptions() {
    return {QStringLiteral("选取"), QStringLiteral("关联号"), QStringLiteral("编号"), QStringLiteral("名称"),
            QStringLiteral("算式"), QStringLiteral("系数"), QStringLiteral("位置"), QStringLiteral("清单编号"),
            QStringLiteral("超高高度"), QStringLiteral("换算"), QStringLiteral("X参数"), QStringLiteral("Y参数"),
            QStringLiteral("Z参数"), QStringLiteral("备注")};
}

// The order must stay that of RelatedItemCaptions and TRelatedColumn, since cells are told apart
// by position alone.
QStringList RelatedItemRowTexts(const TUnDataItem& AItem) {
    return {boolText(AItem.Selected),
            QString::number(AItem.UnId),
            AItem.Code,
            AItem.Name,
            AItem.AmountExp,
            rtl::FormatFloat(QStringLiteral("#.###"), AItem.Coefficient),
            AItem.PostCode,
            AItem.BillCode,
            rtl::FormatFloat(QStringLiteral("#.###"), AItem.SuperHigh),
            boolText(AItem.HasExchange),
            AItem.XParam,
            AItem.YParam,
            AItem.ZParam,
            AItem.Note};
}

bool ApplyRelatedItemCell(TUnDataItem& AItem, int AColumn, const QString& AText) {
    // Letter case is no difference here: "ab" typed over "AB" leaves the field as it was.
    auto text = [&AText](QString& field) {
        if (rtl::SameText(field, AText))
            return false;
        field = AText;
        return true;
    };
    // "True" in whatever case sets the flag, and other text, an empty one included, clears it.
    auto flag = [&AText](bool& field) {
        const bool value = rtl::SameText(AText, QStringLiteral("True"));
        if (value == field)
            return false;
        field = value;
        return true;
    };
    // Text that is no number, or a number less than 1e-8 from the stored value, changes nothing.
    // The unary plus in the decltype yields a plain value type, where the parameter itself is a
    // reference, so the lambda does not depend on the field's numeric type.
    auto number = [&AText](auto& field) {
        double value = 0;
        if (!rtl::TryStrToFloat(rtl::Trim(AText), value) || std::fabs(value - double(field)) < 1e-8)
            return false;
        field = decltype(+field)(value);
        return true;
    };
    switch (AColumn) {
    case ucSelected: return flag(AItem.Selected);
    case ucHasExchange: return flag(AItem.HasExchange);
    case ucUnId: {
        qint32 value = 0;
        if (!rtl::TryStrToInt(rtl::Trim(AText), value) || value == AItem.UnId)
            return false;
        AItem.UnId = value;
        return true;
    }
    case ucCode: return text(AItem.Code);
    case ucName: return text(AItem.Name);
    case ucPosition: return text(AItem.PostCode);
    case ucBillCode: return text(AItem.BillCode);
    case ucX: return text(AItem.XParam);
    case ucY: return text(AItem.YParam);
    case ucZ: return text(AItem.ZParam);
    case ucNote: return text(AItem.Note);
    case ucExpression:
        if (AItem.AmountExp == AText)  // an expression compares exactly
            return false;
        AItem.AmountExp = AText;
        return true;
    case ucCoefficient: return number(AItem.Coefficient);
    case ucSuperHigh: return number(AItem.SuperHigh);
    default: return false;
    }
}

// With three items, index 1 puts the new one before the second, while -1 or 3 appends it.
int InsertRelatedItem(TUnData& AData, int AIndex) {
    auto item = std::make_unique<TUnDataItem>();
    if (AIndex < 0 || AIndex >= AData.GetItemCount())
        return AData.AddItem(std::move(item));
    std::vector<std::unique_ptr<TUnDataItem>> items = copiesOf(AData);
    items.insert(items.begin() + AIndex, std::move(item));
    rebuild(AData, items);
    return AIndex;
}

// An index outside the list is ignored.
void DeleteRelatedItem(TUnData& AData, int AIndex) {
    if (AIndex < 0 || AIndex >= AData.GetItemCount())
        return;
    std::vector<std::unique_ptr<TUnDataItem>> items = copiesOf(AData);
    items.erase(items.begin() + AIndex);
    rebuild(AData, items);
}

QByteArray WriteRelatedItems(TUnData& AData) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AData.SaveToStream(&buffer, kFileVersion);
    return buffer.data();
}

bool ReadRelatedItems(TUnData& AData, const QByteArray& ABytes, QString& AError) {
    // Read into a list of its own first: a refused or damaged file keeps the node's items.
    TUnData read;
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        if (!read.LoadfromStream(&buffer)) {
            AError = QStringLiteral("文件格式损坏,无法打开");
            return false;
        }
    } catch (const model::TBudgetException& e) {
        AError = e.Message();
        return false;
    } catch (...) {  // a file that ends before its items do
        AError = QStringLiteral("文件格式损坏,无法打开");
        return false;
    }
    // Reached after a complete read, so a failed read leaves AData as it was; AError is left alone
    // on success.
    AData.Assign(read);
    return true;
}

}  // namespace qv::libraries
