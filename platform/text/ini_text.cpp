#include "platform/text/ini_text.h"

#include "platform/text/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qv::text {

bool TIniText::Load(const QString& path) {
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
    const QStringList lines = fromCp936(bytes).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            fSections.push_back({line.mid(1, line.size() - 2), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || fSections.empty())
            continue;
        fSections.back().Keys.emplace_back(line.left(eq).trimmed(), line.mid(eq + 1));
    }
}

QByteArray TIniText::Bytes() const {
    QString out;
    for (const TSection& s : fSections) {
        out += u'[' + s.Name + QStringLiteral("]\r\n");
        for (const auto& [key, value] : s.Keys)
            out += key + u'=' + value + QStringLiteral("\r\n");
    }
    return toCp936(out);
}

bool TIniText::Save(const QString& path) const {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(Bytes()) >= 0 && file.commit();
}

const TIniText::TSection* TIniText::find(const QString& section) const {
    for (const TSection& s : fSections)
        if (s.Name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool TIniText::HasSection(const QString& section) const { return find(section) != nullptr; }

void TIniText::ClearSection(const QString& section) {
    if (auto* s = const_cast<TSection*>(find(section)))
        s->Keys.clear();
}

QString TIniText::ReadString(const QString& section, const QString& key, const QString& fallback) const {
    if (const TSection* s = find(section))
        for (const auto& [k, v] : s->Keys)
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                return v;
    return fallback;
}

void TIniText::WriteString(const QString& section, const QString& key, const QString& value) {
    TSection* s = const_cast<TSection*>(find(section));
    if (!s) {
        fSections.push_back({section, {}});
        s = &fSections.back();
    }
    for (auto& [k, v] : s->Keys)
        if (k.compare(key, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    s->Keys.emplace_back(key, value);
}

}  // namespace qv::text
