/*
 * Collects rows in memory and turns them into a Jet 4 database file that a test can open like a
 * foreign library. Item, Part and Owner build a row for their kind of table and pass it to Add,
 * which appends it to Rows under the table's name. Tables then lays those rows over a fixed
 * schema, leaving out what OmitTables and OmitColumns name, and Write hands the result to the Jet
 * writer. Rows and omissions may be set in any order, since they are first combined when Tables
 * runs.
 */
#pragma once
// Another costing product's library database built in code with our own Jet writer: its item
// table, the three content tables and the mix and machine-shift tables, with the columns the
// importers read; rows by column name, missing values Null. Tables and columns can be left out.

#include "platform/db/jet_writer/jet_writer.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <vector>

namespace qv::test {

using TOtherRow = QMap<QString, db::TJetValue>;

class TOtherDbFixture {
public:
    // Keyed by table name, in the order of the calls. A row under a table name, or a value under a
    // column name, that the schema in Tables does not list is left out of the file without an
    // error.
    QMap<QString, std::vector<TOtherRow>> Rows;
    QSet<QString> OmitTables;
    // Table name to the columns it lacks. The column goes from the definition and from the rows
    // alike, so an importer meets a missing column, not a Null value.
    QMap<QString, QSet<QString>> OmitColumns;

    void Add(const char* table, const TOtherRow& row) { Rows[QString::fromUtf8(table)].push_back(row); }

    // An item row of the kind: 0 ration, 2 chapter, 3 section, 4 bill item.
    void Item(qint64 node, const char* code, const char* name, TOtherRow more = {}) {
        // Set after the caller's extras were taken over, so the node argument wins over a 节点 entry
        // in more.
        more[QStringLiteral("节点")] = node;
        // A null pointer leaves the entry out and the field becomes Null, whereas "" would store
        // an empty text.
        if (code)
            more[QStringLiteral("项目编号")] = QString::fromUtf8(code);
        if (name)
            more[QStringLiteral("项目名称")] = QString::fromUtf8(name);
        Add("03_清单定额", more);
    }
    // A content row of owner key.
    void Part(const char* table, qint64 key, const char* name, const char* code, double amount,
              TOtherRow more = {}) {
        more[QStringLiteral("关键字")] = key;
        more[QStringLiteral("名称")] = QString::fromUtf8(name);
        if (code)
            more[QStringLiteral("编号")] = QString::fromUtf8(code);
        more[QStringLiteral("含量")] = amount;
        Add(table, more);
    }
    // A mix or machine-shift row: its code and the key of its contents.
    void Owner(const char* table, const char* code, db::TJetValue key) {
        // The key is a TJetValue and not a number so that a test can pass V() for a Null key.
        Add(table, {{QStringLiteral("编号"), QString::fromUtf8(code)}, {QStringLiteral("关键字"), key}});
    }

    std::vector<db::TJetTable> Tables() const {
        using db::TJetType;
        const std::vector<std::pair<QString, TJetType>> items = {
            {QStringLiteral("节点"), TJetType::Long},       {QStringLiteral("项目编号"), TJetType::Text},
            {QStringLiteral("项目名称"), TJetType::Text},   {QStringLiteral("单位"), TJetType::Text},
            {QStringLiteral("工作内容"), TJetType::Memo},   {QStringLiteral("附注说明"), TJetType::Memo},
            {QStringLiteral("项目特征"), TJetType::Memo},   {QStringLiteral("备注"), TJetType::Memo},
            {QStringLiteral("定单_基价"), TJetType::Double}, {QStringLiteral("定单_人工"), TJetType::Double},
            {QStringLiteral("定单_材料"), TJetType::Double}, {QStringLiteral("定单_机械"), TJetType::Double},
            {QStringLiteral("关键字"), TJetType::Long}};
        const std::vector<std::pair<QString, TJetType>> parts = {
            {QStringLiteral("关键字"), TJetType::Long},     {QStringLiteral("名称"), TJetType::Text},
            {QStringLiteral("编号"), TJetType::Text},       {QStringLiteral("单位"), TJetType::Text},
            {QStringLiteral("定额单价"), TJetType::Double}, {QStringLiteral("市场单价"), TJetType::Double},
            {QStringLiteral("含量"), TJetType::Double}};
        const std::vector<std::pair<QString, TJetType>> owners = {{QStringLiteral("编号"), TJetType::Text},
                                                                  {QStringLiteral("关键字"), TJetType::Long}};
        const std::vector<std::pair<QString, std::vector<std::pair<QString, TJetType>>>> schema = {
            {QStringLiteral("03_清单定额"), items},  {QStringLiteral("04_03_含量表"), parts},
            {QStringLiteral("26_配合比"), owners},   {QStringLiteral("27_26_含量表"), parts},
            {QStringLiteral("28_机械台班"), owners}, {QStringLiteral("29_28_含量表"), parts}};
        std::vector<db::TJetTable> out;
        for (const auto& [name, columns] : schema) {
            if (OmitTables.contains(name))
                continue;
            db::TJetTable t;
            t.name = name;
            QStringList kept;
            // kept grows in step with t.columns, so the values pushed below line up with the
            // columns by position.
            for (const auto& [column, type] : columns) {
                if (OmitColumns.value(name).contains(column))
                    continue;
                t.columns.push_back({column, type});
                kept << column;
            }
            for (const TOtherRow& row : Rows.value(name)) {
                std::vector<db::TJetValue> values;
                // QMap::value gives a default-constructed TJetValue for a column the row does not
                // name; this is how missing values become Null.
                for (const QString& column : kept)
                    values.push_back(row.value(column));
                t.rows.push_back(std::move(values));
            }
            out.push_back(std::move(t));
        }
        return out;
    }

    bool Write(const QString& path, QString* error = nullptr) const {
        // The tables are built anew on each call, so one fixture can be changed and written again.
        return db::WriteJet4File(path, Tables(), error);
    }
};

}  // namespace qv::test
