#pragma once
// Pricing requests of the collaboration server: a priced bill (with its norm items and
// resources) for a bill of the user's project, a bill taken out of a cloud project's file, and
// the platform's material prices.

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::model {
class TObjectNode;
}
namespace qv::app {
class TTreeListRows;
}

namespace qv::cloud {

// "[Batchbillgroupprice]": the bill node is replaced by the server's priced bill only when the
// whole block arrived, its MD5 matched and it loaded; false otherwise (the node as it was).
bool CoopBatchBillGroupPrice(const QString& projectId, const QString& billJson, model::TObjectNode& bill,
                             double similarity, int libraryFlag, const QString& workGroupId);
// "[getbillnodefromfile]" with the four texts of a similar-bill result row.
bool CoopGetBillNodeFromFile(const QString& text1, const QString& text2, const QString& text3,
                             const QString& text4, model::TObjectNode& bill);
// "[platsearchmateria]": the rows of the reply (last element first, numbered from 1), 10 columns.
// False with the service's message shown on a refusal; false silently on a reply that is no JSON.
bool CoopSearchMaterials(QList<QStringList>& rows, const QString& searchText, const QString& category,
                         int topLevel);

// Puts rows into a tree list's rows inside one update (cleared first).
void FillTreeListRows(app::TTreeListRows& target, const QList<QStringList>& rows);

}  // namespace qv::cloud
