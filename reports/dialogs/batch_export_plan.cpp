/*
 * Works out the names a batch export needs: the group list, the folder parts of a node, file names
 * and sheet names. NextFile builds on SafePathPart for its folders and only proposes a path; the
 * caller must pass the path to Remember, or the next call can return it again. TSheetNames records
 * its names itself.
 */
#include "reports/dialogs/batch_export_plan.h"

#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "reports/dialogs/report_list_fillers.h"

#include <QDir>
#include <QFileInfo>

namespace qv::reports {

QStringList CustomPrintGroups(documents::TReportList* AList) {
    QStringList groups;
    for (int level : {model::saRoot, model::saUnit, model::saPro})
        for (const QString& g : ReportGroupNames(AList, level))
            if (!groups.contains(g))
                groups << g;
    return groups;
}

QString SafePathPart(const QString& AName) {
    QString part;
    for (QChar c : AName)
        part += (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F) ? QChar(u'_') : c;
    // Trimmed before the dot tests, so " .. " also becomes "_". "A/B:1" gives "A_B_1", and "a..b"
    // gives "a_b".
    part = part.trimmed();
    if (part == QStringLiteral(".") || part == QStringLiteral(".."))
        part = QStringLiteral("_");
    part.replace(QStringLiteral(".."), QStringLiteral("_"));
    return part.isEmpty() ? QStringLiteral("_") : part;
}

QStringList NodePathParts(model::TStructNode* ANode) {
    QStringList parts;
    // Walks from the node up to the root; prepending puts the project name first. Ancestors
    // outside the three levels add no part.
    for (model::TObjectNode* n = ANode; n; n = n->ParentNode()) {
        auto* s = dynamic_cast<model::TStructNode*>(n);
        if (!s || s->Attrib < model::saRoot || s->Attrib > model::saPro)
            continue;
        parts.prepend(s->View ? s->View->GetName() : QString());
    }
    return parts;
}

QString TBatchFilePlanner::DefaultName(TBatchExportMode AMode, const QString& ACodeid, const QString& AName) {
    return (AMode == beDefault ? ACodeid + AName.trimmed() : AName.trimmed()) + QStringLiteral(".xls");
}

QString TBatchFilePlanner::NextFile(const QString& AFolder, TBatchExportMode AMode, const QStringList& APathParts,
                                    const QString& ADefault) {
    QString folder = QDir::cleanPath(AFolder);
    if (AMode == beFolders) {
        QStringList safe;
        for (const QString& p : APathParts)
            safe << SafePathPart(p);
        folder = QDir::cleanPath(folder + u'/' + safe.join(u'/'));
        // The joined path must stay below the chosen folder.
        const QString root = QDir::cleanPath(AFolder) + u'/';
        if (!(folder + u'/').startsWith(root))
            return QString();
        if (!QDir().mkpath(folder))
            return QString();
    }
    // Each clash appends the next number to the name so far: "a(1)(2).xls" after two.
    QString name = ADefault;
    // Case is ignored, so "A.xls" clashes with "a.xls". Only remembered paths count; files already
    // on the disk are not looked at.
    for (int n = 0; fUsed.contains(folder + u'/' + name, Qt::CaseInsensitive);) {
        ++n;
        name = QStringLiteral("%1(%2).xls").arg(QFileInfo(name).completeBaseName()).arg(n);
    }
    return folder + u'/' + name;
}

QString TSheetNames::Next(const QString& AReportName) {
    QString base = AReportName;
    base.remove(u' ');
    QString name = base;
    // Numbered from the base each time, unlike the file names: "a", "a(1)", "a(2)".
    for (int n = 1; fUsed.contains(name, Qt::CaseInsensitive); ++n)
        name = QStringLiteral("%1(%2)").arg(base).arg(n);
    fUsed << name;
    return name;
}

}  // namespace qv::reports
