#pragma once
// Tables of an intermediate library database completed to what the importers read: every
// table of their schema, every column it lists, Null where a table gives no value. Memo
// columns where the texts run long.

#include "libraries/import/intermediate_schema.h"
#include "tests/support/jet_writer/jet_writer.h"

namespace qv::test {

// The column type a schema column is stored with.
TJetType StoredTypeOf(const libraries::TSchemaColumn& AColumn);
// Adds the missing tables and columns (Null values); columns the tables have keep their
// place, the added ones follow them.
void CompleteIntermediateTables(std::vector<TJetTable>& ATables);

}  // namespace qv::test
