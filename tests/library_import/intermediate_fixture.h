#pragma once
// An intermediate library database built in code: every table of the importers' schema with
// every column it lists (memo columns where the texts run long), rows given by column name,
// missing values Null. Tables and columns can be left out or renamed to build faulty files.

#include "libraries/import/intermediate_schema.h"
#include "libraries/import/intermediate_tables.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <vector>

namespace qv::test {

using db::TJetTable;
using db::TJetType;
using db::TJetValue;

using TFixtureRow = QMap<QString, TJetValue>;

class TIntermediateFixture {
public:
    TIntermediateFixture() { Rows[QStringLiteral("TB_VER")] = {{{QStringLiteral("ZVER"), qint64(8)}}}; }

    QMap<QString, std::vector<TFixtureRow>> Rows;
    QSet<QString> OmitTables;
    QMap<QString, QSet<QString>> OmitColumns;
    QMap<QString, QMap<QString, QString>> Rename;  // table -> schema name -> stored name

    void Add(const QString& table, const TFixtureRow& row) { Rows[table].push_back(row); }

    std::vector<TJetTable> Tables() const {
        std::vector<TJetTable> out;
        QStringList names;
        for (const libraries::TSchemaColumn& c : libraries::IntermediateSchema())
            if (!names.contains(QLatin1String(c.table)))
                names << QLatin1String(c.table);
        for (const QString& name : names) {
            if (OmitTables.contains(name))
                continue;
            TJetTable t;
            t.name = name;
            QStringList schemaNames;
            for (const libraries::TSchemaColumn& c : libraries::IntermediateSchema()) {
                if (name != QLatin1String(c.table) || OmitColumns.value(name).contains(QLatin1String(c.column)))
                    continue;
                const QString col = QLatin1String(c.column);
                const TJetType type = libraries::StoredTypeOf(c);
                t.columns.push_back({Rename.value(name).value(col, col), type});
                schemaNames << col;
            }
            for (const TFixtureRow& row : Rows.value(name)) {
                std::vector<TJetValue> values;
                for (const QString& col : schemaNames)
                    values.push_back(row.value(col));
                t.rows.push_back(std::move(values));
            }
            out.push_back(std::move(t));
        }
        return out;
    }

    bool Write(const QString& path, QString* error = nullptr) const { return db::WriteJet4File(path, Tables(), error); }
};

}  // namespace qv::test
