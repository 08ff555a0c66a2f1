#pragma once
// The document window of a bill library: its pages tree, the bill grid and the features,
// content and calculation-rule panes, and the library's notes.

#include "libraries/windows/library_childwin.h"

#include <memory>

class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::model {
class TSheetNode;
}

namespace qv::libraries {

class TBillGuidancePane;
class TNodeRows;
class TNotesBrowser;

class TBillDataChildwin : public TLibraryChildwin {
    Q_OBJECT
public:
    explicit TBillDataChildwin(QWidget* parent = nullptr);
    ~TBillDataChildwin() override;

    void InitAfterCreate() override;
    void AfterFileLoaded() override;
    void SetFileStatusMod(int mode) override;

    void LoadSheetTree();
    // Fills the grid with a page's rows; force rebuilds a page already shown.
    void LoadBillList(model::TSheetNode* page, bool force = false);
    model::TSheetNode* SelectedPage() const;
    model::TSheetNode* ShownPage() const { return FShownPage; }
    model::TObjectNode* FocusedNode() const;
    TNodeRows& Rows() const { return *FRows; }

    // Page and row operations (the actions run these after their questions).
    model::TSheetNode* AddSheet(const QString& name, bool insertBefore);
    void DeleteSelectedSheet();
    // The title becomes code, a blank and name (the bare name without a code).
    void RenameSelectedSheet(const QString& name, const QString& code);
    model::TObjectNode* AddPart();
    model::TObjectNode* AddBill();
    model::TObjectNode* InsertBill();
    bool DeleteFocused();
    void MoveFocused(int delta);
    void CopySelected();
    void PasteRows();

    QTreeWidget* tvSheetList;
    app::TBudgetTreeList* lstBillList;
    QTabWidget* pgcClient;
    QListWidget* lstIndName;
    QPlainTextEdit* mmoIndValues;
    QPlainTextEdit* mmoContent;
    QPlainTextEdit* mmoCalcRate;
    TNotesBrowser* wbRemark;
    QWidget* pnlRemarkEdit;
    QPlainTextEdit* mmoRemark;
    TBillGuidancePane* Guidance;

private:
    void buildLayout();
    void buildActions();
    void showDetails(model::TObjectNode* node);
    void showRowOf(model::TObjectNode* node) override;
    void setNotes(const QStringList& lines);
    model::TObjectNode* focusedFeatureOwner() const;

    std::unique_ptr<TNodeRows> FRows;
    model::TSheetNode* FShownPage = nullptr;
};

}  // namespace qv::libraries
