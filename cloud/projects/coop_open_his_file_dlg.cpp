#include "cloud/projects/coop_open_his_file_dlg.h"

#include "app/windows/message_boxes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::cloud {

namespace {
enum { colNo, colUser, colDate, colVersion, colNote, colCount };
}

TCoopOpenHisFileDlg::TCoopOpenHisFileDlg(const QString& projectId, const QString& projectName, QWidget* parent)
    : app::TBaseDlg(parent), FProjectId(projectId) {
    setWindowTitle(projectName.isEmpty() ? QStringLiteral("历史版本") : QStringLiteral("历史版本 - ") + projectName);
    lstLog = new QTreeWidget(this);
    lstLog->setRootIsDecorated(false);
    lstLog->setColumnCount(colCount);
    lstLog->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("作者"), QStringLiteral("日期"), QStringLiteral("版本"),
                             QStringLiteral("修改说明")});
    lstLog->header()->resizeSection(colNo, 50);
    lstLog->header()->resizeSection(colUser, 110);
    lstLog->header()->resizeSection(colDate, 150);
    lstLog->header()->resizeSection(colVersion, 60);
    btn1 = new QPushButton(QStringLiteral("打开"), this);
    btn1->setDefault(true);
    btn2 = new QPushButton(QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstLog, 1);
    layout->addLayout(buttons);
    resize(680, 420);
    connect(btn1, &QPushButton::clicked, this, &TCoopOpenHisFileDlg::act_OpenExecute);
    connect(lstLog, &QTreeWidget::itemDoubleClicked, this, [this] { act_OpenExecute(); });
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TCoopOpenHisFileDlg::FetchHistory() {
    lstLog->setUpdatesEnabled(false);
    lstLog->clear();
    Log = FetchCoopHistory(FProjectId);
    for (int i = 0; i < Log.size(); ++i) {
        const THisProject& h = Log[i];
        auto* item = new QTreeWidgetItem(lstLog, {QString::number(i + 1), h.User, h.Date, h.Version, h.Note});
        item->setTextAlignment(colNo, Qt::AlignCenter);
    }
    if (lstLog->topLevelItemCount() > 0)
        lstLog->setCurrentItem(lstLog->topLevelItem(0));
    lstLog->setUpdatesEnabled(true);
}

void TCoopOpenHisFileDlg::act_OpenExecute() {
    const int i = lstLog->indexOfTopLevelItem(lstLog->currentItem());
    if (i < 0 || i >= Log.size())
        return;
    QString path;
    int version = 0;
    if (OpenHistoryVersion(FProjectId, Log[i], &path, &version) != THistoryOpen::Downloaded)
        return;
    ResultFile = path;
    ResultVersion = version;
    accept();
}

bool ShowCoopOpenHisFile(const QString& projectId, const QString& projectName, QString& fileName, int& version,
                         QWidget* parent) {
    TCoopOpenHisFileDlg dlg(projectId, projectName, parent);
    dlg.FetchHistory();
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    fileName = dlg.ResultFile;
    version = dlg.ResultVersion;
    return true;
}

}  // namespace qv::cloud
