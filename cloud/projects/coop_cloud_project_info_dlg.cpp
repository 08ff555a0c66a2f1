/*
 * Asks for the name, place and remark of a project in a dialog and hands the texts back to the
 * caller. The constructor fills the place list and takes its first entry; later picks arrive
 * through cbbspaceChange, and both tell SelectWorkGroup at once. act_OKExecute closes the dialog
 * only when a name and a place are present. ShowCoopCloudProjectInfoDlg wraps the run and writes
 * its outputs after an accepted close.
 */
#include "cloud/projects/coop_cloud_project_info_dlg.h"

#include "app/windows/message_boxes.h"
#include "cloud/projects/coop_project_info_text.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::cloud {

TCoopCloudProjectInfoDlg::TCoopCloudProjectInfoDlg(QWidget* parent) : app::TBaseDlg(parent) {
    setWindowTitle(QStringLiteral("上传工程"));
    edtPrjName = new QLineEdit(this);
    cbbspace = new QComboBox(this);
    mmoRemark = new QPlainTextEdit(this);
    mmoRemark->setPlaceholderText(QStringLiteral("输入工程备注信息"));
    mmoRemark->setToolTip(QStringLiteral("输入工程备注信息"));
    btnOK = new QPushButton(QStringLiteral("上传"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("工程名称 ："), edtPrjName);
    form->addRow(QStringLiteral("上传位置 ："), cbbspace);
    form->addRow(QStringLiteral("备    注 ："), mmoRemark);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("工程文件上传Tesmor云,多一个备份,永不丢失"), this));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(460, 260);

    fPlaces = FillWorkGroupList();
    // Entries go in unsorted and in list order, so a combo index is also the index into fPlaces.
    for (const TWorkGroupItem& item : fPlaces)
        cbbspace->addItem(item.Text);
    if (!fPlaces.isEmpty()) {
        cbbspace->setCurrentIndex(0);
        // The change signal is connected further down, so this first choice reaches no handler and
        // has to be reported here.
        SelectWorkGroup(&fPlaces[0].Info);
    }
    connect(cbbspace, &QComboBox::currentIndexChanged, this, &TCoopCloudProjectInfoDlg::cbbspaceChange);
    connect(btnOK, &QPushButton::clicked, this, &TCoopCloudProjectInfoDlg::act_OKExecute);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    btnOK->installEventFilter(this);
    btnCancel->installEventFilter(this);
}

void TCoopCloudProjectInfoDlg::cbbspaceChange(int index) {
    if (index >= 0 && index < fPlaces.size())
        SelectWorkGroup(&fPlaces[index].Info);
}

void TCoopCloudProjectInfoDlg::act_OKExecute() {
    // The name is not trimmed: a name of blanks passes, as the server takes it.
    if (edtPrjName->text().isEmpty()) {
        app::ShowWarning(QStringLiteral("工程名称不能为空"));
        return;
    }
    // With no places to offer the index stays at -1, and the dialog then ends only by cancelling.
    if (cbbspace->currentIndex() < 0) {
        app::ShowWarning(QStringLiteral("上传位置不能为空"));
        return;
    }
    accept();
}

bool TCoopCloudProjectInfoDlg::eventFilter(QObject* watched, QEvent* e) {
    // Moving over a button gives it the focus.
    if (e->type() == QEvent::Enter && (watched == btnOK || watched == btnCancel))
        static_cast<QWidget*>(watched)->setFocus();
    return app::TBaseDlg::eventFilter(watched, e);
}

// The place is not among the outputs: SelectWorkGroup got it when it was picked, and a Cancel does
// not take that back here.
bool ShowCoopCloudProjectInfoDlg(QString& projectName, QString& info, QString& remark,
                                 const documents::TProjectFile& project) {
    TCoopCloudProjectInfoDlg dlg;
    dlg.edtPrjName->setText(projectName);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    projectName = dlg.edtPrjName->text();
    remark = dlg.mmoRemark->toPlainText();
    info = BuildProjectInfo(project);
    return true;
}

}  // namespace qv::cloud
