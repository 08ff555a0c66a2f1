#pragma once
// Quick unit-price composition ("快速组价"): one bill of a project at a time, its name and
// features, rations found by words of the features, the bill's guidance, and the composition
// list that "保存" puts under the bill. Modeless and on top, one per project window.

#include "app/windows/base_dlg.h"

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace qv::app {
class TBudgetTreeList;
class TTreeListRows;
}  // namespace qv::app
namespace qv::documents {
class TBudgetDataBase;
}
namespace qv::model {
class TObjectNode;
}

namespace qv::libraries {

class ILibraryBrowserHost;
struct TCompositionRow;
struct TFeatureHit;
struct TGuidanceRecordRow;
class TRowDragSource;

class TFastGroupPriceDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TFastGroupPriceDlg(ILibraryBrowserHost& host, QWidget* parent = nullptr);
    ~TFastGroupPriceDlg() override;

    model::TObjectNode* CurrentBill = nullptr;
    std::unique_ptr<model::TObjectNode> LibraryBill;
    bool Searching = false;
    bool Steering = false;
    // The library database; the program's by default.
    documents::TBudgetDataBase* DataBase = nullptr;

    QPlainTextEdit* mmoInd;
    QLineEdit* edtkey;
    QPushButton* btnSearchByKey;
    app::TBudgetTreeList* lstDe;
    QPushButton* btnDelete;
    QPushButton* btnSearchByKey1;
    QPushButton* btnGoPrevBill;
    QPushButton* btnGoNextBill;
    QTabWidget* ab1;
    app::TBudgetTreeList* lstSearch;
    app::TBudgetTreeList* lstZY;

    // "清单快速组价": the bill of the node (see FastPriceBill); false when there is none.
    bool ShowForNode(model::TObjectNode* node);
    // The project grid focused another bill while the window shows.
    void FollowGrid(model::TObjectNode* node);
    void SetCurrentBill(model::TObjectNode* bill);
    // The bill leaves the project's tree (AGoes names it; it only compares the pointer): the
    // window shows no bill until the grid focuses another.
    void ForgetNodes(const std::function<bool(const model::TObjectNode*)>& AGoes);
    void FillBillPanel();
    void FillGuidance();
    void act_SearchByKeyExecute();
    void actSavetoBillExecute();
    void GoBill(bool forward);
    void DeleteFocusedRow();
    // Appends the focused search row or guidance row to the composition list.
    bool TakeSearchRow();
    bool TakeGuidanceRow();
    // A row of the search or guidance list dropped onto the composition list.
    bool DropRow(const QMimeData* mime);
    // The composition rows (existing and taken), in list order.
    QList<TCompositionRow> CompositionRows() const;
    int CompositionRowCount() const;
    void SetRowExpression(int row, const QString& expression);
    int SearchRowCount() const;
    QString SearchRowText(int row, int column) const;
    int GuidanceRowCount() const;  // top-level and child rows

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    class TRows;
    void appendComposition(std::unique_ptr<TCompositionRow> row);
    bool takeSearchRow(quintptr row);
    bool takeGuidanceRow(quintptr row);
    TRowDragSource* FSearchDrag = nullptr;
    TRowDragSource* FGuidanceDrag = nullptr;
    void updateButtons();
    // The current bill as the project has it now: a bill deleted meanwhile is forgotten.
    model::TObjectNode* liveBill();
    int FBillId = -1;
    documents::TBudgetDataBase* db() const;

    ILibraryBrowserHost& FHost;
    std::unique_ptr<TRows> FComposition;
    std::unique_ptr<app::TTreeListRows> FSearch;
    std::unique_ptr<app::TTreeListRows> FGuidance;
    std::vector<std::unique_ptr<TCompositionRow>> FCompositionData;
    std::vector<std::unique_ptr<TFeatureHit>> FHits;
    std::vector<std::unique_ptr<TGuidanceRecordRow>> FGuidanceData;
};

}  // namespace qv::libraries
