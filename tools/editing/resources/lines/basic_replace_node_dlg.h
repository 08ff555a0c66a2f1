#pragma once
// "材料替换": picks the resource that replaces a resource line or joins a norm item, from the
// resource summary or the tender materials of the bill, and offers the last replacement of the
// same resource again.

#include "app/windows/base_dlg.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace qv::libraries {
class TDataBaseViewDlg;
}
namespace qv::model {
class TBasicItem;
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

class IBasicReplaceHost;

class TBasicReplaceNodeDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    enum { TabRCJ = 0, TabAll = 1, TabUser = 2, TabTender = 3 };
    explicit TBasicReplaceNodeDlg(QWidget* AParent = nullptr);
    void Init(model::TObjectNode* AOldNode, model::TStructNode* AStructNode, IBasicReplaceHost* AChildwin,
              bool AReplaceMode);
    // Fills the lists by kind (0 every kind) or by a key.
    void FillBasicList(int AKind, const QString& AKey = QString());
    void FillTenderList(int AKind, const QString& AKey = QString());
    void Search();
    void LocalObjectNode();
    // The node the choice gives, the history updated; null when nothing usable was chosen.
    std::unique_ptr<model::TObjectNode> Result();
    model::TObjectNode* BillNode() const { return FBillNode; }
    int HistoryIndex() const { return FHistoryIndex; }

    QTabWidget* pgc1;
    QWidget* TSheetRCJ;
    QWidget* TSheetAll;
    QWidget* TSheetUser;
    QWidget* TSheetTender;
    // The library browsers of the resource libraries and of the enterprise data.
    libraries::TDataBaseViewDlg* DataBaseViewDlg1;
    libraries::TDataBaseViewDlg* DataBaseViewDlg2;
    QTabBar* spt1;
    QTabBar* spt2;
    QTreeWidget* lstBasic;
    QTreeWidget* lstTender;
    QLineEdit* edtKey;
    QPushButton* btnSearch;
    QPushButton* btnLocate;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QWidget* pnl2;
    QLineEdit* edtHisBasicReplace;
    QPushButton* btnHisBasicReplace;

private:
    void fillHistory();
    void setUpFrames();
    libraries::TDataBaseViewDlg* frameOfTab(int AIndex) const;
    void tabChanged(int AIndex);

    model::TStructNode* FStructNode = nullptr;
    model::TObjectNode* FOldNode = nullptr;
    model::TObjectNode* FBillNode = nullptr;
    IBasicReplaceHost* FChildwin = nullptr;
    bool FUseLastReplacement = false;
    int FHistoryIndex = -1;
    bool FReplaceMode = false;
};

// The chosen resource as a new node the caller owns; null on Cancel or when nothing usable
// was chosen. AReplaceMode offers the history; AChildwin may be null (no history, no
// remembered tab).
std::unique_ptr<model::TObjectNode> ShowBasicReplaceNodeDlg(model::TObjectNode* AOldNode, model::TStructNode* AStructNode,
                                                            IBasicReplaceHost* AChildwin, bool AReplaceMode);

}  // namespace qv::tools::editing
