#pragma once
// "查找并替换": searches the lines under a tree node (node mode, with replace) or a resource
// summary (resource mode, "查找提示", search only) of the open document, lists the hits,
// locates them in the document window and keeps the history of search texts.

#include "app/windows/base_dlg.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTreeView;

namespace qv::model {
class TBasicList;
class TCustomNode;
class TObjectNode;
}  // namespace qv::model

namespace qv::documents {
class TBaseFile;
}

namespace qv::app {

class TFindHitModel;

// The history file: one text a line, newest first, code page 936; written beside and renamed.
QStringList ReadFindHistory(const QString& AFileName);
bool WriteFindHistory(const QString& AFileName, const QStringList& AItems);
// The history after a search for AText: a trimmed text new to it (letter case ignored) goes
// on top; false when nothing changed.
bool AddToFindHistory(QStringList& AItems, const QString& AText);

class TFindAndReplaceDlg : public TBaseDlg {
    Q_OBJECT
public:
    explicit TFindAndReplaceDlg(QWidget* parent = nullptr);
    ~TFindAndReplaceDlg() override;

    // AChildwin: the document window of the target (the active one when not given).
    void ShowForNode(model::TObjectNode* AStart, const QString& AText, QWidget* AChildwin = nullptr);
    void ShowForSummary(model::TBasicList* AList, const QString& AText, QWidget* AChildwin = nullptr);
    // Forgets the row of a node about to be deleted.
    void RemoveNode(model::TObjectNode* ANode);
    bool ResourceMode() const { return FList != nullptr; }

    QTabBar* tabs;
    QComboBox* cbbFind;
    QLabel* lblReplace;
    QLineEdit* edtReplace;
    QCheckBox* chkAll;
    QCheckBox* chkBill;
    QCheckBox* chkRation;
    QCheckBox* chkMaterial;
    QCheckBox* chkMainMaterial;
    QCheckBox* chkChangedBills;
    QCheckBox* chkTagColour;
    QCheckBox* chkExpression;
    QCheckBox* chkSelectAll;
    QPushButton* btnFind;
    QPushButton* btnFindNext;
    QPushButton* btnReplace;
    QPushButton* btnReplaceAll;
    QPushButton* btnOptions;
    QPushButton* btnClose;
    QWidget* pnlOptions;
    QTreeView* lstFindList;
    TFindHitModel* Hits() const { return FHits; }
    // The focused row of the hit list (-1 without one), and the focus onto row ARow.
    int FocusedHit() const;
    void FocusHit(int ARow);
    QLabel* lblFooter;
    QPlainTextEdit* mmoIndContent;

    void actFind_AllExecute();
    void actFind_TxtExecute();
    void actReplace_TxtExecute();
    void actReplace_AllExecute();
    void act_ShowSetExecute();
    // Sends the focused row to the active document window; true when it was located.
    bool lstFindListDblClick();
    void CloseFindAndReplaceDlg();
    QString HistoryFile() const;

private:
    documents::TBaseFile* targetFile() const;
    void initialise(const QString& AText, QWidget* AChildwin);
    void fillFooter();
    void updateButtons();
    void pruneFreed();
    bool readOnly() const;

    model::TObjectNode* FStart = nullptr;
    model::TBasicList* FList = nullptr;
    // The hits are read from their lines when the list is drawn: a line that leaves the tree
    // takes its rows (and those of its sub-lines) out first.
    class TRemovalWatch;
    void watch(documents::TBaseFile* AFile);
    void linesLeaving(model::TObjectNode* ANode);
    std::unique_ptr<TRemovalWatch> FWatch;
    QMetaObject::Connection FChildwinGone;
    TFindHitModel* FHits = nullptr;
    QPointer<QWidget> FChildwin;  // the document window the target belongs to
};

TFindAndReplaceDlg* FindAndReplaceDlg();
void ShowFindAndReplaceDlg(model::TObjectNode* AStart, const QString& AText = {}, QWidget* AChildwin = nullptr);
void ShowFindInResourceList(model::TBasicList* AList, const QString& AText = {}, QWidget* AChildwin = nullptr);
bool IsFindAndReplaceShowing();
bool HideFindAndReplaceDlg();
void FindAndReplaceRemoveNode(model::TObjectNode* ANode);

}  // namespace qv::app
