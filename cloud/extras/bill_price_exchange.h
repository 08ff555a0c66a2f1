#pragma once
// The bill-price library exchange of the collaboration server: a priced bill of a project
// uploaded per unit to the library of the user or of a work group, the groups' versions
// compared with the local mirror and the newer ones fetched, deletions, and the loading of a
// bill price's bill from the file store. The run has one local mirror, the signed-in user's.

#include "cloud/coop_share.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace qv::model {
class TObjectNode;
}

namespace qv::cloud {

// The run's bill-price library (the signed-in user's mirror under the temporary folder).
TBillPriceDataBase& BillPriceLibrary();
// The library follows a sign-in: the login's folder, its saved mirror, then the server's
// newer groups.
void SetBillPriceUser(const QString& ALoginName);

// "01B".."06B" (the first three characters of a code) to "13t", "13f", "13a", "13s", "13y",
// "13g"; empty for any other code.
QString BidTextOfCode(const QString& ACode);

// What an upload sends: the per-unit copy's stream, its JSON line and the new bill price.
struct TBillPriceUpload {
    QByteArray Stream;
    QString Json;
    TBillPrice Price;
};
// The upload of ABill (a priced bill of a project) to the group AWorkGroupId.
TBillPriceUpload BuildBillPriceUpload(model::TObjectNode& ABill, const QString& AWorkGroupId);

// "[addbillprice]": true when the server took the bill; the local library then holds it in the
// group with the server's new version, and its bill file lies in the library's bill folder.
// False without a request when nobody is signed in or the code is longer than nine characters.
bool CoopAddBillPrice(model::TObjectNode& ABill, const QString& AWorkGroupId);
// "[getbillpricever]": the items "group=version" into AList (cleared first).
bool CoopGetBillPriceVersions(const QString& ALoginName, QStringList& AList);
// The items of the server's list whose group the library lacks or holds at a lower version.
QString GetOutdatedBillPriceGroups(TBillPriceDataBase& ALibrary, const QString& ALoginName);
// "[getbillpricelist]": the outdated groups fetched and merged into the library.
void CoopGetBillPriceList(TBillPriceDataBase& ALibrary);
// "[bsc_delbillprices]": true when the server answered "0".
bool CoopDeleteBillPrices(const QString& AText);
// The bill of APrice from the file store (bucket kind 3) into ABill; false when the file did
// not arrive or load, or when its file name is no plain name.
bool LoadBillPriceNode(model::TObjectNode& ABill, const TBillPrice& APrice);
// Whether a listed file name may name a local file or a store key (letters, digits, "-", "_",
// "."; not "." or "..").
bool IsPlainBillFileName(const QString& AName);

// The text after the first ";", empty when there is none.
QString TextAfterSemicolon(const QString& AText);

}  // namespace qv::cloud
