#pragma once
// "信息价格包": the window in which the user keeps price packs. Own packs are made, renamed,
// copied, deleted and edited row by row under categories; information packs are shown
// read-only. The pack and row rules are TPackEditor's and the grid's pack_rows'; this class
// binds widgets only.

#include "app/windows/base_dlg.h"
#include "tools/pricing/packs/external_container.h"
#include "tools/pricing/packs/pack_editor.h"

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::tools::pricing { class TPackChartView; }

namespace qv::tools::pricing {

class TEditPricePackDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    // ASearchKeyFile: the search history ("SearchKey.txt"), one text a line.
    TEditPricePackDlg(const QString& AOwnDir, const QString& AAreaDir, const QString& APreferredArea,
                      const QString& ASearchKeyFile, QWidget* AParent = nullptr);
    ~TEditPricePackDlg() override;

    TPackEditor& Editor() { return *FEditor; }
    // The pack of the focused pack row; null on a group row.
    TListedPricePack* FocusedPack() const;
    bool FocusPack(const QString& AName);
    model::TObjectNode* FocusedNode() const;
    model::TObjectNode* NodeOfRow(int ARow) const;
    int PriceRowCount() const;
    void UpdateActions();
    void ListPricePacks();
    // The tab "价格下载更新": the local page shown through the page-script object's host; the
    // page's pack commands download or update through AFetch.
    void SetPricePage(const QUrl& APage, TExternalHost AHost, TPackEditor::TPackFetch AFetch);
    TExternalContainer* PriceContainer() const { return FContainer; }
    // Runs a pack command over the entries the page listed ("|" between them).
    void RunPackCommand(TPackCommand ACommand, const QString& AEntries);

    QTabWidget* sbxpgc1;
    QTreeWidget* lstPack;
    QTreeWidget* lstPrice;
    QTreeWidget* tvclass;
    QComboBox* cbbsearch;
    QToolBar* tbPack;
    TPackChartView* chtprice;
    // "图表显示/隐藏"
    QAction* tbxvsbltytgltmchtPrice;
    QAction* actPack_New;
    QAction* actPack_Del;
    QAction* actPack_Open;
    QAction* actPack_Saveto;
    QAction* actPack_SavetoUserPack;
    QAction* actPack_ReName;
    QAction* actPack_CreateByPack;
    QAction* actPack_MergerPack;
    // Run by the page's commands only (no bar shows them): the entries are the page's shared text.
    QAction* actPack_downloadpack;
    QAction* actPack_UpdatePack;
    QAction* actPrice_Add;
    QAction* actPrice_Ins;
    QAction* actPrice_Del;
    QAction* actPrice_AddClass;
    QAction* actPrice_InsertPack;
    QAction* actPrice_Save;
    QAction* actPrice_CalcPrice;
    QAction* actPrice_search;
    QAction* actPrice_ShowAll;
    QAction* actPrice_CopyRow;
    QAction* actPrice_PasteRow;

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void buildWindow();
    void lstPackChangeNode();
    void showFocusedPack();
    void ShowPackPrices(const std::vector<struct TPackRow>& ARows);
    void FillPriceRow(QTreeWidgetItem* AItem, model::TObjectNode* ANode);
    QTreeWidgetItem* addPackRow(QTreeWidgetItem* AParent, TListedPricePack* APack);
    QTreeWidgetItem* rowOfPack(const documents::TPricePack* APack) const;
    void clearPrices();
    void lstPriceEdited(QTreeWidgetItem* AItem, int AColumn);
    void lstPriceDblClick(QTreeWidgetItem* AItem, int AColumn);
    void tvclassChange();
    void lstPriceChangeNode();
    void addEntry(bool ACategory, bool AInsert);
    QTreeWidgetItem* newRowFor(model::TObjectNode* ANode, QTreeWidgetItem* AParent, QTreeWidgetItem* ABefore);
    void markModified();
    void saveSearchKeys();

    void actPack_NewExecute();
    void actPack_DelExecute();
    void actPack_OpenExecute();
    void actPack_SavetoExecute();
    void actPack_SavetoUserPackExecute();
    void savePackTo(const std::function<bool(TListedPricePack&, const QString&, QString*)>& save);
    void actPack_ReNameExecute();
    void actPack_CreateByPackExecute();
    void actPrice_DelExecute();
    void actPrice_SaveExecute();
    void actPrice_CalcPriceExecute();
    void actPrice_searchExecute();
    void actPrice_CopyRowExecute();
    void actPrice_PasteRowExecute();

    std::unique_ptr<TPackEditor> FEditor;
    TExternalContainer* FContainer = nullptr;
    TPackEditor::TPackFetch FFetch;
    QString FSearchKeyFile;
    QString FPreferredArea;
    const documents::TPricePack* FShown = nullptr;
    bool FFilling = false;
};

// Runs the editor modally over the program's folders (own packs, price packs, the search
// history of the enterprise-quota folder).
void ShowEditPricePackDlg(QWidget* AParent);

}  // namespace qv::tools::pricing
