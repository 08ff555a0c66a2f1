/*
 * Shows the template catalog and the blank kinds in one dialog and lets the user pick one.
 * InitNewFileDialog fills the tabs, and from there each step drives the next: a tab fills the
 * catalog, a folder fills the template list, a template fills the description. FUpdating is the
 * shared guard that silences the handlers while widgets are refilled; where a guarded refill needs
 * the follow-up, it is called by hand. The chosen folder and view style go to the user profile as
 * they change. ShowNewFile runs the sequence and reads the result after the dialog has closed.
 */
#include "tools/editing/structure/new_file_dlg.h"

#include "app/system/client_system.h"
#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "app/frame/open_save.h"
#include "app/windows/share_data.h"
#include "app/system/skin_source.h"
#include "app/system/user_class.h"
#include "documents/records/file_rule.h"
#include "tools/editing/dialog_helpers.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

namespace {

// kPathRole holds a catalog item's full folder path, kKindRole a blank item's kind; both sit above
// Qt::UserRole, clear of the roles Qt uses itself.
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kKindRole = Qt::UserRole + 2;

// Empty without a user, which makes GetStartTabIndex choose the first tab and
// SelectRememberedCatalog the first folder.
QString remembered() { return app::UserClass() ? app::UserClass()->newfilecatalog : QString(); }

void saveProfile() {
    if (app::TUserClass* user = app::UserClass()) {
        try {
            user->SaveConfig();
        } catch (...) {
            // A profile that cannot be written only loses the remembered choice.
        }
    }
}

// Both lists must keep the same order, since FillTemplateList uses one image number with either
// size. The pointer leads into the skin object and is null without one.
const app::TImageList* skinList(bool large) {
    app::TSkinSourceDlg* skin = app::SkinSource();
    if (!skin)
        return nullptr;
    return large ? &skin->ilNewFile : &skin->ililNewFilesm;
}

}  // namespace

TNewFile::TNewFile(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("新建文件"));
    setObjectName(QStringLiteral("TNewFile"));
    resize(720, 480);
    auto* layout = new QVBoxLayout(this);
    sptbxtbsttemplate = new QTabBar(this);
    sptbxtbsttemplate->setObjectName(QStringLiteral("sptbxtbsttemplate"));
    sptbxtbsttemplate->setExpanding(false);
    layout->addWidget(sptbxtbsttemplate);

    nb1 = new QStackedWidget(this);
    auto* templatePage = new QWidget(nb1);
    templatePage->setObjectName(QStringLiteral("Template"));
    auto* tl = new QHBoxLayout(templatePage);
    tl->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, templatePage);
    tvCatalog = new QTreeWidget(split);
    tvCatalog->setObjectName(QStringLiteral("tvCatalog"));
    tvCatalog->setHeaderHidden(true);
    auto* right = new QSplitter(Qt::Vertical, split);
    lvTemplate = new QListWidget(right);
    lvTemplate->setObjectName(QStringLiteral("lvTemplate"));
    lvTemplate->setContextMenuPolicy(Qt::CustomContextMenu);
    lvTemplate->setResizeMode(QListView::Adjust);
    redt1 = new QTextEdit(right);
    redt1->setObjectName(QStringLiteral("redt1"));
    redt1->setReadOnly(true);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    tl->addWidget(split);
    // The page order is fixed: TabChanged switches by number, 0 for the templates and 1 for the
    // blank kinds.
    nb1->addWidget(templatePage);

    auto* blankPage = new QWidget(nb1);
    blankPage->setObjectName(QStringLiteral("Blank"));
    auto* bl = new QVBoxLayout(blankPage);
    bl->setContentsMargins(0, 0, 0, 0);
    lvBlank = new QListWidget(blankPage);
    lvBlank->setObjectName(QStringLiteral("lvBlank"));
    lvBlank->setViewMode(QListView::IconMode);
    lvBlank->setIconSize(QSize(32, 32));
    lvBlank->setGridSize(QSize(110, 80));
    lvBlank->setMovement(QListView::Static);
    bl->addWidget(lvBlank);
    nb1->addWidget(blankPage);
    layout->addWidget(nb1, 1);

    tbxpmn1 = new QMenu(this);
    actLargeIcons = tbxpmn1->addAction(QStringLiteral("大图标"));
    actList = tbxpmn1->addAction(QStringLiteral("列表"));
    actLargeIcons->setCheckable(true);
    actList->setCheckable(true);

    auto* buttons = new QHBoxLayout;
    btnSelectTemp = new QPushButton(QStringLiteral("打开其它模板"), this);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnOK->setDefault(true);
    buttons->addWidget(btnSelectTemp);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(sptbxtbsttemplate, &QTabBar::currentChanged, this, &TNewFile::TabChanged);
    connect(tvCatalog, &QTreeWidget::currentItemChanged, this, [this] { CatalogChanged(); });
    connect(lvTemplate, &QListWidget::currentItemChanged, this, [this] { TemplateSelected(); });
    connect(lvTemplate, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(lvBlank, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(lvTemplate, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { tbxpmn1->popup(lvTemplate->viewport()->mapToGlobal(p)); });
    // triggered fires on a user's choice but not on setChecked, so the check marks set by
    // SetViewStyle do not write the profile again.
    connect(actLargeIcons, &QAction::triggered, this, [this] {
        SetViewStyle(0);
        if (app::UserClass())
            app::UserClass()->newfileviewStyle = 0;
        saveProfile();
    });
    connect(actList, &QAction::triggered, this, [this] {
        SetViewStyle(2);
        if (app::UserClass())
            app::UserClass()->newfileviewStyle = 2;
        saveProfile();
    });
    connect(btnSelectTemp, &QPushButton::clicked, this, &TNewFile::SelectOtherTemplate);
    connect(btnOK, &QPushButton::clicked, this, &TNewFile::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TNewFile::reject);
}

// Called once, after construction and before the dialog is shown: the blank kinds are appended to
// lvBlank without clearing it. FType2Only and FDefaultTabIndex must be set before
// FillTemplateTabs, which reads both.
void TNewFile::InitNewFileDialog(int ADefaultTabIndex, bool AType2Only) {
    FType2Only = AType2Only;
    FDefaultTabIndex = ADefaultTabIndex;
    FUpdating = false;
    FillTemplateTabs();
    SetViewStyle(app::UserClass() ? app::UserClass()->newfileviewStyle : 0);
    const QStringList kinds = {QStringLiteral("工程项目"), QStringLiteral("清单库"), QStringLiteral("定额库"),
                               QStringLiteral("材料库")};
    for (int i = 0; i < kinds.size(); ++i) {
        // Item i takes image 3 + i and kind i + 1: "定额库" with i = 2 gets image 5 and kind 3.
        // NewFileResult accepts kinds 1 to 4, so the order and length of this list are part of the
        // dialog's result.
        auto* item = new QListWidgetItem(ListIcon(skinList(true), 3 + i, QStyle::SP_FileIcon), kinds[i], lvBlank);
        item->setData(kKindRole, i + 1);
    }
    ApplyFontSize(true);
    FOtherTemplateFile.clear();
}

void TNewFile::FillTemplateTabs() {
    {
        const bool was = FUpdating;
        // Removing and adding tabs moves the current index and raises currentChanged while FTabs
        // and the bar do not match yet; the guard holds TabChanged back until both are complete.
        FUpdating = true;
        while (sptbxtbsttemplate->count() > 0)
            sptbxtbsttemplate->removeTab(0);
        const app::TClientSystem* system = app::ClientSystem();
        FTabs = TemplateTabs(system ? system->FTemplateDirs : QList<app::TTemplateDir>(), FType2Only);
        for (const TTemplateTab& t : FTabs) {
            const int i = sptbxtbsttemplate->addTab(t.Caption);
            sptbxtbsttemplate->setTabData(i, t.Tag);
            sptbxtbsttemplate->setTabToolTip(i, t.Hint);
        }
        FUpdating = was;
    }
    const int start = GetStartTabIndex(FTabs, remembered(), FDefaultTabIndex);
    if (start >= 0) {
        // QTabBar raises no signal when the index stays the same. After refilling, tab 0 is
        // already current, so a start of 0 needs the call by hand, while a start of 2 reaches
        // TabChanged through the signal.
        if (sptbxtbsttemplate->currentIndex() == start)
            TabChanged(start);
        else
            sptbxtbsttemplate->setCurrentIndex(start);
    }
}

void TNewFile::TabChanged(int AIndex) {
    if (FUpdating || AIndex < 0 || AIndex >= FTabs.size())
        return;
    const TTemplateTab& tab = FTabs[AIndex];
    // The blank page leaves the catalog as it was; NewFileResult looks at the blank tab first, so
    // an old folder selection does not count.
    if (tab.Tag != 1 && tab.Tag != 2) {
        nb1->setCurrentIndex(1);
        return;
    }
    nb1->setCurrentIndex(0);
    const app::TClientSystem* system = app::ClientSystem();
    const QString root = system ? system->GetTemplatesDir() : QString();
    FillTemplateCatalog(tab.Tag == 1 ? root : QDir(root).filePath(tab.Hint));
    SelectRememberedCatalog();
}

void TNewFile::FillTemplateCatalog(const QString& ARoot) {
    // The old value is put back at the end rather than false, so a refill nested in a guarded
    // caller does not lift the caller's guard.
    const bool was = FUpdating;
    FUpdating = true;
    tvCatalog->setUpdatesEnabled(false);
    tvCatalog->clear();
    lvTemplate->clear();
    redt1->clear();
    // The folder names of all template entries are passed, also of those without a tab under
    // FType2Only, so TemplateCatalog leaves them out of this catalog.
    QStringList dirNames;
    if (const app::TClientSystem* system = app::ClientSystem())
        for (const app::TTemplateDir& d : system->FTemplateDirs)
            dirNames << d.dirName;
    const QIcon icon = ListIcon(app::SkinSource() ? &app::SkinSource()->ilMain : nullptr, 23, QStyle::SP_DirIcon);
    for (const TCatalogFolder& top : TemplateCatalog(ARoot, dirNames)) {
        auto* item = new QTreeWidgetItem(tvCatalog, {top.Caption});
        item->setData(0, kPathRole, top.Path);
        item->setIcon(0, icon);
        for (const TCatalogFolder& child : top.Children) {
            auto* c = new QTreeWidgetItem(item, {child.Caption});
            c->setData(0, kPathRole, child.Path);
            c->setIcon(0, icon);
        }
        item->setExpanded(false);
    }
    tvCatalog->setUpdatesEnabled(true);
    FUpdating = was;
}

void TNewFile::SelectRememberedCatalog() {
    const QString wanted = remembered();
    QTreeWidgetItem* found = nullptr;
    {
        // Runs guarded so that selecting the remembered folder does not pass through
        // CatalogChanged, which would list it again and rewrite the profile with the path just
        // read from it.
        const bool was = FUpdating;
        FUpdating = true;
        tvCatalog->collapseAll();
        for (QTreeWidgetItemIterator it(tvCatalog); *it && !found; ++it)
            if (!wanted.isEmpty() && (*it)->data(0, kPathRole).toString().compare(wanted, Qt::CaseInsensitive) == 0)
                found = *it;
        if (found) {
            tvCatalog->setCurrentItem(found);
            if (found->parent())
                found->parent()->setExpanded(true);
            FillTemplateList(found->data(0, kPathRole).toString());
        }
        FUpdating = was;
    }
    // FillTemplateList ran under the guard, so its own TemplateSelected returned at once; the
    // description is filled here, now that the guard is restored.
    if (found)
        TemplateSelected();
    if (!found && tvCatalog->topLevelItemCount() > 0) {
        // The catalog change lists the first folder and remembers it.
        if (tvCatalog->currentItem() == tvCatalog->topLevelItem(0))
            CatalogChanged();
        else
            tvCatalog->setCurrentItem(tvCatalog->topLevelItem(0));
    }
}

void TNewFile::FillTemplateList(const QString& AFolder) {
    const bool was = FUpdating;
    FUpdating = true;
    lvTemplate->setUpdatesEnabled(false);
    lvTemplate->clear();
    const bool large = lvTemplate->viewMode() == QListView::IconMode;
    for (const TTemplateEntry& e : TemplateList(AFolder))
        new QListWidgetItem(ListIcon(skinList(large), e.Image, QStyle::SP_FileIcon), e.Caption, lvTemplate);
    lvTemplate->setUpdatesEnabled(true);
    FUpdating = was;
    if (lvTemplate->count() > 0) {
        lvTemplate->setCurrentRow(0);
        TemplateSelected();
    } else {
        redt1->clear();
    }
}

void TNewFile::CatalogChanged() {
    if (FUpdating)
        return;
    const QString path = SelectedCatalogPath();
    if (path.isEmpty())
        return;
    FillTemplateList(path);
    // This path is what GetStartTabIndex and SelectRememberedCatalog read next time, the first by
    // looking for a tab's folder name within it, the second as a whole.
    if (app::UserClass())
        app::UserClass()->newfilecatalog = path;
    saveProfile();
}

void TNewFile::TemplateSelected() {
    if (FUpdating)
        return;
    QListWidgetItem* item = lvTemplate->currentItem();
    const QString folder = SelectedCatalogPath();
    if (!item || folder.isEmpty())
        return;
    redt1->setPlainText(TemplateDescription(TemplatePath(folder, item->text())));
    redt1->selectAll();
}

QString TNewFile::SelectedCatalogPath() const {
    QTreeWidgetItem* item = tvCatalog->currentItem();
    return item ? item->data(0, kPathRole).toString() : QString();
}

// 0 means large icons and any other value the list. An empty QSize as grid size turns the fixed
// grid off in the list view.
void TNewFile::SetViewStyle(int AStyle) {
    const bool large = AStyle == 0;
    lvTemplate->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    lvTemplate->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    lvTemplate->setGridSize(large ? QSize(120, 72) : QSize());
    lvTemplate->setWordWrap(large);
    // A click on a checkable action toggles it, so choosing the active style again would clear its
    // mark; both marks are set here each time.
    actLargeIcons->setChecked(large);
    actList->setChecked(!large);
}

void TNewFile::SelectOtherTemplate() {
    const QString filter = QStringLiteral("%1|*.%2").arg(QStringLiteral("模板文件"), QStringLiteral("yss"));
    QString file;
    if (app::OpenSaveHooks().AskOpenFileName)
        file = app::OpenSaveHooks().AskOpenFileName(QStringLiteral("yss"), filter, QString());
    else if (app::TShareData* data = app::ShareData())
        file = data->AskOpenFileName(QStringLiteral("yss"), filter, QString());
    if (file.isEmpty())
        return;
    FOtherTemplateFile = file;
    accept();
}

bool TNewFile::ReadResult(int& ATabIndex, QString& AFileName) const {
    TNewFileChoice c;
    c.OtherTemplate = FOtherTemplateFile;
    c.ActiveTab = sptbxtbsttemplate->currentIndex();
    c.ActiveTabTag = c.ActiveTab >= 0 && c.ActiveTab < FTabs.size() ? FTabs[c.ActiveTab].Tag : 0;
    // A current item need not be selected, so both are tested; otherwise BlankKind stays 0 and the
    // blank tab gives no result.
    if (QListWidgetItem* blank = lvBlank->currentItem(); blank && blank->isSelected())
        c.BlankKind = blank->data(kKindRole).toInt();
    c.CatalogPath = SelectedCatalogPath();
    if (QListWidgetItem* t = lvTemplate->currentItem())
        c.TemplateCaption = t->text();
    return NewFileResult(c, ATabIndex, AFileName);
}

void TNewFile::accept() {
    int tab = 0;
    QString file;
    // Nothing chosen: the dialog stays open.
    if (ReadResult(tab, file))
        TBaseDlg::accept();
    else
        FOtherTemplateFile.clear();
}

bool ShowNewFile(int& ATabIndex, QString& AFileName, bool AType2Only) {
    TNewFile dlg(app::MainWindow());
    dlg.InitNewFileDialog(ATabIndex, AType2Only);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    // The choice goes into copies first, so a failed read leaves the caller's values alone. A
    // blank kind sets only the tab, and the file name then keeps what came in.
    int tab = ATabIndex;
    QString file = AFileName;
    if (!dlg.ReadResult(tab, file))
        return false;
    ATabIndex = tab;
    AFileName = file;
    return true;
}

}  // namespace qv::tools::editing
