#include "app/upgrade/soft_upgrade_dlg.h"

#include "app/system/client_system.h"
#include "app/upgrade/upgrade_session.h"
#include "app/windows/message_boxes.h"
#include "platform/inet/inet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::app {

namespace {
const QString kUpdate = QStringLiteral("升级(&U)");
const QString kCancelUpdate = QStringLiteral("取消升级(&U)");
}  // namespace

TSoftUpgradeDlg::TSoftUpgradeDlg(std::unique_ptr<TUpgradeSession> ASession, QWidget* parent)
    : TBaseDlg(parent), FSession(std::move(ASession)) {
    setObjectName(QStringLiteral("SoftUpgradeDlg"));
    setWindowTitle(QStringLiteral("软件升级"));
    auto* layout = new QVBoxLayout(this);
    lblCaption = new QLabel(QStringLiteral("请选择下载方案:"), this);
    lstgroup = new QListWidget(this);
    lstgroup->setObjectName(QStringLiteral("lstgroup"));
    lstgroup->setFixedHeight(260);
    lstItem = new QListWidget(this);
    lstItem->setObjectName(QStringLiteral("lstItem"));
    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    auto* buttons = new QHBoxLayout;
    BtnUpdate = new QPushButton(kUpdate, this);
    btnUpgrade = new QPushButton(QStringLiteral("安装(&S)"), this);
    BtnDeateim = new QPushButton(QStringLiteral("显示细节"), this);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    for (QPushButton* b : {BtnUpdate, btnUpgrade, BtnDeateim, btnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    btnUpgrade->setEnabled(false);
    lstItem->setVisible(false);
    layout->addWidget(lblCaption);
    layout->addWidget(lstgroup);
    layout->addWidget(lstItem, 1);
    layout->addWidget(pb1);
    layout->addLayout(buttons);
    resize(560, 520);
    connect(BtnUpdate, &QPushButton::clicked, this, &TSoftUpgradeDlg::BtnUpdateClick);
    connect(btnUpgrade, &QPushButton::clicked, this, &TSoftUpgradeDlg::btnUpgradeClick);
    connect(BtnDeateim, &QPushButton::clicked, this, &TSoftUpgradeDlg::BtnDeateimClick);
    connect(btnClose, &QPushButton::clicked, this, &TSoftUpgradeDlg::reject);
    connect(lstgroup, &QListWidget::currentRowChanged, this, &TSoftUpgradeDlg::planChanged);
}

TSoftUpgradeDlg::~TSoftUpgradeDlg() = default;

void TSoftUpgradeDlg::showEvent(QShowEvent* e) {
    TBaseDlg::showEvent(e);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TSoftUpgradeDlg::FormShow() {
    FShown = true;
    FFillingPlans = true;
    lstgroup->clear();
    lstgroup->addItem(QStringLiteral("正在读取下载方案内容..."));
    FFillingPlans = false;
    FBusy = true;
    const bool ok = FSession->ReadPlans();
    FFillingPlans = true;
    lstgroup->clear();
    for (const TUpgradePlan& p : FSession->Plans())
        lstgroup->addItem(p.Caption());
    FFillingPlans = false;
    if (ok) {
        if (lstgroup->count() > 0)
            lstgroup->setCurrentRow(0);  // reads its files
    } else {
        lstItem->clear();
        lstItem->addItem(TUpgradeSession::kPlansUnreadable);
    }
    btnUpgrade->setEnabled(false);  // only once the files are downloaded
    FBusy = false;
    BtnDeateimClick();
}

void TSoftUpgradeDlg::planChanged() {
    if (!FFillingPlans)
        readItems();
}

void TSoftUpgradeDlg::readItems() {
    if (lstgroup->currentRow() < 0 || lstgroup->currentRow() >= FSession->Plans().size())
        return;
    lstItem->clear();
    lstItem->addItem(QStringLiteral("正在读取下载方案明细内容..."));
    const bool wasBusy = FBusy;
    FBusy = true;
    const bool ok = FSession->ReadItems(lstgroup->currentRow());
    FBusy = wasBusy;
    lstItem->clear();
    if (!ok) {
        lstItem->addItem(TUpgradeSession::kItemsUnreadable);
        btnUpgrade->setEnabled(false);
        return;
    }
    fillItems();
}

void TSoftUpgradeDlg::fillItems() {
    lstItem->clear();
    for (const TUpgradeItem& item : FSession->Items()) {
        auto* line = new QListWidgetItem(item.Caption(), lstItem);
        if (item.Failed)
            line->setForeground(Qt::red);
    }
}

void TSoftUpgradeDlg::BtnUpdateClick() {
    if (BtnUpdate->text() == kCancelUpdate) {
        FCancel = true;
        BtnUpdate->setText(kUpdate);
        return;
    }
    BtnUpdate->setText(kCancelUpdate);
    if (lstgroup->currentRow() < 0 || lstgroup->currentRow() >= FSession->Plans().size()) {
        if (!FSession->Plans().isEmpty())
            ShowMessage(TMessageKind::mkWarning, QStringLiteral("升级"), QStringLiteral("请选择升级的方案"));
        BtnUpdate->setText(kUpdate);
        return;
    }
    readItems();
    if (FSession->Items().isEmpty()) {
        BtnUpdate->setText(kUpdate);
        return;
    }
    FCancel = false;
    FBusy = true;
    pb1->setRange(0, static_cast<int>(FSession->Items().size()) + 5);
    pb1->setValue(5);
    const bool done = FSession->DownloadAll([this](int i) {
        lstItem->setCurrentRow(i);
        pb1->setValue(pb1->value() + 1);
        if (OnItemDone)
            OnItemDone(i);
        QApplication::processEvents();  // a click on "取消升级(&U)" comes through here
        return !FCancel;
    });
    FBusy = false;
    fillItems();
    btnUpgrade->setEnabled(done);
}

void TSoftUpgradeDlg::btnUpgradeClick() {
    if (lstItem->count() == 0 || FSession->Items().isEmpty())
        return;
    if (!FSession->Install()) {
        ShowError(FSession->LastError());
        fillItems();
        return;
    }
    accept();
}

void TSoftUpgradeDlg::BtnDeateimClick() {
    if (lstItem->isVisible()) {
        lstItem->setVisible(false);
        lstgroup->setFixedHeight(265);
        BtnDeateim->setText(QStringLiteral("显示细节"));
    } else {
        lstItem->setVisible(true);
        lstgroup->setFixedHeight(113);
        BtnDeateim->setText(QStringLiteral("隐藏细节"));
    }
}

void TSoftUpgradeDlg::reject() {
    if (FBusy) {
        ShowMessage(TMessageKind::mkWarning, QStringLiteral("软件升级"),
                    QStringLiteral("不能关闭,在读取数据中,否则先取消读取."));
        return;
    }
    TBaseDlg::reject();
}

void TSoftUpgradeDlg::closeEvent(QCloseEvent* e) {
    if (FBusy) {
        e->ignore();
        ShowMessage(TMessageKind::mkWarning, QStringLiteral("软件升级"),
                    QStringLiteral("不能关闭,在读取数据中,否则先取消读取."));
        return;
    }
    TBaseDlg::closeEvent(e);
}

bool ShowUpgradeDialog() {
    TClientSystem* system = ClientSystem();
    if (!system)
        return false;
    auto session = std::make_unique<TUpgradeSession>(*system, inet::CreateInet(0, system->FWebAddress),
                                                     system->FWebAddress);
    TSoftUpgradeDlg dlg(std::move(session));
    return ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::app
