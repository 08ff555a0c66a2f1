/*
 * Serves the page's lines to the grid as a flat list in which a row's handle is the line's own
 * pointer. Handles are resolved through the page's hash, and cell texts come either from a typed
 * text held in FTyped or fresh from the line. The lines and the hash belong to the page, so each
 * change of them has to sit between the matching Begin and End calls.
 */
#include "project_window/resources/basic_item_rows.h"

#include "project_window/resources/basic_rows.h"

namespace qv::project_window {

using model::TBasicItem;

// A pointer that occurred twice would keep its last position, as insert replaces the earlier
// value.
QHash<TBasicItem*, int> BasicRowIndex(const std::vector<TBasicItem*>& ALines) {
    QHash<TBasicItem*, int> index;
    index.reserve(qsizetype(ALines.size()));
    for (size_t i = 0; i < ALines.size(); ++i)
        index.insert(ALines[i], int(i));
    return index;
}

// Both arguments are kept as references: they must outlive this object, and later changes to them
// show at once.
TBasicItemRows::TBasicItemRows(const std::vector<TBasicItem*>& ALines, const QHash<TBasicItem*, int>& ARowOf)
    : FLines(ALines), FRowOf(ARowOf) {}

int TBasicItemRows::RowCount(app::TTreeListRow parent) const { return parent == 0 ? int(FLines.size()) : 0; }

app::TTreeListRow TBasicItemRows::Row(app::TTreeListRow parent, int index) const {
    if (parent != 0 || index < 0 || index >= int(FLines.size()))
        return 0;
    // The pointer itself is the handle, which leaves 0 free to mean no row.
    return app::TTreeListRow(FLines[size_t(index)]);
}

// Looks the pointer up without dereferencing it, so a handle whose line has left the page gives
// -1. The other methods call this before they touch the line.
int TBasicItemRows::IndexOf(app::TTreeListRow row) const {
    return row == 0 ? -1 : FRowOf.value(reinterpret_cast<TBasicItem*>(row), -1);
}

QString TBasicItemRows::Text(app::TTreeListRow row, int slot) const {
    const int index = IndexOf(row);
    if (index < 0)
        return {};
    const auto* item = reinterpret_cast<const TBasicItem*>(row);
    // A typed text hides the line's value until it is dropped. The emptiness test spares the hash
    // lookup in the usual case of no typed texts.
    if (!FTyped.isEmpty())
        if (auto it = FTyped.constFind(TKey(item, slot)); it != FTyped.constEnd())
            return *it;
    return BasicItemCellText(*item, slot, index + 1);
}

bool TBasicItemRows::SetText(app::TTreeListRow row, int slot, const QString& text) {
    const int index = IndexOf(row);
    if (index < 0)
        return false;
    const auto* item = reinterpret_cast<const TBasicItem*>(row);
    // Setting the very text the line would show removes the typed one, so the cell follows the
    // line again. Callers use this to put the model's value back.
    if (text == BasicItemCellText(*item, slot, index + 1))
        FTyped.remove(TKey(item, slot));
    else
        FTyped.insert(TKey(item, slot), text);
    if (Listener())
        Listener()->SourceChanged(row, slot);
    return true;
}

void* TBasicItemRows::Data(app::TTreeListRow row) const {
    return IndexOf(row) >= 0 ? reinterpret_cast<TBasicItem*>(row) : nullptr;
}

void TBasicItemRows::BeginReset() {
    if (Listener())
        Listener()->SourceBeginReset();
}

void TBasicItemRows::EndReset() {
    // Dropped before the listener hears of the end, so that a grid reading at once gets the lines'
    // values.
    FTyped.clear();
    if (Listener())
        Listener()->SourceEndReset();
}

void TBasicItemRows::BeginRemove(int AIndex) {
    // Must run while the line still stands at AIndex; after the erase the index would name the
    // line below it and drop the wrong texts.
    if (AIndex >= 0 && AIndex < int(FLines.size()))
        dropTyped(FLines[size_t(AIndex)]);
    if (Listener())
        Listener()->SourceBeginRemove(0, AIndex, AIndex);
}

void TBasicItemRows::EndRemove() {
    if (Listener()) {
        Listener()->SourceEndRemove();
        // The rows below took a new number.
        Listener()->SourceChangedAll();
    }
}

void TBasicItemRows::BeginAppend() {
    // The new row's place is the present size, so this has to be called before the line is added.
    if (Listener())
        Listener()->SourceBeginInsert(0, int(FLines.size()), int(FLines.size()));
}

void TBasicItemRows::EndAppend() {
    if (Listener())
        Listener()->SourceEndInsert();
}

void TBasicItemRows::RowChanged(int AIndex) {
    if (AIndex < 0 || AIndex >= int(FLines.size()))
        return;
    dropTyped(FLines[size_t(AIndex)]);
    // Slot -1 stands for the whole row instead of a single cell.
    if (Listener())
        Listener()->SourceChanged(Row(0, AIndex), -1);
}

void TBasicItemRows::AllChanged() {
    FTyped.clear();
    if (Listener())
        Listener()->SourceChangedAll();
}

void TBasicItemRows::dropTyped(const TBasicItem* AItem) {
    if (FTyped.isEmpty())
        return;
    // The iterator continues from what erase returns, since the erased one is no longer valid.
    for (auto it = FTyped.begin(); it != FTyped.end();)
        it = it.key().first == AItem ? FTyped.erase(it) : std::next(it);
}

}  // namespace qv::project_window
