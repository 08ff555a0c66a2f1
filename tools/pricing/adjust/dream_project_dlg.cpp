#include "tools/pricing/adjust/dream_project_dlg.h"

#include "app/system/budget_error.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/core/budget_exception.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/adjust/dream_adjust.h"
#include "tools/pricing/adjust/lock_dialogs.h"
#include "tools/pricing/adjust/lock_list.h"
#include "tools/pricing/adjust/preview_tree.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace qv::tools::pricing {

namespace {

double numberOf(const QString& AText) {
    double v = 0;
    return rtl::TryStrToFloat(AText.trimmed(), v) ? v : 0;
}

void warn(const QString& AText) {
    if (app::TBudgetError* log = app::BudgetError())
        log->LogAndShowWarning(AText);
    else
        app::ShowWarning(AText);
}

// The wait window is up and the dialog's buttons are off while a run goes; both come back on
// every path out of it.
struct TRunScope {
    std::function<void()> End;
    ~TRunScope() { End(); }
};

}  // namespace

TDreamProjectDlg::TDreamProjectDlg(documents::TProjectFile& AFile, QWidget* parent)
    : app::TBaseDlg(parent), FFile(AFile) {
    setObjectName(QStringLiteral("DreamProjectDlg"));
    setWindowTitle(QStringLiteral("合理期望造价调整"));
    auto* layout = new QVBoxLayout(this);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("输入合理期望造价： "), this));
    edtDreamPrice = new QLineEdit(this);
    edtDreamPrice->setObjectName(QStringLiteral("edtDreamPrice"));
    row->addWidget(edtDreamPrice, 1);
    lblMoney = new QLabel(this);
    lblMoney->setObjectName(QStringLiteral("lblMoney"));
    row->addWidget(lblMoney);
    layout->addLayout(row);

    auto* options = new QHBoxLayout;
    chkProvisional = new QCheckBox(QStringLiteral("暂定、指定单价材料不调整"), this);
    chkOwnerSupplied = new QCheckBox(QStringLiteral("甲供材料不调整 "), this);
    chkPrimary = new QCheckBox(QStringLiteral("主要材料不调整 "), this);
    for (QCheckBox* c : {chkProvisional, chkOwnerSupplied, chkPrimary})
        options->addWidget(c);
    options->addStretch(1);
    btnLockSet = new QPushButton(QStringLiteral("设置锁定材料及主要材料调整上下限 "), this);
    btnLockSet->setObjectName(QStringLiteral("btnLockSet"));
    options->addWidget(btnLockSet);
    layout->addLayout(options);

    tvPreview = new QTreeWidget(this);
    tvPreview->setObjectName(QStringLiteral("tvPreview"));
    tvPreview->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(tvPreview, 1);

    lbCalcNote = new QLabel(QStringLiteral("正在调价中，请稍候..."), this);
    lbCalcNote->setObjectName(QStringLiteral("lbCalcNote"));
    lbCalcNote->hide();
    layout->addWidget(lbCalcNote);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnPreview = new QPushButton(QStringLiteral("预览"), this);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnPreview, btnOK, btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    resize(900, 560);

    model::TStructRoot* root = FFile.StructRoot();
    FInitialTotal = root ? root->GetTotalCost() : 0;
    edtDreamPrice->setText(rtl::FloatToStr(FInitialTotal));
    updateMoney();
    fillPreview();

    connect(edtDreamPrice, &QLineEdit::textChanged, this, [this] { updateMoney(); });
    connect(btnPreview, &QPushButton::clicked, this, [this] { btnPreviewClick(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnLockSet, &QPushButton::clicked, this, [this] { ShowLockCLAndSetLimitDlg(FFile); });
}

void TDreamProjectDlg::updateMoney() {
    lblMoney->setText(rtl::FormatFloat(QStringLiteral("#,##0"), numberOf(edtDreamPrice->text())));
}

void TDreamProjectDlg::fillPreview() { FillPreviewTree(tvPreview, FFile.StructRoot(), &FTradeSum); }

void TDreamProjectDlg::setRunning(bool ARunning) {
    for (QPushButton* b : {btnPreview, btnOK, btnCancel, btnLockSet})
        b->setEnabled(!ARunning);
    edtDreamPrice->setEnabled(!ARunning);
}

void TDreamProjectDlg::btnPreviewClick() {
    FRun = true;
    const double target = numberOf(edtDreamPrice->text());
    model::TStructRoot* root = FFile.StructRoot();
    const double T = root ? root->GetTotalCost() : 0;
    if (const QString refusal = DreamTargetRefusal(target, T); !refusal.isEmpty()) {
        warn(refusal);
        edtDreamPrice->setFocus();
        return;
    }
    TDreamOptions options;
    options.KeepProvisional = chkProvisional->isChecked();
    options.KeepOwnerSupplied = chkOwnerSupplied->isChecked();
    options.KeepPrimary = chkPrimary->isChecked();
    const QStringList lockLines = ReadLockList(FFile, QString::fromUtf8(kDreamLockList));
    try {
        documents::TAutoCalcGuard guard(&FFile);
        guard.Hold(FFile.HasActionEvent, false);
        setRunning(true);
        app::ShowWaitForm(QStringLiteral("正在调价中..."), 0);
        TRunScope scope{[this] {
            app::HideWaitForm();
            setRunning(false);
            lbCalcNote->hide();
        }};
        TProjectDreamSite site(FFile);
        site.OnProgress = [](double ATotal) {
            app::SetWaitFormTitle(QStringLiteral("正在调价中...[") + rtl::FloatToStr(ATotal) + u']');
            QCoreApplication::processEvents();
        };
        TDreamAdjuster adjuster(site, FInitialTotal, FTradeSum);
        adjuster.Run(target, options, lockLines);
        ShowPreviewAfter(tvPreview, FFile.StructRoot());
    } catch (const model::TBudgetException& e) {
        // The changes made so far stay: a cancel reloads the project.
        app::ShowError(e.Message());
    } catch (const std::exception& e) {
        app::ShowError(QString::fromUtf8(e.what()));
    }
}

int ShowDreamProjectDlg(documents::TProjectFile& AFile) {
    TDreamProjectDlg dlg(AFile, QApplication::activeWindow());
    const int result = app::ExecDialog(&dlg);
    if (result == QDialog::Accepted)
        return 0;
    return dlg.HasRun() ? 1 : 2;
}

}  // namespace qv::tools::pricing
