/*
 * Uploads a stream supplied by the caller into a folder of the shared disk. The chosen work group
 * sets the owner, the owner and project id determine which folders are loaded, and the selected
 * folder row gives the id sent with the upload. The work groups must therefore be filled before
 * the folders are loaded, and the project id set before both. The folder name of a successful save
 * is kept for the run and used to preselect a folder next time.
 */
#include "cloud/extras/coop_save_to_share_dlg.h"

#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace qv::cloud {

namespace {
QString loginName() { return CoopUser() ? CoopUser()->JointLoginName : QString(); }
}  // namespace

// The static lives until the program ends and is returned by reference, so btnOkClick can assign
// to the call's result.
QString& LastShareSaveFolder() {
    static QString name;
    return name;
}

TCoopFileSavetoEnrShareDirDlg::TCoopFileSavetoEnrShareDirDlg(QWidget* parent) : app::TBaseDlg(parent) {
    setWindowTitle(QStringLiteral("保存到企业共享盘"));
    lbl1 = new QLabel(QStringLiteral("文件目录："), this);
    cbbfiletype = new QComboBox(this);
    lbl2 = new QLabel(QStringLiteral("文件名称："), this);
    edtfilename = new QLineEdit(this);
    lbl3 = new QLabel(QStringLiteral("文件备注："), this);
    mmofile = new QPlainTextEdit(this);
    mmofile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lbl4 = new QLabel(QStringLiteral("上传位置："), this);
    cbbWorkgroups = new QComboBox(this);
    pb1 = new QProgressBar(this);
    pb1->hide();
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    auto* form = new QFormLayout;
    form->addRow(lbl4, cbbWorkgroups);
    form->addRow(lbl1, cbbfiletype);
    form->addRow(lbl2, edtfilename);
    form->addRow(lbl3, mmofile);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pb1, 1);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(460, 300);
    connect(btnOk, &QPushButton::clicked, this, &TCoopFileSavetoEnrShareDirDlg::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // QComboBox emits activated only when the user picks an entry, so setCurrentIndex in
    // FillWorkGroups does not load the folders; the opener does that itself.
    connect(cbbWorkgroups, &QComboBox::activated, this, &TCoopFileSavetoEnrShareDirDlg::WorkGroupChanged);
}

void TCoopFileSavetoEnrShareDirDlg::FillWorkGroups() {
    fGroups = FillWorkGroupList();
    for (const TWorkGroupItem& g : fGroups)
        cbbWorkgroups->addItem(g.Text);
    // With no groups Owner stays empty, and Upload then puts the login name in its place.
    if (fGroups.isEmpty())
        return;
    cbbWorkgroups->setCurrentIndex(0);
    SelectWorkGroup(&fGroups[0].Info);
    Owner = loginName();
}

void TCoopFileSavetoEnrShareDirDlg::LoadFolders() {
    // Both lists are emptied first, so a failed request leaves no folders of the previous owner to
    // choose from, and btnOkClick then asks for a folder.
    cbbfiletype->clear();
    Folders.clear();
    QList<TShareFolder> folders;
    const TShareReply r = CoopGetShareFolders(
        MakeShareContext(ProjectId.isEmpty() ? ssOwnFiles : ssProjectFiles, ProjectId, Owner), folders);
    if (r == TShareReply::srTimedOut) {
        app::ShowMessage(app::TMessageKind::mkInformation, QString(), QStringLiteral("连接超时") + QStringLiteral("0"));
        return;
    }
    if (r != TShareReply::srOk)
        return;
    Folders = folders;
    // The rows must keep the order of Folders, because Upload uses the row index to find the
    // folder id.
    for (const TShareFolder& f : Folders)
        cbbfiletype->addItem(f.Name);
    cbbfiletype->setCurrentIndex(PreselectShareFolder(Folders, LastShareSaveFolder()));
}

void TCoopFileSavetoEnrShareDirDlg::WorkGroupChanged(int index) {
    if (index < 0 || index >= fGroups.size() || fGroups[index].Info.ID == Owner)
        return;
    // A group with an empty ID stands for the user's own login name.
    Owner = fGroups[index].Info.ID.isEmpty() ? loginName() : fGroups[index].Info.ID;
    LoadFolders();
}

QString TCoopFileSavetoEnrShareDirDlg::RemarkText() const {
    // Breaks are dropped without a space in their place, so "ab" and "cd" on two lines are sent as
    // "abcd".
    QString text = mmofile->toPlainText();
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

bool TCoopFileSavetoEnrShareDirDlg::Upload() {
    const int index = cbbfiletype->currentIndex();
    if (!Stream || index < 0 || index >= Folders.size())
        return false;
    TShareUpload up;
    up.FileName = edtfilename->text();
    up.FolderId = Folders[index].Id;
    up.Remark = RemarkText();
    up.Stream = Stream;
    // QProgressBar counts in int, so both values are capped. For a total of 3000000000 the maximum
    // becomes 2147483647, and the bar is full once that many bytes are done.
    up.Progress = [this](qint64 done, qint64 total) {
        pb1->setMaximum(int(std::min<qint64>(total, INT_MAX)));
        pb1->setValue(int(std::min<qint64>(done, INT_MAX)));
    };
    pb1->setMinimum(0);
    pb1->setValue(0);
    pb1->show();
    QString id;
    const TShareReply r = CoopUploadShareFile(
        MakeShareContext(ProjectId.isEmpty() ? ssOwnFiles : ssProjectFiles, ProjectId,
                         Owner.isEmpty() ? loginName() : Owner),
        up, id);
    pb1->hide();
    if (r == TShareReply::srTimedOut) {
        app::ShowError(QStringLiteral("链接超时！"));
        return false;
    }
    if (r == TShareReply::srRefused || r == TShareReply::srBadParams) {
        app::ShowError(QStringLiteral("#1-文件上传失败!"));
        return false;
    }
    return r == TShareReply::srOk;
}

void TCoopFileSavetoEnrShareDirDlg::btnOkClick() {
    if (cbbfiletype->currentText().isEmpty()) {
        app::ShowWarning(QStringLiteral("请选择文件目录！"));
        return;
    }
    // A typed name that would shift the request's lines is refused before anything is sent.
    if (!IsSafeCoopField(edtfilename->text()) || !IsSafeCoopField(RemarkText())) {
        app::ShowWarning(QStringLiteral("发送的内容中不能含有分隔符“@*@”或换行。"));
        return;
    }
    // A failed upload also closes the dialog, as rejected, so another attempt means opening it
    // again. The folder name is remembered only after a success.
    if (Upload()) {
        LastShareSaveFolder() = cbbfiletype->currentText();
        accept();
    } else {
        reject();
    }
}

bool ShowSaveToEnrShareDir(QIODevice* stream, const QString& fileName, const QString& projectId, const QString&) {
    TCoopFileSavetoEnrShareDirDlg dlg;
    dlg.ProjectId = projectId;
    dlg.FillWorkGroups();
    dlg.LoadFolders();
    // The stream is only borrowed and must stay valid until ExecDialog returns, since the upload
    // reads it while the dialog runs.
    dlg.Stream = stream;
    dlg.edtfilename->setText(fileName);
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::cloud
