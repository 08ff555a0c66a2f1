#pragma once
// Fills a ration library from an intermediate database: chapters and divisions of the
// catalogue, the rations, divisions and resources listed under them, each with its analysis
// followed as deep as the data goes, its conversions and its related items.

#include "libraries/import/import_table.h"

namespace qv::documents {
class TBaseFile;
}

namespace qv::libraries {

class TRationImporter {
public:
    // Empties the library's root first and logs one line per page, division and listed item.
    // A key met again on its own analysis path is skipped with a log line naming it.
    TImportResult Run(db::TJetDatabase& ADatabase, documents::TBaseFile& ALibrary,
                      const TImportControl& AControl, QString& AMessage);
};

}  // namespace qv::libraries
