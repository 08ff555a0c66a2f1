/*
 * Keeps the entries of the window list in a fixed order: the rule file, one start page, then the
 * documents. Rebuild creates them from the child windows, and the other methods change the result
 * in place. Start page and document windows are told their position on a rebuild, and Remove
 * renews the positions because later entries move up.
 */
#include "app/frame/window_list.h"

namespace qv::app {

namespace {
bool isDocumentKind(int kind) { return kind != ckStartPage && kind != ckRuleFile; }
}  // namespace

void TWindowList::Rebuild(bool hasRuleFile, IMainChildwin* ruleFileWin,
                          const QList<IMainChildwin*>& children) {
    FEntries.clear();
    // This entry depends on the flag alone, so its window may be null. SetRuleFileWindow can fill
    // it in later.
    if (hasRuleFile) {
        TWinListEntry e;
        e.Kind = TWinEntryKind::RuleFile;
        e.Window = ruleFileWin;
        e.Caption = QStringLiteral("政策法规");
        e.ImageIndex = wiRuleFile;
        FEntries.append(e);
    }
    for (IMainChildwin* w : children) {
        if (w && w->GetFileKind() == ckStartPage) {
            // Count is taken before the append, so it equals the index the entry is about to get.
            w->SetWindowListIndex(Count());
            TWinListEntry e;
            e.Kind = TWinEntryKind::StartPage;
            e.Window = w;
            e.Caption = w->WindowListCaption();
            e.ImageIndex = wiStartPage;
            FEntries.append(e);
            // Only the first start page found gets an entry.
            break;
        }
    }
    // Runs backwards, so the last child comes first. With a rule file and the children start page,
    // A, B, the list is rule file 0, start page 1, B 2, A 3.
    for (qsizetype k = children.size() - 1; k >= 0; --k) {
        IMainChildwin* w = children.at(k);
        if (!w || !isDocumentKind(w->GetFileKind()))
            continue;
        w->SetWindowListIndex(Count());
        TWinListEntry e;
        e.Kind = TWinEntryKind::Document;
        e.Window = w;
        e.Caption = w->WindowListCaption();
        e.ImageIndex = w->IsModified() ? wiDocumentModified : wiDocument;
        FEntries.append(e);
    }
}

int TWindowList::IndexOf(const IMainChildwin* window) const {
    // An entry may itself have a null window, so searching for null would otherwise find it.
    if (!window)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (FEntries.at(i).Window == window)
            return i;
    return -1;
}

int TWindowList::CheckedIndex() const {
    for (int i = 0; i < Count(); ++i)
        if (FEntries.at(i).Checked)
            return i;
    return -1;
}

bool TWindowList::Check(int index) {
    // An invalid index leaves the existing check mark alone. A valid one leaves exactly one entry
    // checked.
    if (!IsValidIndex(index))
        return false;
    for (int i = 0; i < Count(); ++i)
        FEntries[i].Checked = i == index;
    return true;
}

bool TWindowList::SetCaption(int index, const QString& caption) {
    if (!IsValidIndex(index))
        return false;
    FEntries[index].Caption = caption;
    return true;
}

void TWindowList::SetRuleFileWindow(IMainChildwin* window) {
    for (TWinListEntry& e : FEntries)
        if (e.Kind == TWinEntryKind::RuleFile)
            e.Window = window;
}

bool TWindowList::Remove(int index, bool* startPageDue) {
    // Cleared before the index test, so a failed call reports false as well.
    if (startPageDue)
        *startPageDue = false;
    if (!IsValidIndex(index))
        return false;
    FEntries.removeAt(index);
    // Removing entry 1 of 4 turns 2 into 1 and 3 into 2. Entries without a window are passed over.
    for (int i = 0; i < Count(); ++i)
        if (FEntries.at(i).Window)
            FEntries.at(i).Window->SetWindowListIndex(i);
    if (startPageDue)
        *startPageDue = Count() == 2;
    return true;
}

void TWindowList::UpdateModifiedImages() {
    // Start page and rule file windows keep their own images whatever their modified state.
    for (TWinListEntry& e : FEntries)
        if (e.Window && isDocumentKind(e.Window->GetFileKind()))
            e.ImageIndex = e.Window->IsModified() ? wiDocumentModified : wiDocument;
}

}  // namespace qv::app
