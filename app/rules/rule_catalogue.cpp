#include "app/rules/rule_catalogue.h"

#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace qv::app {

namespace {

// Chapters nest no deeper than this: a catalogue is a few levels deep, and a file that nests
// thousands must not exhaust the stack of the reader, the search or the tree window.
constexpr int kMaxChapterDepth = 32;

// Reads the children of the element the reader stands on, up to its end; what lies deeper
// than the bound is left out.
void readChildren(QXmlStreamReader& xml, std::vector<TRuleEntry>& into, int ADepth) {
    if (ADepth >= kMaxChapterDepth) {
        xml.skipCurrentElement();
        return;
    }
    while (xml.readNextStartElement()) {
        TRuleEntry e;
        const QXmlStreamAttributes a = xml.attributes();
        e.IsChapter = xml.name().compare(QLatin1String("part"), Qt::CaseInsensitive) == 0;
        e.Name = a.value(QLatin1String("name")).toString();
        if (e.IsChapter) {
            readChildren(xml, e.Children, ADepth + 1);
        } else {
            e.Path = a.value(QLatin1String("path")).toString();
            e.Keyword = a.value(QLatin1String("keyword")).toString();
            xml.skipCurrentElement();
        }
        into.push_back(std::move(e));
    }
}

void search(const std::vector<TRuleEntry>& entries, const QString& text, std::vector<const TRuleEntry*>& hits) {
    for (const TRuleEntry& e : entries) {
        if (e.IsChapter)
            search(e.Children, text, hits);
        else if ((e.Name + QStringLiteral("  ") + e.Keyword).contains(text, Qt::CaseSensitive))
            hits.push_back(&e);
    }
}

}  // namespace

std::vector<TRuleEntry> ReadRuleCatalogue(const QString& indexPath) {
    QFile file(indexPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ParseRuleCatalogue(file.readAll());
}

std::vector<TRuleEntry> ParseRuleCatalogue(const QByteArray& bytes) {
    std::vector<TRuleEntry> out;
    QXmlStreamReader xml(text::decodeXmlBytes(bytes));
    if (xml.readNextStartElement())
        readChildren(xml, out, 0);
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        out.clear();
    return out;
}

std::vector<const TRuleEntry*> SearchRuleCatalogue(const std::vector<TRuleEntry>& entries, const QString& text) {
    std::vector<const TRuleEntry*> hits;
    if (!text.isEmpty())
        search(entries, text, hits);
    return hits;
}

QString RuleDocumentFile(const QString& folder, const QString& path) {
    if (path.isEmpty())
        return {};
    const QString rooted = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(folder + rooted).canonicalFilePath();  // empty when missing
    if (base.isEmpty() || file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    // Only what lies inside the regulations folder is shown.
    if (!file.startsWith(base + QLatin1Char('/')))
        return {};
    return file;
}

}  // namespace qv::app
