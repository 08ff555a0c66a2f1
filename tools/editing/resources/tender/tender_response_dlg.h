#pragma once
// "招标材料响应": relates the materials a tender file requires to resources of the project's
// summary, for all of them by matching fields ("关联全部") or for one tender row and chosen
// summary items ("替换"), and replaces the resources' live lines by tender copies.

#include "app/windows/base_dlg.h"
#include "tools/editing/resources/tender/tender_response.h"

#include <QPoint>

#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::model {
class TBasicItem;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

class IBasicReplaceHost;

class TTenderResponseDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    enum { rcCode, rcName, rcSpec, rcUnits, rcPrice, rcResponded, rcRemark };
    enum { bcChoose, bcCode, bcName, bcSpec, bcUnits, bcPrice };
    explicit TTenderResponseDlg(QWidget* AParent = nullptr);
    ~TTenderResponseDlg() override;

    // AChildwin may be null (no window grid to refill); AAsk answers the unit factor (the
    // factor dialog when empty).
    void Init(model::TStructNode* AStructNode, bool AShowMainTables, IBasicReplaceHost* AChildwin,
              TTenderUnitFactorAsk AAsk = {});
    void FillTenderList(int ATab);
    void FillBasicList(const QString& AKey = QString());
    void actresponseallExecute();  // "关联全部"
    void actreplaceExecute();      // "替换"
    void UpdateButtons();
    bool Changed() const { return FChanged; }
    // The rows as listed (in the list's order).
    const TTenderRspRow* TenderRowOf(QTreeWidgetItem* AItem) const;
    model::TBasicItem* BasicItemOf(QTreeWidgetItem* AItem) const;

    QTabBar* sptTab;
    QTreeWidget* lstRspBasicList;
    QTreeWidget* lstBasicList;
    QCheckBox* chkShowNotResponse;
    QCheckBox* chkCode;
    QCheckBox* chkName;
    QCheckBox* chkSpecName;
    QCheckBox* chkUnits;
    QLineEdit* edtsearchkey;
    QPushButton* btnSearch;
    QPushButton* btnResponseAll;
    QPushButton* btnReplace;
    QPushButton* btnClose;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void refillAll();
    void paintBasicRow(QTreeWidgetItem* AItem);
    // The lists emptied and the window's grid refilled after the lines changed.
    void afterLinesChanged();
    TTenderUnitFactorAsk factorAsk();

    model::TStructNode* FStructNode = nullptr;
    IBasicReplaceHost* FChildwin = nullptr;
    bool FShowMainTables = false;
    bool FChanged = false;
    bool FFillingTender = false;
    bool FFillingBasic = false;
    TTenderUnitFactorAsk FAsk;
    std::vector<TTenderRspRow> FRows;
    std::vector<model::TBasicItem*> FItems;
    int FWaitMax = 0, FWaitPos = 0;
    QPoint FPressAt;
};

// True when "关联全部" or "替换" changed lines; the caller refills and recalculates.
bool ShowTenderResponseDlg(model::TStructNode* AStructNode, bool AShowMainTables, IBasicReplaceHost* AChildwin);

}  // namespace qv::tools::editing
