/*
 * Works out which templates the tender wizard offers and where its result goes, using the file
 * system and no window. Catalogue entries become tabs, a tab resolves to a folder, and the folder
 * is searched for templates whose rule allows tender import. TenderTargetName stands apart and
 * derives the project file name from the file the user chose. Nothing here creates or changes a
 * file.
 */
#include "exchange/tender/tender_catalog.h"

#include "documents/records/file_rule.h"
#include "exchange/tender/tender_library.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace qv::exchange {

QList<TCatalogTab> BuildCatalogTabs(const QList<TTemplateDirEntry>& ADirs) {
    QList<TCatalogTab> tabs;
    for (const TTemplateDirEntry& d : ADirs)
        tabs.append({d.Name, d.DirType, d.DirName});
    if (tabs.isEmpty())
        tabs.append({QStringLiteral("模板文件"), 1, QString()});
    return tabs;
}

// A folder name match returns at once, while the fallback is overwritten as the loop goes on. With
// types 1, 2, 1 and no match the answer is 2.
int InitialCatalogTab(const QList<TCatalogTab>& ATabs, const QString& ARemembered) {
    int fallback = -1;
    for (int i = 0; i < ATabs.size(); ++i) {
        if (ATabs[i].DirType == 1)
            fallback = i;
        // The empty name has to be excluded first, since every string contains the empty string
        // and such a tab would match any remembered path.
        if (!ATabs[i].DirName.isEmpty() && ARemembered.contains(ATabs[i].DirName))
            return i;
    }
    return fallback;
}

// Any type other than 2 shows the whole template folder.
QString CatalogTabFolder(const TCatalogTab& ATab, const QString& ATemplatesDir) {
    return ATab.DirType == 2 ? QDir(ATemplatesDir).filePath(ATab.DirName) : ATemplatesDir;
}

QStringList TemplateFolders(const QString& AFolder, const QList<TCatalogTab>& ATabs) {
    QStringList names;
    const QStringList entries = QDir(AFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : entries) {
        const bool catalog = std::any_of(ATabs.begin(), ATabs.end(), [&](const TCatalogTab& t) {
            return !t.DirName.isEmpty() && t.DirName.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!catalog)
            names << name;
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

bool IsTenderImportTemplate(const QString& APath) {
    documents::TFileRule rule;
    // An exception while reading counts as a template that is not offered, so one damaged file
    // does not stop the listing.
    try {
        if (!rule.LoadfromStroageFile(APath, QStringLiteral("r")))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    // Bit value 2 marks import: a tender type of 2 or 3 passes, 1 does not.
    return !rule.TenderDlls.isEmpty() && (rule.TenderType & 2) != 0 && HasNamedTenderLibrary(rule);
}

QStringList ListTenderTemplates(const QString& AFolder) {
    QStringList out;
    const QDir dir(AFolder);
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.yss")}, QDir::Files, QDir::Name))
        if (IsTenderImportTemplate(f.absoluteFilePath()))
            out << f.absoluteFilePath();
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        out << ListTenderTemplates(dir.filePath(sub));
    return out;
}

// For "Road.v2.xml" the base is "Road.v2", as only the last suffix is dropped. The result is
// "Road.v2.yss", or "Road.v2(1).yss" when the first exists and is not to be kept.
QString TenderTargetName(const QString& AChosen, bool AKeepExisting) {
    const QFileInfo info(AChosen);
    const QString folder = info.absolutePath();
    const QString base = info.completeBaseName();
    const QString plain = QDir(folder).filePath(base + QStringLiteral(".yss"));
    if (!QFileInfo::exists(plain) || AKeepExisting)
        return plain;
    for (int n = 1;; ++n) {
        const QString numbered = QDir(folder).filePath(QStringLiteral("%1(%2).yss").arg(base).arg(n));
        if (!QFileInfo::exists(numbered))
            return numbered;
    }
}

}  // namespace qv::exchange
