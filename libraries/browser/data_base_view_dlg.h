#pragma once
// The library browser panel ("数据浏览"): the groups of one browse letter in a combo box, the
// chapter tree of their libraries, filled lazily, and the item list of a chapter, a bill's
// guidance or a search; "新增", double-click and "替换" put copies of library items into the
// host's project. A browse frame (A..D) has the quick find; the search frame (E) has the five
// queries with their history.

#include "app/frame/base_frame.h"
#include "libraries/browser/library_browser.h"

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qv::app {
class TBudgetTreeList;
class TTreeListRows;
}  // namespace qv::app
namespace qv::documents {
class TBudgetDataBase;
class TDataBaseItem;
class TDataIndexItem;
class TProjectFile;
}  // namespace qv::documents
namespace qv::model {
class TObjectNode;
}

namespace qv::libraries {

class ILibraryBrowserHost;
class TLibraryQueries;
struct TQueryGroup;
struct TPlacementRow;
class TBrowserRows;

// What the description callback receives: the library of a tree node, an index entry or a
// list row's entry (any may be null).
struct TLibraryDescription {
    documents::TDataBaseItem* Library = nullptr;
    documents::TDataIndexItem* Entry = nullptr;
};

class TDataBaseViewDlg : public app::TBaseFrame {
    Q_OBJECT
public:
    explicit TDataBaseViewDlg(QWidget* parent = nullptr);
    ~TDataBaseViewDlg() override;

    // ---- set by the host ------------------------------------------------------------------
    bool SearchMode = false;
    int GroupLetter = 0;   // 0..3: A..D
    int LibraryKind = 0;   // 7 bills, 8 rations, 9 resources; 0 unset
    documents::TProjectFile* BudgetFile = nullptr;
    ILibraryBrowserHost* HostWindow = nullptr;
    std::function<void(const TLibraryDescription&)> OnShowDescription;
    // The library database; the program's by default.
    documents::TBudgetDataBase* DataBase = nullptr;

    QString GuidanceBillCode;
    bool GuidanceOwner = false;

    // ---- controls --------------------------------------------------------------------------
    QWidget* pnlGroup;
    QComboBox* cbbSpecialtyName;
    QWidget* pnlOfQuery;
    QComboBox* cbbOfQuery;
    QToolButton* BtnOfQuery;
    QProgressBar* pb1;
    QTreeWidget* tvDBRation;
    app::TBudgetTreeList* lstDBBasicList;
    QLineEdit* edtNewSearch;
    QPushButton* btnQueryofNewSearch;
    QPushButton* BtnAddInfo;
    QPushButton* BtnRepBasic;
    QAction* actLoadDataBase;
    QAction* actShowIntro;
    QAction* act_TreeNodeFind;
    QAction* actAddNode;
    QAction* actRepBasic;
    QAction* actShowRationfx;
    QAction* actQueryBills;
    QAction* actQueryRations;
    QAction* actQueryBasics;
    QAction* actQueryBillsByRation;
    QAction* actQueryOfRationByBasic;

    // ---- operations the hosts call ---------------------------------------------------------
    void InitFrame() override;
    void FinalizeFrame() override;
    // Message 1238: the guidance rows go, tree and list are emptied.
    void ClearPanels();
    void SelectGroupForUnit(const QString& dataBaseIndexStr);
    void ShowBillGuidance(model::TObjectNode* node);
    bool LocateNode(model::TObjectNode* node);
    void actAddInfoExecute();
    void actRepBasicExecute();
    void actDClickOfTreeViewExecute();
    void actDClickOfTreeListExecute();
    // Fills this frame's list with the resource entries that contain the text.
    void SearchResourceLibraries(const QString& text);
    void SearchUserResourceLibraries(const QString& text);

    // ---- inner steps (public for the host's commands and tests) ----------------------------
    void ShowLibraryGroup();
    void OpenTreeNode(QTreeWidgetItem* item);
    void ListChapter(int library, int entry);
    void ClearGuidanceRows();
    void QueryLibraries(int kind);
    void QueryBillsByRation();
    void QueryRationsByBasic();
    void QuickFind();
    void RefreshLibraries();
    // "查找": the next node in tree order whose caption holds the text, opening nodes on the way.
    void FindInTree(const QString& text);

    // The groups of the combo box (positions in the library database).
    QList<int> Groups() const { return FGroups; }
    documents::TDataIndexItem* TreeEntry(QTreeWidgetItem* item) const;
    documents::TDataBaseItem* TreeLibrary(QTreeWidgetItem* item) const;
    // List rows in tree order with their entries (null for a stale row).
    int ListRowCount() const;
    QList<quintptr> ListRows() const;
    documents::TDataIndexItem* RowEntry(quintptr row) const;
    QString RowText(quintptr row, int column) const;
    documents::TDataIndexItem* FocusedListEntry() const;
    void SetRowChecked(quintptr row, bool checked);
    documents::TBudgetDataBase* Db() const;
    QStringList QueryHistory() const;
    // The last query's report ("搜索结束,共搜索到" n "条记录").
    int LastHitCount = 0;

signals:
    void BusyChanged(bool busy);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct TListEntry;
    void buildLayout();
    // The query combo box takes typed text (made editable once, when first needed).
    void queryEditable();
    void buildActions();
    void fillGroupCombo();
    void clearList();
    quintptr addRow(quintptr parent, const TLibraryEntryRef& ref);
    quintptr addGuideRow(quintptr parent, std::unique_ptr<documents::TDataIndexItem> entry,
                         const QString& libraryBid, bool showPrice);
    void showGuidance(QTreeWidgetItem* item, documents::TDataIndexItem* bill);
    void setListMode(bool check, bool price, bool rootLines);
    QTreeWidgetItem* addTreeNode(QTreeWidgetItem* parent, const TLibraryEntryRef& ref, const QString& text,
                                 bool placeholder, int image);
    void addQueryGroups(const QList<TQueryGroup>& groups);
    // A reverse query with the progress bar in the combo box's place.
    void runReverseQuery(const std::function<QList<TQueryGroup>(TLibraryQueries&, const QString&,
                                                                 const std::function<void(int, int)>&)>& query,
                         bool needsText);
    void fillResources(const QString& text, bool userLibraries);
    void finishQuery(int hits);
    void setBusy(bool busy);
    QString selector() const;
    int treeDepth(QTreeWidgetItem* item) const;
    std::vector<TPlacementRow> placementRows(bool byCell) const;
    bool placementRowOf(quintptr row, TPlacementRow& out) const;
    void updateActions();
    void describe(QTreeWidgetItem* item);
    QString historyPath() const;

    QList<int> FGroups;
    std::unique_ptr<TBrowserRows> FRows;
    std::vector<std::unique_ptr<TListEntry>> FEntries;
    std::unique_ptr<TLibraryQueries> FQueries;
    QTreeWidgetItem* FOpened = nullptr;
    bool FBusy = false;
    bool FFilling = false;
};

}  // namespace qv::libraries
