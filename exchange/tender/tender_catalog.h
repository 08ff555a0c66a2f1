#pragma once
// The template side of the tender wizard without its window: the catalogue tabs, the folder
// tree, the templates offered (tender type with bit value 2 and a named library) and the
// targets derived from a chosen tender or answer file.

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::exchange {

struct TCatalogTab {
    QString Caption;
    int DirType = 1;  // 1 the whole template folder, 2 one sub-folder
    QString DirName;
};

// One tab per catalogue entry; none gives the single tab "模板文件" of type 1.
struct TTemplateDirEntry {
    QString Name;
    int DirType = 1;
    QString DirName;
};
QList<TCatalogTab> BuildCatalogTabs(const QList<TTemplateDirEntry>& ADirs);
// The tab to start on: the first whose folder name occurs in the remembered path, else the
// last of type 1, else -1.
int InitialCatalogTab(const QList<TCatalogTab>& ATabs, const QString& ARemembered);
// The folder a tab shows.
QString CatalogTabFolder(const TCatalogTab& ATab, const QString& ATemplatesDir);

// The sub-folders of AFolder shown in the tree: catalogue folders (compared ignoring case)
// left out, sorted ignoring case.
QStringList TemplateFolders(const QString& AFolder, const QList<TCatalogTab>& ATabs);

// True when the template at APath offers tender import: its rule (stream "r") reads, its
// tender type has bit value 2 and one library has a non-blank file name.
bool IsTenderImportTemplate(const QString& APath);
// The ".yss" templates of AFolder offered, then those of its sub-folders (recursively).
QStringList ListTenderTemplates(const QString& AFolder);

// The target beside a tender or answer file: its name with ".yss"; when that exists and the
// user keeps it, that name, otherwise the first "name(n).yss" that does not exist.
QString TenderTargetName(const QString& AChosen, bool AKeepExisting);

}  // namespace qv::exchange
