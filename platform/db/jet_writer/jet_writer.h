#pragma once
// Writes a Jet 4 database (the .mdb format) with plain tables: a catalog, one table definition
// page per table, data pages with rows packed from the end of each page, inline memos, Null
// and Boolean bits in the row's null mask, and a usage map per table. No indexes, no long
// values beyond one page, no encryption: enough for the sample database and for fixtures that
// a Jet reader must read.

#include <QByteArray>
#include <QString>
#include <variant>
#include <vector>

namespace qv::db {

enum class TJetType { Boolean, Int16, Long, Double, Text, Memo };

struct TJetColumn {
    QString name;
    TJetType type = TJetType::Text;
};

// std::monostate is Null. A Boolean column cannot hold Null in Jet: Null is written as false.
using TJetValue = std::variant<std::monostate, qint64, double, bool, QString>;

struct TJetTable {
    QString name;
    std::vector<TJetColumn> columns;
    std::vector<std::vector<TJetValue>> rows;
};

// The database bytes; empty with *error set when a row is wider than a page or a value does
// not fit its column.
QByteArray WriteJet4(const std::vector<TJetTable>& tables, QString* error = nullptr);
bool WriteJet4File(const QString& path, const std::vector<TJetTable>& tables,
                   QString* error = nullptr);

}  // namespace qv::db
