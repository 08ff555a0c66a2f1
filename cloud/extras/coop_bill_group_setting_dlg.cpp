#include "cloud/extras/coop_bill_group_setting_dlg.h"

#include "app/windows/message_boxes.h"
#include "cloud/coop_pricing_requests.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace qv::cloud {

namespace {

// The orange of the texts on the first two tabs.
QLabel* orangeLabel(const QString& AText, QWidget* AParent) {
    auto* l = new QLabel(AText, AParent);
    l->setStyleSheet(QStringLiteral("color: rgb(255, 102, 0);"));
    return l;
}

void recalcMarked(model::TStructNode* ANode, bool AIsRoot, const QSet<model::TObjectNode*>& ATouched) {
    if (!AIsRoot && (ANode->NeedCalc || ATouched.contains(ANode)))
        ANode->Calc();
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        recalcMarked(ANode->GetStructNodes(i), false, ATouched);
}

}  // namespace

TCoopBillGroupSettingDlg::TCoopBillGroupSettingDlg(documents::TProjectFile& AFile, model::TStructNode* ASelected,
                                                   QWidget* AParent)
    : app::TBaseDlg(AParent), FFile(AFile), FSelected(ASelected) {
    setObjectName(QStringLiteral("TCoopBillGroupSettingDlg"));
    setWindowTitle(QStringLiteral("智能组价"));
    auto* layout = new QVBoxLayout(this);
    pgcMain = new QStackedWidget(this);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    layout->addWidget(pgcMain);

    // ---- 智能组价设置
    auto* settings = new QWidget(pgcMain);
    auto* sv = new QGridLayout(settings);
    auto* lbl1 = orangeLabel(QStringLiteral("智能组价可以快速地完成工程量清单的一次性组价，让组价过程更轻松快捷！"), settings);
    lbl1->setWordWrap(true);
    sv->addWidget(lbl1, 0, 0, 1, 4);
    sv->addWidget(orangeLabel(QStringLiteral("组价范围："), settings), 1, 0);
    rbCurrent = new QRadioButton(QStringLiteral("当前专业工程"), settings);
    rbCurrent->setObjectName(QStringLiteral("rbCurrent"));
    rbCurrent->setChecked(true);
    rbAll = new QRadioButton(QStringLiteral("整个项目"), settings);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    sv->addWidget(rbCurrent, 1, 1);
    sv->addWidget(rbAll, 1, 2);
    sv->addWidget(orangeLabel(QStringLiteral("组价来源："), settings), 2, 0);
    chkeUseNrvData = new QCheckBox(QStringLiteral("Tesmor工程库"), settings);
    chkeUseNrvData->setObjectName(QStringLiteral("chkeUseNrvData"));
    chkQYYun = new QCheckBox(QStringLiteral("企业云数据"), settings);
    chkQYYun->setObjectName(QStringLiteral("chkQYYun"));
    chkGRYun = new QCheckBox(QStringLiteral("个人云数据"), settings);
    chkGRYun->setObjectName(QStringLiteral("chkGRYun"));
    for (QCheckBox* c : {chkeUseNrvData, chkQYYun, chkGRYun})
        c->setChecked(true);
    sv->addWidget(chkeUseNrvData, 2, 1);
    sv->addWidget(chkQYYun, 2, 2);
    sv->addWidget(chkGRYun, 2, 3);
    sv->addWidget(orangeLabel(QStringLiteral("查询模式："), settings), 3, 0);
    chkUseFussy = new QCheckBox(QStringLiteral("启用模糊查询"), settings);
    chkUseFussy->setObjectName(QStringLiteral("chkUseFussy"));
    chkUseFussy->setChecked(true);
    sv->addWidget(chkUseFussy, 3, 1);
    imgFill = new QPushButton(QStringLiteral("立即开始组价"), settings);
    imgFill->setObjectName(QStringLiteral("imgFill"));
    imgFill->setCursor(Qt::PointingHandCursor);
    sv->addWidget(imgFill, 4, 1, 1, 2);
    pgcMain->addWidget(settings);

    // ---- 正在组价
    auto* running = new QWidget(pgcMain);
    auto* rv = new QGridLayout(running);
    rv->addWidget(orangeLabel(QStringLiteral("正在组价..."), running), 0, 0);
    g1 = new QProgressBar(running);
    g1->setObjectName(QStringLiteral("g1"));
    rv->addWidget(g1, 0, 1, 1, 3);
    img1 = new QPushButton(running);
    img1->setObjectName(QStringLiteral("img1"));
    rv->addWidget(img1, 0, 4);
    rv->addWidget(orangeLabel(QStringLiteral("已完成："), running), 1, 0);
    lblCurCount = orangeLabel(QStringLiteral("0"), running);
    lblCurCount->setObjectName(QStringLiteral("lblCurCount"));
    rv->addWidget(lblCurCount, 1, 1);
    rv->addWidget(orangeLabel(QStringLiteral("条清单组价"), running), 1, 2);
    lblNullCount = orangeLabel(QStringLiteral("0"), running);
    lblNullCount->setObjectName(QStringLiteral("lblNullCount"));
    rv->addWidget(lblNullCount, 2, 1);
    rv->addWidget(orangeLabel(QStringLiteral("条清单未能实现组价"), running), 2, 2);
    rv->addWidget(orangeLabel(QStringLiteral("组价成功率："), running), 3, 0);
    lblPercent = orangeLabel(QStringLiteral("0 %"), running);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    rv->addWidget(lblPercent, 3, 1);
    pgcMain->addWidget(running);

    // ---- 完成
    auto* done = new QWidget(pgcMain);
    auto* dv = new QVBoxLayout(done);
    btnok = new QPushButton(QStringLiteral("确认完成"), done);
    btnok->setObjectName(QStringLiteral("btnok"));
    dv->addWidget(btnok);
    pgcMain->addWidget(done);

    tmrStep = new QTimer(this);
    tmrStep->setObjectName(QStringLiteral("tmrStep"));
    tmrStep->setSingleShot(true);
    tmrStep->setInterval(0);
    connect(tmrStep, &QTimer::timeout, this, [this] { tick(); });
    connect(imgFill, &QPushButton::clicked, this, [this] { act_BillGroupExecute(); });
    connect(img1, &QPushButton::clicked, this, [this] { img1Click(); });
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    showState();
}

TCoopBillGroupSettingDlg::~TCoopBillGroupSettingDlg() { RestoreCalcOptions(); }

int TCoopBillGroupSettingDlg::CurrentTab() const { return pgcMain->currentIndex(); }

void TCoopBillGroupSettingDlg::InitBillGroupDlg() {
    pgcMain->setCurrentIndex(0);
    showCounters();
}

void TCoopBillGroupSettingDlg::SuspendCalcOptions() {
    if (FHeld)
        return;
    FHeld = std::make_unique<documents::TAutoCalcGuard>(&FFile);
    if (FFile.FileCalcOption)
        FHeld->Hold(FFile.FileCalcOption->ShowExchangeDlg, false);
}

void TCoopBillGroupSettingDlg::RestoreCalcOptions() {
    if (!FHeld)
        return;
    FHeld.reset();
    if (model::TStructNode* root = FFile.StructRoot())
        recalcMarked(root, true, FRun.TouchedUnits());
}

void TCoopBillGroupSettingDlg::act_BillGroupExecute() {
    if (FRun.State() != TSmartPricingRun::psNotStarted)
        return;
    QList<TPricingBill> bills = CollectBillsInScope(FFile, FSelected, rbAll->isChecked());
    if (bills.isEmpty()) {
        app::ShowInfo(QStringLiteral("没有未组价的清单"));
        return;
    }
    const model::TStructNode* root = FFile.StructRoot();
    const model::TJointClass* joint = root ? root->GetJointClass() : nullptr;
    const QString projectId = joint ? joint->ProjectKey : QString();
    const int sourceFlag = chkeUseNrvData->isChecked() ? 1 : 0;
    const QString groups = BuildGroupIdList(chkQYYun->isChecked());
    FRun.Start(std::move(bills), chkUseFussy->isChecked(),
               [projectId, sourceFlag, groups](const QString& ARequest, model::TObjectNode& AAnswer) {
                   return CoopBatchBillGroupPrice(projectId, ARequest, AAnswer, 0, sourceFlag, groups);
               });
    g1->setRange(0, FRun.Total());
    pgcMain->setCurrentIndex(1);
    showCounters();
    showState();
    tmrStep->start();
}

void TCoopBillGroupSettingDlg::tick() {
    FRun.Step();
    showCounters();
    showState();
    if (FRun.State() == TSmartPricingRun::psRunning)
        tmrStep->start();
}

void TCoopBillGroupSettingDlg::img1Click() {
    switch (FRun.State()) {
    case TSmartPricingRun::psRunning:
        FRun.Pause();
        tmrStep->stop();
        break;
    case TSmartPricingRun::psPaused:
        FRun.Resume();
        if (FRun.State() == TSmartPricingRun::psRunning)
            tmrStep->start();
        break;
    case TSmartPricingRun::psFinished:
        accept();
        return;
    default:
        break;
    }
    showState();
}

void TCoopBillGroupSettingDlg::showCounters() {
    g1->setValue(FRun.Progress());
    lblCurCount->setText(QString::number(FRun.Progress()));
    lblNullCount->setText(QString::number(FRun.Failures()));
    lblPercent->setText(FRun.RateText());
}

void TCoopBillGroupSettingDlg::showState() {
    const QStyle* s = style();
    switch (FRun.State()) {
    case TSmartPricingRun::psRunning:
        img1->setIcon(s->standardIcon(QStyle::SP_MediaPause));
        img1->setToolTip(QStringLiteral("暂停"));
        break;
    case TSmartPricingRun::psPaused:
        img1->setIcon(s->standardIcon(QStyle::SP_MediaPlay));
        img1->setToolTip(QStringLiteral("继续"));
        break;
    case TSmartPricingRun::psFinished:
        img1->setIcon(s->standardIcon(QStyle::SP_DialogApplyButton));
        img1->setToolTip(QStringLiteral("完成"));
        break;
    default:
        break;
    }
}

void TCoopBillGroupSettingDlg::reject() {
    // Closing while the run goes on pauses it first: no tick runs into a closed dialog.
    FRun.Pause();
    tmrStep->stop();
    app::TBaseDlg::reject();
}

void TCoopBillGroupSettingDlg::closeEvent(QCloseEvent* AEvent) {
    FRun.Pause();
    tmrStep->stop();
    app::TBaseDlg::closeEvent(AEvent);
}

bool ShowCoopBillGroupSetting(documents::TProjectFile& AFile, model::TStructNode* ASelected, int* ASuccesses) {
    TCoopBillGroupSettingDlg dlg(AFile, ASelected);
    dlg.InitBillGroupDlg();
    dlg.SuspendCalcOptions();
    const bool ok = app::ExecDialog(&dlg) == QDialog::Accepted;
    dlg.RestoreCalcOptions();
    if (ASuccesses)
        *ASuccesses = dlg.Run().Successes();
    return ok;
}

}  // namespace qv::cloud
