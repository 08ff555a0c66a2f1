/*
 * Walks the importers' schema entry by entry and gives the tables whatever an entry finds missing,
 * so a table's new columns arrive in schema order. The type of a new column follows from how the
 * importers read it and, for texts, from its name.
 */
#include "tests/support/jet_writer/intermediate_tables.h"

#include <QSet>
#include <QStringList>

namespace qv::test {

TJetType StoredTypeOf(const libraries::TSchemaColumn& c) {
    // Upper case, because the lookup converts the column name first.
    static const QSet<QString> memo = {QStringLiteral("ZMEMO"), QStringLiteral("ZWORKCONTENT"),
                                       QStringLiteral("ZREMARK"), QStringLiteral("ZSCRIPT"),
                                       QStringLiteral("ZEXCHANGETEXT"), QStringLiteral("ZVALUE"),
                                       QStringLiteral("ZEXCSCRIPT")};
    switch (c.readAs) {
    case libraries::TReadAs::Integer: return TJetType::Long;
    case libraries::TReadAs::Real:
    case libraries::TReadAs::Single: return TJetType::Double;
    case libraries::TReadAs::Boolean: return TJetType::Boolean;
    case libraries::TReadAs::Text: break;
    }
    return memo.contains(QString::fromLatin1(c.column).toUpper()) ? TJetType::Memo : TJetType::Text;
}

void CompleteIntermediateTables(std::vector<TJetTable>& ATables) {
    for (const libraries::TSchemaColumn& c : libraries::IntermediateSchema()) {
        const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
        // Looked up afresh for each entry, since adding a table can move the others in memory.
        TJetTable* t = nullptr;
        for (TJetTable& x : ATables)
            if (x.name.compare(table, Qt::CaseInsensitive) == 0)
                t = &x;
        if (!t) {
            ATables.push_back({table, {}, {}});
            t = &ATables.back();
        }
        bool has = false;
        for (const TJetColumn& col : t->columns)
            has = has || col.name.compare(column, Qt::CaseInsensitive) == 0;
        // A column already there keeps its own type, even if the schema would give another.
        if (has)
            continue;
        // The column goes in first, as rows are then resized to the column count: with 3 columns
        // becoming 4, each row gains one value.
        t->columns.push_back({column, StoredTypeOf(c)});
        for (auto& row : t->rows)
            row.resize(t->columns.size());
    }
}

}  // namespace qv::test
