#pragma once
// What the library importers read from an intermediate library database: every table and
// column they use, how each column is read and in which imports a Null there is an error.
// Names are matched without regard to case. The tables are read whole, once per import, and
// looked up by their keys in code: no statement is ever built from a file's text.

#include <QString>
#include <vector>

namespace qv::libraries {

enum class TReadAs { Text, Integer, Real, Single, Boolean };

enum TImportKind : unsigned { ikBill = 1, ikRation = 2, ikResource = 4 };

struct TSchemaColumn {
    const char* table;
    const char* column;
    TReadAs readAs;
    unsigned requiredIn;  // TImportKind bits
};

const std::vector<TSchemaColumn>& IntermediateSchema();
// The entry of a column; nullptr when the schema does not list it.
const TSchemaColumn* FindSchemaColumn(const QString& table, const QString& column);

// The message shown when the version check fails.
QString IntermediateVersionMessage();

}  // namespace qv::libraries
