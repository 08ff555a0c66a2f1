/*
 * Provides two small modal pickers, one for the unit that receives a paste and one for a bill's
 * unit of measure. Free functions compute the rows and choices, the dialogs display them, and the
 * Show functions run a dialog and read the selection while it still exists. Both dialogs watch the
 * whole application for mouse presses and cancel themselves when one lands outside. The paste
 * picker only returns a node, whereas the unit picker writes its choice into the bill.
 */
#include "project_window/dialogs/pickers.h"

#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::project_window {

using model::TStructNode;

// Only presses delivered to widgets count, so other watched objects are ignored. A window whose
// parent is the dialog, such as a message box opened over it, counts as inside. The visibility
// test keeps presses from closing a dialog that is not yet shown or already hidden.
bool IsOutsidePress(QWidget* dialog, QObject* watched, QEvent* e) {
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::NonClientAreaMouseButtonPress)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !dialog->isVisible())
        return false;
    QWidget* top = w->window();
    return top != dialog && !dialog->isAncestorOf(w) && top->parentWidget() != dialog;
}

// ---- paste target ---------------------------------------------------------------------------

std::vector<TPasteTargetRow> FillPasteTargetRows(TStructNode* root) {
    std::vector<TPasteTargetRow> rows;
    if (!root)
        return rows;
    // Lists each node before its children, an order the tree building below relies on. A unit
    // under the root ends its branch, so its inner structure is not offered; a root that is itself
    // a unit is still expanded, because the depth test exempts it.
    std::function<void(TStructNode*, int)> add = [&](TStructNode* n, int depth) {
        rows.push_back({n, depth});
        if (n->Attrib == model::saUnit && depth > 0)
            return;
        for (int i = 0; i < n->GetStructCount(); ++i)
            add(n->GetStructNodes(i), depth + 1);
    };
    add(root, 0);
    return rows;
}

int FocusPasteTarget(const std::vector<TPasteTargetRow>& rows, const TStructNode* node) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Depth == 1 && rows[i].Node == node)
            return int(i);
    return -1;
}

TProStructDlg::TProStructDlg(documents::TProjectFile* file, TStructNode* node, QWidget* parent)
    : TBaseDlg(parent) {
    setObjectName(QStringLiteral("ProStructDlg"));
    setWindowTitle(QStringLiteral("选择专业粘贴位置"));
    auto* layout = new QVBoxLayout(this);
    lstProStruct = new QTreeWidget(this);
    lstProStruct->setObjectName(QStringLiteral("lstProStruct"));
    lstProStruct->setHeaderLabels({QStringLiteral("图示"), QStringLiteral("特征"), QStringLiteral("代码"),
                                   QStringLiteral("名称"), QStringLiteral("专业类型")});
    layout->addWidget(lstProStruct);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TProStructDlg::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstProStruct, &QTreeWidget::itemDoubleClicked, this, [this] { btnOKClick(); });
    resize(520, 360);

    TStructNode* root = nullptr;
    // The template tree is used only when the file is in template mode and has such a root;
    // otherwise the project's own structure is shown. Without a file the list stays empty.
    if (file)
        root = file->TemplateMode() && file->TemplateNodeRoot() ? file->TemplateNodeRoot()
                                                                : file->StructRoot();
    const std::vector<TPasteTargetRow> rows = FillPasteTargetRows(root);
    std::vector<QTreeWidgetItem*> items;
    std::vector<QTreeWidgetItem*> parents;
    for (const TPasteTargetRow& row : rows) {
        // Cuts the chain of open ancestors back to this row's level. For depths 0, 1, 2, 1 the
        // chain holds three items before the fourth row, is cut to the root alone, and the row is
        // then added under parents[0]. This works because depth grows by at most one from row to
        // row.
        parents.resize(row.Depth);
        auto* item = row.Depth == 0 ? new QTreeWidgetItem(lstProStruct)
                                    : new QTreeWidgetItem(parents[row.Depth - 1]);
        parents.push_back(item);
        item->setText(1, row.Node->View->GetIndStr());
        item->setText(2, row.Node->Codeid);
        item->setText(3, row.Node->View->GetName());
        item->setText(4, row.Node->Attrib == model::saUnit ? QStringLiteral("单位工程") : QString());
        // The item carries a plain pointer and does not own the node, so the structure must
        // outlive the dialog. FocusedNode casts back from void*, so the type stored here and the
        // type read there must stay the same.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(row.Node)));
        items.push_back(item);
    }
    lstProStruct->expandAll();
    // The items were appended in row order, so an index into the rows is also valid for them.
    if (const int at = FocusPasteTarget(rows, node); at >= 0) {
        lstProStruct->setCurrentItem(items[at]);
        lstProStruct->scrollToItem(items[at]);
    }
    // Installed on the application, because presses on other windows would not reach a filter on
    // the dialog alone. Qt drops the filter when the dialog is destroyed.
    qApp->installEventFilter(this);
}

TStructNode* TProStructDlg::FocusedNode() const {
    QTreeWidgetItem* item = lstProStruct->currentItem();
    return item ? static_cast<TStructNode*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void TProStructDlg::btnOKClick() {
    TStructNode* n = FocusedNode();
    // Groups and the root can be focused but not accepted: the user gets a hint and the dialog
    // stays open. A double click takes the same path, so an accepted dialog has a unit focused.
    if (n && n->Attrib == model::saUnit)
        accept();
    else
        app::ShowMessage(app::TMessageKind::mkInformation, QStringLiteral("提示"),
                         QStringLiteral("请选择单位节点"));
}

bool TProStructDlg::eventFilter(QObject* watched, QEvent* e) {
    if (IsOutsidePress(this, watched, e)) {
        reject();
        // Returning true swallows the press, so the click that closes the dialog does not also act
        // on the widget beneath it.
        return true;
    }
    return TBaseDlg::eventFilter(watched, e);
}

TStructNode* ShowProStructDlg(documents::TProjectFile* file, TStructNode* node) {
    TProStructDlg dlg(file, node);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return nullptr;
    return dlg.FocusedNode();
}

// ---- bill unit choice ---------------------------------------------------------------------

QStringList BillUnitChoices(const QString& units) {
    const QStringList parts = units.split(u'/');
    // "m2/m3" gives two choices. A single unit or an empty text splits into one part and gives an
    // empty list, because there is nothing to choose.
    return parts.size() > 1 ? parts : QStringList();
}

TExchangeBillNodeDlg::TExchangeBillNodeDlg(model::TObjectNode* bill, QWidget* parent)
    : TBaseDlg(parent) {
    setObjectName(QStringLiteral("ExchangeBillNodeDlg"));
    setWindowTitle(QStringLiteral("选择单位"));
    auto* layout = new QVBoxLayout(this);
    grpunit = new QGroupBox(QStringLiteral("选择单位"), this);
    grpunit->setObjectName(QStringLiteral("grpunit"));
    auto* grid = new QGridLayout(grpunit);
    FChoices = new QButtonGroup(this);
    const QStringList choices = bill && bill->View ? BillUnitChoices(bill->View->GetUnits()) : QStringList();
    for (int i = 0; i < choices.size(); ++i) {
        auto* radio = new QRadioButton(choices.at(i), grpunit);
        radio->setMinimumWidth(120);
        // Choice 3 of a list counted from 0 lands in row 1, column 1, and choice 4 starts column 2
        // in row 0.
        grid->addWidget(radio, i % 2, i / 2);  // two rows, columns left to right
        FChoices->addButton(radio, i);
        // With the first choice preselected, pressing OK at once still yields a unit.
        if (i == 0)
            radio->setChecked(true);
    }
    grpunit->setVisible(!choices.isEmpty());
    layout->addWidget(grpunit);
    btn2 = new QPushButton(QStringLiteral("确定(&O)"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btn2);
    layout->addLayout(row);
    connect(btn2, &QPushButton::clicked, this, &QDialog::accept);
    qApp->installEventFilter(this);
}

QString TExchangeBillNodeDlg::CheckedUnit() const {
    // No button is checked when the bill offered no choices; the empty string then tells the
    // caller to leave the units alone.
    QAbstractButton* b = FChoices->checkedButton();
    return b ? b->text() : QString();
}

bool TExchangeBillNodeDlg::eventFilter(QObject* watched, QEvent* e) {
    if (IsOutsidePress(this, watched, e)) {
        reject();
        return true;
    }
    return TBaseDlg::eventFilter(watched, e);
}

bool ShowExchangeBillNodeDlg(model::TObjectNode* bill) {
    if (!bill || !bill->View)
        return false;
    TExchangeBillNodeDlg dlg(bill);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    const QString unit = dlg.CheckedUnit();
    // The chosen unit replaces the whole "/"-separated text, so "m2/m3" becomes "m3" and a later
    // call finds no choices left. OK without a choice still returns true, with the units
    // unchanged.
    if (!unit.isEmpty())
        bill->View->SetUnits(unit);
    return true;
}

}  // namespace qv::project_window
