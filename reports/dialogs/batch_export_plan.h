#pragma once
// The files and sheets of "成套打印"'s batch export without its widgets: the group names of
// the three levels, the default file name of a node, the folders of the directory mode made
// safe from the node names of a project others may send, unique file names within one
// export and unique sheet names within one file.

#include <QString>
#include <QStringList>

namespace qv::documents {
class TReportList;
}
namespace qv::model {
class TStructNode;
}

namespace qv::reports {

// Export modes of "批量导出设置".
enum TBatchExportMode { beDefault = 0, beFolders = 1, beOneFile = 2 };

// Group names of levels 2, 3 and 4 in that order, each once.
QStringList CustomPrintGroups(documents::TReportList* AList);

// A node name as one bare path part: separators, "..", ":" and control characters replaced,
// an empty result gives "_".
QString SafePathPart(const QString& AName);
// The folder parts of a node: project name; project and unit; project, unit and trade.
QStringList NodePathParts(model::TStructNode* ANode);

class TBatchFilePlanner {
public:
    // The default file name: mode 0 code id + name, mode 1 and 2 the name; with ".xls".
    static QString DefaultName(TBatchExportMode AMode, const QString& ACodeid, const QString& AName);
    // The file of a later node: AFolder/ADefault, in mode 1 below the node's folders; a name
    // already used in this export gets "(n)" appended per clash. Empty when the path would
    // leave AFolder.
    QString NextFile(const QString& AFolder, TBatchExportMode AMode, const QStringList& APathParts,
                     const QString& ADefault);
    void Remember(const QString& AFile) { fUsed << AFile; }

private:
    QStringList fUsed;
};

// Sheet names within one file: blanks removed, "(n)" while the name is used.
class TSheetNames {
public:
    QString Next(const QString& AReportName);

private:
    QStringList fUsed;
};

}  // namespace qv::reports
