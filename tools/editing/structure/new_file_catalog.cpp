/*
 * Works out which tabs, template folders and templates a new-file choice offers, from the entries
 * passed in and the folders on disk, with no state kept between calls. ReadTemplateRule is the
 * gate to file content: HasNoTemplate, TemplateList and TemplateDescription go through it.
 * TemplateCatalog prunes folders with HasNoTemplate, TemplateList fills one folder, and
 * NewFileResult turns the final choice back into a path with TemplatePath.
 */
#include "tools/editing/structure/new_file_catalog.h"

#include "app/system/client_system.h"
#include "documents/records/file_rule.h"
#include "platform/storage/compound_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qv::tools::editing {

namespace {

QStringList sortedNoCase(QStringList names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

// Sub-folder names of a folder that pass IsFolderEntry.
QStringList folderNames(const QString& AFolder) {
    QStringList out;
    const QDir dir(AFolder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        if (IsFolderEntry(dir.filePath(name)))
            out << name;
    return sortedNoCase(out);
}

}  // namespace

QList<TTemplateTab> TemplateTabs(const QList<app::TTemplateDir>& AEntries, bool AType2Only) {
    QList<TTemplateTab> tabs;
    for (const app::TTemplateDir& e : AEntries)
        if (!AType2Only || e.type == 2)
            tabs.append({e.dir, e.type, e.dirName});
    // The test is on AEntries, not on tabs: when entries exist but AType2Only drops them all, the
    // blank tab stands alone. Tag 1 makes the fallback tab list the template root.
    if (AEntries.isEmpty())
        tabs.append({QStringLiteral("模板文件"), 1, QString()});
    tabs.append({QStringLiteral("空白文件"), 0, QString()});
    return tabs;
}

int GetStartTabIndex(const QList<TTemplateTab>& ATabs, const QString& ARemembered, int ADefault) {
    const int count = int(ATabs.size());
    if (count == 0)
        return -1;
    int candidate = -1;
    int lastType1 = -1;
    if (ARemembered.isEmpty())
        candidate = 0;
    else
        for (int i = 0; i < count; ++i) {
            if (ATabs[i].Tag == 1)
                lastType1 = i;
            // Any text contains an empty hint, so such tabs are skipped. With hints "", "Road", ""
            // a remembered "T/Road/Bridges" gives tab 1.
            if (!ATabs[i].Hint.isEmpty() && ARemembered.contains(ATabs[i].Hint)) {
                candidate = i;
                break;
            }
        }
    if (candidate >= 0 && candidate < count)
        return candidate;
    // Reached only when something is remembered but no hint matched, so the loop has seen every
    // tab. A type-1 tab then wins over ADefault: tags 1, 2, 0 with ADefault 1 give 0.
    if (ADefault >= count - 1 || lastType1 >= 0)
        return lastType1;
    return ADefault;
}

bool IsFolderEntry(const QString& APath) {
    const QFileInfo info(APath);
    const QString name = info.fileName();
    // Refusing links keeps the recursion in HasNoTemplate from being led round in a circle.
    return info.isDir() && !info.isSymLink() && name != QLatin1String(".") && name != QLatin1String("..");
}

bool ReadTemplateRule(const QString& APath, documents::TFileRule& ARule) {
    if (!cfb::CompoundFile::isCompoundFile(APath))
        return false;
    try {
        return ARule.LoadfromStroageFile(APath, QStringLiteral("r"));
    } catch (...) {
        // Any file may lie in the template folder: whatever fails to read is no template.
        return false;
    }
}

// 4 is tested as a bit: a TenderType of 5 is an audit template, 3 is not.
bool IsAuditTemplate(const documents::TFileRule& ARule) { return (ARule.TenderType & 4) != 0; }

bool HasNoTemplate(const QString& AFolder) {
    const QDir dir(AFolder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                    QDir::Name)) {
        if (!entry.isFile())
            continue;
        documents::TFileRule rule;
        // The first readable rule that is no audit template settles the answer for this folder and
        // for each parent in the recursion. The extension plays no part here, while TemplateList
        // takes only yss files.
        if (ReadTemplateRule(entry.filePath(), rule) && !IsAuditTemplate(rule))
            return false;
    }
    for (const QString& name : folderNames(AFolder))
        if (!HasNoTemplate(dir.filePath(name)))
            return false;
    return true;
}

QList<TCatalogFolder> TemplateCatalog(const QString& ARoot, const QStringList& ATabDirNames) {
    QList<TCatalogFolder> out;
    const QDir root(ARoot);
    for (const QString& name : folderNames(ARoot)) {
        const bool ownTab = std::any_of(ATabDirNames.begin(), ATabDirNames.end(), [&](const QString& d) {
            return !d.isEmpty() && d.compare(name, Qt::CaseInsensitive) == 0;
        });
        const QString path = root.filePath(name);
        if (ownTab || HasNoTemplate(path))
            continue;
        TCatalogFolder top{path, name, {}};
        const QDir sub(path);
        for (const QString& childName : folderNames(path)) {
            const QString childPath = sub.filePath(childName);
            if (!HasNoTemplate(childPath))
                top.Children.append({childPath, childName, {}});
        }
        out.append(top);
    }
    return out;
}

QList<TTemplateEntry> TemplateList(const QString& AFolder) {
    QList<TTemplateEntry> out;
    const QDir dir(AFolder);
    QStringList names;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (f.suffix().compare(QLatin1String("yss"), Qt::CaseInsensitive) == 0)
            names << f.fileName();
    for (const QString& name : sortedNoCase(names)) {
        documents::TFileRule rule;
        if (!ReadTemplateRule(dir.filePath(name), rule) || IsAuditTemplate(rule))
            continue;
        const int style = int(rule.BudgetCalcRuleStyle);
        // completeBaseName cuts only the last extension: "a.b.yss" becomes "a.b", from which
        // TemplatePath builds the same name again.
        out.append({QFileInfo(name).completeBaseName(), style >= 0 && style <= 2 ? style : 3});
    }
    return out;
}

QString TemplatePath(const QString& AFolder, const QString& ACaption) {
    return QDir(AFolder).filePath(ACaption + QStringLiteral(".yss"));
}

QString TemplateDescription(const QString& APath) {
    documents::TFileRule rule;
    if (!ReadTemplateRule(APath, rule))
        return QStringLiteral("文件格式损坏");
    return rule.TemplateRemark.ToStringList().join(QLatin1Char(0x0a));
}

bool NewFileResult(const TNewFileChoice& c, int& ATabIndex, QString& AFileName) {
    // A file picked by hand wins over any tab, and ATabIndex 0 marks a template; the blank kinds
    // use 1 to 4.
    if (!c.OtherTemplate.isEmpty()) {
        ATabIndex = 0;
        AFileName = c.OtherTemplate;
        return true;
    }
    // ActiveTabTag is 0 also when there is no active tab, so ActiveTab is tested too. The branch
    // returns either way, which keeps a catalog selection left from another tab out of the result.
    if (c.ActiveTabTag == 0 && c.ActiveTab >= 0) {
        // The blank tab answers only with a kind: without one the dialog stays open.
        if (c.BlankKind >= 1 && c.BlankKind <= 4) {
            ATabIndex = c.BlankKind;
            return true;
        }
        return false;
    }
    if (!c.CatalogPath.isEmpty() && !c.TemplateCaption.isEmpty()) {
        const QString path = TemplatePath(c.CatalogPath, c.TemplateCaption);
        // The list may be older than the folder, so the file is looked up again before it is
        // returned.
        if (!QFileInfo(path).isFile())
            return false;
        ATabIndex = 0;
        AFileName = path;
        return true;
    }
    return false;
}

}  // namespace qv::tools::editing
