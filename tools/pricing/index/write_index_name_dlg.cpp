/*
 * Refreshes the index names and big-material codes of a project from the budget database, by match
 * conditions the user ticks. UpdateIndexMarks builds the dialog over a borrowed project and
 * database and runs it modally. Each press of the start button has StartUpdate turn the boxes into
 * options, hand them to a new TIndexMarkUpdater and route its callbacks to the progress bar and
 * the counter. The dialog stays open afterwards, so several runs with different options are
 * possible.
 */
#include "tools/pricing/index/write_index_name_dlg.h"

#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "tools/pricing/index/index_tools.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::tools::pricing {

namespace {

QCheckBox* box(QWidget* AParent, QLayout* ALayout, const char* ACaption, bool AOn) {
    auto* c = new QCheckBox(QString::fromUtf8(ACaption), AParent);
    c->setChecked(AOn);
    ALayout->addWidget(c);
    return c;
}

// A group: its switch and "only blanks" box, then "匹配条件：" with the conditions.
QGroupBox* group(QWidget* AParent, const char* ATitle, QVBoxLayout*& AConditions, QVBoxLayout*& ATop) {
    auto* g = new QGroupBox(QString::fromUtf8(ATitle), AParent);
    auto* layout = new QVBoxLayout(g);
    ATop = new QVBoxLayout;
    layout->addLayout(ATop);
    layout->addWidget(new QLabel(QStringLiteral("匹配条件："), g));
    AConditions = new QVBoxLayout;
    layout->addLayout(AConditions);
    // Takes up the spare height, so the ration group with its three conditions keeps its boxes at
    // the top beside the two groups with four.
    layout->addStretch(1);
    return g;
}

}  // namespace

// AFile is kept by reference and ADataBase as a plain pointer, so both must outlive the dialog.
// ADataBase is null when UpdateIndexMarks finds no share data.
TWriteIndexNameFromBaseDataDlg::TWriteIndexNameFromBaseDataDlg(documents::TProjectFile& AFile,
                                                               documents::TBudgetDataBase* ADataBase, QWidget* parent)
    : app::TBaseDlg(parent), FFile(AFile), FDataBase(ADataBase) {
    setObjectName(QStringLiteral("WriteIndexNameFromBaseDataDlg"));
    setWindowTitle(QStringLiteral("更新指标项或大材号"));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    // Each group() call points cond and top at its own new layouts. The box() calls of a group
    // must therefore follow its group() call, or they would land in the previous group.
    QVBoxLayout *top, *cond;
    QGroupBox* g = group(this, "清单指标项", cond, top);
    chkBills = box(g, top, "启动更新指标项", true);
    chkBillsOnlyBlank = box(g, top, "只更新没有的指标项的清单。", false);
    chkBillCode = box(g, cond, "清单9位编码", true);
    chkBillName = box(g, cond, "清单项目名称", false);
    chkBillFeatures = box(g, cond, "清单项目特征", false);
    chkBillUnit = box(g, cond, "清单单位", false);
    groups->addWidget(g);
    g = group(this, "定额指标项", cond, top);
    chkRations = box(g, top, "启动更新指标项", true);
    chkRationsOnlyBlank = box(g, top, "只更新没有的指标项的定额。", false);
    chkRationCode = box(g, cond, "定额编号", true);
    chkRationName = box(g, cond, "定额名称", false);
    chkRationUnit = box(g, cond, "定额单位", false);
    groups->addWidget(g);
    g = group(this, "材料大材号", cond, top);
    chkMaterials = box(g, top, "启动更新大材号", true);
    chkMaterialsOnlyBlank = box(g, top, "只更新没有的大材号的材料。", false);
    chkMaterialCode = box(g, cond, "材料编号", true);
    chkMaterialName = box(g, cond, "材料名称", false);
    chkMaterialSpec = box(g, cond, "规格型号", false);
    chkMaterialUnit = box(g, cond, "材料单位", false);
    groups->addWidget(g);
    layout->addLayout(groups);
    auto* status = new QHBoxLayout;
    lblStatus = new QLabel(this);
    lblCounter = new QLabel(this);
    status->addWidget(lblStatus, 1);
    status->addWidget(lblCounter);
    layout->addLayout(status);
    pbProgress = new QProgressBar(this);
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    layout->addWidget(pbProgress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnStart = new QPushButton(QStringLiteral("开始更新(&O)"), this);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnStart, &QPushButton::clicked, this, [this] { StartUpdate(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// A switch and its conditions are copied independently: with chkBills off, BillCode is still
// passed on as ticked.
TIndexMarkOptions TWriteIndexNameFromBaseDataDlg::Options() const {
    TIndexMarkOptions o;
    o.Bills = chkBills->isChecked();
    o.BillsOnlyBlank = chkBillsOnlyBlank->isChecked();
    o.BillCode = chkBillCode->isChecked();
    o.BillName = chkBillName->isChecked();
    o.BillFeatures = chkBillFeatures->isChecked();
    o.BillUnit = chkBillUnit->isChecked();
    o.Rations = chkRations->isChecked();
    o.RationsOnlyBlank = chkRationsOnlyBlank->isChecked();
    o.RationCode = chkRationCode->isChecked();
    o.RationName = chkRationName->isChecked();
    o.RationUnit = chkRationUnit->isChecked();
    o.Materials = chkMaterials->isChecked();
    o.MaterialsOnlyBlank = chkMaterialsOnlyBlank->isChecked();
    o.MaterialCode = chkMaterialCode->isChecked();
    o.MaterialName = chkMaterialName->isChecked();
    o.MaterialSpec = chkMaterialSpec->isChecked();
    o.MaterialUnit = chkMaterialUnit->isChecked();
    return o;
}

TIndexMarkCounts TWriteIndexNameFromBaseDataDlg::StartUpdate() {
    lblStatus->setText(QStringLiteral("更新中..."));
    TIndexMarkUpdater updater(FFile, FDataBase, Options());
    updater.OnProgress = [this](int AValue, int AMaximum) {
        // QProgressBar shows a busy indicator for the range 0 to 0 and ignores values above its
        // maximum. For AValue 3 and AMaximum 0 the range becomes 0 to 1 and the value 0.
        pbProgress->setMaximum(std::max(1, AMaximum));
        pbProgress->setValue(std::min(AValue, AMaximum));
    };
    updater.OnMaterial = [this](int AItem, int ACount) {
        lblCounter->setText(QStringLiteral("%1/%2").arg(AItem).arg(ACount));
        // The update runs inside the click handler, so the labels repaint only when events are
        // processed in between. User input is held back, because a second click on the start
        // button would enter StartUpdate again during this run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    TIndexMarkCounts counts;
    try {
        counts = updater.Run();
    } catch (...) {
        lblStatus->setText(IndexMarkResultText(counts));
        throw;
    }
    lblStatus->setText(IndexMarkResultText(counts));
    return counts;
}

bool UpdateIndexMarks(documents::TProjectFile* AFile) {
    if (!AFile)
        return false;
    app::TShareData* data = app::ShareData();
    TWriteIndexNameFromBaseDataDlg dlg(*AFile, data ? data->BudgetDataBase.get() : nullptr,
                                       QApplication::activeWindow());
    // True says that the dialog was closed with its close button, not that an update ran.
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::tools::pricing
