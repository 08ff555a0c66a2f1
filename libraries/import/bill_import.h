#pragma once
// Fills a bill library from an intermediate database: one page per catalogue entry, under
// each its bill items with their guidance, work content, quantity rule and features.

#include "libraries/import/import_table.h"

namespace qv::documents {
class TBaseFile;
}

namespace qv::libraries {

class TBillImporter {
public:
    // Empties the library's root first; on failure the pages built before the row that
    // failed stay, and AMessage names the row.
    TImportResult Run(db::TJetDatabase& ADatabase, documents::TBaseFile& ALibrary,
                      const TImportControl& AControl, QString& AMessage);
};

}  // namespace qv::libraries
