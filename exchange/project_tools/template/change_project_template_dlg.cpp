/*
 * Rebuilds an open project on another template and saves the outcome as a separate file. The
 * dialog collects which parts to update; the update button runs TTemplateChange from the open
 * project into budpronew, and may be pressed again with other choices. Only a successful run sets
 * FUpdated and enables OK. The entry functions go through runDialog, which asks for a path after
 * the dialog has closed, saves the new project and returns the path if it is to be opened. The
 * conversion variant uses the same class with a flag that swaps some boxes and supplies a resource
 * library.
 */
#include "exchange/project_tools/template/change_project_template_dlg.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::exchange {

namespace {

const char* const kConversionHint =
    "一、修改过价格的材料和机械分析材料从工料机库读取税率，按营业税实际价/(1+税率）计算价格填入除税单价，税率填入新文件税率列\r\n"
    "二、没有修改过价格的材料定额价和除税市场价不变，税率写0\r\n"
    "三、机械固定费用定额价不变，除税市场价修改为0.95\r\n"
    "四、元为单位的其他材料费和其他机械费等定额价不变，市场价修改为0.93";

// Without shared data there is no save dialog to show, and the empty result counts as a cancelled
// save.
QString askSaveProject() {
    app::TShareData* data = app::ShareData();
    if (!data)
        return {};
    const QString name = QStringLiteral("TesmorPelvan云计价软件");
    const QString ext = QStringLiteral("yss");
    return data->AskSaveFileName(ext, QStringLiteral("%1(*.%2)|*.%3").arg(name, ext, ext), QString(), QString());
}

bool runDialog(TChangeProjectTemplateDlg& ADlg, QString& APath) {
    APath.clear();
    // Updated() is tested as well as the dialog result, so a project is saved only after a
    // complete run.
    if (app::ExecDialog(&ADlg) != QDialog::Accepted || !ADlg.Updated())
        return false;
    // Handles pending events, such as repainting what the closed dialog covered, before the save
    // dialog and the save itself.
    QCoreApplication::processEvents();
    const QString file = ADlg.AskSavePath ? ADlg.AskSavePath() : QString();
    if (file.isEmpty())
        return true;
    // On failure APath is still empty from the clear at the top, so the caller has nothing to
    // open.
    if (!ADlg.NewProject().SavetofileEx(file, 139, false, 0)) {
        app::ShowError(ADlg.NewProject().LastError.isEmpty() ? QStringLiteral("保存文件失败：") + file
                                                            : ADlg.NewProject().LastError);
        return false;
    }
    ADlg.NewProject().DropSavedFile();
    if (ADlg.chkOpen->isChecked())
        APath = file;
    return true;
}

}  // namespace

TChangeProjectTemplateDlg::TChangeProjectTemplateDlg(const QString& ATemplate, documents::TProjectFile& AProject,
                                                     QWidget* parent, bool AConversion)
    : app::TBaseDlg(parent),
      FConversion(AConversion),
      FTemplate(ATemplate),
      FProject(AProject),
      budpronew(std::make_unique<documents::TProjectFile>()) {
    setObjectName(AConversion ? QStringLiteral("ChangeTaxProTemplateDlg") : QStringLiteral("ChangeProjectTemplateDlg"));
    setWindowTitle(QStringLiteral("替换工程的模板"));
    grpContent = new QGroupBox(QStringLiteral("更新内容"), this);
    auto box = [this](const char* ACaption) {
        auto* c = new QCheckBox(QString::fromUtf8(ACaption), grpContent);
        c->setChecked(true);
        return c;
    };
    chkInfo = box("工程信息");
    chkFee = box("取费设置");
    chkCostTable = box("费用表");
    chkReport = box("报表");
    chkBasicScrip = box("工料机脚本");
    chkAll = box("全选");
    auto* grid = new QVBoxLayout(grpContent);
    for (QCheckBox* c : {chkInfo, chkFee, chkCostTable, chkReport, chkBasicScrip})
        grid->addWidget(c);
    if (AConversion) {
        chkBasicTaxRate = box("从工料机库中更换税率");
        chkreserveOtherCost = box("保留其他项目数据");
        chkreserveOtherCost->setChecked(false);
        grid->addWidget(chkBasicTaxRate);
        grid->addWidget(chkreserveOtherCost);
        grpContent->setToolTip(QString::fromUtf8(kConversionHint));
        chkBasicTaxRate->setToolTip(QString::fromUtf8(kConversionHint));
    } else {
        chkSourceFL = box("保留费率");
        chkSourceFL->setChecked(false);
        grid->addWidget(chkSourceFL);
        // The two handlers keep one rule: rates can be kept only while the fee box is ticked.
        // Ticking this box ticks chkFee, and clearing chkFee clears this box. They cannot loop,
        // because toggled is emitted only when a state really changes.
        connect(chkSourceFL, &QCheckBox::toggled, this, [this](bool on) {
            if (on)
                chkFee->setChecked(true);
        });
        connect(chkFee, &QCheckBox::toggled, this, [this](bool on) {
            if (!on)
                chkSourceFL->setChecked(false);
        });
    }
    grid->addWidget(chkAll);
    // Listens to clicked, not toggled, so only a user's click spreads to the other boxes. The
    // boxes that start unticked, chkSourceFL and chkreserveOtherCost, are not set here, though
    // clearing everything also clears chkSourceFL through chkFee.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) {
        for (QCheckBox* c : {chkInfo, chkFee, chkCostTable, chkReport, chkBasicScrip})
            c->setChecked(on);
        if (chkBasicTaxRate)
            chkBasicTaxRate->setChecked(on);
    });
    pb1 = new QProgressBar(this);
    // Positions arrive unscaled through OnProgress, so the range is in the units TTemplateChange
    // reports: 200 more for a conversion.
    pb1->setRange(0, AConversion ? 1300 : 1100);
    pb1->setValue(0);
    btnUpdate = new QPushButton(QStringLiteral("开始更新"), this);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    chkOpen = new QCheckBox(QStringLiteral("替换后打开工程"), this);
    chkOpen->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpContent);
    if (AConversion) {
        lblmsg = new QLabel(QStringLiteral("更新提示： "), this);
        layout->addWidget(lblmsg);
    }
    layout->addWidget(pb1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkOpen);
    buttons->addStretch();
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // Only a default: a caller can assign another function to supply a path without showing a
    // dialog.
    AskSavePath = [] { return askSaveProject(); };
    connect(btnUpdate, &QPushButton::clicked, this, [this] { actUpdate(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TChangeProjectTemplateDlg::~TChangeProjectTemplateDlg() = default;

// The boxes that depend on the mode are null in the other mode, so a missing one reads as false.
TTemplateChangeOptions TChangeProjectTemplateDlg::Options() const {
    TTemplateChangeOptions o;
    o.Info = chkInfo->isChecked();
    o.Fee = chkFee->isChecked();
    o.CostTable = chkCostTable->isChecked();
    o.Report = chkReport->isChecked();
    o.BasicScript = chkBasicScrip->isChecked();
    o.KeepRates = chkSourceFL && chkSourceFL->isChecked();
    o.Conversion = FConversion;
    o.BasicTaxRate = chkBasicTaxRate && chkBasicTaxRate->isChecked();
    o.ReserveOtherCost = chkreserveOtherCost && chkreserveOtherCost->isChecked();
    return o;
}

// If a second run fails after a first one succeeded, FUpdated and the OK button have already been
// reset, so the partly filled project cannot be accepted.
bool TChangeProjectTemplateDlg::actUpdate() {
    // Every run starts from a fresh document: the template again and the old project.
    budpronew = std::make_unique<documents::TProjectFile>();
    // The change object is constructed on the new document, so one from an earlier run cannot be
    // reused.
    FChange = std::make_unique<TTemplateChange>(FProject, *budpronew);
    FUpdated = false;
    btnOK->setEnabled(false);
    FChange->OnProgress = [this](int APosition) { pb1->setValue(APosition); };
    FChange->OnHint = [this](const QString& AText) {
        // The label is null outside the conversion. repaint() draws at once instead of waiting for
        // control to return to the event loop.
        if (lblmsg) {
            lblmsg->setText(AText);
            lblmsg->repaint();
        }
    };
    if (FConversion) {
        // Both sources are optional: without a client system or shared data the matching member is
        // simply left unset.
        if (const app::TClientSystem* s = app::ClientSystem())
            FChange->LibraryFile = QDir(s->GetDataBaseDir()).filePath(QStringLiteral("人材机库.cls"));
        if (app::TShareData* data = app::ShareData())
            FChange->DataBase = data->BudgetDataBase.get();
    }
    const bool ok = FChange->Run(FTemplate, Options());
    // Errors are shown before the result is tested, so messages can also appear for a run that
    // succeeded.
    for (const QString& e : FChange->Errors)
        app::ShowError(e);
    if (!ok)
        return false;
    // Kept bills are a warning, not a failure: the new project can still be accepted.
    if (!FChange->KeptBills.isEmpty())
        app::ShowWarning(QStringLiteral("以下清单的子目不能移到上一级，清单保留：\r\n") +
                         FChange->KeptBills.join(QStringLiteral("\r\n")));
    FUpdated = true;
    btnOK->setEnabled(true);
    return true;
}

TChangeTaxProTemplateDlg::TChangeTaxProTemplateDlg(const QString& ATemplate, documents::TProjectFile& AProject,
                                                   QWidget* parent)
    : TChangeProjectTemplateDlg(ATemplate, AProject, parent, true) {}

bool ReplaceProjectTemplate(const QString& ATemplate, documents::TProjectFile& AProject, QString& APath) {
    TChangeProjectTemplateDlg dlg(ATemplate, AProject);
    return runDialog(dlg, APath);
}

bool ConvertToVatTemplate(const QString& ATemplate, documents::TProjectFile& AProject, QString& APath) {
    TChangeTaxProTemplateDlg dlg(ATemplate, AProject);
    return runDialog(dlg, APath);
}

}  // namespace qv::exchange
