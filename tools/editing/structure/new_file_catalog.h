#pragma once
// What the new-file dialog shows, without its widgets: the tabs made from the template folder
// entries, the tab it opens on, the two-level catalog of template folders, the templates of one
// folder and what OK returns. Templates are read only through stream "r" of their compound
// file, and a file that does not read is left out, never reported.

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::app {
struct TTemplateDir;
}
namespace qv::documents {
class TFileRule;
}

namespace qv::tools::editing {

struct TTemplateTab {
    QString Caption;
    int Tag = 0;   // the entry's type: 0 the blank tab, 1 the template folder, 2 a named folder
    QString Hint;  // the entry's dirName
};

// One tab per entry (only type 2 ones with AType2Only), "模板文件" when there are no entries at
// all, then always "空白文件".
QList<TTemplateTab> TemplateTabs(const QList<app::TTemplateDir>& AEntries, bool AType2Only);
// The tab the dialog opens on; -1 without tabs.
int GetStartTabIndex(const QList<TTemplateTab>& ATabs, const QString& ARememberedCatalog,
                     int ADefaultTabIndex);

// A real folder: a directory that is no symbolic link, "." and ".." left out.
bool IsFolderEntry(const QString& APath);
// The file rule of a template; false when the file is no compound file or the stream does not
// read. Never throws.
bool ReadTemplateRule(const QString& APath, documents::TFileRule& ARule);
// An audit-import template (tender type with the bit 4) is no template of this dialog.
bool IsAuditTemplate(const documents::TFileRule& ARule);
// True when no file in the folder or below reads as a template for this dialog.
bool HasNoTemplate(const QString& AFolder);

struct TCatalogFolder {
    QString Path;
    QString Caption;
    QList<TCatalogFolder> Children;
};
// Top-level folders of ARoot that hold templates (names of other tabs' folders left out),
// each with its own such sub-folders; both levels sorted without regard to case.
QList<TCatalogFolder> TemplateCatalog(const QString& ARoot, const QStringList& ATabDirNames);

struct TTemplateEntry {
    QString Caption;  // file name without folder and extension
    int Image = 3;    // by the rule's calculation style: 0, 1, 2, else 3
};
QList<TTemplateEntry> TemplateList(const QString& AFolder);
// "<folder>/<caption>.yss".
QString TemplatePath(const QString& AFolder, const QString& ACaption);
// The template's description lines, or "文件格式损坏" when its rule does not read.
QString TemplateDescription(const QString& APath);

// What is chosen when the dialog closes with OK.
struct TNewFileChoice {
    QString OtherTemplate;   // picked with "打开其它模板"
    int ActiveTab = -1;
    int ActiveTabTag = 0;
    int BlankKind = 0;       // the selected blank item's kind, 0 when none
    QString CatalogPath;     // the selected catalog folder, empty when none
    QString TemplateCaption; // the selected template item, empty when none
};
// True only with a blank kind 1 to 4 or a template file that exists; ATabIndex and AFileName
// are set only then.
bool NewFileResult(const TNewFileChoice& AChoice, int& ATabIndex, QString& AFileName);

}  // namespace qv::tools::editing
