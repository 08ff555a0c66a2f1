#pragma once
// Tables of an intermediate library database completed to what the importers read: every
// table of their schema, every column it lists, Null where a table gives no value. Memo
// columns where the texts run long.

#include "libraries/import/intermediate_schema.h"
#include "platform/db/jet_writer/jet_writer.h"

namespace qv::libraries {

// The column type a schema column is stored with.
db::TJetType StoredTypeOf(const TSchemaColumn& AColumn);
// Adds the missing tables and columns (Null values); columns the tables have keep their
// place, the added ones follow them.
void CompleteIntermediateTables(std::vector<db::TJetTable>& ATables);

}  // namespace qv::libraries
