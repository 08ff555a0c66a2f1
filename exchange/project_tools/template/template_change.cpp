/*
 * Turns a template and an old project into a new project. Run loads a copy of the template into
 * FNew, copies the structure of FOld over it, then goes through the resulting nodes once for each
 * chosen part, pairing a node with its template node. The template root inside FNew is the source
 * for those steps, so it must be filled before any node is looked up. One auto-calculation guard
 * spans the run and the project is calculated at its end. Lost trades and bills that could not be
 * dissolved are listed in Errors and KeptBills while the run goes on.
 */
#include "exchange/project_tools/template/template_change.h"

#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/files/new_from_template.h"
#include "documents/files/project_file.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/file_rule.h"
#include "documents/records/report_list.h"
#include "exchange/project_tools/template/tax_conversion.h"
#include "model/content/obj_view.h"
#include "model/core/model_document.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_list.h"
#include "platform/rtl/rtl.h"

#include <QBuffer>
#include <vector>

namespace qv::exchange {

namespace {

using model::TStructNode;

void loadAllPages(TStructNode* ANode) {
    if (!ANode)
        return;
    ANode->LoadAllSheetsByLazy();
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        loadAllPages(ANode->GetStructNodes(i));
}

// Follows the GetStructNext2 chain from the given node, that node included, and skips nodes of
// another class. Null gives an empty list, so the template searches below find nothing when there
// is no template root. The pointers hold as long as no structure node is deleted.
std::vector<TStructNode*> structNodes(TStructNode* ARoot) {
    std::vector<TStructNode*> out;
    for (model::TObjectNode* n = ARoot; n; n = n->GetStructNext2())
        if (auto* s = dynamic_cast<TStructNode*>(n))
            out.push_back(s);
    return out;
}

model::TSheetNode* pageByCode(TStructNode* ANode, const QString& ACode) {
    for (int i = 0; i < ANode->GetSheetCount(); ++i)
        if (ANode->GetSheetNodes(i)->Codeid == ACode)
            return ANode->GetSheetNodes(i);
    return nullptr;
}

documents::TDynamicData* ownFeeData(TStructNode* ANode) {
    return ANode->HasDynamicData() ? dynamic_cast<documents::TDynamicData*>(ANode->GetDynamicData()) : nullptr;
}

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

}  // namespace

TTemplateChange::TTemplateChange(documents::TProjectFile& AOld, documents::TProjectFile& ANew)
    : FOld(AOld), FNew(ANew) {}

void TTemplateChange::step(int APosition, const QString& AHint) {
    FPosition = APosition;
    if (OnProgress)
        OnProgress(APosition);
    if (!AHint.isEmpty() && OnHint)
        OnHint(AHint);
}

// Copies character by character and swaps a Q that is outside brackets, has no name character
// beside it and no opening parenthesis after it. With the value 3.5, Q*2+[Q1]+SEQ(1) becomes
// 3.5*2+[Q1]+SEQ(1): the first Q stands alone, the second is at depth 1, the third follows an E.
// Digits and dots count as name characters, so Q1 stays as it is.
QString TTemplateChange::ReplaceBillQuantity(const QString& AExpression, const QString& AValue) {
    QString out;
    int depth = 0;
    for (int i = 0; i < AExpression.size(); ++i) {
        const QChar c = AExpression.at(i);
        if (c == u'[')
            ++depth;
        else if (c == u']' && depth > 0)
            --depth;
        const bool q = (c == u'q' || c == u'Q') && depth == 0;
        const bool before = i > 0 && isNameChar(AExpression.at(i - 1));
        const bool after = i + 1 < AExpression.size() &&
                           (isNameChar(AExpression.at(i + 1)) || AExpression.at(i + 1) == u'(');
        if (q && !before && !after)
            out += AValue;
        else
            out += c;
    }
    return out;
}

TStructNode* TTemplateChange::FindTemplateNodeByAttrib(int AAttrib) const {
    for (TStructNode* s : structNodes(FNew.TemplateNodeRoot()))
        if (s->Attrib == AAttrib)
            return s;
    return nullptr;
}

TStructNode* TTemplateChange::FindTemplateNodeByBidStr(int AAttrib, const QString& ABidStr) const {
    for (TStructNode* s : structNodes(FNew.TemplateNodeRoot()))
        if (s->Attrib == AAttrib && s->BidStr.compare(ABidStr, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

bool TTemplateChange::loadTemplate(const QString& ATemplate) {
    // A copy is loaded, so the template file itself is neither locked nor written.
    documents::TTemplateCopies copies;
    QString error;
    if (!documents::LoadTemplateCopy(FNew, copies.Make(ATemplate), error))
        return false;
    loadAllPages(FNew.StructRoot());
    FNew.SetTemplateLoaded(true);
    model::TStructRoot* troot = FNew.TemplateNodeRoot();
    if (!troot)
        return false;
    // A template file that carries no template part of its own is its own template: its
    // structure is what a project made from it started with. (A bare root still has its one
    // empty page, so only the lack of structure nodes tells.)
    if (troot->GetStructCount() == 0)
        troot->Copyfrom(FNew.StructRoot(), false, true, true);
    return true;
}

// A trade with no counterpart in the template keeps its library index and bill prefix and is named
// in Errors. That does not stop the run, so Run can return true with Errors filled.
void TTemplateChange::takeTradeLibraryIndexes() {
    for (TStructNode* n : structNodes(FNew.StructRoot())) {
        if (n->Attrib != model::saPro)
            continue;
        TStructNode* t = FindTemplateNodeByBidStr(model::saPro, n->BidStr);
        if (!t) {
            Errors << n->View->Code + u' ' + n->View->Name + QStringLiteral(" 专业符丢失");
            continue;
        }
        n->DataBaseIndexStr = t->DataBaseIndexStr;
        n->BillPrefix = t->BillPrefix;
    }
}

// Brings the pages of a node in line with the template. A page code present on both sides keeps
// the node's page and takes just the group number, a code missing here is added as a copy, and a
// surplus page hands its rows over before it goes. With pages A, B, X against A, B, C, page C is
// added, the rows of X are appended to it and X is deleted.
void TTemplateChange::replacePages(TStructNode* N, TStructNode* T) {
    // A node the template has no node of its attribute for keeps its pages as they are.
    if (!T || T->GetSheetCount() == 0)
        return;
    N->TabSets.Assign(T->TabSets);
    for (int i = 0; i < T->GetSheetCount(); ++i) {
        model::TSheetNode* tp = T->GetSheetNodes(i);
        if (model::TSheetNode* mine = pageByCode(N, tp->Codeid)) {
            mine->GroupNo = tp->GroupNo;
            continue;
        }
        auto page = std::make_unique<model::TSheetNode>();
        page->SetBaseFile(&FNew);
        page->Copyfrom(tp, false, true, true);
        page->Codeid = tp->Codeid;
        N->AddNode(std::move(page));
    }
    model::TSheetNode* last = pageByCode(N, T->GetSheetNodes(T->GetSheetCount() - 1)->Codeid);
    // Runs backwards because DeleteSelf shortens the list. With two surplus pages, the rows of the
    // later one therefore arrive first.
    for (int i = N->GetSheetCount() - 1; i >= 0; --i) {
        model::TSheetNode* page = N->GetSheetNodes(i);
        if (pageByCode(T, page->Codeid) || !last)
            continue;
        // MovePageContent: the rows go to the end of the page matching the template's last.
        for (int k = 0; k < page->NodeCount(); ++k)
            last->AddNode(page->Nodes(k)->Clone());
        page->DeleteSelf();
    }
}

void TTemplateChange::copyInformation(TStructNode* N, TStructNode* T) {
    model::TFileInfoList* mine = N->GetFileInfoList();
    model::TFileInfoList* theirs = T ? T->GetFileInfoList() : nullptr;
    if (mine && theirs && mine != theirs)
        mine->Assign(*theirs);
}

// Writes the old project's values into the root's information, so it has to run after
// copyInformation, which replaces that list with the template's. Groups are paired by Codeid; an
// old group the template lacks is not carried over.
void TTemplateChange::copyRootInfoValues() {
    model::TFileInfoList* list = FNew.StructRoot()->GetFileInfoList();
    model::TFileInfoList* old = FOld.StructRoot()->GetFileInfoList();
    if (!list || !old)
        return;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        model::TFileInfo* R = list->GetItems(i);
        for (int j = 0; j < old->GetItemCount(); ++j) {
            model::TFileInfo* R2 = old->GetItems(j);
            if (R2->Codeid != R->Codeid)
                continue;
            for (int k = 0; k < R2->GetItemCount(); ++k) {
                const QString code = R2->GetItemCode(k);
                R->SetValue(code, R2->GetValue(code));
            }
        }
    }
}

// Which side has fee data decides the case: with both, the template's table replaces the node's;
// with the template's alone, one is created; with the node's alone, it is deleted. AKeepRates then
// writes the old cells back by key, not by position: a cell with row key A and column key F at row
// 5, column 2 lands at row 7, column 4 if the template has those keys there. Cells whose keys are
// empty or gone are dropped.
void TTemplateChange::replaceFeeData(TStructNode* N, TStructNode* T, bool AKeepRates) {
    documents::TDynamicData* theirs = T ? ownFeeData(T) : nullptr;
    documents::TDynamicData* mine = ownFeeData(N);
    if (theirs && mine) {
        documents::TDynamicData kept;
        kept.Assign(*mine);
        mine->Assign(*theirs);
        if (!AKeepRates)
            return;
        documents::TAutoCalcGuard guard(&FNew);
    // A new project has no history to undo: recording every copied line would only cost.
    model::TFlagGuard noUndo(FNew.Undoing, true);
        for (int r = 0; r < kept.RowCount(); ++r) {
            const QString rowKey = kept.Cell(r, kept.KeyColumn);
            if (r == kept.KeyRow || rowKey.isEmpty())
                continue;
            for (int c = 0; c < kept.ColumnCount(); ++c) {
                const QString colKey = kept.Cell(kept.KeyRow, c);
                if (c == kept.KeyColumn || colKey.isEmpty())
                    continue;
                const int row = mine->RowOfKey(rowKey);
                const int col = mine->ColumnOfKey(colKey);
                if (row >= 0 && col >= 0)
                    mine->SetCell(row, col, kept.Cell(r, c));
            }
        }
        N->Calc();
    } else if (theirs) {
        N->CreateDynamicData();
        if (auto* made = ownFeeData(N))
            made->Assign(*theirs);
    } else if (mine) {
        N->DeleteDynamicData();
    }
}

// Moves the children of each bill up to its parent and deletes the bill. A Q in a child's quantity
// is replaced with the bill's amount first, as the bill it refers to is going: with amount 12,
// Q*0.5 becomes 12*0.5. When the parent refuses a child, that child gets its expression back and
// the bill stays and is listed in KeptBills; children already accepted remain moved.
void TTemplateChange::dissolveBills(TStructNode* ANode) {
    std::vector<model::TObjectNode*> bills;
    // Stops at a bill without descending, so a bill nested in another is not collected. Gathering
    // comes before any move or deletion, since both change the child lists walked here.
    std::function<void(model::TObjectNode*)> collect = [&](model::TObjectNode* n) {
        if (n->Attrib == model::saBill) {
            bills.push_back(n);
            return;
        }
        for (int i = 0; i < n->NodeCount(); ++i)
            collect(n->Nodes(i));
    };
    for (int p = 0; p < ANode->GetSheetCount(); ++p) {
        model::TSheetNode* page = ANode->GetSheetNodes(p);
        for (int i = 0; i < page->NodeCount(); ++i)
            if (page->Nodes(i)->Attrib == model::saPart || page->Nodes(i)->Attrib == model::saBill)
                collect(page->Nodes(i));
    }
    for (model::TObjectNode* bill : bills) {
        model::TObjectNode* parent = bill->ParentNode();
        if (!parent)
            continue;
        const QString q = rtl::FloatToStr(bill->View->GetAmount());
        bool refused = false;
        std::vector<model::TObjectNode*> children;
        for (int i = 0; i < bill->NodeCount(); ++i)
            children.push_back(bill->Nodes(i));
        for (model::TObjectNode* c : children) {
            if (c->Attrib <= model::saBlank)
                continue;
            const QString before = c->View->AmountExpression;
            c->View->SetAmountExpression(ReplaceBillQuantity(before, q));
            if (!c->AttachToParent(parent, bill)) {
                c->View->SetAmountExpression(before);
                refused = true;
            }
        }
        if (refused)
            KeptBills << bill->View->GetCode() + u' ' + bill->View->GetName();
        else
            bill->DeleteSelf();
    }
}

bool TTemplateChange::Run(const QString& ATemplate, const TTemplateChangeOptions& O) {
    Errors.clear();
    KeptBills.clear();
    step(0);
    if (!loadTemplate(ATemplate)) {
        Errors << QStringLiteral("打开模板出错");
        return false;
    }
    step(5);
    loadAllPages(FOld.StructRoot());
    step(150);
    // One batch: nothing recalculates until the new project is calculated at the end.
    documents::TAutoCalcGuard guard(&FNew);
    FNew.StructRoot()->Copyfrom(FOld.StructRoot(), false, false, true);
    takeTradeLibraryIndexes();
    // Taken after the structure copy and shared by the per-node steps below, which must therefore
    // not add or delete structure nodes.
    const std::vector<TStructNode*> nodes = structNodes(FNew.StructRoot());
    step(200);
    // Each pass over the nodes covers 100 positions: with 4 nodes, a pass starting at 200 reports
    // 225, 250, 275 and 300. An empty list gives 0 and avoids the division.
    const double share = nodes.empty() ? 0 : 100.0 / double(nodes.size());
    auto templateOf = [this](TStructNode* n) {
        return n->Attrib == model::saRoot || n->Attrib == model::saUnit ? FindTemplateNodeByAttrib(n->Attrib)
                                                                        : FindTemplateNodeByBidStr(n->Attrib, n->BidStr);
    };
    auto perNode = [&](const std::function<void(TStructNode*)>& AStep) {
        const double start = FPosition;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            AStep(nodes[i]);
            if (OnProgress)
                OnProgress(int(start + share * double(i + 1)));
        }
    };
    // Pages are matched by attribute alone, so a trade whose bid string the template lacks still
    // gets the pages of the first template node with its attribute.
    perNode([&](TStructNode* n) { replacePages(n, FindTemplateNodeByAttrib(n->Attrib)); });
    step(300, QStringLiteral("更新提示：正在更新工程信息"));
    if (O.Info) {
        perNode([&](TStructNode* n) { copyInformation(n, templateOf(n)); });
        copyRootInfoValues();
    }
    step(400, QStringLiteral("更新提示：正在更新取费设置"));
    // KeepRates has no effect in a conversion. Without the fee choice, the old project's fee list
    // is carried over through a memory buffer, rewound before it is read.
    if (O.Fee) {
        perNode([&](TStructNode* n) { replaceFeeData(n, templateOf(n), O.KeepRates && !O.Conversion); });
    } else if (model::TBudgetStroage* mine = FNew.GetFeeListObject(); mine && FOld.GetFeeListObject()) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        FOld.GetFeeListObject()->SaveToStream(&buffer, 139);
        buffer.seek(0);
        mine->LoadfromStream(&buffer);
    }
    step(500, QStringLiteral("更新提示：正在更新费用表"));
    if (O.CostTable)
        perNode([&](TStructNode* n) {
            if (TStructNode* t = templateOf(n))
                n->CostTableList->Assign(*t->CostTableList);
        });
    step(600, QStringLiteral("更新提示：正在更新报表"));
    // The template's reports came in with the loaded copy, so choosing them needs no work here.
    if (!O.Report)
        FNew.ReportList->Assign(*FOld.ReportList);
    step(700, QStringLiteral("更新提示：正在更新工料机脚本"));
    if (O.BasicScript)
        perNode([&](TStructNode* n) {
            TStructNode* t = templateOf(n);
            auto* mine = dynamic_cast<model::TBasicList*>(n->BasicList.get());
            auto* theirs = t ? dynamic_cast<model::TBasicList*>(t->BasicList.get()) : nullptr;
            if (mine && theirs)
                mine->ColumnFormulas = theirs->ColumnFormulas;
        });
    step(800, QStringLiteral("更新提示：正在更新税率及市场价"));
    if (O.Conversion) {
        if (O.BasicTaxRate) {
            TTaxRateStep tax(FNew, LibraryFile, DataBase);
            tax.Run();
        }
        step(900, QStringLiteral("更新提示：正在保留原工程其他项目数据"));
        if (O.ReserveOtherCost)
            KeepOtherItemTables(FOld, FNew);
        step(1000);
    }
    // Applies to the change from ZHDJ to GLDJ alone, and comes before the calculation so that this
    // sees the moved children.
    if (FOld.FileRule->BudgetCalcRuleStyle == documents::bcrs_ZHDJ &&
        FNew.FileRule->BudgetCalcRuleStyle == documents::bcrs_GLDJ)
        for (TStructNode* n : nodes)
            dissolveBills(n);
    if (O.Conversion) {
        step(1100, QStringLiteral("更新提示：正在计算中"));
        FNew.StructRoot()->RebuildBasicLists();
    }
    FNew.Calc();
    step(Maximum(O), O.Conversion ? QStringLiteral("更新提示：更新完成。请确认工程数据") : QString());
    return true;
}

}  // namespace qv::exchange
