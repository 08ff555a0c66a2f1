#include "exchange/project_file/bill_match_import.h"

#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/core/budget_utils.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"

namespace qv::exchange {

using model::TObjectNode;

namespace {

// Trimmed, without any blank or line break, case-folded: "平整 场地" is "平整场地".
QString matchText(const QString& AText) {
    QString s = AText.trimmed();
    s.remove(u' ');
    s.remove(u'\r');
    s.remove(u'\n');
    return s.toCaseFolded();
}

QString codeOf(const TBillMatchCriteria& C, const TObjectNode* ABill) {
    return C.TwelveDigits ? ABill->View->GetCode() : ABill->DataValues().Code;
}

double amountOf(const TObjectNode* ABill) { return const_cast<TObjectNode*>(ABill)->View->GetAmount(); }

// The bills below a node in tree order, analysis lines skipped.
template <class F>
void forEachBillBelow(TObjectNode* ANode, F&& AVisit) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* c = ANode->Nodes(i);
        if (c->IsAnalysis())
            continue;
        if (c->Attrib == model::saBill)
            AVisit(c);
        forEachBillBelow(c, AVisit);
    }
}

// Submitted (audit) copies stay with the source: the copy is the working ration only.
void dropSubmittedCopies(TObjectNode* ANode) {
    if (auto* ration = dynamic_cast<model::TRationNode*>(ANode))
        ration->ClearVsNodes();
    for (int i = 0; i < ANode->NodeCount(); ++i)
        dropSubmittedCopies(ANode->Nodes(i));
}

}  // namespace

bool MatchBillForImport(const TBillMatchCriteria& C, const TObjectNode* T, const TObjectNode* S) {
    if (!T || !S)
        return false;
    if (C.Code && codeOf(C, T).compare(codeOf(C, S), Qt::CaseInsensitive) != 0)
        return false;
    if (C.Name && matchText(T->View->GetName()) != matchText(S->View->GetName()))
        return false;
    if (C.Features && matchText(T->View->IndContent.Text()) != matchText(S->View->IndContent.Text()))
        return false;
    if (C.Unit && T->View->GetUnits().compare(S->View->GetUnits(), Qt::CaseInsensitive) != 0)
        return false;
    if (C.Amount && !model::FloatEquals(amountOf(T), amountOf(S)))
        return false;
    return true;
}

model::TStructNode* FindMatchingStructNode(TObjectNode* AStart, const TObjectNode* ATarget, bool AWithParents) {
    if (!AStart || !ATarget)
        return nullptr;
    auto matches = [&](TObjectNode* c) {
        if (c->NodeType != model::ntStruct || c->Attrib != ATarget->Attrib)
            return false;
        auto* s = static_cast<model::TStructNode*>(c);
        auto* t = dynamic_cast<const model::TStructNode*>(ATarget);
        if (!t || s->BidStr != t->BidStr ||
            s->View->GetName().compare(ATarget->View->GetName(), Qt::CaseInsensitive) != 0)
            return false;
        if (AWithParents && c->ParentNode() && ATarget->ParentNode() &&
            c->ParentNode()->View->GetName() != ATarget->ParentNode()->View->GetName())
            return false;
        return true;
    };
    if (matches(AStart))
        return static_cast<model::TStructNode*>(AStart);
    if (AWithParents) {
        for (TObjectNode* c = AStart->GetStructNext2(); c; c = c->GetStructNext2())
            if (matches(c))
                return static_cast<model::TStructNode*>(c);
        return nullptr;
    }
    for (int i = 0; i < AStart->NodeCount(); ++i)
        if (matches(AStart->Nodes(i)))
            return static_cast<model::TStructNode*>(AStart->Nodes(i));
    return nullptr;
}

bool IsEmptyBill(const TObjectNode* ABill) {
    for (int i = 0; i < ABill->NodeCount(); ++i)
        if (ABill->Nodes(i)->Attrib != model::saBlank)
            return false;
    return true;
}

// ---- the import ------------------------------------------------------------------------------

// A scope's bills by their match keys (the chosen criteria but the quantity), each list in
// tree order: the first bill of a list that also agrees in quantity is the first match of the
// walk, and each source bill's cleaned texts are made once per import.
struct TBillMatchImport::TScopeIndex {
    QHash<QString, std::vector<const TObjectNode*>> Bills;
};

struct TBillMatchImport::TFlags {
    explicit TFlags(documents::TProjectFile& AFile) : Guard(&AFile) {
        Guard.Pasteing();
        Guard.Hold(AFile.Undoing);
    }
    documents::TAutoCalcGuard Guard;
};

TBillMatchImport::TBillMatchImport(documents::TProjectFile& ATarget, const TMatchImportOptions& AOptions)
    : fTarget(ATarget), fOptions(AOptions), fFlags(std::make_unique<TFlags>(ATarget)) {}

TBillMatchImport::~TBillMatchImport() = default;

QString TBillMatchImport::keyOf(const TObjectNode* ABill) const {
    const TBillMatchCriteria& C = fOptions.Criteria;
    QString key;
    if (C.Code)
        key += codeOf(C, ABill).toCaseFolded();
    key += u'\x1f';
    if (C.Name)
        key += matchText(ABill->View->GetName());
    key += u'\x1f';
    if (C.Features)
        key += matchText(ABill->View->IndContent.Text());
    key += u'\x1f';
    if (C.Unit)
        key += ABill->View->GetUnits().toCaseFolded();
    return key;
}

const TBillMatchImport::TScopeIndex& TBillMatchImport::indexOf(TObjectNode* AScope) {
    std::shared_ptr<TScopeIndex>& slot = fIndexes[AScope];
    if (!slot) {
        slot = std::make_shared<TScopeIndex>();
        forEachBillBelow(AScope, [&](TObjectNode* b) { slot->Bills[keyOf(b)].push_back(b); });
    }
    return *slot;
}

bool TBillMatchImport::handled(const TObjectNode* ABill) const { return fOptions.HasChild || IsEmptyBill(ABill); }

bool TBillMatchImport::CopyMatchingBillContent(TObjectNode* T, TObjectNode* AScope) {
    if (!T || !AScope)
        return false;
    const TScopeIndex& index = indexOf(AScope);
    const auto found = index.Bills.constFind(keyOf(T));
    if (found == index.Bills.cend())
        return false;
    const TObjectNode* S = nullptr;
    for (const TObjectNode* b : *found)
        if (b != T && MatchBillForImport(fOptions.Criteria, T, b)) {
            S = b;
            break;
        }
    if (!S)
        return false;
    for (int i = T->NodeCount() - 1; i >= 0; --i)
        T->DeleteNode(i);
    for (int i = 0; i < S->NodeCount(); ++i) {
        std::unique_ptr<TObjectNode> copy = S->Nodes(i)->Clone();
        dropSubmittedCopies(copy.get());
        T->AddNode(std::move(copy));
    }
    if (fOptions.ColorTag)
        T->NodeColor = fOptions.Color;
    return true;
}

int TBillMatchImport::importBillsBelow(TObjectNode* ANode, TObjectNode* AScope) {
    // The bills are listed first: a bill that takes content gains children to walk past.
    std::vector<TObjectNode*> bills;
    forEachBillBelow(ANode, [&](TObjectNode* b) {
        if (handled(b))
            bills.push_back(b);
    });
    int taken = 0;
    for (TObjectNode* b : bills)
        taken += CopyMatchingBillContent(b, AScope) ? 1 : 0;
    return taken;
}

int TBillMatchImport::ImportByBill(model::TSheetNode* APage, TObjectNode* AScope) {
    if (!APage || !AScope)
        return 0;
    if (auto* unit = dynamic_cast<model::TStructNode*>(APage->StructNode()))
        unit->LoadAllSheetsByLazy();
    std::vector<TObjectNode*> bills;
    forEachBillBelow(APage, [&](TObjectNode* b) {
        if (handled(b))
            bills.push_back(b);
    });
    const int end = APage->NodeCount();
    int taken = 0, done = 0;
    for (TObjectNode* b : bills) {
        taken += CopyMatchingBillContent(b, AScope) ? 1 : 0;
        if (OnProgress)
            OnProgress(std::min(++done, end), end);
    }
    return taken;
}

int TBillMatchImport::importStructNode(model::TStructNode* ANode, model::TStructNode* ASource) {
    int taken = 0;
    for (int i = 0; i < ANode->GetSheetCount(); ++i)
        taken += importBillsBelow(ANode->GetSheetNodes(i), ASource);
    return taken;
}

int TBillMatchImport::ImportByBillTotalProject(model::TStructNode* ATargetRoot, model::TStructNode* ASourceRoot) {
    if (!ATargetRoot || !ASourceRoot)
        return 0;
    ATargetRoot->LoadAllSheetsByLazy();
    ASourceRoot->LoadAllSheetsByLazy();
    const int end = ATargetRoot->NodeCount();
    int taken = 0, step = 0;
    for (TObjectNode* n = ATargetRoot; n; n = n->GetStructNext2()) {
        if (OnProgress)
            OnProgress(std::min(++step, end), end);
        auto* node = dynamic_cast<model::TStructNode*>(n);
        if (!node)
            continue;
        if (model::TStructNode* source = FindMatchingStructNode(ASourceRoot, node, true))
            taken += importStructNode(node, source);
    }
    if (OnProgress)
        OnProgress(end, end);
    return taken;
}

int TBillMatchImport::ImportByUnit(model::TStructNode* ATarget, model::TStructNode* ASource) {
    if (!ATarget || !ASource)
        return 0;
    ATarget->LoadAllSheetsByLazy();
    ASource->LoadAllSheetsByLazy();
    std::vector<model::TStructNode*> nodes{ATarget};
    for (int i = 0; i < ATarget->GetStructCount(); ++i)
        nodes.push_back(ATarget->GetStructNodes(i));
    int taken = 0;
    for (model::TStructNode* node : nodes) {
        // A node whose one page is empty has nothing to fill.
        if (node->GetSheetCount() == 1 && node->GetSheetNodes(0)->NodeCount() == 0)
            continue;
        if (model::TStructNode* source = FindMatchingStructNode(ASource, node, false))
            taken += importStructNode(node, source);
    }
    return taken;
}

int TBillMatchImport::ImportByPro(model::TStructNode* ATarget, model::TStructNode* ASource) {
    if (!ATarget || !ASource)
        return 0;
    ATarget->LoadAllSheetsByLazy();
    ASource->LoadAllSheetsByLazy();
    return importBillsBelow(ATarget, ASource);
}

}  // namespace qv::exchange
