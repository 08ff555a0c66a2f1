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
    // The section names in the order of the text (the lines before the first section belong
    // to none).
    QStringList SectionNames() const;
    // The key lines of a section in their order as "key=value", repeated keys kept (rule
    // sections repeat keys such as "T="); empty for a section that is not there.
    QStringList SectionLines(const QString& ASection) const;
    // Empties the section's keys; the section keeps its place.
    void ClearSection(const QString& ASection);

private:
    // A line as read keeps its bytes (line end included) and is written back with exactly
    // those bytes until it is changed: text outside the code page, or bytes that are no text
    // in it, survive a save of another key. Comments and blank lines are kept the same way.
    struct TKey {
        QString Key, Value;
        QByteArray Raw;      // the line as read; empty once changed or for a new key
        bool Other = false;  // a comment, a blank line or a line that is no key
    };
    struct TSection {
        QString Name;
        QByteArray RawHeader;  // empty for a new section
        bool Header = true;    // false for the lines before the first section
        std::vector<TKey> Keys;
    };
    const TSection* find(const QString& ASection) const;
    std::vector<TSection> fSections;
};

}  // namespace qv::text
