/*
 * Brings content from a source project into an open one, either a whole page or a single row.
 * ImportSourcePage clones the source page, gives it the target page's identity, optionally merges
 * the old rows in and swaps it for the target. PlaceSourceRow picks a case from the kinds of the
 * source row and the focused row and from the project's structure rules, and lets TRowCopy do the
 * cloning and inserting. Source nodes are cloned, so the source tree is not handed over. Both
 * report through TImportOutcome, where Changed tells whether the project was altered.
 */
#include "exchange/project_file/source_page_import.h"

#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"

#include <functional>
#include <vector>

namespace qv::exchange {

using model::TObjectNode;

namespace {

const QString kDone = QStringLiteral("导入完成。");
const QString kLocked = QStringLiteral("目前为清单锁定模式，请先解锁清单后再载入清单");

// A range test, so it relies on the resource kinds being declared side by side from saBasic to
// saSB.
bool isResource(int AKind) { return AKind >= model::saBasic && AKind <= model::saSB; }

// Searches depth first below ANode. ANode's own kind is not tested, which is why bringsLockedBill
// looks at that separately.
bool containsBill(const TObjectNode* ANode) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        const TObjectNode* c = ANode->Nodes(i);
        if (c->Attrib == model::saBill || containsBill(c))
            return true;
    }
    return false;
}

// A project without calculation options counts as unlocked.
bool billsLocked(const documents::TProjectFile& AFile) {
    return AFile.FileCalcOption && AFile.FileCalcOption->LockBill;
}

// False for a null node and for a node whose StructNode() is not a TStructNode.
bool isTenderUnit(TObjectNode* ANode) {
    auto* unit = ANode ? dynamic_cast<model::TStructNode*>(ANode->StructNode()) : nullptr;
    return unit && unit->GetIsTender();
}

// Holds references to the project and the options, so it must not outlive the call that created
// it.
class TRowCopy {
public:
    TRowCopy(documents::TProjectFile& AFile, const TRowCopyOptions& AOptions) : fFile(AFile), fOptions(AOptions) {}

    std::unique_ptr<TObjectNode> copy(const TObjectNode* ANode) const {
        std::unique_ptr<TObjectNode> c = ANode->Clone();
        // Only the copied node itself is coloured here; the nodes below it are not visited.
        if (fOptions.ColorTag)
            c->NodeColor = fOptions.Color;
        return c;
    }
    bool allowed(const TObjectNode* AParent, int AKind) const {
        return AParent && fFile.CanAddChild(int(AParent->Attrib), AKind);
    }
    // ARef must have a parent, as it is used unchecked; the callers test P first. The raw address
    // is taken before std::move empties c.
    TObjectNode* insertBefore(TObjectNode* ARef, const TObjectNode* ASource) const {
        std::unique_ptr<TObjectNode> c = copy(ASource);
        TObjectNode* raw = c.get();
        ARef->ParentNode()->InsertNodeBefore(ARef, std::move(c));
        return raw->ParentNode() ? raw : nullptr;
    }
    // Before the parent's trailing blank line when it ends with one, else appended.
    TObjectNode* placeUnder(TObjectNode* AParent, const TObjectNode* ASource) const {
        // Repeated calls keep their order: with children A and a blank line, placing x and then y
        // gives A, x, y, blank.
        std::unique_ptr<TObjectNode> c = copy(ASource);
        TObjectNode* raw = c.get();
        TObjectNode* last = AParent->GetLastChild2();
        if (last && last->Attrib == model::saBlank)
            AParent->InsertNodeBefore(last, std::move(c));
        else
            AParent->AddNode(std::move(c));
        return raw->ParentNode() ? raw : nullptr;
    }
    // The bill-lock rule of a row that would bring bills in.
    bool bringsLockedBill(const TObjectNode* S) const {
        // A part is refused only when a bill sits somewhere below it, so a part without bills can
        // still be copied into a locked project.
        return billsLocked(fFile) &&
               (S->Attrib == model::saBill || (S->Attrib == model::saPart && containsBill(S)));
    }

    documents::TProjectFile& fFile;
    const TRowCopyOptions& fOptions;
};

TImportOutcome locked() {
    TImportOutcome o;
    o.Info = kLocked;
    return o;
}

// A null node, meaning nothing was inserted, leaves Changed false and gives no message.
TImportOutcome copied(TObjectNode* ANode) {
    TImportOutcome o;
    o.Node = ANode;
    o.Changed = ANode != nullptr;
    return o;
}

}  // namespace

// The checks run before anything is cloned or changed, and the question comes after them, so the
// user is not asked about an import that would be refused anyway.
TImportOutcome ImportSourcePage(documents::TProjectFile& ATarget, TObjectNode* ATargetNode,
                                const model::TSheetNode* ASource, bool AAppend, const TAskYesNo& AAsk) {
    TImportOutcome o;
    if (!ATargetNode || !ASource)
        return o;
    auto* target = dynamic_cast<model::TSheetNode*>(ATargetNode);
    if (!target) {
        o.Warning = QStringLiteral("只能导入分部分项与技术措施!");
        return o;
    }
    TObjectNode* unit = target->StructNode();
    if (!unit || unit == target || !target->ParentNode()) {
        o.Info = kDone;
        return o;
    }
    if (isTenderUnit(target)) {
        o.Warning = QStringLiteral("投标项目,不能拷贝。");
        return o;
    }
    // A bit test: 2, 3 and 6 lead to the question, 0, 1 and 4 do not. Without an AAsk callback the
    // answer counts as No.
    const int tender = ATarget.FileRule ? ATarget.FileRule->GetTenderType() : 0;
    if ((tender & 2) && !(AAsk && AAsk(QStringLiteral("分部分项导入将会覆盖招标的清单或定额,影响投标是否继续?"))))
        return o;
    // page points into the object that copy owns. It stays usable after the move below because the
    // tree then owns that object.
    std::unique_ptr<TObjectNode> copy = ASource->Clone();
    auto* page = dynamic_cast<model::TSheetNode*>(copy.get());
    if (!page)
        return o;
    // The imported page takes over the code, group and name of the page it replaces.
    page->Codeid = target->Codeid;
    page->GroupNo = target->GroupNo;
    // The copy has no document yet: its name field is set as it stands.
    page->View->Name = target->View->Name;
    {
        documents::TAutoCalcGuard batch(&ATarget);
        // The last old row first, each in front: the old rows keep their order ahead of the
        // imported ones (an empty copy takes the first one appended).
        if (AAppend)
            for (int i = target->NodeCount() - 1; i >= 0; --i) {
                // With old rows 1, 2 and imported rows a, b the page grows to 2, a, b and then to
                // 1, 2, a, b. This must be done before ReplaceNode, while target's rows can still
                // be read.
                if (page->NodeCount() == 0)
                    page->AddNode(target->Nodes(i)->Clone());
                else
                    page->InsertNode(0, target->Nodes(i)->Clone());
            }
        if (!target->ParentNode()->ReplaceNode(target, std::move(copy)))
            return o;
    }
    o.Node = page;
    o.Changed = true;
    o.Info = kDone;
    return o;
}

// The cases are tried from top to bottom and the first that returns settles the outcome. A
// same-kind row that the parent does not allow falls through to the later cases.
TImportOutcome PlaceSourceRow(documents::TProjectFile& AProject, const TObjectNode* S, TObjectNode* T,
                              const TRowCopyOptions& AOptions) {
    if (!S || !T)
        return {};
    documents::TAutoCalcGuard batch(&AProject, false);
    batch.Pasteing();
    TRowCopy rows(AProject, AOptions);
    TObjectNode* P = T->ParentNode();
    const int kind = int(S->Attrib);

    // Norm items and loose resource lines of S into the bill around T.
    if ((AOptions.BillOnlyRation && S->Attrib == model::saBill) || (P && P->Attrib == model::saBill)) {
        // The rows are collected first and inserted afterwards, so the tree is not changed while
        // it is being walked.
        std::vector<const TObjectNode*> items;
        std::function<void(const TObjectNode*)> walk = [&](const TObjectNode* n) {
            // An analysis line is skipped together with everything below it.
            if (n->IsAnalysis())
                return;
            const TObjectNode* parent = n->ParentNode();
            // A resource directly under a norm item is not taken separately, since that norm item
            // is already in the list. A bill holding norm item R with resource m1, plus a loose
            // m2, gives R and m2.
            if (n->Attrib == model::saRation ||
                (isResource(int(n->Attrib)) && !(parent && parent->Attrib == model::saRation)))
                items.push_back(n);
            for (int i = 0; i < n->NodeCount(); ++i)
                walk(n->Nodes(i));
        };
        walk(S);
        const bool quantityQ = AProject.AddRationAmountQ();
        bool any = false;
        for (const TObjectNode* n : items) {
            TObjectNode* placed = nullptr;
            // A place beside T is tried first, then one inside T. As each row goes directly before
            // T, rows n1 and n2 end up as n1, n2, T.
            if (P && rows.allowed(P, int(n->Attrib)))
                placed = rows.insertBefore(T, n);
            else if (T->Attrib != model::saBlank && rows.allowed(T, int(n->Attrib)))
                // The copied kind is asked under T's kind: a ration lands inside the bill T.
                placed = rows.placeUnder(T, n);
            // A row that fits in neither place is passed over and the remaining ones are still
            // tried.
            if (!placed)
                continue;
            TObjectNode* owner = placed->ParentNode();
            // The owner is known only after placing. Units are compared without regard to case, so
            // "m3" under "M3" loses its own quantity expression.
            if (quantityQ && owner &&
                placed->View->GetUnits().compare(owner->View->GetUnits(), Qt::CaseInsensitive) == 0)
                placed->View->AmountExpression.clear();
            any = true;
        }
        // The rows go in before T, which keeps the focus.
        TImportOutcome o;
        o.Changed = any;
        return o;
    }
    if (T->Attrib == S->Attrib) {
        // In a tender unit the bill T itself stays, and its child rows are replaced by copies of
        // S's.
        if (T->Attrib == model::saBill && isTenderUnit(T)) {
            // Deletes from the end, so the indexes still to be visited do not shift.
            for (int i = T->NodeCount() - 1; i >= 0; --i)
                T->DeleteNode(i);
            for (int i = 0; i < S->NodeCount(); ++i)
                T->AddNode(rows.copy(S->Nodes(i)));
            TImportOutcome o = copied(T);
            o.Node = nullptr;
            return o;
        }
        if (P && rows.allowed(P, kind)) {
            // Asked after the structure rule, so the lock message appears only for a copy that
            // would otherwise be allowed.
            if (rows.bringsLockedBill(S))
                return locked();
            return copied(rows.insertBefore(T, S));
        }
    }
    if (T->Attrib == model::saBlank && P) {
        if (P->Attrib == model::saPart && rows.allowed(P, kind)) {
            if (rows.bringsLockedBill(S))
                return locked();
            return copied(rows.insertBefore(T, S));
        }
        if (P->Attrib == model::saBill && kind >= model::saRation && kind <= model::saSB)
            return copied(rows.insertBefore(T, S));
        return {};
    }
    // Another range test on the declared order of the kinds. The row goes inside the part T, ahead
    // of a trailing blank line.
    if (T->Attrib == model::saPart && kind >= model::saBill && kind <= model::saSB && rows.allowed(T, kind)) {
        if (billsLocked(AProject) && S->Attrib == model::saBill)
            return locked();
        return copied(rows.placeUnder(T, S));
    }
    return {};
}

}  // namespace qv::exchange
