#pragma once
// The document window of a resource library ("工料机编辑"): page tabs, the resource grid and
// the analysis grid of the focused item.

#include "platform/messages/messages.h"
#include "libraries/windows/library_childwin.h"
#include "model/core/model_types.h"

#include <functional>
#include <memory>
#include <vector>

class QPlainTextEdit;
class QTabBar;
class QTabWidget;

namespace qv::documents {
class TBasicFile;
}
namespace qv::model {
class TSheetNode;
}

namespace qv::libraries {

class TNodeRows;

class TBasicDataChildwin : public TLibraryChildwin {
    Q_OBJECT
public:
    explicit TBasicDataChildwin(QWidget* parent = nullptr);
    ~TBasicDataChildwin() override;

    void InitColumnSets(model::TBudgetColumn& columns) override;
    void BeforeSaveFile() override;
    void InitAfterCreate() override;
    void AfterFileLoaded() override;
    void ReloadColumns() override;

    // What message 1324 carries in its LParam: an object and its kind (0: a node of this library).
    using TLocateRecord = messages::TLocateObjectRecord;
    // Shows the node's page and focuses its row; false when it has no page or row.
    bool LocateNode(model::TObjectNode* node);

    // "批量设置价格": the editing tools' batch price dialog over the grid's rows (all rows with a
    // node, the selected rows) with the write of a cell by column id; true when closed with OK,
    // AChanged when a row was changed. The program installs it: the editing tools build on
    // the library windows.
    using TBatchPriceTool = std::function<bool(
        documents::TBasicFile* file, const std::vector<model::TObjectNode*>& all,
        const std::vector<model::TObjectNode*>& selected,
        const std::function<bool(model::TObjectNode*, int column, const QString& text)>& write, bool& changed)>;
    static TBatchPriceTool& BatchPriceTool();
    bool actBasic_BatchSetPriceExecute();

    void RebuildSheetTabs();
    // The older editions' user resources, appended as pages after the library's own.
    void importUserData(bool edition2007);
    void ShowSheet(model::TSheetNode* page);
    model::TSheetNode* CurrentPage() const;
    model::TObjectNode* FocusedNode() const;
    TNodeRows& Rows() const { return *FRows; }
    TNodeRows& AnalysisRows() const { return *FAnalysis; }

    model::TObjectNode* AddItem(model::TAttrib kind);
    model::TObjectNode* InsertItem(model::TAttrib kind);
    model::TObjectNode* AddPart(bool insert);
    // A row goes only when its node's delete succeeded.
    int DeleteSelected();
    void CopySelected();
    void CutSelected();
    void PasteRows();
    model::TSheetNode* AddPage(const QString& title, bool insert);
    bool DeleteCurrentPage();
    model::TObjectNode* AddAnalysis(bool insert);
    bool DeleteAnalysis();
    // A typed analysis code: a copy of the library's item with that code takes the line's
    // place; false (reported) when the library has none.
    bool ReplaceAnalysisByCode(model::TObjectNode* line, const QString& code);

    QTabBar* spbtsSheet;
    app::TBudgetTreeList* lstBasicList;
    QTabWidget* pgcDetail;
    app::TBudgetTreeList* lstBasicfx;
    QPlainTextEdit* mmoDebug;
    class TJxDetailPanel* JxPanel;

protected:
    bool event(QEvent* e) override;

private:
    void buildLayout();
    void buildActions();
    void buildColumns();
    void renumber();
    void focusChanged();
    void showAnalysis(model::TObjectNode* item);
    void showRowOf(model::TObjectNode* node) override;

    std::unique_ptr<TNodeRows> FRows;
    std::unique_ptr<TNodeRows> FAnalysis;
    QHash<const model::TObjectNode*, int> FNumbers;
};

}  // namespace qv::libraries
