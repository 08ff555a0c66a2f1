// The bill and technical-measure sheets of a 2007 unit as the pages of the new unit:
// divisions, bills, rations, main-material and resource lines, and the explanation rows of
// installation units as script-priced rations.

#include "exchange/edition2007/budget2007_import.h"

#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/core/model_document.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "platform/rtl/rtl.h"

#include <stdexcept>

namespace qv::exchange {

using model::TObjectNode;

namespace {

// Takes the type and attribute separately because one node type serves several roles: ntRation is
// used with saRation and with saBlank. The caller owns the result until it moves it into a parent.
std::unique_ptr<TObjectNode> newNode(int AType, model::TAttrib AAttrib) {
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(AType);
    n->Attrib = AAttrib;
    n->Origin = model::OtFile;
    return n;
}

// The quantity expression of a node that is in the tree: evaluated as an edit would.
void setQuantity(TObjectNode* ANode, const QString& AExpression) {
    // Callers add the node to its parent first, because the branch is chosen by BaseFile().
    // Without a file the text is kept and the amount comes from a plain number parse: "12.5" gives
    // 12.5, while text that is no number gives 0.
    ANode->View->AmountExpression.clear();
    if (ANode->BaseFile())
        ANode->View->SetAmountExpression(AExpression);
    else {
        ANode->View->AmountExpression = AExpression;
        ANode->View->Amount = rtl::StrToFloatDef(AExpression, 0);
    }
}

}  // namespace

// Returns null for a blank code, for an unset FindLibraryNode or for no hit, and the caller then
// builds the ration from the row. The check on the function matters because calling an empty
// std::function throws.
std::unique_ptr<TObjectNode> TBudget2007Import::libraryRation(const QString& ACode) {
    if (rtl::Trim(ACode).isEmpty() || !FindLibraryNode)
        return nullptr;
    std::unique_ptr<TObjectNode> found = FindLibraryNode(ACode, SpecialtyCode);
    // This throw ends the level when the row came through ImportRationLevel, whose catch reports
    // it. A row that came straight from ImportBillLevel has no such catch below the sheet import,
    // so the error travels further up.
    if (found && !dynamic_cast<model::TRationNode*>(found.get()))
        throw std::runtime_error("the library hit is no ration");
    return found;
}

// Turns each row under the sheet root into a division of the page, then hands its children to the
// bill or ration conversion according to FPricing. A sheet without a root gives a count of 0 and
// leaves the page as it was. A stop keeps the divisions added so far.
void TBudget2007Import::ImportBillSheet(H ASheet, model::TSheetNode* APage) {
    const H root = S.SheetRoot(ASheet);
    const int n = root ? S.RowChildCount(root) : 0;
    for (int i = 0; i < n; ++i) {
        if (cancelled())
            return;
        const H child = S.RowChild(root, i);
        std::unique_ptr<TObjectNode> part = newNode(model::ntPart, model::saPart);
        part->View->SetName(S.RowText(child, QStringLiteral("名称")));
        // The coefficient scripts of installation units refer to the divisions as B1, B2, ...
        if (SpecialtyCode == QStringLiteral("a"))
            part->Codeid = QStringLiteral("B") + QString::number(i + 1);
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards and
        // the children still need their parent. The same pattern returns throughout these methods.
        TObjectNode* raw = part.get();
        APage->AddNode(std::move(part));
        if (S.RowChildCount(child) > 0) {
            if (FPricing == QStringLiteral("ZZDJF"))
                ImportBillLevel(child, raw);
            else
                ImportRationLevel(child, raw);
        }
    }
}

// Works on the children of the first root row named 技术措施, or on the root's own children when no
// row has that name. The kinds of those rows then decide between one bill-level conversion and a
// division for each row.
void TBudget2007Import::ImportMeasureSheet(H ASheet, model::TSheetNode* APage) {
    H taken = S.SheetRoot(ASheet);
    if (!taken)
        return;
    for (int i = 0; i < S.RowChildCount(taken); ++i) {
        const H child = S.RowChild(taken, i);
        if (S.RowText(child, QStringLiteral("名称")) == QStringLiteral("技术措施")) {
            // Reassigning the handle that the loop condition reads is harmless because the break
            // follows at once; the count below is then taken from the new level.
            taken = child;
            break;
        }
    }
    const int n = S.RowChildCount(taken);
    // An empty level leaves this true, and the division loop below then runs zero times. One row
    // of another kind is enough to send the whole level to ImportBillLevel.
    bool divisionsOnly = true;
    for (int i = 0; i < n && divisionsOnly; ++i) {
        const int kind = S.RowKind(S.RowChild(taken, i));
        divisionsOnly = kind == e07RowBlank || kind == e07RowDivision;
    }
    // A level that mixes divisions with other rows is converted once as a bill level, which
    // keeps its divisions as divisions, so that no row is imported twice.
    if (!divisionsOnly) {
        ImportBillLevel(taken, APage);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const H child = S.RowChild(taken, i);
        std::unique_ptr<TObjectNode> part = newNode(model::ntPart, model::saPart);
        part->View->SetName(S.RowText(child, QStringLiteral("名称")));
        TObjectNode* raw = part.get();
        APage->AddNode(std::move(part));
        if (S.RowChildCount(child) == 0)
            continue;
        // The first child stands for the whole division: its kind picks the bill or the ration
        // conversion for all the children.
        const int first = S.RowKind(S.RowChild(child, 0));
        if (first == e07RowBlank)
            continue;
        if (first == e07RowDivision || first == 53 || first == 57)
            ImportBillLevel(child, raw);
        else
            ImportRationLevel(child, raw);
    }
}

// Converts one level in source order and calls itself for divisions, so they may nest to any
// depth. Bills pass their children to ImportRationLevel. Each level checks for a stop itself, so a
// stop inside a nested division also ends the levels above at their next row.
void TBudget2007Import::ImportBillLevel(H AParent, TObjectNode* ANode) {
    const int n = S.RowChildCount(AParent);
    for (int i = 0; i < n; ++i) {
        if (cancelled())
            return;
        const H c = S.RowChild(AParent, i);
        auto text = [this, c](const char* AName) { return S.RowText(c, QString::fromUtf8(AName)); };
        switch (S.RowKind(c)) {
        case e07RowDivision: {
            std::unique_ptr<TObjectNode> part = newNode(model::ntPart, model::saPart);
            part->View->SetName(text("名称"));
            TObjectNode* raw = part.get();
            ANode->AddNode(std::move(part));
            ImportBillLevel(c, raw);
            break;
        }
        case e07RowBlank:
            ANode->AddNode(newNode(model::ntRation, model::saBlank));
            break;
        case e07RowMainMaterial: {
            // The row has a single price, so 主材费 fills the base data as well as both the quota and
            // the current price of the view. A price of 30 appears in all of these fields. Unlike
            // in ImportRationLevel, the name is stored whole, without splitting off a
            // specification.
            std::unique_ptr<TObjectNode> m = newNode(model::ntBasic, model::saZC);
            const double zcf = S.RowNumber(c, QStringLiteral("主材费"));
            m->FData->SetName(text("名称"));
            m->FData->SetCode(text("编号"));
            m->FData->SetUnits(text("单位"));
            m->FData->Price = zcf;
            m->FData->Zcf = zcf;
            m->View->DePrice = zcf;
            m->View->Price = zcf;
            m->View->SetZcf(zcf);
            m->View->DeZcf = zcf;
            m->View->SetName(text("名称"));
            m->View->SetCode(text("编号"));
            m->View->SetUnits(text("单位"));
            m->Remark = text("备注");
            TObjectNode* raw = m.get();
            ANode->AddNode(std::move(m));
            setQuantity(raw, text("调整量"));
            break;
        }
        case e07RowRation:
            rationRow(c, ANode, false);
            break;
        // Any kind not named above is taken as a bill, so a new row kind that needs other
        // treatment must get its own case.
        default: {
            std::unique_ptr<TObjectNode> bill = newNode(model::ntBill, model::saBill);
            TObjectNode* b = bill.get();
            ANode->AddNode(std::move(bill));
            // Tests the lowest bit of 状态2: a value of 3 sets the mark, a value of 2 does not.
            if (S.RowInteger(c, QStringLiteral("状态2")) % 2 != 0)
                b->View->SetIndStr(QStringLiteral("5"));
            b->View->SetName(text("名称"));
            // The counter is a member and is not reset here, so numbering runs on through nested
            // divisions and later calls until someone sets it back.
            b->SetLineNoStr(QString::number(LineCounter++));
            b->View->SetCode(text("编号"));
            // The base data gets OldCode while the view gets 编号, so the two codes of one bill can
            // differ.
            b->FData->SetCode(text("OldCode"));
            b->View->SetFastCode(text("OldCode"));
            b->View->SetUnits(text("单位"));
            setQuantity(b, text("调整量"));
            b->View->SetIndContent(text("项目特征"));
            b->Remark = text("备注");
            if (auto* asBill = dynamic_cast<model::TBillNode*>(b)) {
                const QString work = text("工作内容");
                if (!work.isEmpty())
                    asBill->Content.Add(work);
            }
            b->View->A_Wb = text("胸径");
            b->View->B_Wb = text("高度");
            b->View->C_Wb = text("冠幅");
            b->View->D_Wb = text("养护期");
            static const QStringList kSpecialtyCodes = {QStringLiteral("t"), QStringLiteral("zs"), QStringLiteral("s"),
                                                        QStringLiteral("y"), QStringLiteral("sa"), QStringLiteral("a")};
            // For a unit fee code in this list the bill's FeeCode is left as the node was created;
            // any other code is written to the bill itself.
            if (!kSpecialtyCodes.contains(UnitFeeCode))
                b->FeeCode = UnitFeeCode;
            ImportRationLevel(c, b);
            break;
        }
        }
    }
}

// Converts the rows under a bill or a division: main materials here, everything else through
// rationRow. An exception from a row, including one raised deeper in its resources, is caught
// here, so it costs the remaining rows of this level but not the whole import.
void TBudget2007Import::ImportRationLevel(H AParent, TObjectNode* ANode) {
    const int n = S.RowChildCount(AParent);
    // Declared outside the try block so that the handler can name the row being converted. It
    // stays 0 if the failure comes before the first row is fetched, and the message then ends
    // after the colon.
    H current = 0;
    try {
        for (int i = 0; i < n; ++i) {
            if (cancelled())
                return;
            current = S.RowChild(AParent, i);
            const H c = current;
            if (S.RowKind(c) != e07RowMainMaterial) {
                rationRow(c, ANode, true);
                continue;
            }
            auto text = [this, c](const char* AName) { return S.RowText(c, QString::fromUtf8(AName)); };
            std::unique_ptr<TObjectNode> m = newNode(model::ntBasic, model::saZC);
            // Name and specification are stored separately, in the base data and in the view
            // alike, as ImportResourceLevel does for resources.
            const TNameSpec ns = SplitNameSpec(text("名称"));
            m->FData->SetName(ns.Name);
            m->FData->SetSpecname(ns.Spec);
            m->View->SetName(ns.Name);
            m->View->SetSpecName(ns.Spec);
            const double zcf = S.RowNumber(c, QStringLiteral("主材费"));
            m->FData->SetCode(text("编号"));
            m->FData->SetUnits(text("单位"));
            m->FData->Price = zcf;
            m->FData->Zcf = zcf;
            m->View->DePrice = zcf;
            m->View->Price = zcf;
            m->View->SetZcf(zcf);
            m->View->DeZcf = zcf;
            m->View->SetCode(text("编号"));
            m->View->SetUnits(text("单位"));
            m->Remark = text("备注");
            TObjectNode* raw = m.get();
            ANode->AddNode(std::move(m));
            setQuantity(raw, text("调整量"));
        }
    } catch (...) {
        // The level stops; the import goes on with the next row of the level above.
        if (OnChildFailed)
            OnChildFailed(S.RowName(AParent) + u':' + (current ? S.RowName(current) : QString()));
    }
}

// Converts one ration row for both callers. ARationLevel is true from ImportRationLevel and false
// from ImportBillLevel; it decides how chapter 18 codes and blank rows are treated and from which
// columns the shown code and the quantity come.
void TBudget2007Import::rationRow(H ARow, TObjectNode* AParent, bool ARationLevel) {
    auto text = [this, ARow](const char* AName) { return S.RowText(ARow, QString::fromUtf8(AName)); };
    auto number = [this, ARow](const char* AName) { return S.RowNumber(ARow, QString::fromUtf8(AName)); };
    const QString code = S.RowCode(ARow);
    const int kind = S.RowKind(ARow);
    // Explanation rows are priced by a script over other divisions, so they skip the library and
    // the row's prices. The quantity is fixed at 1, which makes the scripted unit price the whole
    // amount.
    if (code.contains(QStringLiteral("-说明"))) {
        std::unique_ptr<TObjectNode> n = newNode(model::ntRation, model::saRation);
        n->View->SetName(text("名称"));
        n->View->SetCode(code);
        n->View->SetUnits(text("单位"));
        TObjectNode* raw = n.get();
        AParent->AddNode(std::move(n));
        setQuantity(raw, QStringLiteral("1"));
        ImportCoefficientScript(code, text("名称"), raw);
        return;
    }
    std::unique_ptr<TObjectNode> n;
    if (IsChapter18Code(code)) {
        // Under a specialty other than "t", such a row is not looked up at ration level. It starts
        // as an empty node with origin OtTemp, which also opens the price fallback at the end of
        // this method.
        if (ARationLevel && SpecialtyCode != QStringLiteral("t")) {
            n = newNode(model::ntRation, model::saRation);
            n->Origin = model::OtTemp;
        } else {
            n = libraryRation(code);
            if (n) {
                AParent->AddNode(std::move(n));
                return;
            }
            // Not in the libraries: rebuilt from the row like any other ration, so that the
            // row is not lost.
        }
    } else {
        n = libraryRation(code);
    }
    if (!n)
        n = newNode(model::ntRation, model::saRation);
    // A library ration brings its own children. They are dropped because the row's children are
    // imported below, and keeping both would list resources twice.
    n->DeleteChildNodes();
    TObjectNode* r = n.get();
    AParent->AddNode(std::move(n));
    // Type 4 gives mark "2", type 3 gives mark "3", and both make the origin OtTemp. Type 1
    // changes the origin alone. Other types keep the origin the node already has.
    const int type = S.RowByte(ARow, QStringLiteral("子目类型"));
    if (type == 4)
        r->View->SetIndStr(QStringLiteral("2"));
    else if (type == 3)
        r->View->SetIndStr(QStringLiteral("3"));
    if (type == 1 || type == 3 || type == 4)
        r->Origin = model::OtTemp;
    // Comes after the type marks on purpose of order: a type 3 row whose description contains B15
    // ends with "4", not "3".
    if (S.RowDescription(ARow).contains(QStringLiteral("B15")))
        r->View->SetIndStr(QStringLiteral("4"));
    r->FData->SetName(text("名称"));
    r->FData->SetCode(code);
    r->FData->SetUnits(text("单位"));
    r->View->SetName(text("名称"));
    r->Remark = text("备注");
    // Blank rows leave here with name and remark but without view code, quantity or prices. From
    // the bill level no blank row arrives, because ImportBillLevel handles that kind itself.
    if (ARationLevel && kind == e07RowBlank) {
        r->Attrib = model::saBlank;
        return;
    }
    // The view shows the code as the older project displayed it, without the exchange mark, while
    // the base data above keeps the plain row code. The two may therefore differ for one ration.
    r->View->SetCode(ARationLevel ? StripExchangeMark(S.RowShownCode(ARow)) : code);
    r->View->SetUnits(text("单位"));
    setQuantity(r, ARationLevel ? CompactExpression(text("数量表达式")) : text("调整量"));
    r->View->A_XZ = S.RowByte(ARow, QStringLiteral("超高计算")) == 1;
    if (kind == e07RowRation)
        r->ExData->SetRCJRate(number("人工系数"), number("材料系数"), number("机械系数"));
    // A ration with resources gets its content from them, and the fixed prices below are not
    // applied. Those serve rows without children.
    if (S.RowChildCount(ARow) > 0) {
        ImportResourceLevel(ARow, r);
        return;
    }
    // Priced by its own values.
    model::TObjData* d = r->FData.get();
    model::TObjView* w = r->View.get();
    // The Old columns are the quota values: they go into the base data and are copied to the De
    // fields of the view. The current prices come from the columns without that prefix.
    d->Price = number("OldPrice");
    d->Rgf = number("OldRgf");
    d->Jxf = number("OldJxf");
    d->Clf = number("OldClf");
    d->Sbf = number("OldSbf");
    d->Zcf = number("OldZcf");
    w->DePrice = d->Price;
    w->DeRgf = d->Rgf;
    w->DeJxf = d->Jxf;
    w->DeClf = d->Clf;
    w->DeSbf = d->Sbf;
    w->DeZcf = d->Zcf;
    w->Price = number("直接费");
    w->SetRgf(number("人工费"));
    w->SetJxf(number("机械费"));
    w->SetClf(number("材料费"));
    if (ARationLevel && r->Origin == model::OtTemp) {
        // Keeps a temporary ration from losing its price when no part is given. With all five
        // parts 0 and 直接费 at 120, the material fee becomes 120.
        if (number("人工费") + number("机械费") + number("材料费") + number("设备费") + number("主材费") == 0)
            w->SetClf(number("直接费"));
        // The code may be empty once the exchange mark is stripped; the shown code is then used
        // unstripped.
        if (w->Code.isEmpty())
            w->SetCode(S.RowShownCode(ARow));
    }
    w->SetSbf(number("设备费"));
    w->SetZcf(number("主材费"));
}

// Converts the resources of a ration and calls itself for nested rations and for resources that
// have components. Rows with neither code nor name are skipped. It has no catch of its own, so
// errors reach the level that called rationRow.
void TBudget2007Import::ImportResourceLevel(H AParent, TObjectNode* ANode) {
    const int n = S.RowChildCount(AParent);
    for (int i = 0; i < n; ++i) {
        const H c = S.RowChild(AParent, i);
        const QString code = S.RowCode(c);
        if (rtl::Trim(code).isEmpty() && rtl::Trim(S.RowName(c)).isEmpty())
            continue;
        auto text = [this, c](const char* AName) { return S.RowText(c, QString::fromUtf8(AName)); };
        auto number = [this, c](const char* AName) { return S.RowNumber(c, QString::fromUtf8(AName)); };
        if (S.RowKind(c) == e07RowRation) {
            std::unique_ptr<TObjectNode> r;
            if (!rtl::Trim(code).isEmpty() && FindLibraryNode) {
                // Asks the lookup directly instead of using libraryRation, because a hit that is
                // no ration is discarded here and replaced by an empty one rather than raising an
                // error.
                r = FindLibraryNode(code, SpecialtyCode);
                if (r && !dynamic_cast<model::TRationNode*>(r.get()))
                    r.reset();
            }
            if (!r)
                r = newNode(model::ntRation, model::saRation);
            r->DeleteChildNodes();
            TObjectNode* raw = r.get();
            ANode->AddfxNode(std::move(r));
            raw->View->SetName(text("名称"));
            raw->Remark = text("备注");
            raw->View->SetCode(code);
            raw->View->SetUnits(text("单位"));
            setQuantity(raw, text("调整量"));
            raw->FData->SetName(text("名称"));
            raw->FData->SetCode(code);
            raw->FData->SetUnits(text("单位"));
            // Must follow setQuantity, which produces the number from the expression; before it,
            // the view's amount would not yet be this row's.
            raw->FData->Amount = raw->View->Amount;
            raw->ExData->SetRCJRate(number("人工系数"), number("材料系数"), number("机械系数"));
            raw->ExData->SetAmountRate(number("消耗量系数"));
            ImportResourceLevel(c, raw);
            // A row in state 2 is imported in full and attached before it goes to ExDelete, which
            // is given the node itself and so needs it to exist under its parent. The same holds
            // at the end of the loop.
            if (S.RowState(c) == 2)
                ANode->ExDelete(raw, model::emtDelete);
            continue;
        }
        const int kind = S.ResourceKind(c);
        std::unique_ptr<TObjectNode> b = model::CreateObjectNode(model::ntBasic);
        b->Origin = model::OtFile;
        b->HasSplic = false;
        switch (kind) {
        case e07ResLabour: b->Attrib = model::saRG; break;
        case e07ResMaterial: b->Attrib = model::saCL; break;
        case e07ResMainMaterial: b->Attrib = model::saZC; break;
        case e07ResMachine: b->Attrib = model::saJX; break;
        case e07ResEquipment: b->Attrib = model::saSB; break;
        // An unknown kind keeps the attribute the node was created with. Further down it still
        // gets its total price, but no labour, material or machine part.
        default: break;
        }
        model::TObjData* d = b->FData.get();
        model::TObjView* w = b->View.get();
        d->SetCode(text("OldCode"));
        d->SetName(text("OldName"));
        d->Price = number("OldPrice");
        d->Rgf = number("OldRgf");
        d->Jxf = number("OldJxf");
        d->Clf = number("OldClf");
        d->Sbf = number("OldSbf");
        d->Zcf = number("OldZcf");
        d->SetUnits(text("单位"));
        const TNameSpec ns = SplitNameSpec(text("名称"));
        d->SetName(ns.Name);
        d->SetSpecname(ns.Spec);
        w->SetName(ns.Name);
        w->SetSpecName(ns.Spec);
        b->Remark = text("备注");
        w->SetCode(text("编号"));
        w->SetUnits(text("单位"));
        const double original = number("原始量");
        // The original quantity wins when it is not 0. With 原始量 0 and 调整量 2.5 the amount is 2.5;
        // with 2 and 2.5 it is 2.
        d->Amount = original != 0 ? original : number("调整量");
        const bool hasChildren = S.RowChildCount(c) > 0;
        TObjectNode* raw = b.get();
        if (!hasChildren) {
            double de = 0, pr = 0;
            // The price source is a separate row that may be absent. If present, it supplies the
            // market price, remark, origin and material flags; otherwise the current price is the
            // row's own 直接费.
            const H source = S.PriceSource(c);
            if (rtl::Trim(text("单位")) != QStringLiteral("%")) {
                de = number("预算单价");
                pr = source ? S.RowNumber(source, QStringLiteral("市场价")) : number("直接费");
            } else {
                // A percentage of the ration's own part.
                b->CalcType = model::cat_Script;
                switch (kind) {
                case e07ResLabour:
                    // Dividing by 100 lets the quantity hold the percentage. With a labour fee of
                    // 200 the unit price is 2, and a quantity of 5 then gives 10, which is 5
                    // percent.
                    b->ScriptCode.Add(QStringLiteral("人工费=[^人工费]/100"));
                    b->ScriptCode.Add(QStringLiteral("定额人工费=[^定额人工费]/100"));
                    break;
                case e07ResMaterial:
                    b->ScriptCode.Add(QStringLiteral("材料费=[^材料费]/100"));
                    b->ScriptCode.Add(QStringLiteral("定额材料费=[^定额材料费]/100"));
                    break;
                case e07ResMachine:
                    b->ScriptCode.Add(QStringLiteral("机械费=[^机械费]/100"));
                    b->ScriptCode.Add(QStringLiteral("定额机械费=[^定额机械费]/100"));
                    break;
                default: break;
                }
                b->ScriptCode.Add(QStringLiteral("单价=[!人工费]+[!材料费]+[!机械费]"));
                de = pr = 1;
            }
            switch (kind) {
            case e07ResLabour: w->DeRgf = de; w->SetRgf(pr); break;
            case e07ResMaterial: w->DeClf = de; w->SetClf(pr); break;
            case e07ResMainMaterial: w->DeZcf = de; w->SetZcf(pr); break;
            case e07ResMachine: w->DeJxf = de; w->SetJxf(pr); break;
            case e07ResEquipment: w->DeSbf = de; w->SetSbf(pr); break;
            default: break;
            }
            w->DePrice = de;
            w->Price = pr;
            b->ExData->SetAmountRate(number("消耗量系数"));
            if (source) {
                // Replaces the remark taken from the resource row above, even when the source's
                // remark is empty.
                b->Remark = S.RowText(source, QStringLiteral("备注"));
                if (auto* basic = dynamic_cast<model::TBasicNode*>(raw)) {
                    basic->MakeIn = S.RowText(source, QStringLiteral("产地品牌"));
                    basic->MainBasic = S.RowByte(source, QStringLiteral("关联清单材料")) == 1;
                    basic->Primary = S.RowByte(source, QStringLiteral("主要材料")) == 1;
                }
            }
            // Main materials without components become ordinary children, as in the bill and
            // ration levels; other resources go through AddfxNode. The attribute has to be read
            // before b is moved.
            if (b->Attrib == model::saZC)
                ANode->AddNode(std::move(b));
            else
                ANode->AddfxNode(std::move(b));
            // d still points into the node, which now belongs to the tree. The quantity is set
            // here, after adding, for the reason given by setQuantity's choice of branch.
            setQuantity(raw, NumberText(d->Amount));
        } else {
            b->ExData->SetAmountRate(number("消耗量系数"));
            b->ExData->SetRCJRate(number("人工系数"), number("材料系数"), number("机械系数"));
            ANode->AddfxNode(std::move(b));
            setQuantity(raw, NumberText(raw->FData->Amount));
            ImportResourceLevel(c, raw);
            // Written after the components, so that the row's own two prices are the last values
            // set, whatever importing the children did to them.
            raw->View->DePrice = number("预算单价");
            raw->View->Price = number("直接费");
        }
        if (S.RowState(c) == 2)
            ANode->ExDelete(raw, model::emtDelete);
    }
}

// Finds the coefficient rows that match the explanation row by name and code, and writes their
// factors as script lines. Without both sheets or without a match, the ration stays in the tree
// with its quantity of 1 and no script.
void TBudget2007Import::ImportCoefficientScript(const QString& ACode, const QString& AName, TObjectNode* ARation) {
    if (!CoefficientSheet || !CoefficientBillSheet || !ARation)
        return;
    // Identities are collected in root order, because a coefficient row names its division by
    // identity while the script needs its position.
    QStringList divisions;
    if (const H billRoot = S.SheetRoot(CoefficientBillSheet))
        for (int i = 0; i < S.RowChildCount(billRoot); ++i)
            divisions << S.RowIdentity(S.RowChild(billRoot, i));
    const H coefRoot = S.SheetRoot(CoefficientSheet);
    QStringList refs;
    H match = 0;
    for (int i = 0; coefRoot && i < S.RowChildCount(coefRoot); ++i) {
        const H c = S.RowChild(coefRoot, i);
        if (S.RowText(c, QStringLiteral("名称")) != AName)
            continue;
        // The code is rebuilt from the volume number for the comparison, so volume 3 matches
        // "3-说明".
        if (QString::number(S.RowInteger(c, QStringLiteral("ZhXs_VolumeId"))) + QStringLiteral("-说明") != ACode)
            continue;
        refs << QStringLiteral("B") + QString::number(divisions.indexOf(S.RowText(c, QStringLiteral("分部Guid"))) + 1);
        // Several rows may match, one per division. Each adds a reference, but the factors are
        // read from the last one, so the matching rows are taken to share them.
        match = c;
    }
    if (!match)
        return;
    // One reference stands alone, as B2; several are joined in brackets, as (B1\B3).
    const QString x = refs.size() == 1 ? refs.first() : u'(' + refs.join(u'\\') + u')';
    if (FPricing == QStringLiteral("GLDJF"))
        ARation->View->SetIndStr(QStringLiteral("4"));
    ARation->CalcType = model::cat_Script;
    const QString v = QString::number(S.RowInteger(match, QStringLiteral("ZhXs_VolumeId")));
    const bool main = S.RowInteger(match, QStringLiteral("主册调整")) == 1;
    const bool high = S.RowInteger(match, QStringLiteral("超高选定")) == 1;
    // Selects the labour total to calculate on. For volume 5, with 主册调整 other than 1 and 超高选定
    // equal to 1, the result is [$X.定额人工费合价@5?A]; when 主册调整 is 1 the @5 is left out.
    QString base = QStringLiteral("[$X.定额人工费合价");
    if (!main)
        base += u'@' + v;
    base += high ? QStringLiteral("?A]") : QStringLiteral("]");
    const int style = S.RowInteger(match, QStringLiteral("ZhXs_CalcStyle"));
    double p = S.RowNumber(match, QStringLiteral("ZhXs_Price"));
    double r = S.RowNumber(match, QStringLiteral("ZhXs_Rg"));
    double m = S.RowNumber(match, QStringLiteral("ZhXs_Cl"));
    double j = S.RowNumber(match, QStringLiteral("ZhXs_Jx"));
    // In these two styles the factors are multipliers that include the base, and just the surplus
    // is charged: 1.25 becomes 0.25, and 1 becomes 0. A price factor of 0 is read as 1, since it
    // would otherwise wipe out all three lines. Other styles use the numbers as they are.
    if (style == 0 || style == 4) {
        if (p == 0)
            p = 1;
        r -= 1;
        m -= 1;
        j -= 1;
    }
    // The three fees share the labour base and the price factor and differ in the last number.
    // With a price factor of 2 and a labour factor of 0.25, the labour line charges half of the
    // base.
    const QString head = base + u'*' + NumberText(p) + u'*';
    ARation->ScriptCode.Add(QStringLiteral("人工费=") + head + NumberText(r));
    ARation->ScriptCode.Add(QStringLiteral("材料费=") + head + NumberText(m));
    ARation->ScriptCode.Add(QStringLiteral("机械费=") + head + NumberText(j));
    ARation->ScriptCode.Add(QStringLiteral("单价=[!人工费]+[!材料费]+[!机械费]"));
    // Supplies the divisions that $X in the script lines refers to, so the lines themselves stay
    // the same whichever divisions are chosen.
    if (auto* ration = dynamic_cast<model::TRationNode*>(ARation))
        ration->ScriptXParam = x;
}

}  // namespace qv::exchange
