/*
 * Shows a project's structure as a tree of checkable rows and runs the dialog around it. Fill
 * starts at the source node's root and stores in each row a pointer to its node, through which the
 * other methods get from rows to nodes and back. The check state is the real choice, and the
 * "True"/"False" text beside it merely mirrors it. RunStructPickDlg waits for the answer and then
 * calls the subclass's Apply, which can read the choice from the tree. The nodes are not owned
 * here and must outlive the rows.
 */
#include "tools/pricing/fees/struct_pick_tree.h"

#include "app/windows/message_boxes.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace qv::tools::pricing {

namespace {

// The node pointer lies under its own role in the colPick cell and the image number under another
// in the colImage cell, apart from the displayed text and the check state.
constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;

QString nodeName(const model::TStructNode& n) { return n.View ? n.View->Name : QString(); }

}  // namespace

QString StructPickTradeText(const model::TStructNode& n) {
    return n.Attrib == model::saRoot ? QStringLiteral("整体工程") : n.TradeType;
}

int StructPickImage(const model::TStructNode& n, bool selected) {
    const int image = n.Attrib == model::saRoot ? 0 : n.Attrib == model::saPro ? 4 : 2;
    return selected ? image + 1 : image;
}

// The source itself passes when it has dynamic fee data. That data is asked of n alone; for the
// source just the kind and the key are compared.
bool IsSameTradeAs(const model::TStructNode& source, const model::TStructNode& n) {
    return n.Attrib == source.Attrib && n.BidStr.compare(source.BidStr, Qt::CaseInsensitive) == 0 &&
           n.HasDynamicData();
}

// ---- tree ------------------------------------------------------------------------------------

TStructPickTree::TStructPickTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("lstStruct"));
    setHeaderLabels({QStringLiteral("选取"), QStringLiteral("代码"), QStringLiteral("图示"), QStringLiteral("名称"),
                     QStringLiteral("专业")});
    header()->setSectionResizeMode(colName, QHeaderView::Stretch);
    setColumnWidth(colPick, 90);
    setColumnWidth(colCode, 80);
    setColumnWidth(colImage, 40);
    // The image follows the selection: 1, 5, 3 for a selected row.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        // Either item may be null, as when the first row becomes current or the tree is cleared;
        // NodeOf turns that into a null node and the row is skipped.
        for (QTreeWidgetItem* item : {before, now})
            if (model::TStructNode* n = NodeOf(item))
                item->setData(colImage, kImageRole, StructPickImage(*n, item == now));
    });
}

// Without a source the tree is left empty. An empty checked or editable function counts as a no
// for every row.
void TStructPickTree::Fill(model::TStructNode* source, const TStructNodeTest& checked, const TStructNodeTest& editable) {
    clear();
    FSource = source;
    model::TStructNode* root = source ? source->GetStructRoot() : nullptr;
    // A std::function captured by reference, so that the lambda can call itself for the children.
    // Parents are made before their children, which gives the tree order that items and
    // CheckedNodes return.
    std::function<void(model::TStructNode*, QTreeWidgetItem*)> add = [&](model::TStructNode* n, QTreeWidgetItem* parent) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setData(colPick, kNodeRole, QVariant::fromValue<void*>(n));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable && editable(n))
            flags |= Qt::ItemIsUserCheckable;
        // A row without the checkable flag still shows its box, because setPicked gives it a check
        // state, but a click does not change it.
        item->setFlags(flags);
        setPicked(item, checked && checked(n));
        item->setText(colCode, n->Codeid);
        item->setData(colImage, kImageRole, StructPickImage(*n, false));
        item->setText(colName, nodeName(*n));
        item->setText(colTrade, StructPickTradeText(*n));
        if (n == source)
            for (int c = 0; c < colCount; ++c)
                item->setForeground(c, Qt::red);
        for (int i = 0; i < n->GetStructCount(); ++i)
            add(n->GetStructNodes(i), item);
    };
    if (root)
        add(root, nullptr);
    expandAll();
}

void TStructPickTree::setPicked(QTreeWidgetItem* item, bool value) {
    item->setCheckState(colPick, value ? Qt::Checked : Qt::Unchecked);
    item->setText(colPick, value ? QStringLiteral("True") : QStringLiteral("False"));
}

std::vector<QTreeWidgetItem*> TStructPickTree::items() const {
    std::vector<QTreeWidgetItem*> out;
    // The iterator accepts just a non-const widget; the cast is for that, and the walk changes
    // nothing.
    for (QTreeWidgetItemIterator it(const_cast<TStructPickTree*>(this)); *it; ++it)
        out.push_back(*it);
    return out;
}

// Replaces the whole choice rather than adding to it: a row checked by hand that does not match
// the source is unchecked.
void TStructPickTree::ApplyToSameTrade() {
    for (QTreeWidgetItem* item : items()) {
        model::TStructNode* n = NodeOf(item);
        setPicked(item, n && FSource && IsSameTradeAs(*FSource, *n));
    }
}

// Goes by the check state alone, so a row that Fill checked but the user may not change is
// returned too.
std::vector<model::TStructNode*> TStructPickTree::CheckedNodes() const {
    std::vector<model::TStructNode*> out;
    for (QTreeWidgetItem* item : items())
        if (item->checkState(colPick) == Qt::Checked)
            if (model::TStructNode* n = NodeOf(item))
                out.push_back(n);
    return out;
}

QTreeWidgetItem* TStructPickTree::ItemOf(const model::TStructNode* n) const {
    for (QTreeWidgetItem* item : items())
        if (NodeOf(item) == n)
            return item;
    return nullptr;
}

model::TStructNode* TStructPickTree::NodeOf(const QTreeWidgetItem* item) const {
    return item ? static_cast<model::TStructNode*>(item->data(colPick, kNodeRole).value<void*>()) : nullptr;
}

bool TStructPickTree::IsPicked(const model::TStructNode* n) const {
    QTreeWidgetItem* item = ItemOf(n);
    return item && item->checkState(colPick) == Qt::Checked;
}

// Does nothing for a node without a row or for a row whose check is locked, so callers are held to
// the same limit as a user's click.
void TStructPickTree::SetPicked(const model::TStructNode* n, bool value) {
    if (QTreeWidgetItem* item = ItemOf(n); item && (item->flags() & Qt::ItemIsUserCheckable))
        setPicked(item, value);
}

// ---- dialog ----------------------------------------------------------------------------------

TStructPickDlg::TStructPickDlg(const QString& caption, model::TStructNode* source, QWidget* parent)
    : app::TBaseDlg(parent), FSource(source) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    lstStruct = new TStructPickTree(this);
    layout->addWidget(lstStruct, 1);
    // A click on the check keeps the "True"/"False" text in step.
    connect(lstStruct, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int col) {
        if (col != TStructPickTree::colPick)
            return;
        const QString text = item->checkState(col) == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False");
        // setText emits itemChanged again. The comparison above ends the loop, since the second
        // call finds the text already right.
        if (item->text(col) != text)
            item->setText(col, text);
    });
    auto* buttons = new QHBoxLayout;
    btnSameTrade = new QPushButton(QStringLiteral("应用到同专业"), this);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    buttons->addWidget(btnSameTrade);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    for (QPushButton* b : {btnSameTrade, btnOK, btnCancel})
        b->setAutoDefault(false);
    layout->addLayout(buttons);
    resize(640, 460);
    connect(btnSameTrade, &QPushButton::clicked, this, [this] { lstStruct->ApplyToSameTrade(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Apply runs after the window has closed with OK, while dlg and its tree still exist, so the
// checks can still be read. After any other answer it is not called.
bool RunStructPickDlg(TStructPickDlg& dlg) {
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    dlg.Apply();
    return true;
}

}  // namespace qv::tools::pricing
