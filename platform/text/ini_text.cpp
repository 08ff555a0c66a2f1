/*
 * Parses INI text into an ordered list of sections and lines, answers lookups from that list and
 * turns it back into bytes. A parsed line holds both its raw bytes and its decoded key and value,
 * and Bytes prefers the raw form. An edit clears the raw bytes of the one line it changes, so
 * untouched lines are written as they were read.
 */
#include "platform/text/ini_text.h"

#include "platform/text/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <iterator>

namespace qv::text {

bool TIniText::Load(const QString& path) {
    // Cleared before the open, so a failed read leaves an empty text and not the previous file's
    // sections.
    fSections.clear();
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Parse(file.readAll());
    return true;
}

void TIniText::Parse(const QByteArray& bytes) {
    fSections.clear();
    // This headerless section takes the lines before the first [section]; it also keeps back()
    // valid from the first line on.
    fSections.push_back({QString(), QByteArray(), false, {}});
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', at);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArray raw = bytes.mid(at, end - at);
        at = end;
        const QString line = fromCp936(raw).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            fSections.push_back({line.mid(1, line.size() - 2), raw, true, {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        TKey key;
        key.Raw = raw;
        // Before the first header even "a=1" counts as no key. With eq <= 0 the line has no '=' or
        // no name before it.
        key.Other = line.isEmpty() || line.startsWith(u';') || eq <= 0 || !fSections.back().Header;
        if (!key.Other) {
            key.Key = line.left(eq).trimmed();
            // Only the line as a whole was trimmed: "a = b " gives the key "a" and the value " b".
            key.Value = line.mid(eq + 1);
        }
        fSections.back().Keys.push_back(std::move(key));
    }
}

QStringList TIniText::SectionNames() const {
    QStringList out;
    for (const TSection& s : fSections)
        if (s.Header)
            out << s.Name;
    return out;
}

QStringList TIniText::SectionLines(const QString& section) const {
    QStringList out;
    if (const TSection* s = find(section))
        for (const TKey& k : s->Keys)
            if (!k.Other)
                out << k.Key + u'=' + k.Value;
    return out;
}

QByteArray TIniText::Bytes() const {
    QByteArray out;
    // A line read without its line end (the last one) gets one before anything follows it.
    auto put = [&](const QByteArray& ALine) {
        // After a file ending in "a=1", a new key b is written as "a=1\r\nb=2\r\n", not run
        // together as "a=1b=2".
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += "\r\n";
        out += ALine;
    };
    for (const TSection& s : fSections) {
        if (s.Header)
            put(s.RawHeader.isEmpty() ? toCp936(u'[' + s.Name + QStringLiteral("]\r\n")) : s.RawHeader);
        for (const TKey& k : s.Keys)
            put(!k.Raw.isEmpty() ? k.Raw : toCp936(k.Key + u'=' + k.Value + QStringLiteral("\r\n")));
    }
    return out;
}

bool TIniText::Save(const QString& path) const {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(Bytes()) >= 0 && file.commit();
}

const TIniText::TSection* TIniText::find(const QString& section) const {
    // Where a name occurs twice the first section wins, for reads and edits alike.
    for (const TSection& s : fSections)
        if (s.Header && s.Name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool TIniText::HasSection(const QString& section) const { return find(section) != nullptr; }

void TIniText::ClearSection(const QString& section) {
    if (auto* s = const_cast<TSection*>(find(section))) {
        std::vector<TKey> kept;
        for (TKey& k : s->Keys)
            if (k.Other)
                kept.push_back(std::move(k));
        s->Keys = std::move(kept);
    }
}

QString TIniText::ReadString(const QString& section, const QString& key, const QString& fallback) const {
    if (const TSection* s = find(section))
        for (const TKey& k : s->Keys)
            if (!k.Other && k.Key.compare(key, Qt::CaseInsensitive) == 0)
                return k.Value;
    return fallback;
}

void TIniText::WriteString(const QString& section, const QString& key, const QString& value) {
    TSection* s = const_cast<TSection*>(find(section));
    if (!s) {
        fSections.push_back({section, QByteArray(), true, {}});
        s = &fSections.back();
    }
    for (TKey& k : s->Keys)
        if (!k.Other && k.Key.compare(key, Qt::CaseInsensitive) == 0) {
            if (k.Value != value) {
                k.Value = value;
                // Bytes re-encodes a line only when Raw is empty; left in place, the old bytes
                // would be saved over the new value.
                k.Raw.clear();
            }
            return;
        }
    // After the section's last key, before the blank lines and comments that end it.
    auto at = s->Keys.end();
    // With the lines a=1, blank, ;note the insertion point moves back to just after a=1.
    while (at != s->Keys.begin() && std::prev(at)->Other)
        --at;
    TKey added;
    added.Key = key;
    added.Value = value;
    s->Keys.insert(at, std::move(added));
}

}  // namespace qv::text
