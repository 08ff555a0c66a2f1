/*
 * Builds the search window and runs it modally for one ration. ShowRationNegativeBillDlg fills in
 * the ration's code and searches before the window opens, so the user starts with results. Search
 * replaces FEntries and the rows together, and FocusedEntry maps the current row back to its entry
 * by position. Each way of accepting, by button, double click or Enter in the list, first checks
 * that FocusedEntry gives an entry.
 */
#include "tools/editing/guidance/ration_negative_bill_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "tools/editing/guidance/ration_negative_bill.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

TRationNegativeBillDlg::TRationNegativeBillDlg(documents::TBudgetDataBase& ADb, const QString& ABidFilter,
                                               const QString& ALoadClass, QWidget* AParent)
    : TBaseDlg(AParent), FDb(ADb), FBidFilter(ABidFilter), FLoadClass(ALoadClass) {
    setObjectName(QStringLiteral("TRationNegativeBillDlg"));
    setWindowTitle(QStringLiteral("定额查找清单"));
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查找定额:   "), this));
    edtSearchkey = new QLineEdit(this);
    edtSearchkey->setObjectName(QStringLiteral("edtSearchkey"));
    top->addWidget(edtSearchkey, 1);
    btnSearch = new QPushButton(QStringLiteral("查找"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    // Push buttons in a dialog are auto-default in Qt, so Enter in the search edit would also
    // click one of them. With this off, Enter there only runs the search through returnPressed.
    btnSearch->setAutoDefault(false);
    top->addWidget(btnSearch);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    top->addWidget(btnOK);
    layout->addLayout(top);
    lstBill = new QTreeWidget(this);
    lstBill->setObjectName(QStringLiteral("lstBill"));
    lstBill->setRootIsDecorated(false);
    lstBill->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstBill->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位")});
    layout->addWidget(lstBill, 1);
    connect(btnSearch, &QPushButton::clicked, this, &TRationNegativeBillDlg::Search);
    connect(edtSearchkey, &QLineEdit::returnPressed, this, &TRationNegativeBillDlg::Search);
    connect(edtSearchkey, &QLineEdit::textChanged, this, &TRationNegativeBillDlg::UpdateActions);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (FocusedEntry())
            accept();
    });
    connect(lstBill, &QTreeWidget::currentItemChanged, this, &TRationNegativeBillDlg::UpdateActions);
    connect(lstBill, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (FocusedEntry())
            accept();
    });
    ApplyFontSize(true);
    // Sets the starting state: with no text and no row, both buttons are disabled.
    UpdateActions();
}

void TRationNegativeBillDlg::Search() {
    lstBill->setUpdatesEnabled(false);
    lstBill->clear();
    FEntries = SearchBillsByRation(FDb, edtSearchkey->text(), FBidFilter, FLoadClass);
    // Row i must show FEntries[i], since FocusedEntry relies on it; sorting the list or skipping
    // an entry here would make it return the wrong bill. The list owns the items and clear()
    // deletes them.
    for (const documents::TDataIndexItem* e : FEntries)
        new QTreeWidgetItem(lstBill, {e->Code, e->GetName(), e->GetUnits()});
    lstBill->setUpdatesEnabled(true);
    // The first search runs before the window is shown and leaves the focus alone; later ones move
    // it to the list, so that a second Enter accepts the first row.
    if (isVisible())
        lstBill->setFocus();
    if (lstBill->topLevelItemCount() > 0) {
        lstBill->setCurrentItem(lstBill->topLevelItem(0));
        lstBill->topLevelItem(0)->setSelected(true);
    }
    UpdateActions();
}

const documents::TDataIndexItem* TRationNegativeBillDlg::FocusedEntry() const {
    // The range check covers moments when rows and FEntries differ, as when clear() changes the
    // current item while the old entries are still held.
    const int row = lstBill->currentItem() ? lstBill->indexOfTopLevelItem(lstBill->currentItem()) : -1;
    return row >= 0 && row < int(FEntries.size()) ? FEntries[size_t(row)] : nullptr;
}

void TRationNegativeBillDlg::UpdateActions() {
    btnSearch->setEnabled(!edtSearchkey->text().isEmpty());
    btnOK->setEnabled(FocusedEntry() != nullptr);
}

void TRationNegativeBillDlg::keyPressEvent(QKeyEvent* AEvent) {
    if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) && lstBill->hasFocus()) {
        if (FocusedEntry())
            accept();
        // Enter in the list ends here even without an entry, so the base dialog never sees it.
        return;
    }
    TBaseDlg::keyPressEvent(AEvent);
}

std::unique_ptr<model::TObjectNode> ShowRationNegativeBillDlg(documents::TBudgetDataBase& ADb,
                                                              const documents::TFileRule* ARule,
                                                              model::TObjectNode* ARation, const QString& ABidFilter,
                                                              const QString& ALoadClass, QWidget* AParent) {
    TRationNegativeBillDlg dlg(ADb, ABidFilter, ALoadClass, AParent);
    dlg.edtSearchkey->setText(ARation ? ARation->View->GetCode() : QString());
    dlg.Search();
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return nullptr;
    // The entry belongs to the library index and not to the dialog, so it can be turned into a
    // node after the window closes. A null ration gives an empty key, for which the search returns
    // nothing.
    const documents::TDataIndexItem* entry = dlg.FocusedEntry();
    return entry ? ADb.SearchObjectNode(entry, true, ARule) : nullptr;
}

}  // namespace qv::tools::editing
