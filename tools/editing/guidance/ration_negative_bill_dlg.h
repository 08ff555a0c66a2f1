#pragma once
// "定额查找清单": a ration code sought among the library bills' guidance; the chosen bill is
// fetched as a new node.

#include "app/windows/base_dlg.h"

#include <memory>
#include <vector>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qv::documents {
class TBudgetDataBase;
class TDataIndexItem;
class TFileRule;
}  // namespace qv::documents
namespace qv::model {
class TObjectNode;
}

namespace qv::tools::editing {

class TRationNegativeBillDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TRationNegativeBillDlg(documents::TBudgetDataBase& ADb, const QString& ABidFilter, const QString& ALoadClass,
                           QWidget* AParent = nullptr);

    // "查找" (also Enter in the search edit).
    void Search();
    // The entry of the focused row; null without one.
    const documents::TDataIndexItem* FocusedEntry() const;
    void UpdateActions();

    QLineEdit* edtSearchkey;
    QPushButton* btnSearch;
    QPushButton* btnOK;
    QTreeWidget* lstBill;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    documents::TBudgetDataBase& FDb;
    QString FBidFilter, FLoadClass;
    std::vector<const documents::TDataIndexItem*> FEntries;
};

// The library bill chosen for the ration's code as a new node the caller owns (with its
// library's prefix character); null when cancelled or nothing was chosen.
std::unique_ptr<model::TObjectNode> ShowRationNegativeBillDlg(documents::TBudgetDataBase& ADb,
                                                              const documents::TFileRule* ARule,
                                                              model::TObjectNode* ARation, const QString& ABidFilter,
                                                              const QString& ALoadClass, QWidget* AParent = nullptr);

}  // namespace qv::tools::editing
