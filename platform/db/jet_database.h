#pragma once
// Reads Access (Jet 3 and Jet 4) databases that others send: the user tables by name and each
// table whole, row by row, as typed values. Read-only and without SQL: callers filter, sort and
// join in code, so no text from a file ever becomes part of a query. Null stays distinct from
// an empty text. A damaged or foreign file fails with a message naming it.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qv::db {

enum class TDbValueType { Null, Integer, Real, Boolean, Text };

struct TDbValue {
    TDbValueType type = TDbValueType::Null;
    qint64 integer = 0;
    double real = 0;
    bool boolean = false;
    QString text;

    bool isNull() const { return type == TDbValueType::Null; }
    // The value read as the named kind; false when it does not convert (a Null converts to
    // nothing). Texts convert to numbers when they are one; numbers convert to texts in the
    // runtime library's general form.
    bool toInteger(qint64& out) const;
    bool toReal(double& out) const;
    // Access Yes/No: a number counts as true when it is not 0.
    bool toBoolean(bool& out) const;
    bool toText(QString& out) const;
};

struct TDbTable {
    QString name;
    QStringList columns;
    std::vector<std::vector<TDbValue>> rows;
    // The index of a column, its name matched without regard to case; -1 when missing.
    int ColumnIndex(const QString& name) const;
};

class TJetDatabase {
public:
    TJetDatabase();
    ~TJetDatabase();
    TJetDatabase(const TJetDatabase&) = delete;
    TJetDatabase& operator=(const TJetDatabase&) = delete;

    bool Open(const QString& path);
    void Close();
    bool IsOpen() const;
    QString FileName() const { return fFileName; }
    const QString& LastError() const { return fLastError; }

    // The user tables, in catalog order.
    QStringList TableNames() const;
    bool HasTable(const QString& name) const;
    // The whole table; the name matched without regard to case. False with LastError().
    bool ReadTable(const QString& name, TDbTable& out);

private:
    struct TState;
    std::unique_ptr<TState> fState;
    QString fFileName;
    QString fLastError;
};

}  // namespace qv::db
