#pragma once
// The identity hash of a document: one GUID text per resource identity (kind, code, name,
// size and model (规格型号), unit and a few flags) for the life of the document, so that summary lines
// keep their key text across rebuilds.

#include "model/budget_stroage.h"
#include "model/string_hash.h"
#include "model/the_string_list.h"

namespace qv::model {

class THashTable : public TBudgetStroage {
public:
    THashTable() : KeyIndex(256) {}

    TtheStringList Values;  // the GUID texts, in the order of creation
    TzpStringHash KeyIndex; // identity key -> position in Values

    // The identity key of a resource line; texts as they stand, compared exactly.
    static QString IdentityKey(int AAttrib, const QString& ACode, const QString& AName,
                               const QString& ASpecName, const QString& AUnits, bool ASplit,
                               int AOrigin, const QString& AMaterialCategory);
    // The GUID of the identity with that key, made and remembered when it is new. The
    // resource summary calls it with IdentityKey of each line it builds.
    QString GetGUIDByKey(const QString& AKey);

    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;
};

}  // namespace qv::model
