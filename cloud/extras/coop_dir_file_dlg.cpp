#include "cloud/extras/coop_dir_file_dlg.h"

#include "app/frame/open_save.h"
#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"
#include "cloud/projects/coop_local_paths.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace qv::cloud {

namespace {

const QString kNoServer = QStringLiteral("无法连接服务器！请确认服务已经启动！");
const QString kUnsafe = QStringLiteral("发送的内容中不能含有分隔符“@*@”或换行。");
constexpr int kFolderNameChars = 50;

enum { colName, colSize, colDate, colCreator, colFolder, colRemark };

app::TUserClass* user() { return CoopUser(); }
QString loginName() { return user() ? user()->JointLoginName : QString(); }
TCoopAccount account() { return user() ? ReadCoopAccount(*user()) : TCoopAccount(); }

QString askOpenFile() {
    if (app::OpenSaveHooks().AskOpenFileName)
        return app::OpenSaveHooks().AskOpenFileName(QString(), QString(), QString());
    return QFileDialog::getOpenFileName(nullptr);
}

QString askSaveFile(const QString& proposed) {
    if (app::OpenSaveHooks().AskSaveFileName)
        return app::OpenSaveHooks().AskSaveFileName(QFileInfo(proposed).suffix(), QString(), proposed, QString());
    return QFileDialog::getSaveFileName(nullptr, QString(), proposed);
}

QString tempFolder() {
    const app::TClientSystem* system = CoopSystem();
    const QString dir = system ? system->GetTempDir() : QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

}  // namespace

TCoopdirfileDlg::TCoopdirfileDlg(QWidget* parent) : app::TBaseDlg(parent) {
    setWindowTitle(QStringLiteral("企业共享文件"));
    lbl3 = new QLabel(QStringLiteral("位置："), this);
    cbbWorkGroups = new QComboBox(this);
    lbl2 = new QLabel(QStringLiteral("文件名："), this);
    edtfilename = new QLineEdit(this);
    btnFind = new QPushButton(QStringLiteral("搜索"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(lbl3);
    top->addWidget(cbbWorkGroups, 1);
    top->addSpacing(12);
    top->addWidget(lbl2);
    top->addWidget(edtfilename, 1);
    top->addWidget(btnFind);

    tvfiletype = new QTreeWidget(this);
    tvfiletype->setHeaderHidden(true);
    tvfiletype->setContextMenuPolicy(Qt::CustomContextMenu);
    pmDir = new QMenu(this);
    act_adddir = pmDir->addAction(QStringLiteral("增加目录"));
    act_deletedir = pmDir->addAction(QStringLiteral("删除目录"));
    act_renamedir = pmDir->addAction(QStringLiteral("重命名"));

    lvfilelist = new QTreeWidget(this);
    lvfilelist->setRootIsDecorated(false);
    lvfilelist->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvfilelist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvfilelist->setHeaderLabels({QStringLiteral("文件名"), QStringLiteral("大小"), QStringLiteral("创建时间"),
                                 QStringLiteral("创建人"), QStringLiteral("文件所属目录"), QStringLiteral("备注")});
    const int widths[] = {260, 60, 90, 60, 90, 200};
    for (int i = 0; i < 6; ++i)
        lvfilelist->header()->resizeSection(i, widths[i]);
    lvfilelist->headerItem()->setTextAlignment(colSize, Qt::AlignRight | Qt::AlignVCenter);

    auto* middle = new QHBoxLayout;
    middle->addWidget(tvfiletype, 1);
    middle->addWidget(lvfilelist, 4);

    btnUpFile = new QPushButton(QStringLiteral("上传文件"), this);
    btndownfild = new QPushButton(QStringLiteral("下载文件"), this);
    btnOpenfile = new QPushButton(QStringLiteral("打开文件"), this);
    btnDeleteFile = new QPushButton(QStringLiteral("删除文件"), this);
    btnfirstPage = new QPushButton(QStringLiteral("首页"), this);
    btnproPage = new QPushButton(QStringLiteral("上一页"), this);
    btnnexPage = new QPushButton(QStringLiteral("下一页"), this);
    btnEndPage = new QPushButton(QStringLiteral("末页"), this);
    cbb_Pages = new QComboBox(this);
    btnPageGo = new QPushButton(QStringLiteral("跳转"), this);
    lbl1 = new QLabel(QStringLiteral("共 页"), this);
    auto* bottom = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{btnfirstPage, btnproPage, btnnexPage, btnEndPage, cbb_Pages,
                                                      btnPageGo, lbl1})
        bottom->addWidget(w);
    bottom->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{btnUpFile, btndownfild, btnOpenfile, btnDeleteFile})
        bottom->addWidget(w);

    pnlProg = new QWidget(this);
    pb1 = new QProgressBar(pnlProg);
    auto* prog = new QHBoxLayout(pnlProg);
    prog->setContentsMargins(0, 0, 0, 0);
    prog->addWidget(pb1);
    pnlProg->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(pnlProg);
    layout->addLayout(bottom);
    resize(1000, 560);

    connect(btnFind, &QPushButton::clicked, this, &TCoopdirfileDlg::act_filefindExecute);
    connect(btnUpFile, &QPushButton::clicked, this, &TCoopdirfileDlg::act_UpFileExecute);
    connect(btndownfild, &QPushButton::clicked, this, &TCoopdirfileDlg::act_downfildExecute);
    connect(btnOpenfile, &QPushButton::clicked, this, &TCoopdirfileDlg::act_OpenfileExecute);
    connect(btnDeleteFile, &QPushButton::clicked, this, &TCoopdirfileDlg::act_DeleteFileExecute);
    connect(btnfirstPage, &QPushButton::clicked, this, &TCoopdirfileDlg::act_firstPageExecute);
    connect(btnproPage, &QPushButton::clicked, this, &TCoopdirfileDlg::act_proPageExecute);
    connect(btnnexPage, &QPushButton::clicked, this, &TCoopdirfileDlg::act_nexPageExecute);
    connect(btnEndPage, &QPushButton::clicked, this, &TCoopdirfileDlg::act_EndPageExecute);
    connect(btnPageGo, &QPushButton::clicked, this, &TCoopdirfileDlg::act_PageGoExecute);
    connect(act_adddir, &QAction::triggered, this, &TCoopdirfileDlg::act_adddirExecute);
    connect(act_deletedir, &QAction::triggered, this, &TCoopdirfileDlg::act_deletedirExecute);
    connect(act_renamedir, &QAction::triggered, this, &TCoopdirfileDlg::act_renamedirExecute);
    connect(tvfiletype, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmDir->popup(tvfiletype->viewport()->mapToGlobal(p)); });
    connect(tvfiletype, &QTreeWidget::itemClicked, this, [this] { FolderClicked(); });
    connect(cbbWorkGroups, &QComboBox::activated, this, &TCoopdirfileDlg::WorkGroupChanged);
    connect(lvfilelist, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (OpenMode)
            act_OpenfileExecute();
    });
    auto* idle = new QTimer(this);
    idle->setInterval(200);
    connect(idle, &QTimer::timeout, this, &TCoopdirfileDlg::UpdateActions);
    idle->start();
    UpdateActions();
}

QTreeWidgetItem* TCoopdirfileDlg::rootItem() const { return tvfiletype->topLevelItem(0); }

void TCoopdirfileDlg::Start(bool withWorkGroups) {
    if (withWorkGroups) {
        fGroups = FillWorkGroupList();
        for (const TWorkGroupItem& g : fGroups)
            cbbWorkGroups->addItem(g.Text);
        if (!fGroups.isEmpty())
            cbbWorkGroups->setCurrentIndex(0);
    }
    lbl3->setVisible(withWorkGroups);
    cbbWorkGroups->setVisible(withWorkGroups);
    app::ShowWaitForm(QStringLiteral("从服务取出页总数"), 0);
    LoadFolders();
    app::SetWaitFormTitle(QStringLiteral("从服务取出共享文件类型..."));
    LoadPageCount(true);
    app::SetWaitFormTitle(QStringLiteral("从服务器读取数据中..."));
    LoadPage(1, true);
    app::HideWaitForm();
}

void TCoopdirfileDlg::LoadFolders() {
    QList<TShareFolder> folders;
    const TShareReply r = CoopGetShareFolders(Context, folders);
    if (r == TShareReply::srTimedOut) {
        app::ShowWarning(QStringLiteral("连接超时") + QStringLiteral("0"));
        return;
    }
    if (r != TShareReply::srOk)
        return;
    Folders = folders;
    tvfiletype->clear();
    auto* root = new QTreeWidgetItem(tvfiletype, {QStringLiteral("全部")});
    root->setData(0, Qt::UserRole, ShareAllFolderId);
    root->setIcon(0, style()->standardIcon(QStyle::SP_DriveNetIcon));
    for (const TShareFolder& f : Folders) {
        auto* item = new QTreeWidgetItem(root, {f.Name.left(kFolderNameChars)});
        item->setData(0, Qt::UserRole, f.Id);
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    }
    tvfiletype->expandAll();
    if (root->childCount() > 0)
        tvfiletype->setCurrentItem(root->child(0));
}

int TCoopdirfileDlg::SelectedFolderId() const {
    const QTreeWidgetItem* item = tvfiletype->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : ShareAllFolderId;
}

QString TCoopdirfileDlg::queryLine(bool withExtension) const {
    return ShareQueryLine(SelectedFolderId(), withExtension ? Extension : QString(), edtfilename->text());
}

QString TCoopdirfileDlg::folderName(int id) const {
    for (const TShareFolder& f : Folders)
        if (f.Id == id)
            return f.Name.left(kFolderNameChars);
    return QString();
}

void TCoopdirfileDlg::LoadPageCount(bool withExtension) {
    int count = 0;
    const TShareReply r = CoopGetSharePageCount(Context, queryLine(withExtension), count);
    if (r == TShareReply::srNoConnection) {
        app::ShowWarning(kNoServer);
        return;
    }
    if (r == TShareReply::srTimedOut)
        return;
    if (r != TShareReply::srOk) {
        app::ShowWarning(QStringLiteral("取出数据出错"));
        return;
    }
    PageCount = count;
    cbb_Pages->clear();
    for (int i = 1; i <= count; ++i)
        cbb_Pages->addItem(QString::number(i));
    cbb_Pages->setCurrentIndex(CurrentPage >= 1 && CurrentPage <= count ? CurrentPage - 1 : -1);
    lbl1->setText(QStringLiteral("共") + QString::number(count) + QStringLiteral("页"));
}

QIcon TCoopdirfileDlg::iconOf(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    auto it = fIcons.constFind(ext);
    if (it != fIcons.constEnd())
        return *it;
    // By the name alone: the listed file is not on this machine.
    static QFileIconProvider provider;
    const QIcon icon = provider.icon(QFileIconProvider::File);
    fIcons.insert(ext, icon);
    return icon;
}

void TCoopdirfileDlg::addFileRow(const TFileData& f, bool atTop, qint64 sizeBytes) {
    auto* item = new QTreeWidgetItem;
    item->setText(colName, f.Name);
    item->setIcon(colName, iconOf(f.Name));
    item->setText(colSize, FormatFileSize(sizeBytes));
    item->setTextAlignment(colSize, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(colDate, f.Date);
    item->setText(colCreator, f.Creator);
    // A folder the tree does not know leaves its cell empty; the remark keeps its own column.
    item->setText(colFolder, folderName(f.FolderId));
    item->setText(colRemark, f.Remark);
    if (atTop) {
        lvfilelist->insertTopLevelItem(0, item);
        Files.prepend(f);
    } else {
        lvfilelist->addTopLevelItem(item);
        Files.append(f);
    }
}

void TCoopdirfileDlg::LoadPage(int page, bool withExtension) {
    lvfilelist->clear();
    Files.clear();
    CurrentPage = page;
    if (page >= 1 && page <= cbb_Pages->count())
        cbb_Pages->setCurrentIndex(page - 1);
    const QString query = queryLine(withExtension);
    QList<TFileData> files;
    const TShareReply r = CoopGetSharePage(Context, page, query, files);
    if (r == TShareReply::srTimedOut) {
        app::ShowWarning(QStringLiteral("连接超时") + query);
        return;
    }
    if (r == TShareReply::srBadParams) {
        app::ShowWarning(QStringLiteral("参数错误"));
        return;
    }
    for (const TFileData& f : files)
        addFileRow(f, false, f.Size * 1024);
}

void TCoopdirfileDlg::FolderClicked() {
    CurrentPage = 1;
    LoadPageCount(true);
    LoadPage(1, true);
}

void TCoopdirfileDlg::WorkGroupChanged(int index) {
    if (index < 0 || index >= fGroups.size())
        return;
    SelectWorkGroup(&fGroups[index].Info);
    Context.Owner = fGroups[index].Info.ID.isEmpty() ? loginName() : fGroups[index].Info.ID;
    app::ShowWaitForm(QStringLiteral("从服务取出页总数"), 0);
    LoadFolders();
    app::SetWaitFormTitle(QStringLiteral("从服务取出共享文件类型..."));
    LoadPageCount(false);
    app::SetWaitFormTitle(QStringLiteral("从服务器读取数据中..."));
    LoadPage(CurrentPage, false);
    app::HideWaitForm();
}

void TCoopdirfileDlg::act_firstPageExecute() {
    if (CurrentPage > 1)
        LoadPage(1, false);
}
void TCoopdirfileDlg::act_proPageExecute() {
    if (CurrentPage > 1)
        LoadPage(CurrentPage - 1, false);
}
void TCoopdirfileDlg::act_nexPageExecute() {
    if (CurrentPage < PageCount)
        LoadPage(CurrentPage + 1, false);
}
void TCoopdirfileDlg::act_EndPageExecute() {
    if (CurrentPage < PageCount)
        LoadPage(PageCount, false);
}
void TCoopdirfileDlg::act_PageGoExecute() {
    const int page = cbb_Pages->currentIndex() >= 0 ? cbb_Pages->currentText().toInt() : 0;
    if (page > 0)
        LoadPage(page, false);
}

void TCoopdirfileDlg::act_filefindExecute() {
    if (!IsSafeCoopField(edtfilename->text())) {
        app::ShowWarning(kUnsafe);
        return;
    }
    CurrentPage = 1;
    LoadPageCount(false);
    LoadPage(1, false);
}

void TCoopdirfileDlg::act_UpFileExecute() {
    const int folder = SelectedFolderId();
    if (folder == ShareAllFolderId) {
        app::ShowWarning(QStringLiteral("请选择文件类型!"));
        return;
    }
    const QString path = askOpenFile();
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    if (!IsSafeCoopField(name)) {
        app::ShowWarning(kUnsafe);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        app::ShowError(QStringLiteral("#1-文件上传失败!"));
        return;
    }
    TShareUpload up;
    up.FileName = name;
    up.FolderId = folder;
    up.Stream = &file;
    pb1->setRange(0, 100);
    pb1->setValue(0);
    up.Progress = [this](qint64 done, qint64 total) { pb1->setValue(total > 0 ? int(done * 100 / total) : 0); };
    pnlProg->show();
    QString id;
    const TShareReply r = CoopUploadShareFile(Context, up, id);
    pnlProg->hide();
    if (r == TShareReply::srTimedOut || r == TShareReply::srNoConnection)
        return;
    if (r != TShareReply::srOk) {
        app::ShowError(QStringLiteral("#1-文件上传失败!"));
        return;
    }
    TFileData f;
    f.Id = id;
    f.Name = name;
    f.Size = file.size();
    f.Date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    f.Creator = account().JointUserId;
    f.UploaderLogin = loginName();
    f.FolderId = folder;
    addFileRow(f, true, f.Size);
    app::ShowInfo(QStringLiteral("文件上传成功!"));
}

bool TCoopdirfileDlg::DownloadSelected(const QString& target) {
    const int row = lvfilelist->indexOfTopLevelItem(lvfilelist->currentItem());
    if (row < 0 || row >= Files.size())
        return false;
    pb1->setRange(0, 100);
    pb1->setValue(0);
    pnlProg->show();
    const TShareDownload r = CoopDownloadShareFile(Files[row].Id, target, [this](qint64 done, qint64 total) {
        pb1->setValue(total > 0 ? int(done * 100 / total) : 0);
    });
    pnlProg->hide();
    switch (r) {
    case TShareDownload::sdOk:
        ResultFile = target;
        return true;
    case TShareDownload::sdBadMd5:
        app::ShowWarning(QStringLiteral("Md5校验码错误,下载失败!"));
        return false;
    case TShareDownload::sdNotFound:
        app::ShowWarning(QStringLiteral("服务器查找不到你要下载的文件，下载失败。"));
        return false;
    case TShareDownload::sdWriteFailed:
        app::ShowError(QStringLiteral("保存文件失败：") + target);
        return false;
    case TShareDownload::sdNoConnection:
        app::ShowWarning(kNoServer);
        return false;
    }
    return false;
}

void TCoopdirfileDlg::act_downfildExecute() {
    const int row = lvfilelist->indexOfTopLevelItem(lvfilelist->currentItem());
    if (row < 0 || row >= Files.size()) {
        app::ShowWarning(QStringLiteral("请选择要下载的文件!"));
        return;
    }
    const QString target = askSaveFile(CoopPathComponent(Files[row].Name));
    if (target.isEmpty())
        return;
    if (DownloadSelected(target))
        app::ShowInfo(QStringLiteral("文件下载成功!"));
}

void TCoopdirfileDlg::act_OpenfileExecute() {
    const int row = lvfilelist->indexOfTopLevelItem(lvfilelist->currentItem());
    if (row < 0 || row >= Files.size()) {
        app::ShowWarning(QStringLiteral("请选择要下载的文件!"));
        return;
    }
    // The listed name is the server's text: one path component inside the target folder.
    const QString target = QDir(TargetFolder).filePath(CoopPathComponent(Files[row].Name));
    if (DownloadSelected(target))
        accept();
}

void TCoopdirfileDlg::act_DeleteFileExecute() {
    QTreeWidgetItem* item = lvfilelist->currentItem();
    const int row = lvfilelist->indexOfTopLevelItem(item);
    if (row < 0 || row >= Files.size())
        return;
    // The server decides; this only spares a request it would refuse.
    if (Files[row].UploaderLogin != loginName()) {
        app::ShowWarning(QStringLiteral("您只能删除自己上传的文件！"));
        return;
    }
    if (!app::ConfirmYesNo(QStringLiteral("确定要删除文件吗?")))
        return;
    if (!CoopDeleteShareFile(Files[row].Id))
        return;
    delete item;
    Files.removeAt(row);
}

bool TCoopdirfileDlg::checkAdmin() const {
    if (account().JointLevel != 0) {
        app::ShowWarning(QStringLiteral("对不起，您没有管理员权限！"));
        return false;
    }
    return true;
}

void TCoopdirfileDlg::act_adddirExecute() {
    if (!checkAdmin())
        return;
    QString name;
    if (!ShowDirNameDlg(QStringLiteral("输入窗口"), QStringLiteral("请输入目录名称"), name))
        return;
    if (!IsSafeCoopField(name)) {
        app::ShowWarning(kUnsafe);
        return;
    }
    int id = -1;
    const TShareReply r = CoopAddShareFolder(name, id);
    if (r == TShareReply::srTimedOut || r == TShareReply::srNoConnection)
        return;
    if (r != TShareReply::srOk) {
        app::ShowError(QStringLiteral("文件目录增加失败!"));
        return;
    }
    QTreeWidgetItem* root = rootItem();
    if (!root)
        return;
    Folders.append({id, name, QString()});
    auto* item = new QTreeWidgetItem(root, {name.left(kFolderNameChars)});
    item->setData(0, Qt::UserRole, id);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    tvfiletype->setCurrentItem(item);
    FolderClicked();
}

void TCoopdirfileDlg::act_deletedirExecute() {
    if (!checkAdmin())
        return;
    QTreeWidgetItem* item = tvfiletype->currentItem();
    if (!item)
        return;
    const int id = item->data(0, Qt::UserRole).toInt();
    if (id == ShareAllFolderId) {
        app::ShowWarning(QStringLiteral("根节点不能删除！"));
        return;
    }
    if (!app::ConfirmOkCancel(QStringLiteral("你将删除本目录，本目录中的文件也将被删除，确定继续吗？")))
        return;
    const TShareReply r = CoopDeleteShareFolder(id);
    if (r == TShareReply::srTimedOut || r == TShareReply::srNoConnection)
        return;
    if (r != TShareReply::srOk) {
        app::ShowError(QStringLiteral("文件目录删除失败!"));
        return;
    }
    QTreeWidgetItem* parent = item->parent();
    const int at = parent ? parent->indexOfChild(item) : -1;
    QTreeWidgetItem* next = nullptr;
    if (parent)
        next = at > 0 ? parent->child(at - 1) : (at + 1 < parent->childCount() ? parent->child(at + 1) : parent);
    for (int i = 0; i < Folders.size(); ++i)
        if (Folders[i].Id == id) {
            Folders.removeAt(i);
            break;
        }
    delete item;
    if (next)
        tvfiletype->setCurrentItem(next);
    FolderClicked();
}

void TCoopdirfileDlg::act_renamedirExecute() {
    if (!checkAdmin())
        return;
    QTreeWidgetItem* item = tvfiletype->currentItem();
    if (!item)
        return;
    QString name = item->text(0);
    if (!ShowDirNameDlg(QStringLiteral("重命名窗口"), QStringLiteral("请输入目录名称"), name))
        return;
    if (!IsSafeCoopField(name)) {
        app::ShowWarning(kUnsafe);
        return;
    }
    const int id = item->data(0, Qt::UserRole).toInt();
    const TShareReply r = CoopRenameShareFolder(id, name);
    if (r == TShareReply::srTimedOut || r == TShareReply::srNoConnection)
        return;
    if (r != TShareReply::srOk) {
        app::ShowError(QStringLiteral("文件目录名称修改失败!"));
        return;
    }
    item->setText(0, name);
    for (TShareFolder& f : Folders)
        if (f.Id == id)
            f.Name = name.left(kFolderNameChars);
}

void TCoopdirfileDlg::UpdateActions() {
    btnfirstPage->setEnabled(CurrentPage > 1);
    btnproPage->setEnabled(CurrentPage > 1);
    btnnexPage->setEnabled(CurrentPage < PageCount);
    btnEndPage->setEnabled(CurrentPage < PageCount);
}

TCoopdirModefyDlg::TCoopdirModefyDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("修改窗口"));
    lblText = new QLabel(this);
    edtValue = new QLineEdit(this);
    btn1 = new QPushButton(QStringLiteral("确定"), this);
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblText);
    layout->addWidget(edtValue);
    layout->addLayout(buttons);
    connect(btn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtValue, &QLineEdit::returnPressed, this, &QDialog::accept);
    resize(360, 110);
}

bool ShowDirNameDlg(const QString& caption, const QString& prompt, QString& text) {
    TCoopdirModefyDlg dlg;
    if (!caption.isEmpty())
        dlg.setWindowTitle(caption);
    dlg.lblText->setText(prompt);
    dlg.edtValue->setText(text);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    text = dlg.edtValue->text();
    return true;
}

namespace {

// The owner becomes the login name when the user has work groups to choose from.
QString ownerWithGroups(const QString& owner) {
    return FillWorkGroupList().isEmpty() ? owner : loginName();
}

bool runBrowser(TCoopdirfileDlg& dlg, bool withWorkGroups) {
    dlg.ApplyFontSize(true);
    dlg.Start(withWorkGroups);
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace

bool ShowUserShareDir(const QString& login) {
    TCoopdirfileDlg dlg;
    dlg.Context = MakeShareContext(ssOwnFiles, QString(), login);
    dlg.btnOpenfile->hide();
    return runBrowser(dlg, true);
}

bool ShowProjectShareDir(const QString& projectId, const QString& owner) {
    TCoopdirfileDlg dlg;
    dlg.Context = MakeShareContext(ssProjectFiles, projectId, ownerWithGroups(owner));
    dlg.btnOpenfile->hide();
    return runBrowser(dlg, true);
}

bool ShowProjectAttachDir(const QString& projectId, const QString& owner) {
    TCoopdirfileDlg dlg;
    dlg.Context = MakeShareContext(ssProjectAttach, projectId, owner);
    dlg.btnOpenfile->hide();
    dlg.act_adddir->setVisible(false);
    dlg.act_deletedir->setVisible(false);
    return runBrowser(dlg, false);
}

bool ShowCoopDirFile(QString& fileName, const QString& extension, const QString& projectId, const QString& owner) {
    TCoopdirfileDlg dlg;
    dlg.Context = MakeShareContext(projectId.isEmpty() ? ssOwnFiles : ssProjectFiles, projectId, ownerWithGroups(owner));
    dlg.OpenMode = true;
    dlg.Extension = extension;
    dlg.TargetFolder = tempFolder();
    dlg.btndownfild->hide();
    if (!runBrowser(dlg, true) || dlg.ResultFile.isEmpty())
        return false;
    fileName = dlg.ResultFile;
    return true;
}

}  // namespace qv::cloud
