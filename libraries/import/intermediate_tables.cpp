/*
 * Maps schema columns to storable types and fills the gaps in a set of tables, so that each schema
 * column exists afterwards. Every schema entry looks its table up by name, adds what is missing
 * and widens the rows to match.
 */
#include "libraries/import/intermediate_tables.h"

#include <QSet>
#include <QStringList>

namespace qv::libraries {

db::TJetType StoredTypeOf(const TSchemaColumn& c) {
    // Names here must be in capitals, because the column name is upper-cased before the lookup:
    // ZValue is found as ZVALUE.
    static const QSet<QString> memo = {QStringLiteral("ZMEMO"), QStringLiteral("ZWORKCONTENT"),
                                       QStringLiteral("ZREMARK"), QStringLiteral("ZSCRIPT"),
                                       QStringLiteral("ZEXCHANGETEXT"), QStringLiteral("ZVALUE"),
                                       QStringLiteral("ZEXCSCRIPT")};
    switch (c.readAs) {
    case TReadAs::Integer: return db::TJetType::Long;
    case TReadAs::Real:
    case TReadAs::Single: return db::TJetType::Double;
    case TReadAs::Boolean: return db::TJetType::Boolean;
    case TReadAs::Text: break;
    }
    return memo.contains(QString::fromLatin1(c.column).toUpper()) ? db::TJetType::Memo : db::TJetType::Text;
}

void CompleteIntermediateTables(std::vector<db::TJetTable>& ATables) {
    for (const TSchemaColumn& c : IntermediateSchema()) {
        const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
        db::TJetTable* t = nullptr;
        for (db::TJetTable& x : ATables)
            if (x.name.compare(table, Qt::CaseInsensitive) == 0)
                t = &x;
        if (!t) {
            // The push may move the whole vector, so t is taken from back() afterwards and looked
            // up afresh for the next schema column.
            ATables.push_back({table, {}, {}});
            t = &ATables.back();
        }
        bool has = false;
        for (const db::TJetColumn& col : t->columns)
            has = has || col.name.compare(column, Qt::CaseInsensitive) == 0;
        if (has)
            continue;
        t->columns.push_back({column, StoredTypeOf(c)});
        // Keeps one cell per column in each row.
        for (auto& row : t->rows)
            row.resize(t->columns.size());
    }
}

}  // namespace qv::libraries
