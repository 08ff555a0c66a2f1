#pragma once
// The shared data module: the document open and save dialogs with their file-property
// preview and folder shortcuts, two plain file dialogs, a colour dialog, the list of library
// groups that the library panels offer, the library index kept in the library database's
// folder ("dbi") and the five data sets that serve reports as data sources. One instance,
// created at start-up after the main window, freed at exit.

#include "documents/library/library_database.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QColorDialog;
class QFileDialog;

namespace qv::documents {
class TFileRule;
class TReportItem;
class TDataSourceItem;
class TDataSourceList;
}  // namespace qv::documents
namespace qv::report {
class IReprotIntf;
}
namespace qv::reports {
struct TBuildContext;
}
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model
class QWidget;
namespace qv::dataset {
class TClientDataSet;
struct TFieldDef;
enum TFieldType : int;
}  // namespace qv::dataset

namespace qv::app {

class TBudgetOpenDialog;
class TBudgetSaveDialog;
class TClientSystem;

// "%s(*.%s)|*.%s" with the name and extension of a document kind (1 to 4): the save filter
// of one kind as the document commands write it.
QString FileKindFilter(int kind);

class TShareData : public QObject {
    Q_OBJECT
public:
    static constexpr int kStoredVersion = 139;
    static constexpr int kInterfaceVersion = 56;

    // DataModuleCreate: the dialogs with the folder shortcuts of the system object.
    explicit TShareData(const TClientSystem& system, QObject* parent = nullptr);
    // The database setting as stored, given to the library database after each index read.
    QString FDataBaseSetting;
    QString FProgramDir;
    QString FProjectDir;  // the system's project folder
    ~TShareData() override;

    std::unique_ptr<TBudgetOpenDialog> dlgOpen;
    std::unique_ptr<TBudgetSaveDialog> dlgSave;
    std::unique_ptr<QFileDialog> dlgOpenOther;
    std::unique_ptr<QFileDialog> dlgSaveOther;
    std::unique_ptr<QColorDialog> dlgColor;
    std::array<std::unique_ptr<dataset::TClientDataSet>, 5> cdsTable;

    // The library groups offered by the library panels, both starting with "全部".
    QStringList FLibGroupNames;
    QStringList FLibGroupCodes;

    // The library database: its program folder is the program folder, its folder the
    // database setting as stored.
    std::unique_ptr<documents::TBudgetDataBase> BudgetDataBase;

    // Reads "dbi" of the library database's folder into the database, loads the data index
    // of every library whose file reads and rebuilds the group lists and the short-cut
    // characters. A "dbi" written by a newer program raises TBudgetException.
    void LoadLibraryIndex(bool showProgress);
    // Writes the database's index to "dbi" (temporary file, then renamed over it).
    bool SaveLibraryIndex();

    // Searches the libraries of the kinds for a code (indStr: the document's load class,
    // shortCut: a library short cut or "全部", bids: the document's library keys); with
    // several hits the user picks one. The hit is fetched as a new node that the caller
    // owns; null when nothing is found or chosen, and for a page.
    std::unique_ptr<model::TObjectNode> FindLibraryNode(const QString& code, documents::TFileTypeSet kinds,
                                                        const QString& indStr, const QString& shortCut,
                                                        const QString& bids, bool hasBeforeChar,
                                                        const documents::TFileRule* rule);

    // The document dialogs as the open and save commands use them: the chosen file, empty on
    // Cancel. The open dialog proposes no name; the save dialog proposes proposedName.
    QString AskOpenFileName(const QString& defaultExt, const QString& filter, const QString& initialDir);
    QString AskSaveFileName(const QString& defaultExt, const QString& filter, const QString& proposedName,
                            const QString& initialDir);
    // The save dialog of other files (exports): the chosen file, empty on Cancel. It opens in
    // the folder of the last confirmed export, else in `folder` (the caller's project
    // folder), else in the system's project folder; never in the process's working folder.
    QString AskSaveOtherFileName(const QString& defaultExt, const QString& filter, const QString& proposedName,
                                 const QString& folder = QString());
    // The folder of the last confirmed export of this run; empty before the first.
    QString LastExportDir;

    // The file-property preview of both document dialogs.
    void dlgOpenPreview(QObject* sender, const QString& fileName, QStringList& lines) const;
    static QStringList FilePropertyLines(const QString& fileName);

    static QString GetFileFilter();
    // (caption, folder) of the folder shortcuts, in the order the dialogs list them.
    static QList<QPair<QString, QString>> FolderShortcuts(const TClientSystem& system);
    // A field definition with that name and type; the size counts for string fields only.
    static void AddFieldDef(QList<dataset::TFieldDef>& defs, const QString& name,
                            dataset::TFieldType dataType, int size);

    // ---- report data ------------------------------------------------------------------
    // The stored report's template into the engine, the node's variables, the data sets of
    // its data sources handed over, then the engine's data step. Failures are warnings and
    // a false answer. The status control (a label, or null for the wait window) shows
    // "读取数据..." while the data sets are built.
    bool PrepareReport(report::IReprotIntf* AEngine, documents::TReportItem* AReport,
                       model::TStructNode* ANode, bool AResetDesigner);
    bool PrepareReportEx(report::IReprotIntf* AEngine, documents::TReportItem* AReport,
                         model::TStructNode* ANode, int APageOffset, bool AResetDesigner,
                         QWidget* AStatus);
    void SetReportVariables(report::IReprotIntf* AEngine, model::TStructNode* ANode,
                            documents::TReportItem* AReport);
    bool BuildReportDataSets(report::IReprotIntf* AEngine, documents::TDataSourceList* ASources,
                             documents::TReportItem* AReport, model::TStructNode* ANode);
    static void ApplyExcludeFilter(const documents::TDataSourceItem& ASource,
                                   dataset::TClientDataSet& ASet);
    static void GetFieldCaption(model::TStructNode* ANode, const QString& AName, QString& ACaption,
                                int AKind);
    static void AddSpareFields(reports::TBuildContext& AContext);
};

// The data module of the run (null before start-up creates it and after exit).
TShareData* ShareData();
void SetShareData(TShareData* data);

}  // namespace qv::app
