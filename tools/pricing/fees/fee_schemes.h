#pragma once
// The operations of the "选择费率" dialog on a scheme list, GUI-free: the entry text, the enable
// rules of the scheme menu, a new scheme from the current one, deleting and moving. The first
// scheme is the list's default: it never moves, is never displaced and is never deleted.

#include <QString>

namespace qv::documents {
class TSelectedFee;
class TSelectedFeeList;
}  // namespace qv::documents

namespace qv::tools::pricing {

// "名称\组" when the group is not 0 (or AAlwaysGroup), else the name alone.
QString SchemeEntryText(const documents::TSelectedFee& AScheme, bool AAlwaysGroup = false);

bool CanDeleteScheme(const documents::TSelectedFeeList& AList);
bool CanMoveSchemeUp(const documents::TSelectedFeeList& AList, int ASelected);
bool CanMoveSchemeDown(const documents::TSelectedFeeList& AList, int ASelected);

// A copy of the current scheme (lines, values, group) named AName, appended and made
// current; its index, or -1 when there is no current scheme or the copy does not read back.
int NewSchemeFromCurrent(documents::TSelectedFeeList& AList, const QString& AName);
// The first scheme becomes current, then the current one is deleted; false when not allowed.
bool DeleteCurrentScheme(documents::TSelectedFeeList& AList);
// Swaps the scheme with its neighbour, which stays current; its new index, or ASelected when
// the rule forbids the move.
int MoveScheme(documents::TSelectedFeeList& AList, int ASelected, bool AUp);

}  // namespace qv::tools::pricing
