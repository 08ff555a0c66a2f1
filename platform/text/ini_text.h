#pragma once
// INI text in code page 936 ([section], key=value lines), which QSettings would read as
// UTF-8: read whole, changed in memory, written back through a temporary file beside the
// target. Sections and keys keep their order; names compare without regard to letter case.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace qv::text {

class TIniText {
public:
    // A missing file is an empty text; false when the file exists and cannot be read.
    bool Load(const QString& AFileName);
    bool Save(const QString& AFileName) const;
    void Parse(const QByteArray& ABytes);
    QByteArray Bytes() const;

    QString ReadString(const QString& ASection, const QString& AKey, const QString& ADefault = {}) const;
    void WriteString(const QString& ASection, const QString& AKey, const QString& AValue);
    bool HasSection(const QString& ASection) const;
    // Empties the section's keys; the section keeps its place.
    void ClearSection(const QString& ASection);

private:
    struct TSection {
        QString Name;
        std::vector<std::pair<QString, QString>> Keys;
    };
    const TSection* find(const QString& ASection) const;
    std::vector<TSection> fSections;
};

}  // namespace qv::text
