/*
 * Maps ration nodes to grid cells and back, without touching any widget. The column table, the row
 * texts and the edit dispatch all rely on the same column numbers, so a column added or moved in
 * one must change in the others. Edits go to the node's data and, for some fields, to its view as
 * well, and the result tells the caller whether anything changed. The rest picks the parent for
 * new rows and formats, counts and edits the composition lines under a ration.
 */
#include "libraries/windows/ration_library.h"

#include "libraries/windows/library_grid.h"
#include "model/nodes/basic_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"

namespace qv::libraries {

using model::TObjectNode;

namespace {

struct TColumnDef {
    const char16_t* Caption;
    int Style;
    int Display;
    bool Shown;
    int Width;
};

constexpr int T = model::csString, N = model::csFloat, W = model::csinteger, C = model::csBoolean;

// The position in this table is the column number of TRationColumn. Display is a separate number:
// from "规格型号" on it runs one behind, so "单位" is column 9 with Display 8.
const TColumnDef kRationColumns[rcRationColumnCount] = {
    {u"序号", W, 0, true, 4},      {u"图示", T, 1, true, 4},      {u"类型", W, 2, false, 6},
    {u"特符", T, 3, false, 6},     {u"代码", T, 4, false, 6},     {u"编号", T, 5, true, 7},
    {u"名称", T, 6, true, 30},     {u"简称", T, 7, false, 6},     {u"规格型号", T, 7, true, 6},
    {u"单位", T, 8, true, 4},      {u"定额量", W, 9, true, 5},    {u"数量", N, 10, true, 5},
    {u"单价", N, 11, true, 6},     {u"人工费", N, 12, true, 6},   {u"材料费", N, 13, true, 6},
    {u"机械费", N, 14, true, 6},   {u"主材费", N, 15, true, 6},   {u"设备费", N, 16, true, 6},
    {u"其他费", N, 17, true, 6},   {u"排序号", W, 18, true, 4},   {u"A单价", N, 19, false, 6},
    {u"B单价", N, 20, false, 6},   {u"C单价", N, 21, false, 6},   {u"D单价", N, 22, false, 6},
    {u"E单价", N, 23, false, 6},   {u"A文本", T, 24, false, 6},   {u"B文本", T, 25, false, 6},
    {u"C文本", T, 26, false, 6},   {u"D文本", T, 27, false, 6},   {u"E文本", T, 28, false, 6},
    {u"分部id", W, 29, true, 6},   {u"备注", T, 30, true, 6},     {u"A选择", C, 31, false, 6},
    {u"B选择", C, 32, false, 6},   {u"C选择", C, 33, false, 6},   {u"取费号", T, 34, false, 6},
    {u"指标项", T, 35, false, 6},  {u"指标系数", N, 36, false, 6}, {u"大材号", T, 37, false, 6},
    {u"大材系数", N, 38, false, 6}, {u"管理费", N, 39, true, 6},  {u"利润费", N, 40, true, 6},
    {u"风险费", N, 41, true, 6},
};

QString num(double v) { return NumberText(v, QStringLiteral("0.##")); }
QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Zero-based place among the siblings the grid shows. With children ration, composition line,
// ration, the last one gets 1 and shows as "序号" 2, because the composition line is passed over. A
// node without a parent gets 0.
int gridIndex(const TObjectNode* node) {
    const TObjectNode* parent = node->ParentNode();
    if (!parent)
        return 0;
    int n = 0;
    for (int i = 0; i < parent->NodeCount(); ++i) {
        const TObjectNode* c = parent->Nodes(i);
        if (c == node)
            break;
        if (IsRationGridChild(c))
            ++n;
    }
    return n;
}

// The order follows rcPrice to rcQtf, and both the row texts and the edits index by it. The index
// is not checked, so callers must keep it within 0 to 6.
double* dataPart(model::TObjData* d, int i) {
    double* p[] = {&d->Price, &d->Rgf, &d->Clf, &d->Jxf, &d->Zcf, &d->Sbf, &d->Qtf};
    return p[i];
}

}  // namespace

void DefineRationColumns(model::TBudgetColumn& columns) {
    // The set only grows here; a set that already has more columns keeps the extra ones.
    if (columns.GetColumnCount() < rcRationColumnCount)
        columns.SetColumnCount(rcRationColumnCount);
    for (int i = 0; i < rcRationColumnCount; ++i) {
        const TColumnDef& d = kRationColumns[i];
        const QString caption = QString::fromUtf16(d.Caption);
        // Only columns 20 to 24 and 32 to 34 pass their caption as the second argument as well;
        // the others pass an empty text there.
        const bool named = (i >= rcADj && i < rcADj + 5) || (i >= rcAXz && i < rcAXz + 3);
        DefineLibraryColumn(*columns.GetColumns(i), named ? caption : QString(), caption, d.Style,
                            d.Display, d.Shown, d.Width);
    }
    columns.SetColumnVersion(RationColumnVersion);
}

bool IsRationGridChild(const TObjectNode* node) { return node && !node->IsAnalysis(); }

// Each value's position in the list is its column number, so a cell without a value still needs an
// empty text. Leaving one out would shift every later column.
QStringList RationRowTexts(TObjectNode* node) {
    QStringList t;
    model::TObjData* d = node->Data();
    model::TObjView* v = node->View.get();
    auto* ration = dynamic_cast<model::TRationNode*>(node);
    auto* basic = dynamic_cast<model::TBasicNode*>(node);
    t << QString::number(gridIndex(node) + 1) << QString() << QString::number(int(node->Attrib))
      << d->IndStr << d->FastCode << d->Code << d->Name << d->SimpleName << d->Specname << d->Units
      << QString::number(d->UnitsRate) << num(d->Amount);
    for (int i = 0; i < 7; ++i)
        t << num(*dataPart(d, i));
    t << QString::number(node->SortCode);
    for (int i = 0; i < 5; ++i)
        t << num(*ViewPrice(v, i));
    for (int i = 0; i < 5; ++i)
        t << *ViewText(v, i);
    t << QString::number(node->PartID) << node->Remark;
    for (int i = 0; i < 3; ++i)
        t << boolText(*ViewChoice(v, i));
    // Index item and factor exist only on ration nodes, the "大材" pair only on basic nodes; other
    // nodes get blanks that hold the places 36 to 39.
    t << node->FeeCode << (ration ? ration->IndexItem : QString())
      << (ration ? num(ration->RationFactor) : QString()) << (basic ? basic->dcCode.Text() : QString())
      << (basic ? num(basic->dcxs) : QString()) << num(d->Glf) << num(d->Lrf) << num(d->Fxf);
    return t;
}

bool RationCellEditable(const TObjectNode* node, int column, bool readOnly) {
    if (!node || readOnly || column <= rcNumber || column >= rcRationColumnCount)
        return false;
    // These two values are stored on basic nodes only, so other nodes have nothing to edit here.
    if (column == rcDcCode || column == rcDcxs)
        return dynamic_cast<const model::TBasicNode*>(node) != nullptr;
    return true;
}

// Returns true only when a stored value really changed. Column blocks are handled by offset first,
// and the switch takes the single columns.
bool ApplyRationEdit(TObjectNode* node, int column, const QString& text) {
    model::TObjData* d = node->Data();
    model::TObjView* v = node->View.get();
    auto* ration = dynamic_cast<model::TRationNode*>(node);
    auto* basic = dynamic_cast<model::TBasicNode*>(node);
    // For texts held in both view and data: the data's text decides whether there is a change,
    // then both sides are written so they stay equal. An unchanged text writes neither.
    auto both = [&](const QString& stored, auto setView, auto setData) {
        if (!TextDiffers(stored, text))
            return false;
        setView();
        setData();
        return true;
    };
    // The offset picks the field: column 14 minus 12 gives 2, which is Clf.
    if (column >= rcPrice && column <= rcQtf)
        return StoreNumber(*dataPart(d, column - rcPrice), text);
    if (column >= rcADj && column < rcADj + 5)
        return StoreNumber(*ViewPrice(v, column - rcADj), text);
    if (column >= rcAWb && column < rcAWb + 5)
        return StoreText(*ViewText(v, column - rcAWb), text);
    if (column >= rcAXz && column < rcAXz + 3) {
        // Accepts what boolText writes, in any letter case; every other text, an empty one
        // included, means false.
        const bool value = text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
        bool& field = *ViewChoice(v, column - rcAXz);
        if (field == value)
            return false;
        field = value;
        return true;
    }
    switch (column) {
    // The special mark is written to the data only, hence the empty view step.
    case rcIndStr: return both(d->IndStr, [] {}, [&] { d->SetIndStr(text); });
    case rcFastCode: return both(d->FastCode, [&] { v->SetFastCode(text); }, [&] { d->FastCode = text; });
    case rcCode: return both(d->Code, [&] { v->SetCode(text); }, [&] { d->SetCode(text); });
    case rcName: return both(d->Name, [&] { v->SetName(text); }, [&] { d->SetName(text); });
    case rcSimpleName:
        return both(d->SimpleName, [&] { v->SetSimpleName(text); }, [&] { d->SetSimpleName(text); });
    case rcSpec: return both(d->Specname, [&] { v->SetSpecName(text); }, [&] { d->SetSpecname(text); });
    case rcUnits: return both(d->Units, [&] { v->SetUnits(text); }, [&] { d->SetUnits(text); });
    case rcUnitsRate: {
        // Unlike the sort code below, a text that is no number counts as 0 here and replaces the
        // old rate.
        const int value = ReadInteger(text, 0);
        if (value == d->UnitsRate)
            return false;
        d->UnitsRate = value;
        v->UnitsRate = value;
        return true;
    }
    case rcAmount: return StoreNumber(d->Amount, text);
    case rcSortCode: {
        // A text that is no number keeps the old sort code.
        const int value = ReadInteger(text, node->SortCode);
        if (value == node->SortCode)
            return false;
        node->SortCode = value;
        return true;
    }
    case rcPartID: {
        const int value = ReadInteger(text, 0);
        if (value == node->PartID)
            return false;
        node->PartID = value;
        return true;
    }
    case rcRemark: return StoreText(node->Remark, text);
    case rcFeeCode: return StoreText(node->FeeCode, text);
    // The null test comes first, so a node of another type reports no change instead of being
    // dereferenced.
    case rcIndexItem: return ration && StoreText(ration->IndexItem, text);
    case rcIndexRate: return ration && StoreNumber(ration->RationFactor, text);
    case rcDcCode: return basic && StoreText(basic->dcCode, text);
    case rcDcxs: return basic && StoreNumber(basic->dcxs, text);
    // The number is stored in the data first and then copied to the view, so the view gets the
    // parsed value. The comma expression turns the copy into a true result; without a change the
    // view stays untouched.
    case rcGlf: return StoreNumber(d->Glf, text) ? (v->Glf = d->Glf, true) : false;
    case rcLrf: return StoreNumber(d->Lrf, text) ? (v->Lrf = d->Lrf, true) : false;
    case rcFxf: return StoreNumber(d->Fxf, text) ? (v->Fxf = d->Fxf, true) : false;
    default: return false;  // 序号, 图示, 类型
    }
}

// Looks one level up only. With division Q inside division P, focus on Q gives P, while focus on a
// top-level P gives the chapter, so a new division lands beside the focused one and not inside it.
TObjectNode* RationPartParent(TObjectNode* focused, TObjectNode* chapter) {
    if (focused && focused->ParentNode() && focused->ParentNode()->Attrib == model::saPart)
        return focused->ParentNode();
    return chapter;
}

// Differs from the division rule in one case: a focused division itself takes the new ration.
TObjectNode* RationAddParent(TObjectNode* focused, TObjectNode* chapter) {
    if (focused && focused->Attrib == model::saPart)
        return focused;
    return RationPartParent(focused, chapter);
}

// A ration is accepted as parent too, so a row can be inserted among a ration's own children. Null
// means there is no place to insert, also when nothing is focused.
TObjectNode* RationInsertParent(TObjectNode* focused) {
    TObjectNode* parent = focused ? focused->ParentNode() : nullptr;
    if (parent && (parent->Attrib == model::saSheet || parent->Attrib == model::saPart ||
                   parent->Attrib == model::saRation))
        return parent;
    return nullptr;
}

// Leaves out the ration parent, which keeps divisions from being inserted under a ration.
TObjectNode* RationInsertPartParent(TObjectNode* focused) {
    TObjectNode* parent = focused ? focused->ParentNode() : nullptr;
    if (parent && (parent->Attrib == model::saSheet || parent->Attrib == model::saPart))
        return parent;
    return nullptr;
}

// Same order as CompositionRowTexts; the editable columns are addressed by their place here, 1 and
// 6.
QStringList CompositionCaptions() {
    return {QStringLiteral("类型"), QStringLiteral("编号"), QStringLiteral("名称"),
            QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("单价"),
            QStringLiteral("用量")};
}

// The attribute's number is the index, so the order of the names must follow the attribute values.
// Numbers outside 0 to 14 give an empty text.
QString CompositionKindName(int attrib) {
    static const char16_t* names[] = {u"无",   u" ",    u"整体", u"单位", u"专业",
                                      u"页面", u"分部", u"清单", u"定额", u"材料",
                                      u"人工", u"材料", u"机械", u"主材", u"设备"};
    return attrib >= 0 && attrib < 15 ? QString::fromUtf16(names[attrib]) : QString();
}

QStringList CompositionRowTexts(TObjectNode* line) {
    const model::TObjData* d = line->Data();
    return {CompositionKindName(int(line->Attrib)), d->Code, d->Name, d->Specname, d->Units,
            NumberText(d->Price, QStringLiteral("0.###")),
            NumberText(d->Amount, QStringLiteral("0.######"))};
}

// Counts direct children only and skips the ration's child rows. Whatever is neither labour nor
// machine falls under material: one labour line, one machine line and two of other kinds give 1, 1
// and 2.
TResourceCounts CountComposition(const TObjectNode* ration) {
    TResourceCounts c;
    for (int i = 0; i < ration->NodeCount(); ++i) {
        const TObjectNode* line = ration->Nodes(i);
        if (!line->IsAnalysis())
            continue;
        if (line->Attrib == model::saRG)
            ++c.Labour;
        else if (line->Attrib == model::saJX)
            ++c.Machine;
        else
            ++c.Material;
    }
    return c;
}

QString ResourceCountText(const TResourceCounts& c) {
    return QStringLiteral("人工：%1  材料：%2  机械：%3").arg(c.Labour).arg(c.Material).arg(c.Machine);
}

bool ApplyCompositionAmount(TObjectNode* line, const QString& text) {
    model::TObjData* d = line->Data();
    if (!StoreNumber(d->Amount, text))
        return false;
    // Lines of this origin have their view rebuilt from the data, which therefore must already
    // hold the new amount. Other origins keep their view as it is.
    if (line->Origin == model::OtTemp)
        line->View->InitViewByData();
    return true;
}

}  // namespace qv::libraries
