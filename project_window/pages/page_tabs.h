#pragma once
// The page tabs of the selected structure node and, on a bill page, its sheet tabs: which
// notebook page shows, which sheet the grid holds, the focused row each sheet had (for the
// session, and for the run by file) and the road to a node (structure item, page tab, sheet
// tab, row).

#include <QHash>
#include <QString>

class QTabBar;

namespace qv::model {
class TBudgetTabSetItem;
class TObjectNode;
class TSheetNode;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window {

class TProjectChildwin;

// The page a sheet tab stands for, and the tab given its page.
model::TSheetNode* SheetOfTab(const QTabBar* ATabs, int ATab);
void SetTabSheet(QTabBar* ATabs, int ATab, model::TSheetNode* ASheet);
// The tab-group entry's index that a page tab stands for.
int PageTabTag(const QTabBar* ATabs, int ATab);

class TPageTabs {
public:
    explicit TPageTabs(TProjectChildwin& AWindow) : W(AWindow) {}

    // The user switching page tabs and sheet tabs reaches the window.
    void Connect();

    void Build(model::TStructNode* ANode);
    void Switch(model::TStructNode* ANode, int ATab);
    // Makes the tab current without its signal and opens its page.
    void Open(model::TStructNode* ANode, int ATab);
    QString CurrentNotebookPage() const;
    // The entry's sheet tabs and the page the grid shows; the row panels are the caller's.
    void FillSheetTabs(model::TStructNode* ANode, model::TBudgetTabSetItem* AEntry);
    void LoadSheet(model::TSheetNode* ASheet);
    // Keeps the focused row of the shown page.
    void RememberRow();
    // The row the page had focused this session; null when none.
    model::TObjectNode* SessionRow(model::TSheetNode* ASheet) const;
    bool Locate(model::TObjectNode* ANode);

private:
    TProjectChildwin& W;
    // The focused row of each page, for the session.
    QHash<const model::TSheetNode*, int> FSheetRows;
};

}  // namespace qv::project_window
