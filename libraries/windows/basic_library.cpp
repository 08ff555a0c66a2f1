#include "libraries/windows/basic_library.h"

#include "libraries/windows/library_grid.h"
#include "model/nodes/basic_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "app/system/client_utils.h"

namespace qv::libraries {

using model::TObjectNode;

namespace {

struct TColumnDef {
    const char16_t* Caption;
    const char16_t* Code;
    int Style;
    bool Shown;
    int Width;
};

constexpr int T = model::csString, N = model::csFloat, W = model::csinteger, C = model::csBoolean;

const TColumnDef kBasicColumns[kcBasicColumnCount] = {
    {u"序号", u"", T, true, 4},       {u"类型", u"", T, false, 6},     {u"特符", u"", T, false, 6},
    {u"图示", u"", T, true, 3},       {u"代号", u"", T, false, 6},     {u"编码", u"", T, true, 6},
    {u"名称", u"", T, true, 20},      {u"简称", u"", T, true, 4},      {u"规格型号", u"", T, true, 10},
    {u"单位", u"", T, true, 4},       {u"定额价", u"", N, true, 6},    {u"预算价", u"", N, true, 6},
    {u"大材号", u"", W, true, 6},     {u"系数", u"", N, true, 6},      {u"A单价", u"a_dj", N, false, 6},
    {u"B单价", u"b_dj", N, false, 6}, {u"C单价", u"c_dj", N, false, 6}, {u"D单价", u"d_dj", N, false, 6},
    {u"E单价", u"e_dj", N, false, 6}, {u"A文本", u"", T, false, 6},    {u"B文本", u"", T, false, 6},
    {u"C文本", u"", T, false, 6},     {u"D文本", u"", T, false, 6},    {u"E文本", u"", T, false, 6},
    {u"产地", u"", T, true, 6},       {u"备注", u"", T, true, 6},      {u"Guid", u"", T, false, 6},
    {u"A选择", u"", C, false, 6},     {u"B选择", u"", C, false, 6},    {u"C选择", u"", C, false, 6},
    {u"市场价", u"", N, true, 6},     {u"分类", u"", T, true, 6},      {u"除税价", u"", N, false, 6},
    {u"税率", u"", N, false, 6},      {u"损耗率", u"", N, false, 6},   {u"营业税率", u"", N, false, 6},
    {u"含税价", u"", N, false, 6},
};

QString num(double v) { return NumberText(v, QStringLiteral("0.##")); }

}  // namespace

void DefineBasicColumns(model::TBudgetColumn& columns) {
    if (columns.GetColumnCount() < kcBasicColumnCount)
        columns.SetColumnCount(kcBasicColumnCount);
    for (int i = 0; i < kcBasicColumnCount; ++i) {
        const TColumnDef& d = kBasicColumns[i];
        DefineLibraryColumn(*columns.GetColumns(i), QString::fromUtf16(d.Code),
                            QString::fromUtf16(d.Caption), d.Style, i, d.Shown, d.Width);
    }
    columns.SetColumnVersion(BasicColumnVersion);
}

QString BasicKindName(int attrib) {
    switch (attrib) {
    case 0: return QStringLiteral("无");
    case 1: return QStringLiteral(" ");
    case 6: return QStringLiteral("分部");
    case 9:
    case 11: return QStringLiteral("材料");
    case 10: return QStringLiteral("人工");
    case 12: return QStringLiteral("机械");
    case 13: return QStringLiteral("主材");
    case 14: return QStringLiteral("设备");
    default: return QString::number(attrib);
    }
}

QStringList BasicRowTexts(TObjectNode* node, int rowNumber) {
    model::TObjData* d = node->Data();
    model::TObjView* v = node->View.get();
    auto* b = dynamic_cast<model::TBasicNode*>(node);
    QStringList t;
    t << QString::number(rowNumber) << BasicKindName(int(node->Attrib)) << d->IndStr << QString()
      << d->FastCode << d->Code << d->Name << d->SimpleName << d->Specname << d->Units
      << num(d->Price) << num(d->BudgetPrice) << (b ? b->dcCode.Text() : QString())
      << (b ? num(b->dcxs) : QString());
    for (int i = 0; i < 5; ++i)
        t << num(*ViewPrice(v, i));
    for (int i = 0; i < 5; ++i)
        t << *ViewText(v, i);
    t << (b ? b->MakeIn.Text() : QString()) << (b ? b->Remark : QString()) << node->GLJGUID;
    for (int i = 0; i < 3; ++i)
        t << (*ViewChoice(v, i) ? QStringLiteral("True") : QStringLiteral("False"));
    t << num(v->Price);
    if (b)
        t << b->MaterialCategory << num(b->ProTaxPrice) << num(b->TaxRate) << num(b->LossRate)
          << num(b->BusinessTaxRate) << num(b->IncTaxPrice);
    else
        t << QString() << QString() << QString() << QString() << QString() << QString();
    return t;
}

bool BasicCellEditable(const TObjectNode* node, int column, bool readOnly) {
    return node && !readOnly && column != kcNumber && column != kcPicture && column >= 0 &&
           column < kcBasicColumnCount;
}

bool ApplyBasicEdit(TObjectNode* node, int column, const QString& text) {
    model::TObjData* d = node->Data();
    model::TObjView* v = node->View.get();
    auto* b = dynamic_cast<model::TBasicNode*>(node);
    auto keyed = [&](const QString& stored, auto setter) {
        if (!TextDiffers(stored, text))
            return false;
        setter();
        node->GLJGUID = app::NewGuidText();
        return true;
    };
    auto plain = [&](const QString& stored, auto setter) {
        if (!TextDiffers(stored, text))
            return false;
        setter();
        return true;
    };
    if (column >= kcADj && column < kcADj + 5)
        return StoreNumber(*ViewPrice(v, column - kcADj), text);
    if (column >= kcAWb && column < kcAWb + 5)
        return StoreText(*ViewText(v, column - kcAWb), text);
    if (column >= kcAXz && column < kcAXz + 3) {
        const bool value = text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
        bool& field = *ViewChoice(v, column - kcAXz);
        if (field == value)
            return false;
        field = value;
        return true;
    }
    switch (column) {
    case kcKind: {
        const int value = ReadInteger(text, 0);
        const bool allowed = value == 0 || value == 1 || (value >= 9 && value <= 14);
        if (!allowed || value == int(node->Attrib))
            return false;
        node->Attrib = model::TAttrib(value);
        return true;
    }
    case kcIndStr: return plain(d->IndStr, [&] { d->SetIndStr(text); });
    case kcFastCode: return plain(d->FastCode, [&] { d->FastCode = text; });
    case kcCode: return keyed(d->Code, [&] { d->SetCode(text); });
    case kcName: return keyed(d->Name, [&] { d->SetName(text); });
    case kcSimpleName: return plain(d->SimpleName, [&] { d->SetSimpleName(text); });
    case kcSpec: return keyed(d->Specname, [&] { d->SetSpecname(text); });
    case kcUnits: return keyed(d->Units, [&] { d->SetUnits(text); });
    case kcPrice: return StoreNumber(d->Price, text);
    case kcBudgetPrice: return StoreNumber(d->BudgetPrice, text);
    case kcMarketPrice: return StoreNumber(v->Price, text);
    case kcGuid: return false;  // the key is the program's, never typed
    default: break;
    }
    if (!b)
        return false;  // the remaining fields exist on resource items only
    switch (column) {
    case kcDcCode: return StoreText(b->dcCode, text);
    case kcDcxs: return StoreNumber(b->dcxs, text);
    case kcMakeIn: return StoreText(b->MakeIn, text);
    case kcRemark: return StoreText(b->Remark, text);
    case kcCategory: return plain(b->MaterialCategory, [&] { b->SetMaterialCategory(text); });
    case kcProTaxPrice:
        if (!StoreNumber(b->ProTaxPrice, text))
            return false;
        d->ProTaxPrice = b->ProTaxPrice;
        return true;
    case kcTaxRate: return StoreNumber(b->TaxRate, text);
    case kcLossRate: return StoreNumber(b->LossRate, text);
    case kcBusinessTaxRate: return StoreNumber(b->BusinessTaxRate, text);
    case kcIncTaxPrice: return StoreNumber(b->IncTaxPrice, text);
    default: return false;
    }
}

TObjectNode* BasicAddParent(TObjectNode* focused, TObjectNode* page) {
    return focused && focused->Attrib == model::saPart ? focused : page;
}

QStringList AnalysisCaptions() {
    return {QStringLiteral("序号"),   QStringLiteral("类型"),   QStringLiteral("编号"),
            QStringLiteral("名称"),   QStringLiteral("简称"),   QStringLiteral("规格型号"),
            QStringLiteral("单位"),   QStringLiteral("定额价"), QStringLiteral("预算价"),
            QStringLiteral("用量")};
}

QStringList AnalysisRowTexts(TObjectNode* line, int index) {
    const model::TObjData* d = line->Data();
    return {QString::number(index + 1), BasicKindName(int(line->Attrib)), d->Code, d->Name,
            d->SimpleName, d->Specname, d->Units, num(d->Price), num(d->BudgetPrice),
            NumberText(d->Amount, QStringLiteral("0.######"))};
}

bool ApplyAnalysisAmount(TObjectNode* line, const QString& text) {
    return StoreNumber(line->Data()->Amount, text);
}

}  // namespace qv::libraries
