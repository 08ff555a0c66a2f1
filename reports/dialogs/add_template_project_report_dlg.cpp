/*
 * Lets the user take one report out of a stored template project and copies it into a report of
 * the caller. ShowAddTemplateProjectReportDlg runs the sequence: ask for the template file, set
 * the level, load the file, fill the groups, show the dialog, copy the choice. A change of level
 * refills the groups, and a change of group refills the report rows. The rows hold bare pointers
 * into the loaded template, so a chosen report can be used only while the dialog lives.
 */
#include "reports/dialogs/add_template_project_report_dlg.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/records/report_list.h"
#include "reports/dialogs/report_list_fillers.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::reports {

using documents::TReportItem;

namespace {
constexpr int kReportRole = Qt::UserRole + 1;

// The file as the user knows it: without the program folder in front.
QString shownFileName(const QString& AFileName) {
    const app::TClientSystem* system = app::ClientSystem();
    // cleanPath drops a trailing slash, so the slash added in the test below is the only one. With
    // "D:/app" as folder, "D:/app/t/x" is shown as "t/x", while "D:/app2/x" stays whole.
    const QString dir = system ? QDir::cleanPath(system->GetProgramDir()) : QString();
    if (!dir.isEmpty() && AFileName.startsWith(dir + u'/'))
        return AFileName.mid(dir.size() + 1);
    return AFileName;
}
}  // namespace

TAddTemplateProjectReportDlg::TAddTemplateProjectReportDlg(QWidget* AParent) : app::TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("模板工程报表"));
    resize(520, 460);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("工程模板："), this), 0, 0);
    lblFile = new QLabel(this);
    grid->addWidget(lblFile, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("节点结构："), this), 1, 0);
    cbbStructNode = new QComboBox(this);
    // The order of the entries is the level less 2: index 0, 1, 2 for levels 2, 3, 4. SetLevel and
    // Level both rely on it.
    cbbStructNode->addItems({QStringLiteral("整体"), QStringLiteral("单位"), QStringLiteral("专业")});
    grid->addWidget(cbbStructNode, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("类型："), this), 2, 0);
    cbbReportType = new QComboBox(this);
    grid->addWidget(cbbReportType, 2, 1);
    grid->setColumnStretch(1, 1);
    lstReportList = new QTreeWidget(this);
    lstReportList->setRootIsDecorated(false);
    lstReportList->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("名称")});
    lstReportList->header()->resizeSection(0, 60);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("退出"), this);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lstReportList, 1);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &TAddTemplateProjectReportDlg::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The test keeps a double click without a current report silent, where accept would show its
    // message.
    connect(lstReportList, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (ChosenReport())
            accept();
    });
    connect(cbbStructNode, &QComboBox::currentIndexChanged, this, [this] {
        if (!fFilling)
            FillGroups();
    });
    connect(cbbReportType, &QComboBox::currentIndexChanged, this, [this] {
        if (!fFilling)
            FillReports();
    });
}

// Defined here because the unique_ptr needs the complete TProjectFile to delete it, and the header
// only declares that class.
TAddTemplateProjectReportDlg::~TAddTemplateProjectReportDlg() = default;

bool TAddTemplateProjectReportDlg::LoadTemplate(const QString& AFileName) {
    lblFile->setText(shownFileName(AFileName));
    // Loaded into a local first, so a failed load leaves fTemplate as it was. A successful load
    // destroys the former template, so FillGroups must run before the rows are read again.
    auto file = std::make_unique<documents::TProjectFile>();
    if (!file->Loadfromfile(AFileName)) {
        if (!file->LastError.isEmpty())
            app::ShowWarning(file->LastError);
        return false;
    }
    fTemplate = std::move(file);
    return true;
}

void TAddTemplateProjectReportDlg::SetLevel(int ALevel) {
    fFilling = true;
    // Level 3 selects index 1. The flag holds back the refill, since the template may not be
    // loaded yet; the caller runs FillGroups itself.
    cbbStructNode->setCurrentIndex(ALevel - 2);
    fFilling = false;
}

int TAddTemplateProjectReportDlg::Level() const { return cbbStructNode->currentIndex() + 2; }

void TAddTemplateProjectReportDlg::FillGroups() {
    // Clearing and filling the box move its current index; without the flag each move would
    // rebuild the report rows from a half-filled box.
    fFilling = true;
    cbbReportType->clear();
    if (fTemplate)
        cbbReportType->addItems(ReportGroupNames(fTemplate->ReportList.get(), Level()));
    if (cbbReportType->count() > 0)
        cbbReportType->setCurrentIndex(0);
    fFilling = false;
    // Runs even when the level has no groups, so rows of the former level don't stay in the list.
    FillReports();
}

void TAddTemplateProjectReportDlg::FillReports() {
    lstReportList->clear();
    if (!fTemplate)
        return;
    int number = 0;
    for (TReportItem* item : ReportsOfGroup(fTemplate->ReportList.get(), Level(), cbbReportType->currentText())) {
        auto* row = new QTreeWidgetItem(lstReportList, {QString::number(++number), item->Name});
        row->setData(0, kReportRole, QVariant::fromValue(static_cast<void*>(item)));
    }
    // The first row is made current, so OK works without a click in the list.
    if (lstReportList->topLevelItemCount() > 0)
        lstReportList->setCurrentItem(lstReportList->topLevelItem(0));
}

// The result belongs to fTemplate; it is null when no row is current.
TReportItem* TAddTemplateProjectReportDlg::ChosenReport() const {
    QTreeWidgetItem* row = lstReportList->currentItem();
    return row ? static_cast<TReportItem*>(row->data(0, kReportRole).value<void*>()) : nullptr;
}

void TAddTemplateProjectReportDlg::accept() {
    // Returning without the base call keeps the dialog open for another choice.
    if (!ChosenReport()) {
        app::ShowInfo(QStringLiteral("请选择报表"));
        return;
    }
    app::TBaseDlg::accept();
}

bool ShowAddTemplateProjectReportDlg(TReportItem* ATarget, int ALevel, const TTemplateChooser& AChooseTemplate,
                                     QWidget* AParent) {
    if (!ATarget || !AChooseTemplate)
        return false;
    int tab = 0;
    QString file;
    if (!AChooseTemplate(tab, file) || tab != 0 || file.isEmpty())
        return false;
    TAddTemplateProjectReportDlg dlg(AParent);
    // The level has to be set before FillGroups, which reads it back through Level().
    dlg.SetLevel(ALevel);
    if (!dlg.LoadTemplate(file))
        return false;
    dlg.FillGroups();
    if (app::ExecDialog(&dlg) != QDialog::Accepted || !dlg.ChosenReport())
        return false;
    // Copied here because the source dies with dlg at the end of this function.
    ATarget->Assign(*dlg.ChosenReport());
    return true;
}

}  // namespace qv::reports
