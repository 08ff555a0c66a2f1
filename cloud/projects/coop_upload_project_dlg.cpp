/*
 * Runs one upload behind a modal progress window and hands the stamped path back to the caller.
 * ShowCoopUploadProject fills the inputs, showing the window arms a one-shot timer, and the
 * timer's handler runs the blocking RunCoopUpload call and ends the dialog with its outcome.
 */
#include "cloud/projects/coop_upload_project_dlg.h"

#include "app/windows/message_boxes.h"
#include "cloud/projects/coop_upload_walk.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::cloud {

TCoopUploadProjectDlg::TCoopUploadProjectDlg(QWidget* parent) : app::TBaseDlg(parent) {
    setWindowTitle(QStringLiteral("上传文件"));
    lblProjectName = new QLabel(this);
    lbl2 = new QLabel(QStringLiteral("正在上传"), this);
    g1 = new QProgressBar(this);
    // An empty 0..0 range makes the bar show a busy state until the upload sets a real maximum.
    g1->setRange(0, 0);
    tmr1 = new QTimer(this);
    tmr1->setInterval(3000);
    tmr1->setSingleShot(true);
    connect(tmr1, &QTimer::timeout, this, &TCoopUploadProjectDlg::tmr1Timer);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblProjectName);
    layout->addWidget(lbl2);
    layout->addWidget(g1);
    resize(420, 120);
}

void TCoopUploadProjectDlg::showEvent(QShowEvent* e) {
    app::TBaseDlg::showEvent(e);
    lblProjectName->setText(ProjectName);
    tmr1->start();
}

void TCoopUploadProjectDlg::tmr1Timer() {
    tmr1->stop();
    // One gauge serves both phases: each new maximum starts the bar again at 0, and steps beyond
    // an estimate stay at the maximum.
    const TUploadProgress gauge{[this](int maximum) {
                                    g1->setRange(0, maximum);
                                    g1->setValue(0);
                                },
                                [this] { g1->setValue(qMin(g1->value() + 1, g1->maximum())); }};
    // Called between the two phases. The handler still holds the event loop, so the new label
    // needs processEvents to be painted.
    const auto stampingStarts = [this] {
        lbl2->setText(QStringLiteral("正在下载"));
        g1->setRange(0, 0);
        g1->setValue(0);
        QCoreApplication::processEvents();
    };
    QString stamped;
    if (!RunCoopUpload(File, FileName, ProjectName, Remark, Attributes, stamped, gauge, gauge, stampingStarts)) {
        reject();
        return;
    }
    g1->setValue(g1->maximum());
    ResultPath = stamped;
    accept();
}

bool ShowCoopUploadProject(const documents::TProjectFile* file, QString& fileName, const QString& projectName,
                           const QString& remark, const QString& attributes) {
    TCoopUploadProjectDlg dlg;
    dlg.File = file;
    dlg.FileName = fileName;
    dlg.ProjectName = projectName;
    dlg.Remark = remark;
    dlg.Attributes = attributes;
    dlg.lblProjectName->setText(projectName);
    // On a cancelled or failed run fileName keeps the caller's value.
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    fileName = dlg.ResultPath;
    return true;
}

}  // namespace qv::cloud
