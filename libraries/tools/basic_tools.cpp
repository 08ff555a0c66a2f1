/*
 * Bulk edits on the resource library's node tree, working on nodes the caller passes in. A merge
 * takes two steps: LibraryItemCodes gathers upper-case codes, and MergeLibraryInto clones the
 * source's rows and drops the clones whose code is in that set. Column copies go through the
 * grid's own row texts and edit rules. Nothing is kept between calls but one shared collator.
 */
#include "libraries/tools/basic_tools.h"

#include "app/system/client_utils.h"
#include "libraries/windows/basic_library.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "platform/rtl/rtl.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace qv::libraries {

using model::TObjectNode;

namespace {

const QCollator& libraryCollator() {
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Chinese, QLocale::China)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

bool isDivision(const TObjectNode* n) { return n && n->Attrib == model::saPart; }

bool hasCode(const TObjectNode* n) { return !rtl::Trim(n->Data()->Code).isEmpty(); }

// Drops the node's items whose code the library holds, and the division when it is left
// empty; false when the node itself went.
bool filterMerged(TObjectNode* ANode, const QSet<QString>& ACodes) {
    // Children are visited from last to first, because the recursive call may delete one and shift
    // the indexes behind it.
    if (isDivision(ANode)) {
        for (int i = ANode->NodeCount() - 1; i >= 0; --i)
            filterMerged(ANode->Nodes(i), ACodes);
        // A division that had no children to begin with goes here too. After false the pointer
        // must not be used again.
        if (ANode->NodeCount() == 0) {
            ANode->DeleteSelf();
            return false;
        }
        return true;
    }
    // ACodes must hold upper-case codes: "a-1" is dropped when the set has "A-1". An item without
    // a code is kept, whatever the set holds.
    if (hasCode(ANode) && ACodes.contains(ANode->Data()->Code.toUpper())) {
        ANode->DeleteSelf();
        return false;
    }
    return true;
}

}  // namespace

void SortLibraryPage(TObjectNode* APage, bool AByCode) {
    if (!APage)
        return;
    // The order is worked out on a list of pointers, since moving nodes during the walk would
    // change the indexes being read.
    std::vector<TObjectNode*> children;
    for (int i = 0; i < APage->NodeCount(); ++i) {
        TObjectNode* child = APage->Nodes(i);
        if (isDivision(child))
            SortLibraryPage(child, AByCode);
        children.push_back(child);
    }
    const QCollator& collator = libraryCollator();
    auto key = [AByCode](const TObjectNode* n) { return AByCode ? n->Data()->Code : n->Data()->Name; };
    std::stable_sort(children.begin(), children.end(), [&](const TObjectNode* a, const TObjectNode* b) {
        return collator.compare(key(a), key(b)) < 0;
    });
    // Places are filled from the front, so positions 0 to i-1 are already final and moving a later
    // node to i leaves them alone.
    for (int i = 0; i < int(children.size()); ++i)
        children[size_t(i)]->MoveTo(i);
}

QSet<QString> LibraryItemCodes(TObjectNode* ARoot) {
    QSet<QString> codes;
    for (TObjectNode* n = ARoot ? ARoot->GetNofxNext2() : nullptr; n; n = n->GetNofxNext2())
        if (dynamic_cast<model::TBasicNode*>(n) && hasCode(n))
            codes.insert(n->Data()->Code.toUpper());
    return codes;
}

// ACodes is not extended as rows come in, so two source rows sharing a new code are both added.
int MergeLibraryInto(TObjectNode* APage, TObjectNode* ASource, const QSet<QString>& ACodes) {
    int kept = 0;
    for (int p = 0; APage && ASource && p < ASource->NodeCount(); ++p) {
        TObjectNode* page = ASource->Nodes(p);
        if (!dynamic_cast<model::TSheetNode*>(page))
            continue;
        for (int i = 0; i < page->NodeCount(); ++i) {
            std::unique_ptr<TObjectNode> copy = page->Nodes(i)->Clone();
            // The plain pointer is taken before the move empties the owning one; the filter needs
            // it once the page owns the clone.
            TObjectNode* added = copy.get();
            APage->AddNode(std::move(copy));
            if (filterMerged(added, ACodes))
                ++kept;
        }
    }
    return kept;
}

bool RemoveSpecFromName(TObjectNode* ANode) {
    if (!dynamic_cast<model::TBasicNode*>(ANode))
        return false;
    model::TObjData* d = ANode->Data();
    QString name = rtl::Trim(d->Name);
    const QString spec = rtl::Trim(d->Specname);
    if (spec.isEmpty() || !name.contains(spec))  // letter case counts here
        return false;
    // Every occurrence goes: "钢管 DN50" with the text "DN50" becomes "钢管 ", and the next step takes
    // the blank.
    name.remove(spec);
    name.remove(u' ');
    d->SetName(name);
    ANode->GLJGUID = app::NewGuidText();
    return true;
}

bool ParseColumnCopy(const QString& AText, TColumnCopySpec& ASpec) {
    QString text = rtl::Trim(AText);
    if (text.isEmpty())
        return false;
    // The full-width sign is turned into "=" first, so both spellings split alike. "A＝B" gives
    // target "A" and source "B"; text without a sign is all source, with an empty target.
    text.replace(u'＝', u'=');
    const int eq = text.indexOf(u'=');
    ASpec.Target = eq < 0 ? QString() : text.left(eq);
    ASpec.Source = eq < 0 ? text : text.mid(eq + 1);
    return true;
}

bool ColumnCopyShowsOnly(int AColumn) {
    return AColumn == kcNumber || AColumn == kcKind || AColumn == kcIndStr || AColumn == kcPicture ||
           AColumn == kcGuid;
}

bool CopyColumn(const std::vector<TObjectNode*>& ARows, int ATarget, int ASource) {
    bool changed = false;
    int number = 0;
    for (TObjectNode* n : ARows) {
        // Counted before the skip, so a null entry uses up a number and later rows keep the number
        // of their place in the list.
        ++number;
        if (!n || ColumnCopyShowsOnly(ATarget))
            continue;
        // Stored by the cell edit's rules (resource-only columns on resource items only).
        if (ApplyBasicEdit(n, ATarget, BasicRowTexts(n, number).value(ASource)))
            changed = true;
    }
    return changed;
}

bool SetChoices(const std::vector<TObjectNode*>& ANodes, bool AA, bool AB, bool AC) {
    bool any = false;
    for (TObjectNode* n : ANodes) {
        if (!n || !n->View)
            continue;
        n->View->A_XZ = AA;
        n->View->B_XZ = AB;
        n->View->C_XZ = AC;
        any = true;
    }
    return any;
}

}  // namespace qv::libraries
