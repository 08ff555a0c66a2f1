#include "libraries/windows/bill_library.h"

#include "libraries/windows/library_grid.h"
#include "model/nodes/bill_node.h"
#include "model/content/obj_data.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"

namespace qv::libraries {

using model::TObjectNode;

QStringList BillColumnCaptions() {
    return {QStringLiteral("类型"),   QStringLiteral("特征"),   QStringLiteral("代号"),
            QStringLiteral("编号"),   QStringLiteral("名称"),   QStringLiteral("单位"),
            QStringLiteral("排序号"), QStringLiteral("工程量"), QStringLiteral("指标项"),
            QStringLiteral("指标系数")};
}

QStringList BillRowTexts(TObjectNode* node) {
    QStringList t;
    const model::TObjData* d = node->Data();
    auto* bill = dynamic_cast<model::TBillNode*>(node);
    t << QString::number(int(node->Attrib)) << d->IndStr << d->FastCode << d->Code << d->Name
      << d->Units << QString::number(node->SortCode) << NumberText(d->Amount, QStringLiteral("0.##"))
      << (bill ? bill->IndexItem : QString())
      << (bill ? NumberText(bill->BillFactor, QStringLiteral("#.#####")) : QString());
    return t;
}

bool BillCellEditable(const TObjectNode* node, int column, bool readOnly) {
    return node && !readOnly && column != bcKind && column != bcAmount && column >= 0 &&
           column < bcBillColumnCount;
}

bool ApplyBillEdit(TObjectNode* node, int column, const QString& text) {
    model::TObjData* d = node->Data();
    auto* bill = dynamic_cast<model::TBillNode*>(node);
    auto text_ = [&](const QString& stored, auto setter) {
        if (!TextDiffers(stored, text))
            return false;
        setter();
        return true;
    };
    switch (column) {
    case bcIndStr: return text_(d->IndStr, [&] { d->SetIndStr(text); });
    case bcFastCode: return text_(d->FastCode, [&] { d->FastCode = text; });
    case bcCode: return text_(d->Code, [&] { d->SetCode(text); });
    case bcName: return text_(d->Name, [&] { d->SetName(text); });
    case bcUnits: return text_(d->Units, [&] { d->SetUnits(text); });
    case bcSortCode: {
        const int value = ReadInteger(text, 0);
        if (value == node->SortCode)
            return false;
        node->SortCode = value;
        return true;
    }
    case bcIndexItem:
        return bill && text_(bill->IndexItem, [&] { bill->IndexItem = text; });
    case bcIndexRate: {
        if (!bill)
            return false;
        const double value = ReadNumber(text);
        if (!NumberDiffers(bill->BillFactor, value))
            return false;
        bill->BillFactor = value;
        return true;
    }
    default: return false;
    }
}

QString BillSheetLabel(const model::TSheetNode* page) {
    QString label = page->GetTitle();
    const QString code = page->Data()->Code;
    if (!code.isEmpty())
        label = code + QLatin1Char(' ') + label;
    const QString units = page->Data()->Units;
    if (!units.isEmpty())
        label += QLatin1Char(' ') + units;
    return label;
}

std::unique_ptr<TObjectNode> NewLibraryNode(model::TAttrib kind, int nodeType) {
    if (nodeType < 0) {
        switch (kind) {
        case model::saSheet: nodeType = model::ntSheet; break;
        case model::saPart: nodeType = model::ntPart; break;
        case model::saBill: nodeType = model::ntBill; break;
        case model::saRation: nodeType = model::ntRation; break;
        default:
            nodeType = (kind == model::saBlank || (kind >= model::saBasic && kind <= model::saSB))
                           ? model::ntBasic
                           : model::ntObject;
        }
    }
    std::unique_ptr<TObjectNode> node = model::CreateObjectNode(nodeType);
    node->Attrib = kind;
    return node;
}

TObjectNode* BillPartParent(TObjectNode* focused, TObjectNode* page) {
    if (focused && focused->ParentNode() && focused->ParentNode()->Attrib == model::saPart)
        return focused->ParentNode();
    return page;
}

TObjectNode* BillItemParent(TObjectNode* focused, TObjectNode* page) {
    if (focused && focused->Attrib == model::saPart)
        return focused;
    return BillPartParent(focused, page);
}

TObjectNode* BillInsertParent(TObjectNode* focused) {
    TObjectNode* parent = focused ? focused->ParentNode() : nullptr;
    if (parent && (parent->Attrib == model::saSheet || parent->Attrib == model::saPart ||
                   parent->Attrib == model::saRation))
        return parent;
    return nullptr;
}

void ResetBillSortCodes(TObjectNode* root) {
    for (TObjectNode* n = root->GetNext2(); n; n = n->GetNext2())
        if (n->Attrib == model::saBill)
            n->SortCode = ReadInteger(n->Data()->Code, 0);
}

}  // namespace qv::libraries
