#pragma once
// Fills a resource library from an intermediate database: the pages 人工, 材料 and 机械, each
// with its division headings and resources, every resource with its analysis followed as deep
// as the data goes, and every machine with its machine-shift cost data.

#include "libraries/import/import_table.h"

#include <QStringList>

namespace qv::documents {
class TBaseFile;
}

namespace qv::libraries {

class TBasicImporter {
public:
    // Empties the library's root first. A key met again on its own analysis path is skipped;
    // Skipped() names each such key after the run.
    TImportResult Run(db::TJetDatabase& ADatabase, documents::TBaseFile& ALibrary,
                      const TImportControl& AControl, QString& AMessage);
    const QStringList& Skipped() const { return fSkipped; }

private:
    QStringList fSkipped;
};

}  // namespace qv::libraries
