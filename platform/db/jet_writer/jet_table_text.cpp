/*
 * Turns tab-separated table texts into the in-memory tables that the database writer takes. The
 * folder reader hands each file's decoded text to the parser, which treats the first line that is
 * neither blank nor a comment as the column line and converts later fields by the type declared
 * there. The first failure ends the run, and its message goes into the caller's error string if
 * there is one.
 */
#include "platform/db/jet_writer/jet_table_text.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace qv::db {
namespace {

QString unescape(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        // A backslash takes the next character with it, so an escaped backslash followed by n
        // gives a backslash and an n, not a line break. A lone backslash at the end is kept.
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar c = s[++i];
            out += c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool typeOf(const QString& word, TJetType& t) {
    static const std::pair<const char*, TJetType> names[] = {
        {"bool", TJetType::Boolean}, {"int", TJetType::Int16},   {"long", TJetType::Long},
        {"double", TJetType::Double}, {"text", TJetType::Text}, {"memo", TJetType::Memo}};
    for (const auto& [n, type] : names)
        if (word.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) {
            t = type;
            return true;
        }
    return false;
}

}  // namespace

bool ParseJetTableText(const QString& name, const QString& text, TJetTable& out, QString* error) {
    out = {};
    out.name = name;
    const QStringList lines = text.split(u'\n');
    bool header = true;
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Skipped lines still advance n, so the line number in a message matches the file.
        // Trimming removes tabs too, so a line of tabs alone counts as empty.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        auto fail = [&](const QString& what) {
            if (error)
                *error = QStringLiteral("%1 line %2: %3").arg(name).arg(n + 1).arg(what);
            return false;
        };
        if (header) {
            for (const QString& f : fields) {
                const int colon = f.lastIndexOf(u':');
                TJetColumn c;
                // The last colon splits the field, so "a:b:int" is a column "a:b" of type int. A
                // missing colon (-1) and an empty name (0) both fail.
                if (colon <= 0 || !typeOf(f.mid(colon + 1), c.type))
                    return fail(QStringLiteral("column \"%1\" has no known type").arg(f));
                c.name = f.left(colon);
                out.columns.push_back(c);
            }
            header = false;
            continue;
        }
        if (fields.size() > int(out.columns.size()))
            return fail(QStringLiteral("more values than columns"));
        std::vector<TJetValue> row;
        for (int i = 0; i < int(out.columns.size()); ++i) {
            // A short row is filled up with Nulls: with three columns, a line of one value gives
            // that value and two Nulls.
            const QString raw = i < fields.size() ? fields[i] : QStringLiteral("\\N");
            // Null is tested on the raw field, before unescaping, so a text that really reads \N
            // can be kept by doubling its backslash.
            if (raw == QLatin1String("\\N")) {
                row.emplace_back();
                continue;
            }
            bool ok = true;
            switch (out.columns[size_t(i)].type) {
            case TJetType::Boolean:
                row.emplace_back(raw == QLatin1String("1") || raw.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
                break;
            case TJetType::Int16:
            case TJetType::Long:
                row.emplace_back(qint64(raw.toLongLong(&ok)));
                break;
            case TJetType::Double:
                row.emplace_back(raw.toDouble(&ok));
                break;
            default:
                row.emplace_back(unescape(raw));
                break;
            }
            if (!ok)
                return fail(QStringLiteral("\"%1\" is no number").arg(raw));
        }
        out.rows.push_back(std::move(row));
    }
    // The flag is still set only when no column line was found; a column line without rows is a
    // valid, empty table.
    if (header && error)
        *error = QStringLiteral("%1: no column line").arg(name);
    return !header;
}

bool ReadJetTableFolder(const QString& folder, std::vector<TJetTable>& out, QString* error) {
    const QDir dir(folder);
    for (const QString& file : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("cannot read %1").arg(f.fileName());
            return false;
        }
        TJetTable t;
        // Cuts the four characters of ".txt" to get the table name. Tables parsed before a failure
        // stay in out.
        if (!ParseJetTableText(file.chopped(4), QString::fromUtf8(f.readAll()), t, error))
            return false;
        out.push_back(std::move(t));
    }
    return true;
}

}  // namespace qv::db
