#pragma once
// The tab "清单指引" of the bill library window: the guidance grid of the focused bill item
// with its commands, the library short-cut of its lookups and the copy buffer, and the two
// library-wide guidance commands the window's menus offer.

#include "libraries/guidance/bill_guidance.h"

#include <QList>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::model {
class TBillNode;
class TObjectNode;
struct TBillZYItemRec;
}  // namespace qv::model

namespace qv::libraries {

// What the pane takes from its window.
struct TGuidancePaneSite {
    std::function<QAction*(const QString& name, const QString& caption, std::function<bool()> enabled,
                           std::function<void()> run)>
        MakeAction;
    std::function<QMenu*(QWidget* owner, const QList<QAction*>& actions)> MakeMenu;
    std::function<model::TBillNode*()> FocusedBill;
    std::function<model::TObjectNode*()> Root;
    std::function<bool()> ReadOnly;
    std::function<void()> Modified;
};

class TBillGuidancePane : public QWidget {
    Q_OBJECT
public:
    TBillGuidancePane(TGuidancePaneSite site, QWidget* parent = nullptr);

    // Shows the bill item's guidance (none: an empty grid) and focuses its first row.
    void LoadZyList(model::TBillNode* bill);
    model::TBillNode* ShownBill() const { return FBill; }
    // The record of a row (null for none), the focused row (-1 without one).
    model::TBillZYItemRec* RecordOf(int row) const;
    int FocusedRow() const;
    // A typed cell, as the grid's editor stores it.
    void EditCell(int row, int column, const QString& text);
    // Looks a code up in the ration libraries picked by the short-cut text.
    std::unique_ptr<model::TObjectNode> Lookup(const QString& code, const QString& shortCut) const;

    // The window's commands: every bill item's guidance refreshed, the library index of the
    // ration records filled in; each asks its text first.
    void RefreshAllBills();
    void FillLibraryIndex();

    QLineEdit* edtBidStr;
    QTreeWidget* lstBillZY;
    QAction* actZy_Add;
    QAction* actZy_Insert;
    QAction* actZy_Del;
    QAction* actZy_Clear;
    QAction* actZy_Copy;
    QAction* actZy_Paste;
    QAction* actZy_reLoad;
    QAction* actZy_SJtext;
    QMenu* pmZy;

private:
    void buildActions();
    void setRow(int row);
    QTreeWidgetItem* insertRow(int row);
    void cellChanged(QTreeWidgetItem* item, int column);
    TGuidanceLookup lookupOf(const QString& shortCut) const;
    void addRecord();
    void insertRecord();
    void deleteRecords();
    void clearRecords();
    void copyRecords();
    void pasteRecords();
    void refreshBill();
    void importAnalysisText();

    TGuidancePaneSite FSite;
    model::TBillNode* FBill = nullptr;
    TGuidanceBuffer FBuffer;
    bool FUpdating = false;
};

}  // namespace qv::libraries
