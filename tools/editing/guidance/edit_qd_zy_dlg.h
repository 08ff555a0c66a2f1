#pragma once
// "清单指引" dropped under the code cell: the guidance entries of a bill grouped under their
// headings; choosing an entry inserts its ration into the bill.

#include "app/windows/base_dlg.h"

#include <memory>
#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TBudgetDataBase;
class TProjectFile;
}  // namespace qv::documents
namespace qv::model {
class TBillNode;
class TObjectNode;
struct TBillZYItemRec;
}  // namespace qv::model

namespace qv::tools::editing {

class TEditQdZyDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TEditQdZyDlg(QWidget* AParent = nullptr);
    ~TEditQdZyDlg() override;

    void SetBill(model::TBillNode* ABill, documents::TProjectFile* AFile, documents::TBudgetDataBase* ADb);
    void FillGuidance();
    // The focused entry's ration into the bill; true when one was inserted.
    bool InsertGuidanceRation();
    // A click on a row: a heading with entries folds; any other row inserts and closes, with
    // OK only when a ration went in.
    void RowClicked(QTreeWidgetItem* AItem);
    // The library bill read while filling (null when the bill's own entries show).
    const model::TObjectNode* LibraryBill() const { return FLibraryBill.get(); }
    void done(int AResult) override;

    QTreeWidget* lstQdZy;
    QPushButton* btnCancel;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    const model::TBillZYItemRec* entryOf(QTreeWidgetItem* AItem) const;
    void insertAndClose();

    model::TBillNode* FBill = nullptr;
    documents::TProjectFile* FFile = nullptr;
    documents::TBudgetDataBase* FDb = nullptr;
    std::unique_ptr<model::TObjectNode> FLibraryBill;
    std::vector<const model::TBillZYItemRec*> FEntries;
};

}  // namespace qv::tools::editing
