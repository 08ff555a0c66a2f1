#pragma once
// Bill and ration libraries filled from another costing product's Access database: its item
// table "03_清单定额" read in stored order into chapters (pages), sections (divisions) and bill
// items or rations; a ration's resources from "04_03_含量表", a material's mix from
// "26_配合比"/"27_26_含量表" and a machine's shift contents from "28_机械台班"/"29_28_含量表".
// Each table is read once, on first use, and looked up by its keys.

#include "libraries/import/import_table.h"
#include "model/core/model_types.h"

#include <optional>

namespace qv::documents {
class TBaseFile;
}

namespace qv::libraries {

// The kind letter, braced code and name that the content tables keep in one text.
struct TResourceName {
    model::TAttrib Attrib = model::saRG;
    QString Code;  // empty: no mix or machine-shift code
    QString Name;
};
// A Null text is passed as an empty one: labour with an empty name.
TResourceName ParseResourceName(const QString& AText);

// The ASCII digits at the start of a units text as a multiple: none or 0 gives 1; nullopt
// when the number does not fit a 32-bit integer.
std::optional<int> LeadingNumber(const QString& AUnits);

enum class TOtherImportKind { Bill, Ration };

class TOtherDbImporter {
public:
    explicit TOtherDbImporter(TOtherImportKind AKind) : fKind(AKind) {}
    // Empties the library's root, then builds its pages. On failure what was built before
    // the failing row stays and AMessage says why. Done also when the database is empty.
    TImportResult Run(db::TJetDatabase& ADatabase, documents::TBaseFile& ALibrary,
                      const TImportControl& AControl, QString& AMessage);

private:
    TOtherImportKind fKind;
};

}  // namespace qv::libraries
