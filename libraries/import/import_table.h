#pragma once
// One table of an intermediate database, read once and looked up by its keys, and the typed
// reading of its values by the schema: a Null answers "no value", except in a column the
// running import requires; a value that does not convert is an error naming table, column and
// row.

#include "libraries/import/intermediate_schema.h"
#include "platform/db/jet_database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace qv::libraries {

// An import stops at the row it was reading; the text is shown as it stands.
class EImportError : public std::runtime_error {
public:
    explicit EImportError(const QString& AMessage)
        : std::runtime_error(AMessage.toStdString()), Message(AMessage) {}
    QString Message;
};

class TImportTable;

// A column of a table with its reading; obtained once per import from TImportTable::Col.
struct TCol {
    const TImportTable* table = nullptr;
    int index = -1;
    TReadAs readAs = TReadAs::Text;
    bool required = false;
    QString name;
};

class TImportTable {
public:
    TImportTable(db::TDbTable ATable, unsigned AImportKind);

    const QString& Name() const { return fTable.name; }
    int RowCount() const { return int(fTable.rows.size()); }
    // The column of the schema's name; EImportError when the table lacks it.
    TCol Col(const char* AName) const;
    TCol Col(const QString& AName) const;

    // False for a Null in a column that is not required; the value read as the schema says
    // otherwise. EImportError for a Null in a required column or a value that does not convert.
    bool Text(int ARow, const TCol& ACol, QString& AOut) const;
    bool Int(int ARow, const TCol& ACol, qint64& AOut) const;
    bool Real(int ARow, const TCol& ACol, double& AOut) const;
    bool Bool(int ARow, const TCol& ACol, bool& AOut) const;
    bool IsNull(int ARow, const TCol& ACol) const;

    // The rows whose integer column holds AKey (text column: equals the text), in stored
    // order; the index of a column is built on first use.
    const std::vector<int>& RowsWhere(const TCol& ACol, qint64 AKey) const;
    const std::vector<int>& RowsWhereText(const TCol& ACol, const QString& AKey) const;
    // All rows in stored order.
    std::vector<int> AllRows() const;
    // A stable sort of rows by an integer column, Nulls first.
    std::vector<int> SortedBy(std::vector<int> ARows, const TCol& ACol) const;

private:
    [[noreturn]] void fail(int ARow, const TCol& ACol, const QString& AWhat) const;
    const db::TDbValue& value(int ARow, const TCol& ACol) const;

    db::TDbTable fTable;
    unsigned fKind;
    mutable std::unordered_map<int, QHash<qint64, std::vector<int>>> fIntIndex;
    mutable std::unordered_map<int, QHash<QString, std::vector<int>>> fTextIndex;
};

// The tables of one import over an open database, each read on first use.
class TIntermediateDatabase {
public:
    TIntermediateDatabase(db::TJetDatabase& ADatabase, unsigned AImportKind);
    // EImportError when the database has no such table or it cannot be read.
    TImportTable& Table(const char* AName);
    // True when the first row of TB_VER holds a version above 7; never raises.
    bool CheckVersion();

private:
    db::TJetDatabase& fDatabase;
    unsigned fKind;
    std::unordered_map<std::string, std::unique_ptr<TImportTable>> fTables;
};

// What an import reports and how it is stopped, filled by the dialog.
struct TImportControl {
    std::function<void(int APosition, int AMaximum)> Progress;
    std::function<void(const QString&)> Log;
    // Lets the application process pending window messages.
    std::function<void()> ProcessEvents;
    const bool* Cancel = nullptr;
};

enum class TImportResult { Done, VersionRefused, Failed };

// Texts split at line breaks (CR LF, LF or CR), as the libraries keep multi-line fields.
QStringList SplitLines(const QString& AText);

}  // namespace qv::libraries
