/*
 * Lists cloud bills similar to the focused one and applies the chosen one to it. A row change or a
 * changed option leads to a query, and the reply is stored by bill ID and fuzzy switch in
 * SimilarBillReplies, so returning to a bill can do without a request. A double click downloads a
 * candidate's composition into SimilarBillDetail and shows it as child rows; confirming downloads
 * it again for ConfirmSmartPricing. Attach must run before ShowSmartPricingTab can show the page,
 * which also fills the source list the first time.
 */
#include "project_window/cloud/smart_pricing_panel.h"

#include "app/system/user_class.h"
#include "app/windows/child_document.h"
#include "cloud/cloud_web_api.h"
#include "cloud/coop_account.h"
#include "cloud/coop_pricing_requests.h"
#include "cloud/coop_session.h"
#include "cloud/extras/similar_bills.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/content/obj_view.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"
#include "project_window/cloud/smart_pricing_presenter.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/project_childwin.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::project_window::cloud_panels {

namespace {

const QString kCaption = QStringLiteral("智能组价");

bool signedInWithKind() {
    const int kind = cloud::SimilarBillUserKind();
    return kind == 1 || kind == 2;
}

}  // namespace

TSmartPricingPanel::TSmartPricingPanel(TProjectChildwin& AWindow, QWidget* AParent) : QWidget(AParent), W(AWindow) {
    setObjectName(QStringLiteral("tsBillGroupPrice"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("智能组价清单来源："), this));
    cbbSource = new QComboBox(this);
    cbbSource->setObjectName(QStringLiteral("cbbSource"));
    cbbSource->setMinimumWidth(120);
    bar->addWidget(cbbSource);
    chkUseNrvData = new QCheckBox(QStringLiteral("是否使用Tesmor工程库"), this);
    chkUseNrvData->setObjectName(QStringLiteral("chkUseNrvData"));
    bar->addWidget(chkUseNrvData);
    chkUseFussy = new QCheckBox(QStringLiteral("启用模糊查询"), this);
    chkUseFussy->setObjectName(QStringLiteral("chkUseFussy"));
    bar->addWidget(chkUseFussy);
    actBillGroupPrice_FindPTBill = new QAction(QStringLiteral("读取平台相似清单"), this);
    actBillGroupPrice_FindPTBill->setObjectName(QStringLiteral("actBillGroupPrice_FindPTBill"));
    actBillGroupPrice_Confirm = new QAction(QStringLiteral("确认组价"), this);
    actBillGroupPrice_Confirm->setObjectName(QStringLiteral("actBillGroupPrice_Confirm"));
    actBillGroupPrice_RefreshList = new QAction(QStringLiteral("刷新清单来源列表"), this);
    actBillGroupPrice_RefreshList->setObjectName(QStringLiteral("actBillGroupPrice_RefreshList"));
    auto* confirm = new QToolButton(this);
    confirm->setDefaultAction(actBillGroupPrice_Confirm);
    bar->addWidget(confirm);
    rbBudget_Cover = new QRadioButton(QStringLiteral("覆盖"), this);
    rbBudget_Cover->setObjectName(QStringLiteral("rbBudget_Cover"));
    // Both buttons have the same parent, so Qt keeps them exclusive. The confirmation therefore
    // reads this one only and takes unchecked as append.
    rbBudget_Cover->setChecked(true);
    rbBudget_Append = new QRadioButton(QStringLiteral("追加"), this);
    rbBudget_Append->setObjectName(QStringLiteral("rbBudget_Append"));
    bar->addWidget(rbBudget_Cover);
    bar->addWidget(rbBudget_Append);
    bar->addStretch();
    v->addLayout(bar);
    lstbillgrouppricelist = new QTreeWidget(this);
    lstbillgrouppricelist->setObjectName(QStringLiteral("lstbillgrouppricelist"));
    lstbillgrouppricelist->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("编码"), QStringLiteral("相似度"),
                                            QStringLiteral("名称"), QStringLiteral("特征"), QStringLiteral("单位"),
                                            QStringLiteral("工程量"), QStringLiteral("单价"), QStringLiteral("合价"),
                                            QStringLiteral("bufguid"), QStringLiteral("bfnnodeguid"),
                                            QStringLiteral("bsnotreeid"), QStringLiteral("项目名称"),
                                            QStringLiteral("项目来源")});
    // These hidden cells are working data: LoadSimilarBillDetail reads the file, node and tree ids
    // back from them.
    for (int c : {int(cloud::sbcFileId), int(cloud::sbcNodeId), int(cloud::sbcTreeId)})
        lstbillgrouppricelist->setColumnHidden(c, true);
    // Qt emits itemEntered only with mouse tracking on; without it the tool tip set below would
    // never change.
    lstbillgrouppricelist->setMouseTracking(true);
    lstbillgrouppricelist->setContextMenuPolicy(Qt::ActionsContextMenu);
    lstbillgrouppricelist->addAction(actBillGroupPrice_FindPTBill);
    lstbillgrouppricelist->addAction(actBillGroupPrice_Confirm);
    lstbillgrouppricelist->addAction(actBillGroupPrice_RefreshList);
    SetBillGroupPriceColumnWidths();
    v->addWidget(lstbillgrouppricelist, 1);

    connect(actBillGroupPrice_FindPTBill, &QAction::triggered, this, [this] { actBillGroupPrice_FindPTBillExecute(); });
    connect(actBillGroupPrice_Confirm, &QAction::triggered, this, [this] { actBillGroupPrice_ConfirmExecute(); });
    connect(actBillGroupPrice_RefreshList, &QAction::triggered, this, [this] {
        if (cloud::SimilarBillUserKind() != 0)
            FillSmartPricingSources();
    });
    // A change of the source or of either switch asks again for the focused bill.
    connect(cbbSource, &QComboBox::currentIndexChanged, this, [this] {
        // FillSmartPricingSources changes the index itself while it clears and refills the box.
        // Without the flag a refill would start queries nobody asked for.
        if (!FFilling)
            actBillGroupPrice_FindPTBillExecute();
    });
    for (QCheckBox* c : {chkUseNrvData, chkUseFussy})
        connect(c, &QCheckBox::toggled, this, [this] { actBillGroupPrice_FindPTBillExecute(); });
    connect(lstbillgrouppricelist, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        lstbillgrouppricelist->closePersistentEditor(item);
        // Composition rows have an empty file id cell, so a double click on one of them loads
        // nothing.
        if (item && !item->text(cloud::sbcFileId).isEmpty())
            LoadSimilarBillDetail(item, true);
    });
    // The hint of the name and feature cells is their whole text.
    connect(lstbillgrouppricelist, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* item, int column) {
        lstbillgrouppricelist->setToolTip(item && (column == cloud::sbcName || column == cloud::sbcIndContent)
                                              ? item->text(column)
                                              : QString());
    });
}

// Defined here because the header only forward-declares TObjectNode, and the unique_ptr needs the
// complete type to delete it.
TSmartPricingPanel::~TSmartPricingPanel() = default;

void TSmartPricingPanel::Attach() {
    // A second call finds the page already added and returns, so the connection below is made
    // once.
    fees::TBudgetBottomPages* pages = W.pgcBudgetBottom;
    if (!pages || pages->indexOf(this) >= 0)
        return;
    pages->setTabVisible(pages->addTab(this, kCaption), false);
    // FocusedRowChanged sends no query while another page is in front. Turning to this page makes
    // up for it with the row focused now.
    connect(pages, &QTabWidget::currentChanged, this, [this](int) {
        if (TabActive())
            FocusedRowChanged(W.FocusedNode());
    });
}

void TSmartPricingPanel::SetBillGroupPriceColumnWidths() {
    lstbillgrouppricelist->setColumnWidth(cloud::sbcName, 200);
    lstbillgrouppricelist->setColumnWidth(cloud::sbcIndContent, 300);
}

void TSmartPricingPanel::ShowSmartPricingTab(bool AShow) {
    fees::TBudgetBottomPages* pages = W.pgcBudgetBottom;
    if (!pages)
        return;
    const documents::TProjectFile* file = W.ProFile();
    const bool cloudProject = file && file->Version && file->Version->IsCloudProject;
    pages->setTabVisible(pages->indexOf(this), AShow && cloudProject);
    // The fill adds at least the personal entry, so the count is not 0 afterwards and later calls
    // do not fetch the groups again. The refresh action is the way to renew them.
    if (AShow && cloudProject && cbbSource->count() == 0)
        FillSmartPricingSources();
}

bool TSmartPricingPanel::TabShown() const {
    const fees::TBudgetBottomPages* pages = W.pgcBudgetBottom;
    // Before Attach indexOf gives -1, which Qt reports as not visible.
    return pages && pages->isTabVisible(pages->indexOf(this));
}

bool TSmartPricingPanel::TabActive() const {
    // TabShown comes first because it also covers the case of no bottom pages, where the second
    // half would use a null pointer.
    return TabShown() && W.pgcBudgetBottom->currentWidget() == this;
}

void TSmartPricingPanel::FillSmartPricingSources() {
    FFilling = true;
    cbbSource->clear();
    // Must stay first and without data: index 0 means the personal cloud, and the query then
    // passes an empty source. The groups carry their ID as item data.
    cbbSource->addItem(QStringLiteral("个人云"));
    for (const cloud::TWorkGroupInfo& g : cloud::CoopWorkGroups())
        cbbSource->addItem(g.Name, g.ID);
    cbbSource->setCurrentIndex(0);
    FFilling = false;
}

void TSmartPricingPanel::fillList(const QString& AReply) {
    lstbillgrouppricelist->clear();
    QList<QStringList> rows;
    cloud::FillSimilarBillList(rows, AReply);
    for (const QStringList& r : rows)
        new QTreeWidgetItem(lstbillgrouppricelist, r);
}

void TSmartPricingPanel::FocusedRowChanged(model::TObjectNode* ANode) {
    if (!TabShown())
        return;
    lstbillgrouppricelist->clear();
    if (!ANode || ANode->Attrib != model::saBill || !ANode->View)
        return;
    const int length = ANode->View->GetCode().size();
    // Only codes of 9 or 12 characters with a non-blank feature text pass; a code of 11 leaves the
    // list empty. This limits the automatic path alone, as the query action tests just the kind of
    // the node.
    if ((length != 9 && length != 12) || ANode->View->IndContent.Text().trimmed().isEmpty())
        return;
    const bool fuzzy = chkUseFussy->isChecked();
    // A stored reply is shown even while another page is in front; only a new request needs this
    // page to be the active one.
    if (SimilarBillReplies.HasReply(ANode->ID, fuzzy))
        fillList(SimilarBillReplies.GetReply(ANode->ID, fuzzy));
    else if (TabActive())
        actBillGroupPrice_FindPTBillExecute();
}

void TSmartPricingPanel::actBillGroupPrice_FindPTBillExecute() {
    model::TObjectNode* bill = W.FocusedNode();
    if (!bill)
        return;
    // Cleared before the kind is tested, so that a row which is no bill does not keep the
    // proposals of another one.
    lstbillgrouppricelist->clear();
    if (bill->Attrib != model::saBill)
        return;
    const bool fuzzy = chkUseFussy->isChecked();
    QString query;
    cloud::BuildSimilarBillRequest(bill, 10, fuzzy, query);
    const app::TUserClass* user = cloud::CoopUser();
    const cloud::TCoopAccount account = user ? cloud::ReadCoopAccount(*user) : cloud::TCoopAccount();
    // Index 0 is the personal cloud and -1 an empty box; both give an empty source.
    const QString source = cbbSource->currentIndex() > 0 ? cbbSource->currentData().toString() : QString();
    const QString group = SimilarBillGroupId(account.JointWorkGroupId, account.JointUserId, source);
    QString reply;
    // Emptied on failure, so that whatever the call left in it is not shown. A blank reply is not
    // stored either, so a failed query is not kept as the bill's answer.
    if (!cloud::CloudGetLikeBills(QString(), query, group, reply, 0, chkUseNrvData->isChecked() ? 1 : 0))
        reply.clear();
    if (reply.trimmed().isEmpty())
        return;
    SimilarBillReplies.AddReply(bill->ID, reply, fuzzy);
    fillList(reply);
}

// Climbs from a composition row to the candidate it belongs to; null in gives null out.
QTreeWidgetItem* TSmartPricingPanel::topRow(QTreeWidgetItem* ARow) const {
    while (ARow && ARow->parent())
        ARow = ARow->parent();
    return ARow;
}

void TSmartPricingPanel::LoadSimilarBillDetail(QTreeWidgetItem* ARow, bool AShow) {
    if (!ARow)
        return;
    // Without this a second double click would list the composition twice. takeChildren passes
    // ownership to the caller, hence the delete.
    qDeleteAll(ARow->takeChildren());
    const QString fileId = ARow->text(cloud::sbcFileId);
    const QString nodeId = ARow->text(cloud::sbcNodeId);
    const QString treeId = ARow->text(cloud::sbcTreeId);
    const QString projectName = ARow->text(cloud::sbcProjectName);
    if (nodeId.trimmed().isEmpty())
        return;
    // The composition held so far is freed here, so no pointer into it may be kept across a call.
    SimilarBillDetail = std::make_unique<model::TBillNode>();
    const bool ok = cloud::CoopGetBillNodeFromFile(fileId, nodeId, treeId, projectName, *SimilarBillDetail);
    // Null tells the confirmation's callback that no composition arrived.
    if (!ok)
        SimilarBillDetail.reset();
    else if (AShow)
        ShowSimilarBillRations(ARow, *SimilarBillDetail);
}

void TSmartPricingPanel::ShowSimilarBillRations(QTreeWidgetItem* ARow, model::TObjectNode& ABill) {
    for (int i = 0; i < ABill.NodeCount(); ++i) {
        model::TObjectNode* c = ABill.Nodes(i);
        if (c->Attrib <= model::saBlank || !c->View)
            continue;
        // The number comes from the position among all child nodes, not among the rows shown. If
        // the first child is skipped, the second still appears as 2 with the tree id "1-2".
        const QString number = QString::number(i + 1);
        // Sized in advance so that cells can be set by index; those not set below, the file id
        // among them, stay empty.
        QStringList row(cloud::sbcColumnCount);
        row[cloud::sbcNumber] = number;
        // Composition rows repeat their code in the similarity column; no rate is read for them.
        row[cloud::sbcCode] = row[cloud::sbcLikeRate] = c->View->GetCode();
        row[cloud::sbcName] = c->View->GetName();
        row[cloud::sbcIndContent] = c->View->IndContent.Text();
        row[cloud::sbcUnit] = c->View->GetUnits();
        row[cloud::sbcAmount] = rtl::FormatFloat(QStringLiteral("0.####"), c->View->GetAmount());
        row[cloud::sbcPrice] = rtl::FormatFloat(QStringLiteral("0.##"), c->View->Price);
        // Multiplied from the unrounded values, so it can differ from the product of the cells
        // shown: a price of 1.234 and an amount of 100 appear as 1.23 and 123.4.
        row[cloud::sbcTotal] = rtl::FormatFloat(QStringLiteral("0.###"), c->View->Price * c->View->GetAmount());
        row[cloud::sbcTreeId] = QStringLiteral("1-") + number;
        new QTreeWidgetItem(ARow, row);
    }
    ARow->setExpanded(true);
}

void TSmartPricingPanel::actBillGroupPrice_ConfirmExecute() {
    documents::TProjectFile* file = W.ProFile();
    model::TObjectNode* bill = W.FocusedNode();
    // With a composition row selected, the candidate above it is the one taken.
    QTreeWidgetItem* row = topRow(lstbillgrouppricelist->currentItem());
    if (!file || W.IsReadOnly() || !bill || bill->Attrib != model::saBill || !row)
        return;
    // The bill must survive this call, as it is focused afterwards. The node the callback returns
    // stays owned by SimilarBillDetail, so the receiver must not delete it.
    const bool taken = ConfirmSmartPricing(*file, *bill, rbBudget_Cover->isChecked(), [&]() -> model::TObjectNode* {
        // The composition is downloaded again; the panel keeps the one last fetched.
        LoadSimilarBillDetail(row, false);
        return SimilarBillDetail.get();
    });
    if (!taken)
        return;
    // The rows are reloaded first and the focus set after, so that it lands in the list as it
    // stands after the take. A refused take returns above and leaves the document unmodified.
    W.LoadSheetNodeToTreeList(W.ActiveSheetNode());
    W.FocusNode(bill);
    W.SetModified(true);
}

}  // namespace qv::project_window::cloud_panels
