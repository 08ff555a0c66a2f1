#pragma once
// The small XML tree of the settings files: GB2312 on disk, no indentation, names found
// without regard to letter case, single values as child elements and list entries as
// attributes. Saving goes to a temporary file beside the target and is renamed over it.

#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qv::app {

// A settings file that cannot be written; the message is for the user.
class ESettingsError : public std::runtime_error {
public:
    explicit ESettingsError(const QString& message);
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

// The warning that heads setting.xml, system.xml and userconfig.xml.
extern const char16_t* const kSettingsWarning;

class TXmlElement {
public:
    explicit TXmlElement(const QString& name = QString()) : FName(name) {}

    QString Name() const { return FName; }
    QString Text() const { return FText; }
    void SetText(const QString& text) { FText = text; }

    // Case-free lookups; null when missing.
    TXmlElement* Find(const QString& name) const;
    // Follows a path "internet/proxy/host".
    TXmlElement* FindPath(const QString& path) const;
    TXmlElement* FindOrAdd(const QString& name);
    TXmlElement* Add(const QString& name);
    TXmlElement* AddText(const QString& name, const QString& text);
    TXmlElement* AddBool(const QString& name, bool value);
    TXmlElement* AddInt(const QString& name, qint64 value);
    void ClearChildren() { FChildren.clear(); }
    int ChildCount() const { return static_cast<int>(FChildren.size()); }
    TXmlElement* Child(int index) const { return FChildren.at(static_cast<size_t>(index)).get(); }

    QString Attr(const QString& name, const QString& fallback = QString()) const;
    bool HasAttr(const QString& name) const;
    void SetAttr(const QString& name, const QString& value);
    const QList<QPair<QString, QString>>& Attrs() const { return FAttrs; }

    // Values of child elements; a missing element or a text that does not read gives the
    // fallback.
    QString ReadText(const QString& path, const QString& fallback = QString()) const;
    qint32 ReadInt(const QString& path, qint32 fallback) const;
    bool ReadBool(const QString& path, bool fallback) const;
    double ReadFloat(const QString& path, double fallback) const;

private:
    QString FName;
    QString FText;
    QList<QPair<QString, QString>> FAttrs;
    std::vector<std::unique_ptr<TXmlElement>> FChildren;
};

// "True"/"False", read without regard to case; anything else is no Boolean.
QString BoolText(bool value);
bool TryReadBool(const QString& text, bool& value);

// Reads a settings file; null when it is missing or is no XML.
std::unique_ptr<TXmlElement> LoadXmlFile(const QString& path);
std::unique_ptr<TXmlElement> ParseXml(const QString& text);
// The file's text: declaration with encoding "GB2312", the warning comment when asked,
// then the root without indentation.
QString SerializeXml(const TXmlElement& root, bool withWarning);
// Writes GB2312 bytes through a temporary file beside the target; raises ESettingsError.
void SaveXmlFile(const QString& path, const TXmlElement& root, bool withWarning);

}  // namespace qv::app
