#pragma once
// The user data of the two older editions (the 2003 edition's .dat, the 2007 edition's .mdb,
// both Access databases): their rations appended to a holder page, their resources filed on
// the three pages 人工, 材料 and 机械 of an import library.
#include "libraries/import/import_table.h"

#include <functional>

namespace qv::db {
class TJetDatabase;
}
namespace qv::model {
class TObjectNode;
class TStructRoot;
}  // namespace qv::model

namespace qv::libraries {

// Told the position and the maximum after every record.
using TUserDataProgress = std::function<void(int APosition, int AMaximum)>;

// Each appends the rations read to AHolder (what was read before a failure stays) and throws
// EImportError for a missing table or column or a file that cannot be read.
void ImportRationsFrom03(db::TJetDatabase& ADatabase, model::TObjectNode& AHolder,
                         const TUserDataProgress& AProgress = {});
void ImportRationsFrom07(db::TJetDatabase& ADatabase, model::TObjectNode& AHolder,
                         const TUserDataProgress& AProgress = {});

// Each empties ARoot and fills its new pages 人工, 材料 and 机械.
void ImportBasicsFrom03(db::TJetDatabase& ADatabase, model::TStructRoot& ARoot,
                        const TUserDataProgress& AProgress = {});
void ImportBasicsFrom07(db::TJetDatabase& ADatabase, model::TStructRoot& ARoot,
                        const TUserDataProgress& AProgress = {});

}  // namespace qv::libraries
