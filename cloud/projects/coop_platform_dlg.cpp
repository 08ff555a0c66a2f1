#include "cloud/projects/coop_platform_dlg.h"
#include "cloud/projects/page_number_model.h"

#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::cloud {

namespace {
enum { colGuid, colNo, colCode, colName, colTime, colStatus, colCount };
}

TCoopPlatformDlg::TCoopPlatformDlg(QWidget* parent) : app::TBaseDlg(parent) {
    setWindowTitle(QStringLiteral("关联平台工程"));
    lstProject = new QTreeWidget(this);
    lstProject->setRootIsDecorated(false);
    lstProject->setColumnCount(colCount);
    lstProject->setHeaderLabels({QStringLiteral("项目GUID"), QStringLiteral("序号"), QStringLiteral("工程编号"),
                                 QStringLiteral("工程名称"), QStringLiteral("创建时间"), QStringLiteral("工程状态")});
    lstProject->setColumnHidden(colGuid, true);
    lstProject->header()->resizeSection(colNo, 50);
    lstProject->header()->resizeSection(colCode, 120);
    lstProject->header()->resizeSection(colName, 260);
    lstProject->header()->resizeSection(colTime, 150);

    btnfirstPage1 = new QPushButton(QStringLiteral("首页"), this);
    btnfirstPage = new QPushButton(QStringLiteral("上一页"), this);
    btnnexPage = new QPushButton(QStringLiteral("下一页"), this);
    btnEndPage = new QPushButton(QStringLiteral("末页"), this);
    cbb_Pages = new QComboBox(this);
    FPageNumbers = TPageNumberModel::Install(cbb_Pages);
    lbl3 = new QLabel(QStringLiteral("共 0 页"), this);
    btnConfirm = new QPushButton(QStringLiteral("确定"), this);
    btnConfirm->setDefault(true);
    btnConfirm1 = new QPushButton(QStringLiteral("取消"), this);

    auto* paging = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{btnfirstPage1, btnfirstPage, btnnexPage, btnEndPage})
        paging->addWidget(w);
    paging->addWidget(new QLabel(QStringLiteral("当前页："), this));
    paging->addWidget(cbb_Pages);
    paging->addWidget(lbl3);
    paging->addStretch();
    paging->addWidget(btnConfirm);
    paging->addWidget(btnConfirm1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("平台项目列表："), this));
    layout->addWidget(lstProject, 1);
    layout->addLayout(paging);
    resize(820, 520);

    connect(btnfirstPage1, &QPushButton::clicked, this, [this] { GoToPage(1); });
    connect(btnfirstPage, &QPushButton::clicked, this, [this] { GoToPage(List.CurrentPage - 1); });
    connect(btnnexPage, &QPushButton::clicked, this, [this] { GoToPage(List.CurrentPage + 1); });
    connect(btnEndPage, &QPushButton::clicked, this, [this] { GoToPage(List.PageCount); });
    connect(cbb_Pages, &QComboBox::activated, this, [this](int index) {
        bool ok = false;
        const int page = cbb_Pages->itemText(index).toInt(&ok);
        GoToPage(ok ? page : 1);
    });
    connect(btnConfirm, &QPushButton::clicked, this, &TCoopPlatformDlg::act_ConfirmExecute);
    connect(lstProject, &QTreeWidget::itemDoubleClicked, this, [this] { act_ConfirmExecute(); });
    connect(btnConfirm1, &QPushButton::clicked, this, &QDialog::reject);
    UpdateActions();
}

void TCoopPlatformDlg::Start() {
    app::ShowWaitForm(QStringLiteral("从服务器读取数据中..."), 0);
    if (List.FetchPageCount())
        fillPages();
    List.FetchPage(List.CurrentPage);
    fillList();
    app::HideWaitForm();
}

void TCoopPlatformDlg::fillPages() {
    FPageNumbers->SetCount(List.PageCount);
    cbb_Pages->setCurrentIndex(List.CurrentPage - 1);
    lbl3->setText(QStringLiteral("共 %1 页").arg(List.PageCount));
}

void TCoopPlatformDlg::fillList() {
    lstProject->setUpdatesEnabled(false);
    lstProject->clear();
    for (const TPlatformListRow& row : List.Rows) {
        auto* item = new QTreeWidgetItem(lstProject);
        item->setText(colNo, QString::number(row.Number));
        if (!row.HasRecord)
            continue;
        item->setText(colGuid, row.Project.Guid);
        item->setText(colCode, row.Project.Code);
        item->setText(colName, row.Project.Name);
        item->setText(colTime, row.Project.CreateTime);
        item->setText(colStatus, row.Project.Status);
    }
    if (lstProject->topLevelItemCount() > 0)
        lstProject->setCurrentItem(lstProject->topLevelItem(0));
    lstProject->setUpdatesEnabled(true);
    UpdateActions();
}

void TCoopPlatformDlg::GoToPage(int page) {
    if (List.PageCount > 0)
        page = qBound(1, page, List.PageCount);
    else
        page = qMax(1, page);
    if (page - 1 < cbb_Pages->count())
        cbb_Pages->setCurrentIndex(page - 1);
    List.FetchPage(page);
    List.CurrentPage = page;
    fillList();
}

void TCoopPlatformDlg::act_ConfirmExecute() {
    const int i = lstProject->indexOfTopLevelItem(lstProject->currentItem());
    if (i < 0 || i >= List.Rows.size())
        return;
    const TPlatformListRow& row = List.Rows[i];
    ResultGuid.clear();
    ResultName.clear();
    if (row.HasRecord && !row.Project.Guid.isEmpty()) {
        ResultGuid = row.Project.Guid;
        ResultName = row.Project.Name;
    }
    accept();
}

void TCoopPlatformDlg::UpdateActions() {
    btnfirstPage1->setEnabled(List.CanGoBack());
    btnfirstPage->setEnabled(List.CanGoBack());
    btnnexPage->setEnabled(List.CanGoOn());
    btnEndPage->setEnabled(List.CanGoOn());
}

bool ShowCoopPlatform(QString& platformId, QString& platformName, QWidget* parent) {
    TCoopPlatformDlg dlg(parent);
    dlg.Start();
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    platformId = dlg.ResultGuid;
    platformName = dlg.ResultName;
    return true;
}

}  // namespace qv::cloud
