/*
 * Text rules for splitting and joining a name and its 规格型号 at the first blank, together with the
 * tree work behind a rename. ApplyBasicName swaps a line for an edited clone, and
 * SteppedMainMaterial walks the page in pre-order to find a neighbouring line.
 */
#include "tools/editing/resources/summary/change_basic_name.h"

#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"

namespace qv::tools::editing {

using model::TObjectNode;

namespace {

bool isMainOrEquipment(const TObjectNode* n) { return n && (n->Attrib == model::saZC || n->Attrib == model::saSB); }

QString withoutLineBreaks(QString AText) {
    AText.remove(u'\r');
    AText.remove(u'\n');
    return AText;
}

// A sheet is its own answer; null comes back when no ancestor is a sheet.
TObjectNode* sheetOf(TObjectNode* n) {
    while (n && n->Attrib != model::saSheet)
        n = n->ParentNode();
    return n;
}

// Goes to the first child, else climbs until some ancestor has a next sibling. Reaching AStop ends
// the climb, so the walk does not leave that subtree.
TObjectNode* preOrderNext(TObjectNode* n, TObjectNode* AStop) {
    if (n->NodeCount() > 0)
        return n->Nodes(0);
    while (n && n != AStop) {
        TObjectNode* p = n->ParentNode();
        const int i = n->IndexInParent();
        if (p && i + 1 < p->NodeCount())
            return p->Nodes(i + 1);
        n = p;
    }
    return nullptr;
}

// The predecessor is the deepest last descendant of the previous sibling, or the parent for a
// first child. AStop itself is not returned.
TObjectNode* preOrderPrev(TObjectNode* n, TObjectNode* AStop) {
    TObjectNode* p = n->ParentNode();
    if (!p || n == AStop)
        return nullptr;
    const int i = n->IndexInParent();
    if (i == 0)
        return p == AStop ? nullptr : p;
    TObjectNode* m = p->Nodes(i - 1);
    while (m->NodeCount() > 0)
        m = m->Nodes(m->NodeCount() - 1);
    return m;
}

}  // namespace

QString BillFeaturesText(const TObjectNode* ABill) {
    if (!ABill || !ABill->View)
        return QString();
    return ABill->View->GetName() + u'\n' + ABill->View->IndContent;
}

TNameAndSpec NameFromSelection(const QString& ASelection, bool ASplitAtBlank) {
    TNameAndSpec r;
    const QString text = ASelection.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    if (blank >= 0 && ASplitAtBlank) {
        // The name keeps its blank: "Pipe DN20" gives "Pipe " and "DN20". LineNameOf trims it off
        // when the line is named.
        r.Name = text.left(blank + 1);
        r.Spec = text.mid(blank + 1);
        r.HasSpec = true;
    } else {
        r.Name = text;
    }
    return r;
}

QString SpecOfName(const QString& AName) {
    const qsizetype blank = AName.indexOf(u' ');
    return blank < 0 ? QString() : AName.mid(blank).trimmed();
}

// Replaces everything after the first blank: "Pipe DN20" with "DN25" becomes "Pipe DN25".
QString NameWithSpec(const QString& AName, const QString& ASpec) {
    const qsizetype blank = AName.indexOf(u' ');
    return (blank < 0 ? AName : AName.left(blank)).trimmed() + u' ' + ASpec;
}

QString LineNameOf(const QString& AEdit, bool ASplitAtBlank) {
    const qsizetype blank = AEdit.indexOf(u' ');
    return ASplitAtBlank && blank >= 0 ? AEdit.left(blank).trimmed() : AEdit;
}

TObjectNode* ApplyBasicName(TObjectNode* ALine, const QString& AName, const QString& ASpec, bool ASplitAtBlank,
                            bool* AChanged) {
    if (AChanged)
        *AChanged = false;
    if (!ALine || !ALine->View || !ALine->ParentNode())
        return ALine;
    // Compares the name as typed, before any split, so "Pipe DN20" counts as a change on a line
    // named "Pipe".
    if (AName.trimmed() == ALine->View->GetName() && ASpec.trimmed() == ALine->View->SpecName)
        return ALine;
    std::unique_ptr<TObjectNode> C = ALine->Clone();
    const QString name = LineNameOf(AName, ASplitAtBlank);
    C->View->SetName(name);
    // Other kinds of line keep the 规格型号 they had; an edit to it is not stored.
    if (isMainOrEquipment(ALine))
        C->View->SetSpecName(ASpec);
    if (C->FData)
        C->FData->SetName(name);
    // Taken before the move below empties C. After a successful replace, callers must go on with
    // this pointer and not with ALine.
    TObjectNode* copy = C.get();
    if (!ALine->ParentNode()->ReplaceNode(ALine, std::move(C)))
        return ALine;
    if (AChanged)
        *AChanged = true;
    return copy;
}

TObjectNode* SteppedMainMaterial(TObjectNode* AFrom, bool AForward) {
    TObjectNode* page = sheetOf(AFrom);
    if (!page)
        return nullptr;
    for (TObjectNode* n = AForward ? preOrderNext(AFrom, page) : preOrderPrev(AFrom, page); n;
         n = AForward ? preOrderNext(n, page) : preOrderPrev(n, page))
        if (isMainOrEquipment(n))
            return n;
    return nullptr;
}

void TextModeResult(const QString& AGivenName, const QString& AEditName, const QString& AEditSpec, bool AChecked,
                    QString& AName, QString& ASpec) {
    // AGivenName and AName may be the same string, so the comparison has to come before the
    // assignment. An untouched name is handed back whole, even when it holds a blank and the
    // option is on.
    if (AEditName != AGivenName)
        AName = withoutLineBreaks(AChecked ? LineNameOf(AEditName, true) : AEditName);
    ASpec = withoutLineBreaks(AEditSpec);
}

}  // namespace qv::tools::editing
