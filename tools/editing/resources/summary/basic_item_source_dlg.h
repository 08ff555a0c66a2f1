#pragma once
// "来源查看并换算": the one window of the run that shows where an item of a resource
// summary is used and converts the uses the user ticks. The project window opens it
// modeless for the focused summary row, modally when a code is typed with Enter, and
// without showing it when a code, name or 规格型号 is typed in the summary grid.

#include "app/windows/base_dlg.h"
#include "tools/editing/resources/summary/basic_item_source.h"

#include <QList>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::model {
class TBasicItem;
class TBasicList;
}  // namespace qv::model

namespace qv::tools::editing {

class TBasicItemProSourceDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TBasicItemProSourceDlg(QWidget* AParent = nullptr);

    // Fills the window for the item of the window's summary shown in AGrid.
    void Fill(model::TBasicItem* AItem, IBasicItemSourceHost* AChildwin, model::TBasicList* AList, QWidget* AGrid);
    // Field 5 name, 7 规格型号, 8 unit, 10 code; other numbers put nothing.
    void PutValue(int AField, const QString& AValue);
    // "全换算"; false (after the warning) when nothing is to be converted.
    bool MarkAll(bool AWarn);
    // Converts the ticked uses and refreshes the summary grid; AFocusNew focuses the row of
    // the new identity (the in-place edit), else the row focused before. True when the
    // model changed. Nothing when the window, its summary or the item went.
    bool Apply(bool AFocusNew);
    void SetReadOnlyLook(bool AReadOnly);
    // Forgets the item, the summary, its grid and the window (the window closed, or its
    // summary was collected again); a later OK applies nothing.
    void Drop();
    // Nodes leave the tree: the rows that named them convert them no more.
    void ForgetNodes(const std::function<bool(const model::TObjectNode*)>& AGoes) { FSource.ForgetNodes(AGoes); }
    bool Serves(const IBasicItemSourceHost* AChildwin) const { return FChildwin && FChildwin == AChildwin; }
    bool ModalUse = false;

    model::TBasicItem* FBasicItem() const { return FSource.Item(); }
    model::TBasicList* FBasicList() const { return FSource.List(); }
    QWidget* FBasicGrid() const { return FGrid.data(); }
    IBasicItemSourceHost* FChildwin = nullptr;
    const TBasicItemSource& Source() const { return FSource; }
    TBasicSourceIdentity NewIdentity() const;

    QLabel* lblCode;
    QLabel* lblName;
    QLabel* lblSpec;
    QLabel* lblUnits;
    QLabel* lblClassName;
    QCheckBox* chkOldSplit;
    QLineEdit* edtCode;
    QLineEdit* edtName;
    QLineEdit* edtSpec;
    QLineEdit* edtUnits;
    QComboBox* cbbClassName;
    QCheckBox* chkSplit;
    QLineEdit* EdtRate;
    QPushButton* BtnExAll;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;
    QTreeWidget* lstProList;
    QTreeWidget* lstObjectList;
    QPlainTextEdit* mmoNameOrIndStr;

    // Row index of a source-tree item; -1 for none.
    static int RowOf(const QTreeWidgetItem* AItem);

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void fillObjectList();
    void fillProList();
    void refreshCells();
    void paintRow(QTreeWidgetItem* AItem, const TBasicSourceRow& ARow);
    void objectItemChanged(QTreeWidgetItem* AItem, int AColumn);
    void okClicked();

    TBasicItemSource FSource;
    QPointer<QWidget> FGrid;
    QPointer<QWidget> FWindow;  // the project window behind FChildwin
    QMetaObject::Connection FWindowGone;
    // The windows whose Escape hides this one (each asked once).
    QList<QPointer<QWidget>> FEscapeWindows;
    bool FFilling = false;
    bool FReadOnly = false;
};

// The shared window; created on first use.
TBasicItemProSourceDlg* BasicItemProSourceDlg();
// The shared window when it was created; null before.
TBasicItemProSourceDlg* ExistingBasicItemProSourceDlg();
// Frees the shared window (program end, tests).
void FreeBasicItemProSourceDlg();

// "来源查看并换算" of the summary grid: the window shows the item modeless; true.
bool OpenBasicItemSource(model::TBasicItem* AItem, IBasicItemSourceHost* AChildwin, model::TBasicList* AList,
                         QWidget* AGrid);
// The window shown modally with a field put in and the uses marked; OK converts. True when
// the model changed.
bool ShowBasicItemSource(model::TBasicItem* AItem, IBasicItemSourceHost* AChildwin, model::TBasicList* AList,
                         int AField, const QString& AValue, QWidget* AGrid);
// The same converted at once without showing the window; true when the model changed.
bool ApplyBasicItemSource(model::TBasicItem* AItem, IBasicItemSourceHost* AChildwin, model::TBasicList* AList,
                          int AField, const QString& AValue, QWidget* AGrid);
// The read-only look of the window when it exists.
void SetResourceSourceReadOnly(bool AReadOnly);
// Hides the window when it exists; true when it existed.
bool HideBasicItemProSourceDlg();
// The window forgets AChildwin's summary, item and grid when it serves that window.
void DropBasicItemSource(const IBasicItemSourceHost* AChildwin);

}  // namespace qv::tools::editing
