#pragma once
// The catalogue of the regulation documents (index.xml in the regulations folder, GB2312): a
// tree of chapters ("part" elements, letter case ignored, with a "name") and documents (any
// other element, with "name", "path" and "keyword").

#include <QByteArray>
#include <QString>

#include <vector>

namespace qv::app {

struct TRuleEntry {
    bool IsChapter = false;
    QString Name;
    QString Path;
    QString Keyword;
    std::vector<TRuleEntry> Children;
};

// The entries under the root, in file order; empty when the file is missing or no XML.
// Chapters nested deeper than 32 levels are left out.
std::vector<TRuleEntry> ReadRuleCatalogue(const QString& indexPath);
// The same over the file's bytes.
std::vector<TRuleEntry> ParseRuleCatalogue(const QByteArray& bytes);

// The documents whose name, two blanks and keyword hold the text (letters compared exactly),
// chapters searched through in catalogue order; nothing for an empty text.
std::vector<const TRuleEntry*> SearchRuleCatalogue(const std::vector<TRuleEntry>& entries, const QString& text);

// The file a document's path names in the folder (a "/" put in front when missing); empty
// when it does not exist or lies outside the folder once "..", links and the like are
// resolved.
QString RuleDocumentFile(const QString& folder, const QString& path);

}  // namespace qv::app
