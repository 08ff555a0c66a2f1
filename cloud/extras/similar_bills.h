#pragma once
// The similar-bill search of the cloud: the request text for one bill and the reading of the
// reply into result rows. Both forms follow the kind of the signed-in user (1 or 2); the
// smart-pricing panel of the project window and the smart-pricing dialog share them.

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::model {
class TObjectNode;
}

namespace qv::cloud {

// Columns of a result row (14 texts each).
enum TSimilarBillColumn {
    sbcNumber = 0,
    sbcCode = 1,
    sbcLikeRate = 2,
    sbcName = 3,
    sbcIndContent = 4,
    sbcUnit = 5,
    sbcAmount = 6,
    sbcPrice = 7,
    sbcTotal = 8,
    sbcFileId = 9,
    sbcNodeId = 10,
    sbcTreeId = 11,
    sbcProjectName = 12,
    sbcSource = 13,
    sbcColumnCount = 14
};

// The signed-in user's kind as the collaboration login reported it (0 when nobody is).
int SimilarBillUserKind();

// 2 when the library id text is 8 or no integer, else 1.
int BudgetBasisOf(const QString& ALibraryId);

// The request for ABill (emptied first): kind 1 code, name, features and units; kind 2 the
// library code, the budget basis, the features, the count and the fuzzy switch; an empty
// object for any other kind.
void BuildSimilarBillRequest(model::TObjectNode* ABill, int ACount, bool AFuzzy, QString& AJson,
                             int AUserKind);
void BuildSimilarBillRequest(model::TObjectNode* ABill, int ACount, bool AFuzzy, QString& AJson);

// The reply read into rows (cleared first); false on an empty or malformed reply or one whose
// "success" is not "true" or "1".
bool FillSimilarBillList(QList<QStringList>& ARows, const QString& AReply, int AUserKind);
bool FillSimilarBillList(QList<QStringList>& ARows, const QString& AReply);

}  // namespace qv::cloud
