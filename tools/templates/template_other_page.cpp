#include "tools/templates/template_other_page.h"

#include "app/grid/struct_tree_fill.h"
#include "app/system/client_utils.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "model/structure/budget_tab_set.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/tender_file_info.h"
#include "tools/templates/template_editor_dlg.h"
#include "tools/templates/template_editor_presenter.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::templates {

namespace {

constexpr int kItemRole = Qt::UserRole + 20;

// The tree "当前工程" in display order: each item, then its children, depth first.
void walk(QTreeWidgetItem* AItem, QList<model::TStructNode*>& AOut) {
    if (auto* n = dynamic_cast<model::TStructNode*>(app::TreeItemNode(AItem)))
        AOut.append(n);
    for (int i = 0; i < AItem->childCount(); ++i)
        walk(AItem->child(i), AOut);
}

}  // namespace

TTemplateOtherPage::TTemplateOtherPage(TTemplateEditorDlg& AEditor) : fEditor(AEditor) {
    auto* tabs = new QGroupBox(QStringLiteral("结构节点页面"));
    grdTabSet = new QTableWidget(0, 4);
    grdTabSet->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("类型"), QStringLiteral("显示"), QStringLiteral("分组")});
    grdTabSet->verticalHeader()->hide();
    btnAdd = new QPushButton(QStringLiteral("增加"));
    btnDelete = new QPushButton(QStringLiteral("删除"));
    btnInsert = new QPushButton(QStringLiteral("插入"));
    btnSaveAs = new QPushButton(QStringLiteral("另存为"));
    btnOpen = new QPushButton(QStringLiteral("打开..."));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnDelete, btnInsert, btnSaveAs, btnOpen})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* kinds = new QLabel(QStringLiteral("工程信息     = 1;\r\n取费    = 2; \r\n分部分项   = 4; //支持分组 \r\n工料机    = 8;\r\n"
                                            "费用表 = 16;  //支持分组\r\n报表   = 32;\r\n指标 = 64;"));
    auto* tl = new QGridLayout(tabs);
    tl->addWidget(grdTabSet, 0, 0);
    tl->addWidget(kinds, 0, 1, Qt::AlignTop);
    tl->addLayout(buttons, 1, 0, 1, 2);

    auto* guid = new QGroupBox(QStringLiteral("节的TenderGuid"));
    auto* gl = new QGridLayout(guid);
    gl->addWidget(new QLabel(QStringLiteral("TenderGuid只有招标插件生成")), 0, 0, 1, 3);
    edtGuid = new QLineEdit;
    chkProjectGuid = new QCheckBox(QStringLiteral("工程TenderGuid"));
    btnSaveGuid = new QPushButton(QStringLiteral("保存修改"));
    btnUniqueGuid = new QPushButton(QStringLiteral("管理节点统一生成GUID"));
    gl->addWidget(edtGuid, 1, 0, 1, 3);
    gl->addWidget(chkProjectGuid, 2, 0);
    gl->addWidget(btnSaveGuid, 2, 1);
    gl->addWidget(btnUniqueGuid, 2, 2);

    auto* joint = new QGroupBox(QStringLiteral("协同信息"));
    auto* jl = new QFormLayout(joint);
    const char* labels[] = {"协同文件GUID：", "协同节点GUID：", "协同版本号：", "协同参与者：", "权限："};
    for (int i = 0; i < 5; ++i) {
        edtJoint[i] = new QLineEdit;
        edtJoint[i]->setReadOnly(true);
        jl->addRow(QString::fromUtf8(labels[i]), edtJoint[i]);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    auto* lower = new QHBoxLayout;
    lower->addWidget(guid, 1);
    lower->addWidget(joint, 1);
    layout->addLayout(lower);

    connect(grdTabSet, &QTableWidget::cellChanged, this, [this](int row, int) { RowEdited(row); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddItem(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteItem(); });
    connect(btnInsert, &QPushButton::clicked, this, [this] { InsertItem(); });
    connect(btnSaveAs, &QPushButton::clicked, this, [this] {
        app::TShareData* data = app::ShareData();
        const QString path = data ? data->AskSaveFileName(QStringLiteral("btsg"), QStringLiteral("*.btsg|*.btsg"), QString(), QString()) : QString();
        if (!path.isEmpty())
            SavePageSet(path);
    });
    connect(btnOpen, &QPushButton::clicked, this, [this] {
        app::TShareData* data = app::ShareData();
        const QString path = data ? data->AskOpenFileName(QStringLiteral("btsg"), QStringLiteral("*.btsg|*.btsg"), QString()) : QString();
        if (!path.isEmpty())
            OpenPageSet(path);
    });
    connect(chkProjectGuid, &QCheckBox::toggled, this, [this](bool on) {
        documents::TProjectFile* p = fEditor.Project();
        if (on && p && p->TenderFileInfo)
            edtGuid->setText(p->TenderFileInfo->TenderRootGUID);
    });
    connect(btnSaveGuid, &QPushButton::clicked, this, [this] { SaveGuid(); });
    connect(btnUniqueGuid, &QPushButton::clicked, this, [this] { UniqueGuids(); });

    // The commands of both structure trees.
    actCreateFee = new QAction(QStringLiteral("创建取费定额"), this);
    actCreateFee->setToolTip(QStringLiteral("取费设置的定额(DynamicData)"));
    actDeleteFee = new QAction(QStringLiteral("删除取费定额"), this);
    actDeleteFee->setToolTip(QStringLiteral("取费设置内的DynamicData"));
    actFeeTransposed = new QAction(QStringLiteral("取费定额纵向显示"), this);
    actFeeTransposed->setCheckable(true);
    for (QTreeWidget* t : {fEditor.tvCurrent, fEditor.tvTemplate})
        t->addActions({actCreateFee, actDeleteFee, actFeeTransposed});
    connect(actCreateFee, &QAction::triggered, this, [this] {
        if (!fNode) return;
        const QString m = CreateFeeData(*fNode);
        if (!m.isEmpty()) app::ShowWarning(m);
    });
    connect(actDeleteFee, &QAction::triggered, this, [this] {
        if (!fNode) return;
        const QString m = DeleteFeeData(*fNode);
        if (m.isEmpty()) return;
        if (fNode->Attrib == model::saRoot) app::ShowError(m);
        else app::ShowWarning(m);
    });
    connect(actFeeTransposed, &QAction::triggered, this, [this] {
        if (fNode) ToggleFeeDataTransposed(*fNode);
        actFeeTransposed->setChecked(fNode && FeeDataTransposed(*fNode));
    });
    connect(&fEditor, &TTemplateEditorDlg::StructNodeSelected, this, [this](model::TStructNode* n) { NodeSelected(n); });
    NodeSelected(nullptr);
}

void TTemplateOtherPage::NodeSelected(model::TStructNode* ANode) {
    fNode = ANode;
    for (QAction* a : {actCreateFee, actDeleteFee, actFeeTransposed})
        a->setEnabled(ANode != nullptr);
    actFeeTransposed->setChecked(ANode && FeeDataTransposed(*ANode));
    FillTabSetGrid();
    if (ANode && chkProjectGuid->isChecked())
        edtGuid->setText(ANode->TenderGUID);
    const model::TJointClass* j = ANode ? ANode->GetJointClass() : nullptr;
    QString powers;
    if (j) {
        if (j->Powers & model::jpRead) powers += QStringLiteral("只读");
        if (j->Powers & model::jpEdit) powers += QStringLiteral("编辑");
        if (j->Powers & model::jpThird) powers += QStringLiteral("管理");
    }
    const QString values[] = {j ? j->ProjectKey : QString(), j ? j->NodeGUID : QString(),
                              j ? QString::number(j->ServerVersion) : QString(), j ? j->SubmitUser : QString(), powers};
    for (int i = 0; i < 5; ++i)
        edtJoint[i]->setText(values[i]);
}

model::TBudgetTabSetItem* TTemplateOtherPage::RowItem(int ARow) const {
    QTableWidgetItem* cell = grdTabSet->item(ARow, 0);
    auto* item = cell ? reinterpret_cast<model::TBudgetTabSetItem*>(cell->data(kItemRole).value<quintptr>()) : nullptr;
    // Only an item that is still in the node's page set.
    return item && fNode && fNode->TabSets.IndexOf(item) >= 0 ? item : nullptr;
}

void TTemplateOtherPage::SetRow(int ARow, model::TBudgetTabSetItem* AItem, bool AEmpty) {
    const QString texts[] = {AEmpty ? QString() : AItem->Caption, AEmpty ? QString() : QString::number(AItem->Kind),
                             AEmpty ? QString() : (AItem->Visible ? QStringLiteral("True") : QStringLiteral("False")),
                             AEmpty ? QString() : QString::number(AItem->Tag)};
    for (int c = 0; c < 4; ++c) {
        auto* cell = new QTableWidgetItem(texts[c]);
        if (c == 0)
            cell->setData(kItemRole, QVariant::fromValue(quintptr(AItem)));
        grdTabSet->setItem(ARow, c, cell);
    }
}

void TTemplateOtherPage::FillTabSetGrid() {
    fFilling = true;
    grdTabSet->setRowCount(0);
    if (fNode) {
        model::TBudgetTabSetGroup& g = fNode->TabSets;
        grdTabSet->setRowCount(g.GetItemCount());
        for (int i = 0; i < g.GetItemCount(); ++i)
            SetRow(i, g.GetItems(i), false);
    }
    fFilling = false;
}

void TTemplateOtherPage::RowEdited(int ARow) {
    if (fFilling || fEditor.LoadingGuard)
        return;
    model::TBudgetTabSetItem* item = RowItem(ARow);
    if (!item)
        return;
    auto text = [this, ARow](int c) { return grdTabSet->item(ARow, c) ? grdTabSet->item(ARow, c)->text() : QString(); };
    item->Caption = text(0);
    item->Kind = IntOr(text(1), item->Kind);
    item->Visible = text(2).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    item->Tag = IntOr(text(3), item->Tag);
}

void TTemplateOtherPage::AddItem() {
    if (!fNode)
        return;
    auto item = std::make_unique<model::TBudgetTabSetItem>();
    item->Kind = 0;
    model::TBudgetTabSetItem* raw = item.get();
    fNode->TabSets.Add(std::move(item));
    fFilling = true;
    const int row = grdTabSet->rowCount();
    grdTabSet->insertRow(row);
    SetRow(row, raw, true);
    fFilling = false;
}

void TTemplateOtherPage::DeleteItem() {
    const int row = grdTabSet->currentRow();
    model::TBudgetTabSetItem* item = row >= 0 ? RowItem(row) : nullptr;
    if (!item)
        return;
    fNode->TabSets.Delete(fNode->TabSets.IndexOf(item));
    grdTabSet->removeRow(row);
}

void TTemplateOtherPage::InsertItem() {
    const int row = grdTabSet->currentRow();
    model::TBudgetTabSetItem* at = row >= 0 ? RowItem(row) : nullptr;
    if (!at)
        return;
    auto item = std::make_unique<model::TBudgetTabSetItem>();
    item->Kind = 0;
    model::TBudgetTabSetItem* raw = item.get();
    fNode->TabSets.Insert(fNode->TabSets.IndexOf(at), std::move(item));
    fFilling = true;
    grdTabSet->insertRow(row);
    SetRow(row, raw, true);
    fFilling = false;
}

void TTemplateOtherPage::SavePageSet(const QString& APath) {
    if (!fNode)
        return;
    const QString m = SavePageSetFile(*fNode, APath);
    if (!m.isEmpty())
        app::ShowError(m);
}

void TTemplateOtherPage::OpenPageSet(const QString& APath) {
    if (!fNode)
        return;
    const QString m = LoadPageSetFile(*fNode, APath);
    if (!m.isEmpty()) {
        app::ShowError(m);
        return;
    }
    FillTabSetGrid();
}

void TTemplateOtherPage::SaveGuid() {
    documents::TProjectFile* p = fEditor.Project();
    if (chkProjectGuid->isChecked()) {
        if (p && p->TenderFileInfo)
            p->TenderFileInfo->TenderRootGUID = edtGuid->text();
    } else if (fNode) {
        fNode->SetTenderGUID(edtGuid->text());
    }
}

void TTemplateOtherPage::UniqueGuids() {
    if (fEditor.StructTabs->currentIndex() == 1)
        return;
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"), QStringLiteral("确定要统一生成GUID吗？")))
        return;
    chkProjectGuid->setChecked(true);
    if (!fEditor.Project()) {
        app::ShowError(QStringLiteral("只有工程文件才能统一生成GUID。"));
        return;
    }
    QList<model::TStructNode*> nodes;
    for (int i = 0; i < fEditor.tvCurrent->topLevelItemCount(); ++i)
        walk(fEditor.tvCurrent->topLevelItem(i), nodes);
    AssignUniqueTenderGuids(nodes, [] { return app::NewGuidText(); });
}

}  // namespace qv::tools::templates
