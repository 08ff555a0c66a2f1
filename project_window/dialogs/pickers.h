#pragma once
// The two small pickers the project window's paste and insert need: the unit that receives a
// pasted trade ("选择专业粘贴位置") and the unit of a bill with several ("选择单位"). Both close
// as cancelled on a mouse press outside them.

#include "app/windows/base_dlg.h"

#include <QStringList>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QTreeWidget;

namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model
namespace qv::documents {
class TProjectFile;
}

namespace qv::project_window {

// ---- paste-target unit ------------------------------------------------------------------
struct TPasteTargetRow {
    model::TStructNode* Node = nullptr;
    int Depth = 0;
};
// The root and its structure children; a unit's children are not listed.
std::vector<TPasteTargetRow> FillPasteTargetRows(model::TStructNode* ARoot);
// The row (below the top row) that holds the node; -1 when none.
int FocusPasteTarget(const std::vector<TPasteTargetRow>& ARows, const model::TStructNode* ANode);

class TProStructDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TProStructDlg(documents::TProjectFile* AFile, model::TStructNode* ANode, QWidget* parent = nullptr);
    model::TStructNode* FocusedNode() const;
    // "确定": closes with OK on a unit row, else says "请选择单位节点".
    void btnOKClick();

    QTreeWidget* lstProStruct;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};
model::TStructNode* ShowProStructDlg(documents::TProjectFile* AFile, model::TStructNode* ANode);

// ---- bill unit choice ---------------------------------------------------------------------
// The choices of a units text split at "/"; none for a single unit.
QStringList BillUnitChoices(const QString& AUnits);

class TExchangeBillNodeDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TExchangeBillNodeDlg(model::TObjectNode* ABill, QWidget* parent = nullptr);
    QString CheckedUnit() const;

    QGroupBox* grpunit;
    QButtonGroup* FChoices;
    QPushButton* btn2;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};
// On OK the bill's unit becomes the checked choice; true on OK.
bool ShowExchangeBillNodeDlg(model::TObjectNode* ABill);

// True when a mouse press lands outside the dialog (and its own pop-ups).
bool IsOutsidePress(QWidget* ADialog, QObject* AWatched, QEvent* AEvent);

}  // namespace qv::project_window
