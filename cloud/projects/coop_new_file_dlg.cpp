/*
 * Lets the user choose a local source file and turns it into a cloud project through
 * CreateCloudProject. A source comes from the open dialog, from a template copied into the
 * temporary folder, or from a copy of an existing cloud project; each of these ends in setSource,
 * which the constructor also calls for the caller's file. The platform choice is kept in
 * PlatformId and PlatformName and is sent along when the project is made. NewProjectId carries the
 * server's id from one attempt to the next, until another source is set. ShowCoopNewFile reads
 * ResultFile after the dialog was accepted.
 */
#include "cloud/projects/coop_new_file_dlg.h"

#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "cloud/coop_account.h"
#include "cloud/projects/coop_new_project.h"
#include "cloud/projects/coop_open_file_dlg.h"
#include "cloud/projects/coop_platform_dlg.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/struct_root.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::cloud {

// One instance for the whole program, made on the first call. Both hooks start empty, and calling
// an empty std::function throws, so act_NewProjectExecute tests each one before its call.
TCoopNewFileHooks& CoopNewFileHooks() {
    static TCoopNewFileHooks hooks;
    return hooks;
}

TCoopNewFileDlg::TCoopNewFileDlg(const QString& ASourceFile, QWidget* parent) : app::TBaseDlg(parent) {
    setWindowTitle(QStringLiteral("新建Tesmor云工程文件"));
    lbl2 = new QLabel(QStringLiteral("工程名称："), this);
    lblFileName = new QLabel(this);
    edt2 = new QLineEdit(this);
    btnOpenProject = new QPushButton(QStringLiteral("打开工程文件"), this);
    Button1 = new QPushButton(QStringLiteral("新建工程文件"), this);
    chkPTProject = new QCheckBox(QStringLiteral("关联平台"), this);
    btnPTProject = new QPushButton(QStringLiteral("选择"), this);
    btnPTProject->setToolTip(QStringLiteral("关联平台项目"));
    edtPTProjectName = new QLineEdit(this);
    edtPTProjectName->setReadOnly(true);
    btnSelPTProject = new QPushButton(QStringLiteral("选择平台参考工程"), this);
    btnnew = new QPushButton(QStringLiteral("确定"), this);
    btnnew->setDefault(true);
    btnOpen = new QPushButton(QStringLiteral("退出"), this);
    pb2 = new QProgressBar(this);
    pb2->setTextVisible(false);

    auto* grid = new QGridLayout;
    grid->addWidget(lbl2, 0, 0);
    grid->addWidget(lblFileName, 0, 1, 1, 2);
    grid->addWidget(chkPTProject, 1, 0);
    grid->addWidget(edtPTProjectName, 1, 1);
    grid->addWidget(btnPTProject, 1, 2);
    grid->addWidget(btnSelPTProject, 2, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("备注说明："), this), 3, 0);
    grid->addWidget(edt2, 3, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOpenProject);
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(btnnew);
    buttons->addWidget(btnOpen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(pb2);
    layout->addLayout(buttons);
    resize(560, 230);

    connect(btnnew, &QPushButton::clicked, this, &TCoopNewFileDlg::act_newExecute);
    connect(btnOpen, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOpenProject, &QPushButton::clicked, this, &TCoopNewFileDlg::act_OpenProjectExecute);
    connect(Button1, &QPushButton::clicked, this, &TCoopNewFileDlg::act_NewProjectExecute);
    connect(btnPTProject, &QPushButton::clicked, this, &TCoopNewFileDlg::act_PTProjectExecute);
    connect(btnSelPTProject, &QPushButton::clicked, this, &TCoopNewFileDlg::act_SelPTProjectExecute);
    // clicked follows the user's click and is not emitted by setChecked, so ticking the box from
    // code would not open the platform dialog. Unticking opens nothing.
    connect(chkPTProject, &QCheckBox::clicked, this, [this](bool AOn) {
        if (AOn)
            act_PTProjectExecute();
    });

    // PlatformId is still empty here, so both name fields take the file's base name.
    setSource(ASourceFile, true);
    SetPlatformControlsVisible(userKind() == 1);
}

// Reads the account anew on each call; without a user the kind is 0, so the platform controls stay
// hidden.
int TCoopNewFileDlg::userKind() const {
    const app::TUserClass* user = CoopUser();
    return user ? ReadCoopAccount(*user).JointUserKind : 0;
}

// Row 0 of the grid, with the plain project name, and the platform rows replace each other:
// exactly one of the two sets is shown.
void TCoopNewFileDlg::SetPlatformControlsVisible(bool AVisible) {
    // The list type is spelled out because the pointers have different classes and a bare brace
    // list could not be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{chkPTProject, edtPTProjectName, btnPTProject, btnSelPTProject})
        w->setVisible(AVisible);
    lbl2->setVisible(!AVisible);
    lblFileName->setVisible(!AVisible);
}

// Sets the source for the next "确定". A different path drops NewProjectId, since that id belongs to
// the project made from the former file; if it were kept, CreateCloudProject would skip the upload
// and download the former project instead.
void TCoopNewFileDlg::setSource(const QString& AFile, bool ALabels) {
    if (AFile != SourceFile)
        NewProjectId.clear();
    SourceFile = AFile;
    // Once a platform project is chosen its name stays in the field, whatever file is opened.
    // Otherwise "a.b.yss" shows as "a.b", as only the last extension is cut.
    if (ALabels && PlatformId.isEmpty()) {
        lblFileName->setText(QFileInfo(AFile).completeBaseName());
        edtPTProjectName->setText(QFileInfo(AFile).completeBaseName());
    }
}

// An empty result leaves the dialog open with its entries, so the user can press "确定" again;
// NewProjectId then decides whether the file is sent again.
void TCoopNewFileDlg::act_newExecute() {
    TNewCloudProject p;
    p.SourceFile = SourceFile;
    p.Remark = edt2->text();
    p.PlatformId = PlatformId;
    p.PlatformName = PlatformName;
    const QString local = CreateCloudProject(p, [this](qint64 ADone, qint64 ATotal) {
        // The bar counts in KB so that files past 2 GB fit its range.
        pb2->setRange(0, int(qMax<qint64>(1, ATotal / 1024)));
        pb2->setValue(int(ADone / 1024));
        // Repaints the bar during the blocking transfer but holds back clicks and keys, so that
        // "确定" cannot start a second transfer inside the first one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }, &NewProjectId);
    if (local.isEmpty())
        return;
    ResultFile = local;
    accept();
}

void TCoopNewFileDlg::act_OpenProjectExecute() {
    if (chkPTProject->isChecked() && PlatformId.isEmpty()) {
        app::ShowWarning(QStringLiteral("请选择关联平台工程"));
        btnPTProject->setFocus();
        return;
    }
    app::TShareData* data = app::ShareData();
    const app::TClientSystem* system = app::ClientSystem();
    if (!data)
        return;
    const QString file = data->AskOpenFileName(QStringLiteral("yss"), QStringLiteral("计价工程文件(*.yss)|*.yss"),
                                               system ? system->GetProjectDir() : QString());
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file)) {
        app::ShowInfo(QStringLiteral("文件路径中含有非法字符或文件目录过长…!"));
        return;
    }
    setSource(file, true);
}

// Copies a template to the temporary folder, checks it, lets the user edit its structure and saves
// it. SourceFile changes only at the end, so a cancel or failure on the way leaves the former
// source set.
void TCoopNewFileDlg::act_NewProjectExecute() {
    QString name;
    if ((userKind() == 1 || userKind() == 2) && chkPTProject->isChecked()) {
        if (PlatformId.isEmpty()) {
            app::ShowInfo(QStringLiteral("请选择关联平台项目"));
            btnPTProject->setFocus();
            return;
        }
        name = PlatformName;
    } else if (!app::ShowInputQuery(QStringLiteral("新建工程"), QStringLiteral("工程名称"), name) || name.isEmpty()) {
        return;
    }
    const app::TClientSystem* system = app::ClientSystem();
    const TCoopNewFileHooks& hooks = CoopNewFileHooks();
    if (!system || !hooks.ChooseTemplate)
        return;
    // Only the last path component without its last extension is used: "Bridge.v2" gives
    // "Bridge.yss" and "A/B" gives "B.yss".
    const QString path = QDir(system->GetTempDir()).filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".yss"));
    QString source;
    if (!hooks.ChooseTemplate(source))
        return;
    // QFile::copy does not overwrite, so a file left from an earlier run must go first. This waits
    // until a template is chosen; a cancelled choice deletes nothing.
    QFile::remove(path);
    if (!QFile::copy(source, path))
        return;
    // The file type is read before the whole project is loaded, so a wrong type gets its own
    // message rather than the one for a damaged file.
    documents::TVersion version;
    if (!version.LoadfromStroageFile(path))
        return;
    if (version.FileType != model::ftPro) {
        app::ShowError(QStringLiteral("文件类型出错，不能新建"));
        return;
    }
    documents::TProjectFile project;
    if (!project.Loadfromfile(path)) {
        app::ShowError(QStringLiteral("文件损坏，不能新建"));
        return;
    }
    // The root is changed before the structure dialog and the save, so both work on the changed
    // root.
    if (model::TStructNode* root = project.StructRoot()) {
        root->LoadAllSheetsByLazy();
        root->ClonefromInTemplate = -1;
    }
    if (!hooks.EditStructure || !hooks.EditStructure(project))
        return;
    if (!project.Savetofile(path)) {
        app::ShowError(QStringLiteral("文件保存失败：") + path);
        return;
    }
    setSource(path, true);
}

// The former choice is cleared first, so cancelling the platform dialog means no platform project
// and an empty name field.
void TCoopNewFileDlg::act_PTProjectExecute() {
    PlatformId.clear();
    PlatformName.clear();
    QString id, name;
    if (ShowCoopPlatform(id, name, this)) {
        PlatformId = id;
        PlatformName = name;
    }
    edtPTProjectName->setText(PlatformName);
}

void TCoopNewFileDlg::act_SelPTProjectExecute() {
    QString copy;
    if (!ShowCoopOpenFile(copy, false, QString(), PlatformId) || copy.isEmpty())
        return;
    documents::TVersion version;
    if (version.LoadfromStroageFile(copy)) {
        // NewCloudProjectRefusal turns away a file marked as a cloud project; without clearing the
        // mark this copy could not serve as a source.
        version.IsCloudProject = false;
        version.SavetoStroageFile(copy);
    }
    // The labels stay as they are: the copy is only a starting point and its file name is not
    // shown as the project's name.
    setSource(copy, false);
}

// fileName is left untouched when the dialog is cancelled.
bool ShowCoopNewFile(QString& fileName, QWidget* parent) {
    TCoopNewFileDlg dlg(fileName, parent);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    fileName = dlg.ResultFile;
    return true;
}

}  // namespace qv::cloud
