/*
 * Applies the scheme menu's edits to a list and keeps CurrentIndex on the scheme that results from
 * them. The Can... functions hold the rules; DeleteCurrentScheme and MoveScheme ask them again
 * before changing anything, so callers need not have checked. Index 0 is excluded from both.
 */
#include "tools/pricing/fees/fee_schemes.h"

#include "documents/records/selected_fee.h"
#include "model/core/model_types.h"

#include <QBuffer>

namespace qv::tools::pricing {

using documents::TSelectedFee;
using documents::TSelectedFeeList;

QString SchemeEntryText(const TSelectedFee& s, bool always) {
    return s.GroupID != 0 || always ? QStringLiteral("%1\\%2").arg(s.Name).arg(s.GroupID) : s.Name;
}

bool CanDeleteScheme(const TSelectedFeeList& list) {
    return list.GetItemCount() >= 2 && list.GetCurrentFee() && list.CurrentIndex != 0;
}

// Index 1 cannot go up because it would displace index 0: with four schemes, 2 and 3 can move up,
// 1 and 2 can move down.
bool CanMoveSchemeUp(const TSelectedFeeList& list, int selected) {
    return selected >= 2 && selected < list.GetItemCount();
}

bool CanMoveSchemeDown(const TSelectedFeeList& list, int selected) {
    return selected > 0 && selected < list.GetItemCount() - 1;
}

int NewSchemeFromCurrent(TSelectedFeeList& list, const QString& name) {
    const TSelectedFee* current = list.GetCurrentFee();
    if (!current)
        return -1;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    auto copy = std::make_unique<TSelectedFee>();
    if (!current->SaveToStream(&buffer, model::CurrentFileVersion))
        return -1;
    // Saving left the position at the end of the data, so loading has to start again from 0.
    buffer.seek(0);
    if (!copy->LoadfromStream(&buffer))
        return -1;
    copy->Name = name;
    list.Add(std::move(copy));
    list.CurrentIndex = list.GetItemCount() - 1;
    return list.CurrentIndex;
}

bool DeleteCurrentScheme(TSelectedFeeList& list) {
    if (!CanDeleteScheme(list))
        return false;
    // Kept in a local because the next line resets CurrentIndex.
    const int at = list.CurrentIndex;
    list.CurrentIndex = 0;
    list.Delete(at);
    return true;
}

int MoveScheme(TSelectedFeeList& list, int selected, bool up) {
    if (up ? !CanMoveSchemeUp(list, selected) : !CanMoveSchemeDown(list, selected))
        return selected;
    const int other = up ? selected - 1 : selected + 1;
    list.Move(selected, other);
    list.CurrentIndex = other;
    return other;
}

}  // namespace qv::tools::pricing
