#include "libraries/import/import_table.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::libraries {

TImportTable::TImportTable(db::TDbTable ATable, unsigned AImportKind)
    : fTable(std::move(ATable)), fKind(AImportKind) {}

TCol TImportTable::Col(const char* AName) const { return Col(QString::fromLatin1(AName)); }

TCol TImportTable::Col(const QString& AName) const {
    TCol c;
    c.table = this;
    c.name = AName;
    c.index = fTable.ColumnIndex(c.name);
    if (const TSchemaColumn* s = FindSchemaColumn(fTable.name, c.name)) {
        c.readAs = s->readAs;
        c.required = (s->requiredIn & fKind) != 0;
    }
    if (c.index < 0)
        throw EImportError(QStringLiteral("表%1中没有列%2。").arg(fTable.name, c.name));
    return c;
}

void TImportTable::fail(int ARow, const TCol& ACol, const QString& AWhat) const {
    throw EImportError(QStringLiteral("读取表%1第%2行的列%3时出错：%4")
                           .arg(fTable.name)
                           .arg(ARow + 1)
                           .arg(ACol.name, AWhat));
}

const db::TDbValue& TImportTable::value(int ARow, const TCol& ACol) const {
    return fTable.rows[size_t(ARow)][size_t(ACol.index)];
}

bool TImportTable::IsNull(int ARow, const TCol& ACol) const { return value(ARow, ACol).isNull(); }

bool TImportTable::Text(int ARow, const TCol& ACol, QString& AOut) const {
    const db::TDbValue& v = value(ARow, ACol);
    if (v.isNull()) {
        if (ACol.required)
            fail(ARow, ACol, QStringLiteral("值为空(Null)。"));
        return false;
    }
    v.toText(AOut);
    return true;
}

bool TImportTable::Int(int ARow, const TCol& ACol, qint64& AOut) const {
    const db::TDbValue& v = value(ARow, ACol);
    if (v.isNull()) {
        if (ACol.required)
            fail(ARow, ACol, QStringLiteral("值为空(Null)。"));
        return false;
    }
    if (!v.toInteger(AOut) || AOut < std::numeric_limits<qint32>::min() ||
        AOut > std::numeric_limits<qint32>::max()) {
        QString t;
        v.toText(t);
        fail(ARow, ACol, QStringLiteral("\"%1\"不是有效的整数。").arg(t));
    }
    return true;
}

bool TImportTable::Real(int ARow, const TCol& ACol, double& AOut) const {
    const db::TDbValue& v = value(ARow, ACol);
    if (v.isNull()) {
        if (ACol.required)
            fail(ARow, ACol, QStringLiteral("值为空(Null)。"));
        return false;
    }
    if (!v.toReal(AOut) || !std::isfinite(AOut)) {
        QString t;
        v.toText(t);
        fail(ARow, ACol, QStringLiteral("\"%1\"不是有效的数值。").arg(t));
    }
    if (ACol.readAs == TReadAs::Single)
        AOut = double(float(AOut));
    return true;
}

bool TImportTable::Bool(int ARow, const TCol& ACol, bool& AOut) const {
    const db::TDbValue& v = value(ARow, ACol);
    if (v.isNull()) {
        if (ACol.required)
            fail(ARow, ACol, QStringLiteral("值为空(Null)。"));
        return false;
    }
    if (!v.toBoolean(AOut)) {
        QString t;
        v.toText(t);
        fail(ARow, ACol, QStringLiteral("\"%1\"不是有效的是/否值。").arg(t));
    }
    return true;
}

const std::vector<int>& TImportTable::RowsWhere(const TCol& ACol, qint64 AKey) const {
    auto it = fIntIndex.find(ACol.index);
    if (it == fIntIndex.end()) {
        QHash<qint64, std::vector<int>> index;
        for (int r = 0; r < RowCount(); ++r) {
            qint64 k = 0;
            // A value that is no integer matches no key; it is reported where it is read.
            if (!value(r, ACol).isNull() && value(r, ACol).toInteger(k))
                index[k].push_back(r);
        }
        it = fIntIndex.emplace(ACol.index, std::move(index)).first;
    }
    static const std::vector<int> none;
    auto found = it->second.constFind(AKey);
    return found == it->second.constEnd() ? none : *found;
}

const std::vector<int>& TImportTable::RowsWhereText(const TCol& ACol, const QString& AKey) const {
    auto it = fTextIndex.find(ACol.index);
    if (it == fTextIndex.end()) {
        QHash<QString, std::vector<int>> index;
        for (int r = 0; r < RowCount(); ++r) {
            QString k;
            if (value(r, ACol).toText(k))
                index[k].push_back(r);
        }
        it = fTextIndex.emplace(ACol.index, std::move(index)).first;
    }
    static const std::vector<int> none;
    auto found = it->second.constFind(AKey);
    return found == it->second.constEnd() ? none : *found;
}

std::vector<int> TImportTable::AllRows() const {
    std::vector<int> rows(static_cast<size_t>(RowCount()));
    for (int r = 0; r < RowCount(); ++r)
        rows[size_t(r)] = r;
    return rows;
}

std::vector<int> TImportTable::SortedBy(std::vector<int> ARows, const TCol& ACol) const {
    std::vector<std::pair<qint64, int>> keyed;
    keyed.reserve(ARows.size());
    for (int r : ARows) {
        qint64 k = std::numeric_limits<qint64>::min();  // Nulls first
        const db::TDbValue& v = value(r, ACol);
        if (!v.isNull() && !v.toInteger(k))
            Int(r, ACol, k);  // reports the value that does not convert
        keyed.emplace_back(k, r);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        ARows[i] = keyed[i].second;
    return ARows;
}

TIntermediateDatabase::TIntermediateDatabase(db::TJetDatabase& ADatabase, unsigned AImportKind)
    : fDatabase(ADatabase), fKind(AImportKind) {}

TImportTable& TIntermediateDatabase::Table(const char* AName) {
    const std::string key = QString::fromLatin1(AName).toUpper().toStdString();
    auto it = fTables.find(key);
    if (it != fTables.end())
        return *it->second;
    if (!fDatabase.IsOpen())
        throw EImportError(QStringLiteral("没有打开的数据库。"));
    const QString name = QString::fromLatin1(AName);
    if (!fDatabase.HasTable(name))
        throw EImportError(QStringLiteral("数据库中没有表%1。").arg(name));
    db::TDbTable t;
    if (!fDatabase.ReadTable(name, t))
        throw EImportError(fDatabase.LastError());
    // Names as the schema spells them, so that messages read the same for every file.
    t.name = name;
    auto table = std::make_unique<TImportTable>(std::move(t), fKind);
    TImportTable& ref = *table;
    fTables.emplace(key, std::move(table));
    return ref;
}

bool TIntermediateDatabase::CheckVersion() {
    try {
        TImportTable& ver = Table("TB_VER");
        if (ver.RowCount() == 0)
            return false;
        const TCol c = ver.Col("ZVER");
        qint64 v = 0;
        return ver.Int(0, c, v) && v > 7;
    } catch (const EImportError&) {
        return false;
    }
}

QStringList SplitLines(const QString& AText) {
    QString t = AText;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // a last line break ends the last line
    return lines;
}

}  // namespace qv::libraries
