/*
 * Shows the server's projects page by page and turns the chosen one into a local file. The filter
 * flags, the page number and the rows live in List: the buttons change the flags and call refetch,
 * which asks for the page count and then the rows, and fillList copies the rows into the tree.
 * Tree items and List.Rows share their index, and FocusedProject relies on that to find the row
 * behind the selection. A timer keeps buttons and menu entries in step with the selection. The two
 * Show functions set their options before Start and read the result after the dialog was accepted.
 */
#include "cloud/projects/coop_open_file_dlg.h"

#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/coop_account.h"
#include "cloud/extras/coop_dir_file_dlg.h"
#include "cloud/projects/coop_open_his_file_dlg.h"
#include "cloud/projects/coop_platform_dlg.h"
#include "cloud/projects/coop_project_open.h"
#include "cloud/projects/page_number_model.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::cloud {

namespace {

// The order must match the header labels set in the constructor. colCount stands last and so
// equals the number of columns, 9.
enum { colNo, colName, colManager, colTime, colVersion, colSize, colRemark, colSoftware, colPlatform, colCount };

// Read anew on each call, so a change of the account shows at the next use; without a user all
// fields have their defaults.
TCoopAccount account() {
    const app::TUserClass* user = CoopUser();
    return user ? ReadCoopAccount(*user) : TCoopAccount{};
}

QString loginName() {
    const app::TUserClass* user = CoopUser();
    return user ? user->JointLoginName : QString();
}

}  // namespace

// Builds the window and the starting filter but does not fetch the project list; that is left to
// Start, so the caller can set OpenFlag, SimilarKey and the filter in between.
TCoopOpenFileDlg::TCoopOpenFileDlg(QWidget* parent) : app::TBaseDlg(parent) {
    setWindowTitle(QStringLiteral("打开Tesmor云工程文件"));
    cbbWorkgroup = new QComboBox(this);
    edtFindTxt = new QLineEdit(this);
    btnProjectFind = new QPushButton(QStringLiteral("查找"), this);
    btnmeProject = new QPushButton(QStringLiteral("我的工程"), this);
    btnallproject = new QPushButton(QStringLiteral("全部工程"), this);
    BitBtn2 = new QPushButton(QStringLiteral("被删除工程"), this);
    chkDoPack = new QCheckBox(QStringLiteral("归档"), this);
    btnSimilar = new QPushButton(QStringLiteral("平台相似工程"), this);
    auto* tool = new QHBoxLayout;
    tool->addWidget(new QLabel(QStringLiteral("位置："), this));
    tool->addWidget(cbbWorkgroup);
    tool->addWidget(new QLabel(QStringLiteral("工程名称:"), this));
    tool->addWidget(edtFindTxt, 1);
    tool->addWidget(btnProjectFind);
    tool->addWidget(btnmeProject);
    tool->addWidget(btnallproject);
    tool->addWidget(BitBtn2);
    tool->addWidget(chkDoPack);
    tool->addWidget(btnSimilar);

    lst_ProjectList = new QTreeWidget(this);
    lst_ProjectList->setRootIsDecorated(false);
    lst_ProjectList->setColumnCount(colCount);
    lst_ProjectList->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("工程名称"), QStringLiteral("管理员"),
                                      QStringLiteral("最后修改时间"), QStringLiteral("修改版本"), QStringLiteral("大小"),
                                      QStringLiteral("备注"), QStringLiteral("来源软件"), QStringLiteral("关联平台")});
    lst_ProjectList->header()->resizeSection(colNo, 50);
    lst_ProjectList->header()->resizeSection(colName, 220);
    lst_ProjectList->setContextMenuPolicy(Qt::CustomContextMenu);

    TBXPopupMenu1 = new QMenu(this);
    act_OpenHisFile = TBXPopupMenu1->addAction(QStringLiteral("历史版本"));
    act_attachFile = TBXPopupMenu1->addAction(QStringLiteral("工程资料"));
    TBXPopupMenu1->addSeparator();
    act_DoDel = TBXPopupMenu1->addAction(QStringLiteral("删除"));
    act_UnDoDel = TBXPopupMenu1->addAction(QStringLiteral("还原"));
    TBXPopupMenu1->addSeparator();
    act_UnRelate = TBXPopupMenu1->addAction(QStringLiteral("取消关联平台"));
    act_Relate = TBXPopupMenu1->addAction(QStringLiteral("关联平台工程"));

    btnfirstPage1 = new QPushButton(QStringLiteral("首页"), this);
    btnfirstPage = new QPushButton(QStringLiteral("上一页"), this);
    btnnexPage = new QPushButton(QStringLiteral("下一页"), this);
    btnEndPage = new QPushButton(QStringLiteral("末页"), this);
    cbb_Pages = new QComboBox(this);
    // The page box takes its entries from this model, so a new page count is a single SetCount in
    // fillPages and not a refill of the box.
    FPageNumbers = TPageNumberModel::Install(cbb_Pages);
    lbl1 = new QLabel(QStringLiteral("共 页"), this);
    btnOpenFile = new QPushButton(QStringLiteral("打开"), this);
    auto* paging = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{btnfirstPage1, btnfirstPage, btnnexPage, btnEndPage, cbb_Pages, lbl1})
        paging->addWidget(w);
    paging->addStretch();
    paging->addWidget(btnOpenFile);

    pnlProg = new QWidget(this);
    lbl3 = new QLabel(QStringLiteral("服务器准备工程中。。。。"), pnlProg);
    pb1 = new QProgressBar(pnlProg);
    auto* prog = new QHBoxLayout(pnlProg);
    prog->addWidget(lbl3);
    prog->addWidget(pb1, 1);
    pnlProg->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tool);
    layout->addWidget(lst_ProjectList, 1);
    layout->addWidget(pnlProg);
    layout->addLayout(paging);
    resize(980, 560);

    connect(btnmeProject, &QPushButton::clicked, this, &TCoopOpenFileDlg::act_meProjectExecute);
    connect(btnallproject, &QPushButton::clicked, this, &TCoopOpenFileDlg::act_allprojectExecute);
    connect(BitBtn2, &QPushButton::clicked, this, &TCoopOpenFileDlg::act_DelProjectExecute);
    connect(btnProjectFind, &QPushButton::clicked, this, &TCoopOpenFileDlg::act_ProjectFindExecute);
    connect(chkDoPack, &QCheckBox::clicked, this, &TCoopOpenFileDlg::chkDoPackClick);
    // The page buttons pass plain sums such as CurrentPage - 1 and leave the limits to GoToPage.
    connect(btnfirstPage1, &QPushButton::clicked, this, [this] { GoToPage(1); });
    connect(btnfirstPage, &QPushButton::clicked, this, [this] { GoToPage(List.CurrentPage - 1); });
    connect(btnnexPage, &QPushButton::clicked, this, [this] { GoToPage(List.CurrentPage + 1); });
    connect(btnEndPage, &QPushButton::clicked, this, [this] { GoToPage(List.PageCount); });
    // The page comes from the entry's text; a text that is not a number leads to page 1.
    connect(cbb_Pages, &QComboBox::activated, this, [this](int index) {
        bool ok = false;
        const int page = cbb_Pages->itemText(index).toInt(&ok);
        GoToPage(ok ? page : 1);
    });
    connect(btnOpenFile, &QPushButton::clicked, this, &TCoopOpenFileDlg::act_OpenFileExecute);
    connect(lst_ProjectList, &QTreeWidget::itemDoubleClicked, this, [this] { act_OpenFileExecute(); });
    connect(lst_ProjectList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The timer may lag by up to 200 ms, so the entries are brought up to date for the clicked
        // row before the menu opens.
        UpdateActions();
        // For a scrolling view the requested position is in viewport coordinates, so it is the
        // viewport that maps it to the screen.
        TBXPopupMenu1->popup(lst_ProjectList->viewport()->mapToGlobal(at));
    });
    connect(act_DoDel, &QAction::triggered, this, &TCoopOpenFileDlg::act_DoDelExecute);
    connect(act_UnDoDel, &QAction::triggered, this, &TCoopOpenFileDlg::act_UnDoDelExecute);
    connect(act_OpenHisFile, &QAction::triggered, this, &TCoopOpenFileDlg::act_OpenHisFileExecute);
    connect(act_attachFile, &QAction::triggered, this, &TCoopOpenFileDlg::act_attachFileExecute);
    connect(act_Relate, &QAction::triggered, this, [this] { act_RelateExecute(true); });
    connect(act_UnRelate, &QAction::triggered, this, [this] { act_RelateExecute(false); });
    connect(btnSimilar, &QPushButton::clicked, this, &TCoopOpenFileDlg::act_SimilarExecute);
    // The box is filled in the order of fSpaces, so its index serves there too. A new work group
    // starts with all its projects, without search text or deleted mode.
    connect(cbbWorkgroup, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < fSpaces.size())
            SelectWorkGroup(&fSpaces[index].Info);
        act_allprojectExecute();
    });
    // The enabled states depend on the selection, the page and the account, which change in many
    // places; asking five times a second saves a call at each of them. The timer belongs to the
    // dialog and ends with it.
    auto* idle = new QTimer(this);
    idle->setInterval(200);
    connect(idle, &QTimer::timeout, this, &TCoopOpenFileDlg::UpdateActions);
    idle->start();

    fSpaces = FillWorkGroupList();
    for (const TWorkGroupItem& item : fSpaces)
        cbbWorkgroup->addItem(item.Text);
    if (!fSpaces.isEmpty()) {
        cbbWorkgroup->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so the first work group must be selected
        // explicitly here; otherwise the first fetch would run without it.
        SelectWorkGroup(&fSpaces[0].Info);
    }
    List.OwnerLogin = loginName();
    List.AllProjects = true;
    act_UnDoDel->setVisible(false);
    // Platform links are for user kind 1.
    const bool platform = account().JointUserKind == 1;
    lst_ProjectList->setColumnHidden(colPlatform, !platform);
    act_Relate->setVisible(platform);
    act_UnRelate->setVisible(platform);
    // Stays hidden unless ShowCoopOpenFile gets a key for similar projects and the user is of kind
    // 1.
    btnSimilar->setVisible(false);
    UpdateActions();
}

// Escape is handled here and does not reach the base class; all other keys do.
void TCoopOpenFileDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    app::TBaseDlg::keyPressEvent(e);
}

// The first fetch, run before the window is shown. If the page count cannot be read, the page box
// stays as it is and the rows are still requested.
void TCoopOpenFileDlg::Start() {
    app::ShowWaitForm(QStringLiteral("从服务器读取数据中..."), 0);
    if (List.FetchPageCount())
        fillPages();
    List.FetchProjectPage(List.CurrentPage);
    fillList();
    app::HideWaitForm();
}

// Used after each change of the filter. The count is asked for again because it depends on the
// filter; GoToPage leaves the filter alone and fetches rows only.
void TCoopOpenFileDlg::refetch() {
    app::ShowWaitForm(QStringLiteral("从服务取出页总数"), 0);
    if (List.FetchPageCount())
        fillPages();
    app::HideWaitForm();
    app::ShowWaitForm(QStringLiteral("从服务器读取数据中..."), 0);
    List.FetchProjectPage(List.CurrentPage);
    fillList();
    app::HideWaitForm();
}

// Pages count from 1 and box entries from 0, so page 3 is entry 2. SetCount comes first because an
// entry must exist before it can be selected.
void TCoopOpenFileDlg::fillPages() {
    FPageNumbers->SetCount(List.PageCount);
    cbb_Pages->setCurrentIndex(List.CurrentPage - 1);
    lbl1->setText(QStringLiteral("共") + QString::number(List.PageCount) + QStringLiteral("页"));
}

// Rebuilds the tree from List.Rows with exactly one item a row, in the same order. Painting is off
// meanwhile, so the list does not flicker.
void TCoopOpenFileDlg::fillList() {
    lst_ProjectList->setUpdatesEnabled(false);
    lst_ProjectList->clear();
    for (const TProjectListRow& row : List.Rows) {
        auto* item = new QTreeWidgetItem(lst_ProjectList);
        item->setText(colNo, QString::number(row.Number));
        // A row without a record still keeps its item, showing only the number. Leaving it out
        // would shift the later items against List.Rows, and a command would then act on the wrong
        // project.
        if (!row.HasRecord)
            continue;
        const TJoinProject& p = row.Project;
        item->setText(colName, p.Name);
        item->setText(colManager, p.Manager);
        item->setText(colTime, p.ModifyTime);
        item->setText(colVersion, p.ModifyVersion);
        item->setText(colSize, FormatFileSize(p.Size));
        item->setText(colRemark, p.Remark);
        item->setText(colSoftware, p.Software);
        item->setCheckState(colPlatform, p.PlatformId.isEmpty() ? Qt::Unchecked : Qt::Checked);
    }
    // Selecting the first row gives the commands a project to work on at once; an empty list has
    // no selection.
    if (lst_ProjectList->topLevelItemCount() > 0)
        lst_ProjectList->setCurrentItem(lst_ProjectList->topLevelItem(0));
    lst_ProjectList->setUpdatesEnabled(true);
}

// Null when nothing is selected or the row has no record. The pointer leads into List.Rows and
// holds only until the rows are fetched again or one is removed.
const TJoinProject* TCoopOpenFileDlg::FocusedProject() const {
    const int i = lst_ProjectList->indexOfTopLevelItem(lst_ProjectList->currentItem());
    if (i < 0 || i >= List.Rows.size() || !List.Rows[i].HasRecord)
        return nullptr;
    return &List.Rows[i].Project;
}

// Keeps the page within the list: with 5 pages, 6 becomes 5 and 0 becomes 1. While the page count
// is 0 only the lower limit applies.
void TCoopOpenFileDlg::GoToPage(int page) {
    if (page < 1)
        page = 1;
    if (List.PageCount > 0 && page > List.PageCount)
        page = List.PageCount;
    List.CurrentPage = page;
    // This does not emit activated, so choosing the entry here does not call GoToPage again.
    if (page - 1 < cbb_Pages->count())
        cbb_Pages->setCurrentIndex(page - 1);
    List.FetchProjectPage(page);
    fillList();
}

// Own projects: the owner's login together with AllProjects off. The archive box is taken over as
// it stands, as in the other list buttons.
void TCoopOpenFileDlg::act_meProjectExecute() {
    act_DoDel->setVisible(true);
    act_UnDoDel->setVisible(false);
    List.OwnerLogin = loginName();
    List.SearchText.clear();
    List.DeletedMode = false;
    List.AllProjects = false;
    List.Archived = chkDoPack->isChecked();
    refetch();
}

// OwnerLogin keeps its value here; AllProjects is the flag that changes.
void TCoopOpenFileDlg::act_allprojectExecute() {
    List.SearchText.clear();
    act_DoDel->setVisible(true);
    act_UnDoDel->setVisible(false);
    List.DeletedMode = false;
    List.AllProjects = true;
    List.Archived = chkDoPack->isChecked();
    refetch();
}

// The other flags stay, so the search runs within the kind of list now shown. The text remains in
// force for paging and for the archive box until one of the three list buttons or the work group
// box clears it.
void TCoopOpenFileDlg::act_ProjectFindExecute() {
    if (edtFindTxt->text().isEmpty()) {
        app::ShowWarning(QStringLiteral("查找内容不能为空，请输入！"));
        return;
    }
    List.SearchText = edtFindTxt->text();
    refetch();
}

// AllProjects is not touched, so it keeps the value of the list shown before.
void TCoopOpenFileDlg::act_DelProjectExecute() {
    act_DoDel->setVisible(false);
    act_UnDoDel->setVisible(true);
    List.OwnerLogin = loginName();
    List.SearchText.clear();
    List.DeletedMode = true;
    List.Archived = chkDoPack->isChecked();
    refetch();
}

// Changes the archive flag alone; search text, owner and deleted mode stay.
void TCoopOpenFileDlg::chkDoPackClick() {
    List.Archived = chkDoPack->isChecked();
    refetch();
}

// Takes the row out of List.Rows and out of the tree at the same index, so that the two stay
// parallel. Nothing is fetched, and the page is one row shorter until the next fetch. Pointers
// from FocusedProject must not be used afterwards.
void TCoopOpenFileDlg::removeFocusedRow() {
    const int i = lst_ProjectList->indexOfTopLevelItem(lst_ProjectList->currentItem());
    if (i < 0)
        return;
    List.Rows.removeAt(i);
    // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
    delete lst_ProjectList->takeTopLevelItem(i);
}

// A refusal is shown before the question, so the user is not asked to confirm what cannot be done.
// The row goes only after SetDeletedFlag reported success, and p is not used after that.
void TCoopOpenFileDlg::act_DoDelExecute() {
    const TJoinProject* p = FocusedProject();
    if (!p)
        return;
    const QString refusal = DeleteRefusal(*p, account().JointUserId);
    if (!refusal.isEmpty()) {
        app::ShowWarning(refusal);
        return;
    }
    if (!app::ConfirmYesNo(QStringLiteral("Tesmor云工程【") + p->Name + QStringLiteral("】 是否删除")))
        return;
    if (List.SetDeletedFlag(p->ProjectId, true))
        removeFocusedRow();
}

// Restoring clears the same flag that deleting sets; on success the project leaves the list of
// deleted ones.
void TCoopOpenFileDlg::act_UnDoDelExecute() {
    const TJoinProject* p = FocusedProject();
    if (p && List.SetDeletedFlag(p->ProjectId, false))
        removeFocusedRow();
}

// Downloads the focused project and closes the dialog with its path and version; on failure the
// dialog stays open and the results are unchanged.
void TCoopOpenFileDlg::act_OpenFileExecute() {
    const TJoinProject* p = FocusedProject();
    if (!p)
        return;
    // A copy, because the processEvents calls below run other handlers, and one that fetches rows
    // again would leave p pointing at freed memory.
    const TJoinProject row = *p;
    pnlProg->show();
    // The number of steps is not known ahead, so the range 0 to 0 gives a busy bar; the callback
    // only moves it on and keeps the window painted.
    pb1->setRange(0, 0);
    QCoreApplication::processEvents();
    QString file;
    int version = 0;
    bool opened = false;
    try {
        opened = CoopOpenProject(row, List.DeletedMode, OpenFlag, file, version, [this] {
            pb1->setValue(pb1->value() + 1);
            QCoreApplication::processEvents();
        });
    } catch (const ESocketError& e) {
        // The version query raises when the server cannot be reached; the dialog stays.
        app::ShowError(QString::fromUtf8(e.what()));
    }
    // Reached after success, refusal and a caught socket error alike, so the progress panel does
    // not stay on screen.
    pnlProg->hide();
    if (!opened)
        return;
    ResultFile = file;
    ResultVersion = version;
    accept();
}

// Sets visibility by the account and enabled state by page and row; it runs from the timer, before
// the context menu and after a change of the platform link. It changes no data, so calling it at
// any time is harmless.
void TCoopOpenFileDlg::UpdateActions() {
    const TCoopAccount a = account();
    const bool group = !a.JointWorkGroupId.isEmpty();
    btnmeProject->setVisible(group);
    btnallproject->setVisible(group);
    BitBtn2->setVisible(a.JointUserKind == 0);
    act_attachFile->setVisible(a.JointUserKind == 0);
    act_attachFile->setEnabled(FocusedProject() != nullptr);
    // Deleting and restoring exclude each other: kind 0 sees one of them, depending on
    // DeletedMode, and other kinds see neither.
    act_DoDel->setVisible(a.JointUserKind == 0 && !List.DeletedMode);
    act_UnDoDel->setVisible(a.JointUserKind == 0 && List.DeletedMode);
    btnfirstPage1->setEnabled(List.CanGoBack());
    btnfirstPage->setEnabled(List.CanGoBack());
    btnnexPage->setEnabled(List.CanGoOn());
    btnEndPage->setEnabled(List.CanGoOn());
    btnOpenFile->setEnabled(lst_ProjectList->topLevelItemCount() > 0 && FocusedProject());
    const TJoinProject* p = FocusedProject();
    act_OpenHisFile->setEnabled(p != nullptr);
    // A project has at most one platform link here: relating needs a row without one, outside the
    // deleted list, and removing needs a row that has one. At most one of the two entries is
    // enabled.
    act_Relate->setEnabled(p && !List.DeletedMode && p->PlatformId.isEmpty());
    act_UnRelate->setEnabled(p && !p->PlatformId.isEmpty());
}

void TCoopOpenFileDlg::act_attachFileExecute() {
    const TJoinProject* p = FocusedProject();
    if (!p)
        return;
    const app::TUserClass* user = CoopUser();
    const QString space = user ? ReadCoopAccount(*user).JointWorkGroupId : QString();
    // Without a work group the user's login name stands for the space, the same replacement
    // CreateCloudProject makes for kind 2.
    ShowProjectAttachDir(p->ProjectId, space.isEmpty() && user ? user->JointLoginName : space);
}

// A version chosen in the history dialog closes this dialog too, so the caller receives its file
// and version number just as from act_OpenFileExecute.
void TCoopOpenFileDlg::act_OpenHisFileExecute() {
    const TJoinProject* p = FocusedProject();
    if (!p)
        return;
    QString file;
    int version = 0;
    if (!ShowCoopOpenHisFile(p->ProjectId, p->Name, file, version, this))
        return;
    ResultFile = file;
    ResultVersion = version;
    accept();
}

// Sets or removes the platform link of the focused row. It works by index because the row itself
// is changed, while FocusedProject gives read-only access.
void TCoopOpenFileDlg::act_RelateExecute(bool relate) {
    const int i = lst_ProjectList->indexOfTopLevelItem(lst_ProjectList->currentItem());
    if (i < 0 || i >= List.Rows.size() || !List.Rows[i].HasRecord)
        return;
    TJoinProject& p = List.Rows[i].Project;
    const QString refusal = RelateRefusal(p, account().JointUserId, relate);
    if (!refusal.isEmpty()) {
        app::ShowWarning(refusal);
        return;
    }
    // Removing a link sends the id the row has now; relating starts from an empty id, so closing
    // the platform dialog without a choice ends the command.
    QString platformId = p.PlatformId;
    if (relate) {
        QString name;
        platformId.clear();
        if (!ShowCoopPlatform(platformId, name, this) || platformId.isEmpty())
            return;
    }
    if (!List.RelatePlatform(p.ProjectId, platformId, relate))
        return;
    // The row and its check mark change only after the server accepted, and follow the rule of
    // fillList: checked means a non-empty PlatformId. UpdateActions then swaps the two menu
    // entries without waiting for the timer.
    p.PlatformId = relate ? platformId : QString();
    lst_ProjectList->topLevelItem(i)->setCheckState(colPlatform, relate ? Qt::Checked : Qt::Unchecked);
    UpdateActions();
}

// Puts the similar projects in place of the rows but leaves the filter flags and the page box
// alone, so paging or a list button goes back to the ordinary list.
void TCoopOpenFileDlg::act_SimilarExecute() {
    act_DoDel->setVisible(false);
    act_UnDoDel->setVisible(false);
    app::ShowWaitForm(QStringLiteral("从服务器读取数据中..."), 0);
    List.FetchSimilarProjects(SimilarKey);
    fillList();
    app::HideWaitForm();
}

// Start fetches at once, so the platform filter and the archive flag must be set before it.
// fileName changes only when a project was opened.
bool ShowCoopOpenFile(QString& fileName, bool openFlag, const QString& similarKey, const QString& platformFilter) {
    TCoopOpenFileDlg dlg;
    dlg.OpenFlag = openFlag;
    dlg.SimilarKey = similarKey;
    dlg.btnSimilar->setVisible(account().JointUserKind == 1 && !similarKey.isEmpty());
    dlg.List.PlatformFilter = platformFilter;
    dlg.List.Archived = dlg.chkDoPack->isChecked();
    dlg.Start();
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    fileName = dlg.ResultFile;
    return true;
}

// Runs without platform filter or similar projects, always with OpenFlag set, and also returns the
// version of the opened copy. Both outputs stay untouched on cancel.
bool ShowCoopOpenFileVer(QString& fileName, int& version) {
    TCoopOpenFileDlg dlg;
    dlg.OpenFlag = true;
    dlg.Start();
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    fileName = dlg.ResultFile;
    version = dlg.ResultVersion;
    return true;
}

}  // namespace qv::cloud
