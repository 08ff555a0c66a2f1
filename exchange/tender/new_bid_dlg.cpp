/*
 * Runs the wizard that makes a new project from a tender file, or carries an old project over to
 * an answer file. The chosen template names an extension library; the dialog loads a copy of the
 * template into ProjectFile1, loads the library, lets it draw into a panel and hands it the
 * project files. The library fills a work copy beside the target, and a timer polls the new
 * project's tender flag to learn that it has finished. After the dialog is accepted, FinishProject
 * writes the target; the destructor unloads the library and removes a work file left behind.
 */
#include "exchange/tender/new_bid_dlg.h"

#include "app/system/client_system.h"
#include "app/system/client_utils.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "documents/files/new_from_template.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "exchange/tender/tender_catalog.h"
#include "exchange/tender/tender_library.h"
#include "model/structure/struct_root.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QUuid>
#include <QVBoxLayout>

namespace qv::exchange {

namespace {

// The format version used for saving here, and also the highest one accepted from a template: 139
// passes, 140 is refused.
constexpr int kSaveVersion = 139;
constexpr int kPathRole = Qt::UserRole + 1;

QString extFilter(const QString& ACaption, const QString& AExt) {
    return QStringLiteral("%1(*.%2)").arg(ACaption, AExt);
}

// The canonical path resolves links and relative parts but is empty for a file that does not
// exist, which is common for a target not yet written. The cleaned absolute path then stands in,
// so /jobs/a/../b.yss still compares equal to /jobs/b.yss.
QString samePathKey(const QString& APath) {
    const QFileInfo info(APath);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Returns an empty string when the user cancels, which the callers take as no choice. A name typed
// without an extension gets yss when saving.
QString runFileDialog(bool ASave, const QString& AFilter, const QString& ADir) {
    QFileDialog d(nullptr, QString(), ADir, AFilter);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(ASave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(ASave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (ASave)
        d.setDefaultSuffix(QStringLiteral("yss"));
    if (app::ExecDialog(&d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

QLineEdit* pathEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setMinimumWidth(360);
    return e;
}

}  // namespace

// AUpdate picks the mode for the whole life of the dialog: false imports a tender file on page 1,
// true updates an old project on page 2. The page numbers used by actNextExecute depend on the
// order in which the pages are added here. Directories passed in take precedence over those of the
// client system, and both may end up empty without one. The signals are connected before fillTabs,
// which relies on them to show the first folder.
TNewBidDlg::TNewBidDlg(bool AUpdate, QWidget* parent, const QString& ATemplatesDir, const QString& AExeDir)
    : app::TBaseDlg(parent), Mode(AUpdate), FTabs(new QList<TCatalogTab>) {
    setObjectName(QStringLiteral("NewBidDlg"));
    const app::TClientSystem* system = app::ClientSystem();
    FTemplatesDir = !ATemplatesDir.isEmpty() ? ATemplatesDir : system ? system->GetTemplatesDir() : QString();
    FExeDir = !AExeDir.isEmpty() ? AExeDir : system ? system->GetExeDir() : QString();
    ProjectFile1 = std::make_unique<documents::TProjectFile>();
    ProjectFile2 = std::make_unique<documents::TProjectFile>();
    FLibrary = std::make_unique<TTenderLibrary>();
    setWindowTitle(Mode ? QStringLiteral("更新招标文件") : QStringLiteral("导入招标文件"));

    sbxpgc1 = new QStackedWidget(this);
    // Page 0: catalogue tabs over the folder tree and the template list.
    auto* page0 = new QWidget;
    sptbxtbstTemplate = new QTabBar(page0);
    sptbxtbstTemplate->setObjectName(QStringLiteral("sptbxtbstTemplate"));
    sptbxtbstTemplate->setExpanding(false);
    sptbxtbstTemplate->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    tvfilestruct = new QTreeWidget(page0);
    tvfilestruct->setObjectName(QStringLiteral("tvfilestruct"));
    tvfilestruct->setHeaderHidden(true);
    lvtemplates = new QListWidget(page0);
    lvtemplates->setObjectName(QStringLiteral("lvtemplates"));
    auto* split = new QSplitter(page0);
    split->addWidget(tvfilestruct);
    split->addWidget(lvtemplates);
    split->setStretchFactor(1, 2);
    auto* l0 = new QVBoxLayout(page0);
    l0->addWidget(new QLabel(QStringLiteral("选择模板"), page0));
    l0->addWidget(sptbxtbstTemplate);
    l0->addWidget(split, 1);
    sbxpgc1->addWidget(page0);

    // Page 1: the tender file and the target.
    auto* page1 = new QWidget;
    edtTenderFile = pathEdit(page1);
    BtnOpenFile = new QPushButton(QStringLiteral("选择文件"), page1);
    edtSavefile = pathEdit(page1);
    BtnSave = new QPushButton(QStringLiteral("选择文件"), page1);
    BtnSave->setEnabled(false);
    pnlTenderArea = new QFrame(page1);
    static_cast<QFrame*>(pnlTenderArea)->setFrameShape(QFrame::StyledPanel);
    pnlTenderArea->setObjectName(QStringLiteral("pnlTenderArea"));
    auto* g1 = new QGridLayout(page1);
    g1->addWidget(new QLabel(QStringLiteral("选择招标文件："), page1), 0, 0);
    g1->addWidget(edtTenderFile, 0, 1);
    g1->addWidget(BtnOpenFile, 0, 2);
    g1->addWidget(new QLabel(QStringLiteral("生成预算文件："), page1), 1, 0);
    g1->addWidget(edtSavefile, 1, 1);
    g1->addWidget(BtnSave, 1, 2);
    g1->addWidget(pnlTenderArea, 2, 0, 1, 3);
    g1->setRowStretch(2, 1);
    sbxpgc1->addWidget(page1);

    // Page 2: the answer file, the old project and the target.
    auto* page2 = new QWidget;
    edtUpdateTenderFile = pathEdit(page2);
    BitBtn1 = new QPushButton(QStringLiteral("选择文件"), page2);
    edtProject = pathEdit(page2);
    BitBtn2 = new QPushButton(QStringLiteral("选择文件"), page2);
    BitBtn2->setEnabled(false);
    edtSaveUpdateFile = pathEdit(page2);
    BtnSaveUpdateFile = new QPushButton(QStringLiteral("选择保存路径"), page2);
    BtnSaveUpdateFile->setEnabled(false);
    pnlUpdateTenderArea = new QFrame(page2);
    static_cast<QFrame*>(pnlUpdateTenderArea)->setFrameShape(QFrame::StyledPanel);
    pnlUpdateTenderArea->setObjectName(QStringLiteral("pnlUpdateTenderArea"));
    auto* g2 = new QGridLayout(page2);
    g2->addWidget(new QLabel(QStringLiteral("选择答疑文件："), page2), 0, 0);
    g2->addWidget(edtUpdateTenderFile, 0, 1);
    g2->addWidget(BitBtn1, 0, 2);
    g2->addWidget(new QLabel(QStringLiteral("选择老预算文件："), page2), 1, 0);
    g2->addWidget(edtProject, 1, 1);
    g2->addWidget(BitBtn2, 1, 2);
    g2->addWidget(new QLabel(QStringLiteral("生成新预算文件："), page2), 2, 0);
    g2->addWidget(edtSaveUpdateFile, 2, 1);
    g2->addWidget(BtnSaveUpdateFile, 2, 2);
    g2->addWidget(pnlUpdateTenderArea, 3, 0, 1, 3);
    g2->setRowStretch(3, 1);
    sbxpgc1->addWidget(page2);

    lblLoadAfterOpen = new QLabel(Mode ? QStringLiteral("更新完成后打开文件") : QStringLiteral("导入完成后打开文件 "), this);
    BtnNext = new QPushButton(QStringLiteral("下一步"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnSave1 = new QPushButton(QStringLiteral("确定"), this);
    btnSave1->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblLoadAfterOpen);
    buttons->addStretch();
    buttons->addWidget(BtnNext);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(btnSave1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sbxpgc1, 1);
    layout->addLayout(buttons);
    resize(760, 520);

    // The buttons open their file dialogs through these two members, so another source of file
    // names can be put in their place. An empty result must mean cancelled.
    AskOpenFile = [this](const QString& filter) {
        return runFileDialog(false, filter, app::ClientSystem() ? app::ClientSystem()->GetMyDocumentsDir() : QString());
    };
    AskSaveFile = [this](const QString& filter) {
        return runFileDialog(true, filter, app::ClientSystem() ? app::ClientSystem()->GetMyDocumentsDir() : QString());
    };

    connect(BtnNext, &QPushButton::clicked, this, [this] { actNextExecute(); });
    connect(lvtemplates, &QListWidget::itemDoubleClicked, this, [this] { actNextExecute(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSave1, &QPushButton::clicked, this, [this] { actSaveUpdate(); });
    connect(tvfilestruct, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { folderChanged(item); });
    connect(sptbxtbstTemplate, &QTabBar::currentChanged, this, [this](int i) { tabChanged(i); });
    // A tab bar always marks one tab; with no starting tab a click on the marked one shows it.
    connect(sptbxtbstTemplate, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i == sptbxtbstTemplate->currentIndex() && tvfilestruct->topLevelItemCount() == 0)
            tabChanged(i);
    });
    // The file filter needs the extension that the library reports, so nothing happens until a
    // library is loaded.
    connect(BtnOpenFile, &QPushButton::clicked, this, [this] {
        if (!FLibrary->IsLoaded())
            return;
        const QString f = AskOpenFile(extFilter(QStringLiteral("招标文件"), tenderExt()));
        if (!f.isEmpty())
            ChooseTenderFile(f);
    });
    connect(BtnSave, &QPushButton::clicked, this, [this] {
        const QString f = AskSaveFile(extFilter(QStringLiteral("工程文件"), QStringLiteral("yss")));
        if (!f.isEmpty()) {
            edtSavefile->setText(f);
            StartImport();
        }
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (!FLibrary->IsLoaded())
            return;
        const QString f = AskOpenFile(extFilter(QStringLiteral("答疑文件"), tenderExt()));
        if (!f.isEmpty())
            ChooseAnswerFile(f);
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        const QString f = AskOpenFile(extFilter(QStringLiteral("工程文件"), QStringLiteral("yss")));
        if (!f.isEmpty())
            ChooseOldProject(f);
    });
    connect(BtnSaveUpdateFile, &QPushButton::clicked, this, [this] {
        const QString f = AskSaveFile(extFilter(QStringLiteral("工程文件"), QStringLiteral("yss")));
        if (!f.isEmpty())
            ChooseTarget(f);
    });

    // Completion is the update of "确定", run while the program is idle.
    FIdle = new QTimer(this);
    FIdle->setInterval(200);
    connect(FIdle, &QTimer::timeout, this, [this] { actSaveUpdate(); });
    FIdle->start();

    ApplyFontSize(true);
    fillTabs();
}

// The order matters. The timer stops first so that no poll reaches the library, the library's
// widgets and the library go next, and both projects let go of their files before the work file is
// deleted. After a successful FinishProject there is no work file left to remove; after a cancel
// it goes here.
TNewBidDlg::~TNewBidDlg() {
    FIdle->stop();
    freeLibrary();
    ProjectFile2->ReleaseFile();
    ProjectFile1->ReleaseFile();
    removeWorkFile();
    delete FTabs;
}

// ---- page 0 ----------------------------------------------------------------------------------

QString TNewBidDlg::rememberedCatalog() const {
    const app::TUserClass* user = app::UserClass();
    if (!user)
        return {};
    return Mode ? user->UpdateTenderFileCatalog : user->ImportTenderFileCatalog;
}

// Import and update remember their folders separately, and the choice is written to the user's
// configuration at once.
void TNewBidDlg::storeCatalog(const QString& AFolder) {
    app::TUserClass* user = app::UserClass();
    if (!user)
        return;
    (Mode ? user->UpdateTenderFileCatalog : user->ImportTenderFileCatalog) = AFolder;
    user->SaveConfig();
}

void TNewBidDlg::fillTabs() {
    // Adding the first tab to an empty bar makes it current and emits currentChanged; Filling
    // makes tabChanged ignore that until the starting tab is known.
    Filling = true;
    QList<TTemplateDirEntry> dirs;
    if (const app::TClientSystem* system = app::ClientSystem())
        for (const app::TTemplateDir& d : system->FTemplateDirs)
            dirs.append({d.dir, d.type, d.dirName});
    *FTabs = BuildCatalogTabs(dirs);
    while (sptbxtbstTemplate->count() > 0)
        sptbxtbstTemplate->removeTab(0);
    for (const TCatalogTab& t : *FTabs)
        sptbxtbstTemplate->addTab(t.Caption);
    // The bar was empty when the layout first asked its size.
    sptbxtbstTemplate->setMinimumHeight(sptbxtbstTemplate->sizeHint().height());
    Filling = false;
    const int first = InitialCatalogTab(*FTabs, rememberedCatalog());
    // Setting the index that is already current emits no signal, so tabChanged is called directly
    // in that case. With no starting tab, the tree and the list stay empty until a tab is clicked.
    if (first >= 0) {
        if (sptbxtbstTemplate->currentIndex() == first)
            tabChanged(first);
        else
            sptbxtbstTemplate->setCurrentIndex(first);
    } else {
        sptbxtbstTemplate->setCurrentIndex(-1);
    }
}

void TNewBidDlg::tabChanged(int AIndex) {
    if (Filling || AIndex < 0 || AIndex >= FTabs->size())
        return;
    const QString folder = CatalogTabFolder((*FTabs)[AIndex], FTemplatesDir);
    // Keeps folderChanged quiet while the tree is cleared and refilled. Otherwise a passing
    // selection would be stored as the remembered folder before it is read below.
    Filling = true;
    tvfilestruct->clear();
    lvtemplates->clear();
    for (const QString& name : TemplateFolders(folder, *FTabs)) {
        auto* item = new QTreeWidgetItem(tvfilestruct, {name});
        item->setData(0, kPathRole, QDir(folder).filePath(name));
    }
    tvfilestruct->expandAll();
    // The remembered folder, else the first.
    QTreeWidgetItem* chosen = nullptr;
    const QString remembered = rememberedCatalog();
    for (int i = 0; i < tvfilestruct->topLevelItemCount() && !chosen; ++i) {
        QTreeWidgetItem* item = tvfilestruct->topLevelItem(i);
        if (!remembered.isEmpty() && remembered.contains(item->data(0, kPathRole).toString()))
            chosen = item;
    }
    if (!chosen && tvfilestruct->topLevelItemCount() > 0)
        chosen = tvfilestruct->topLevelItem(0);
    Filling = false;
    // One call of folderChanged is wanted, either by the signal or directly when the item is
    // already current and no signal would come.
    if (chosen) {
        if (tvfilestruct->currentItem() == chosen)
            folderChanged(chosen);
        else
            tvfilestruct->setCurrentItem(chosen);
    }
}

void TNewBidDlg::folderChanged(QTreeWidgetItem* AItem) {
    if (Filling || !AItem)
        return;
    const QString folder = AItem->data(0, kPathRole).toString();
    listTemplates(folder);
    storeCatalog(folder);
}

void TNewBidDlg::listTemplates(const QString& AFolder) {
    Filling = true;
    lvtemplates->clear();
    for (const QString& path : ListTenderTemplates(AFolder)) {
        auto* item = new QListWidgetItem(app::FileBaseName(path), lvtemplates);
        item->setData(kPathRole, path);
        item->setToolTip(path);
    }
    // The first template is selected so that the next step works without another click.
    if (lvtemplates->count() > 0)
        lvtemplates->setCurrentRow(0);
    Filling = false;
}

void TNewBidDlg::clearLibraryPanel() {
    // What a library put into the panels goes before the library does.
    for (QWidget* panel : {pnlTenderArea, pnlUpdateTenderArea}) {
        // The list is a copy, so deleting the children does not disturb the walk. The layout is no
        // widget and is not among them; it is deleted separately, which leaves the panel free to
        // take a new one.
        const QList<QWidget*> children = panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(children);
        delete panel->layout();
    }
}

void TNewBidDlg::freeLibrary() {
    clearLibraryPanel();
    FLibrary->Unload();
}

// Leaves page 0 once every check has passed; until then each failure returns false and the user
// can choose again. The file rule and version are read from the template first, so an unreadable
// or too new one is refused before a project is loaded. Then come the copy of the template, the
// library and its versions, and the library's own panel. A retry starts over with a fresh
// ProjectFile1 and unloads the library of the previous attempt.
bool TNewBidDlg::actNextExecute() {
    QListWidgetItem* item = lvtemplates->currentItem();
    if (!item) {
        app::ShowWarning(QStringLiteral("请选择模板文件"));
        return false;
    }
    const QString templ = item->data(kPathRole).toString();
    ProjectFile1->ReleaseFile();
    documents::TFileRule rule;
    documents::TVersion version;
    try {
        if (!rule.LoadfromStroageFile(templ, QStringLiteral("r")) || !version.LoadfromStroageFile(templ)) {
            app::ShowError(QStringLiteral("文件格式错误，无法打开。"));
            return false;
        }
    } catch (const std::exception&) {
        app::ShowError(QStringLiteral("文件格式错误，无法打开。"));
        return false;
    }
    int index = -1;
    if (!SelectTenderLibrary(rule.TenderDlls, index))
        return false;
    LibraryFileName = rule.TenderDlls[index].FileName.trimmed();
    LibraryPath = TrustedTenderLibraryPath(FExeDir, LibraryFileName);
    if (LibraryPath.isEmpty()) {
        app::ShowError(QStringLiteral("招投标扩展文件 - %1，不存在无法导入。").arg(QDir(FExeDir).filePath(LibraryFileName)));
        return false;
    }
    if (version.readfilever > kSaveVersion) {
        app::ShowError(QStringLiteral("模板版本太高，无法打开, 请升级你的软件。"));
        return false;
    }
    // The template itself is never opened: a copy of it is loaded as the new project.
    ProjectFile1 = std::make_unique<documents::TProjectFile>();
    FCopies = std::make_unique<documents::TTemplateCopies>();
    const QString copy = FCopies->Make(templ);
    QString error;
    if (copy.isEmpty() || !documents::LoadTemplateCopy(*ProjectFile1, copy, error)) {
        app::ShowError(QStringLiteral("文件格式错误，无法打开。"));
        return false;
    }
    if (ProjectFile1->StructRoot())
        ProjectFile1->StructRoot()->LoadAllSheetsByLazy();
    ProjectFile1->SetTemplateLoaded(true);
    if (!ProjectFile1->TemplateLoaded()) {
        app::ShowError(QStringLiteral("文件模板加载出错，可能是格式错误，无法打开。"));
        return false;
    }
    freeLibrary();
    QString loadError;
    if (!FLibrary->Load(LibraryPath, WizardExports(Mode), &loadError)) {
        app::ShowWarning(loadError);
        return false;
    }
    int32_t libVersion = 0, intfVersion = 0;
    // The lambda itself returns true, so false here means that the calls failed, not that a
    // version was unsuitable.
    if (!GuardTenderCall([&] {
            libVersion = FLibrary->Export<TGetVersion>("GetVersion")();
            intfVersion = FLibrary->Export<TGetQuantivaInterfaceVersion>("GetQuantivaInterfaceVersion")();
            return true;
        }))
        return false;
    // The two limits point in opposite directions: the library must not be older than the lowest
    // supported version, and must not expect a newer interface than this program offers. Equal
    // numbers pass both.
    if (libVersion < kTenderLowestLibraryVersion) {
        app::ShowError(QStringLiteral("招投标扩展文件 - %1，版本过低，请升级。").arg(LibraryPath));
        return false;
    }
    if (intfVersion > kTenderInterfaceVersion) {
        app::ShowWarning(QStringLiteral("软件接口版本过低，请升级计价软件再进行此功能操作"));
        return false;
    }
    QWidget* panel = Mode ? pnlUpdateTenderArea : pnlTenderArea;
    const bool shown = GuardTenderCall([&] {
        return FLibrary->Export<TShowTenderPlugDialog>("ShowTenderPlugDialog")(panel, Mode ? 1 : 0);
    });
    if (!shown) {
        app::ShowError(QStringLiteral("显示窗体[招投标扩展文件 - %1]出错。").arg(LibraryPath));
        return false;
    }
    // Recorded in the new project itself, so it is saved with the work file and later with the
    // target.
    WriteTenderLibraryChoice(*ProjectFile1, LibraryFileName);
    BtnNext->setVisible(false);
    sbxpgc1->setCurrentIndex(Mode ? 2 : 1);
    return true;
}

// ---- files --------------------------------------------------------------------------------------

QString TNewBidDlg::tenderExt() {
    // Stays empty when no library is loaded. The library writes the extension through the pointer,
    // without the leading dot that StartImport and StartUpdate put before it.
    QString ext;
    if (FLibrary->IsLoaded())
        GuardTenderCall([&] {
            FLibrary->Export<TGetImportTenderFileExtStr>("GetImportTenderFileExtStr")(&ext);
            return true;
        });
    return ext;
}

namespace {
// Proposes a target name derived from the chosen file. If that file exists, the user is asked
// about overwriting: confirming keeps the name, while declining does not cancel anything but asks
// TenderTargetName for its other form.
QString askTargetBeside(const QString& AChosen) {
    const QString plain = TenderTargetName(AChosen, true);
    if (!QFileInfo::exists(plain))
        return plain;
    const bool keep = app::ShowMessage(app::TMessageKind::mkOkCancel, QStringLiteral("提示"),
                                       QStringLiteral("工程已经存在，是否覆盖？"));
    return TenderTargetName(AChosen, keep);
}
}  // namespace

// Choosing the tender file starts the import at once with the proposed target. BtnSave is enabled
// first, so another target can be chosen afterwards, which runs the import again.
void TNewBidDlg::ChooseTenderFile(const QString& AFile) {
    edtTenderFile->setText(AFile);
    BtnSave->setEnabled(true);
    edtSavefile->setText(askTargetBeside(AFile));
    StartImport();
}

// Starts nothing yet, because an update also needs the old project; ChooseOldProject starts it.
void TNewBidDlg::ChooseAnswerFile(const QString& AFile) {
    BitBtn2->setEnabled(true);
    BtnSaveUpdateFile->setEnabled(true);
    edtUpdateTenderFile->setText(AFile);
    edtSaveUpdateFile->setText(askTargetBeside(AFile));
}

void TNewBidDlg::ChooseOldProject(const QString& AFile) {
    edtProject->setText(AFile);
    StartUpdate();
}

void TNewBidDlg::ChooseTarget(const QString& AFile) {
    if (Mode) {
        edtSaveUpdateFile->setText(AFile);
        if (!edtProject->text().isEmpty())
            StartUpdate();
    } else {
        edtSavefile->setText(AFile);
        StartImport();
    }
}

// Any earlier work file goes first, so there is one at a time. The new one lies in the target's
// folder under a dotted name with eight random hex digits: /jobs/Bridge.yss gives something like
// /jobs/.Bridge.1a2b3c4d.yss.
QString TNewBidDlg::workFileFor(const QString& ATarget) {
    removeWorkFile();
    const QFileInfo info(ATarget);
    FWorkFile = QDir(info.absolutePath())
                    .filePath(QStringLiteral(".%1.%2.yss").arg(info.completeBaseName(),
                                                                QUuid::createUuid().toString(QUuid::Id128).left(8)));
    return FWorkFile;
}

// ProjectFile1 gives up the file before the deletion, since a file still in use is left on disk.
// The name is forgotten in either case, so a second call does nothing.
void TNewBidDlg::removeWorkFile() {
    if (FWorkFile.isEmpty())
        return;
    ProjectFile1->DropSavedFile();
    if (QFileInfo(ProjectFile1->HeldFile()) == QFileInfo(FWorkFile))
        ProjectFile1->ReleaseFile();
    if (!app::IsFileInUse(FWorkFile))
        QFile::remove(FWorkFile);
    FWorkFile.clear();
}

// Checks the input, saves the new project to a work file and hands it to the library. A true
// result does not close the dialog; that happens when the timer finds the tender flag set. After a
// failure the dialog stays open for another choice.
bool TNewBidDlg::StartImport() {
    const QString ext = u'.' + tenderExt();
    const QString f = edtTenderFile->text();
    if (f.isEmpty()) {
        app::ShowWarning(QStringLiteral("请选择招标文件！"));
        return false;
    }
    // Two messages for a missing file: a path that has also lost its extension counts as cut off,
    // hence too long. With the extension abc, a missing /jobs/na gives this message, and a missing
    // /jobs/name.abc the next one.
    if (!QFileInfo::exists(f) && f.right(ext.size()) != ext) {
        app::ShowWarning(QStringLiteral("招标文件路径过长！"));
        return false;
    }
    if (!QFileInfo::exists(f)) {
        app::ShowWarning(QStringLiteral("招标文件不存在。"));
        return false;
    }
    if (edtSavefile->text().isEmpty()) {
        app::ShowWarning(QStringLiteral("组价文件不能为空"));
        return false;
    }
    // The library fills a work copy; the target is written only when it has completed.
    if (!ProjectFile1->SavetofileEx(workFileFor(edtSavefile->text()), kSaveVersion, false, 0)) {
        app::ShowError(ProjectFile1->LastError);
        return false;
    }
    // The project takes the saved work file as its own before the library sees it, so the target
    // stays untouched during the import.
    ProjectFile1->AdoptSavedFile();
    const bool ok = GuardTenderCall([&] {
        return FLibrary->Export<TImportTender>("ImportTender")(pnlTenderArea, static_cast<model::IBaseFile*>(ProjectFile1.get()), &f);
    });
    if (!ok)
        app::ShowWarning(QStringLiteral("招标文件或招标扩展dll出错异常错误。"));
    return ok;
}

// Works like StartImport but with two projects: ProjectFile1 receives the result and ProjectFile2
// holds the old one. The work file is written before the old project is checked, so a refusal
// below leaves it behind until the next attempt or the destructor removes it.
bool TNewBidDlg::StartUpdate() {
    const QString ext = u'.' + tenderExt();
    const QString a = edtUpdateTenderFile->text();
    if (a.isEmpty()) {
        app::ShowWarning(QStringLiteral("请选择答疑文件！"));
        return false;
    }
    if (!QFileInfo::exists(a) && a.right(ext.size()) != ext) {
        app::ShowWarning(QStringLiteral("答疑文件路径过长！"));
        return false;
    }
    if (!QFileInfo::exists(a)) {
        app::ShowWarning(QStringLiteral("答疑文件不存在。"));
        return false;
    }
    const QString target = edtSaveUpdateFile->text();
    if (target.isEmpty()) {
        app::ShowWarning(QStringLiteral("组价文件不能为空"));
        return false;
    }
    // The same file by another spelling is the same file.
    if (samePathKey(edtProject->text()) == samePathKey(target)) {
        app::ShowWarning(QStringLiteral("更新的招标工程文件与生产的工程文件不能相同。"));
        return false;
    }
    if (!ProjectFile1->SavetofileEx(workFileFor(target), kSaveVersion, false, 0)) {
        app::ShowError(ProjectFile1->LastError);
        return false;
    }
    ProjectFile1->AdoptSavedFile();
    const QString old = edtProject->text();
    if (!QFileInfo::exists(old)) {
        app::ShowWarning(QStringLiteral("更新的工程文件不正确。"));
        return false;
    }
    ProjectFile2 = std::make_unique<documents::TProjectFile>();
    bool loaded = false;
    try {
        loaded = ProjectFile2->Loadfromfile(old);
    } catch (const std::exception&) {
        loaded = false;
    }
    if (!loaded) {
        app::ShowWarning(QStringLiteral("更新的工程文件不正确。"));
        return false;
    }
    // An old project without the tender flag did not come from an import and cannot be updated.
    if (!ProjectFile2->StructRoot() || !ProjectFile2->StructRoot()->IsTender) {
        app::ShowWarning(QStringLiteral("更新的工程文件不是导入后的招标文件,不可以更新。"));
        return false;
    }
    const bool ok = GuardTenderCall([&] {
        return FLibrary->Export<TUpdateTender>("UpdateTender")(
            pnlUpdateTenderArea, static_cast<model::IBaseFile*>(ProjectFile1.get()), &a,
            static_cast<model::IBaseFile*>(ProjectFile2.get()));
    });
    if (!ok)
        app::ShowWarning(QStringLiteral("招标文件或招标扩展dll出错异常错误。"));
    return ok;
}

// ---- completion ---------------------------------------------------------------------------

bool TNewBidDlg::newProjectTenderFlag() const {
    return ProjectFile1 && ProjectFile1->StructRoot() && ProjectFile1->StructRoot()->IsTender;
}

// Called by the timer every 200 ms as well as by the button. The timer is stopped before the
// library is asked and a message shown, because a message box runs its own event loop in which the
// next tick would enter here again. An error reported by the library gives a warning, yet the
// dialog is still accepted.
void TNewBidDlg::actSaveUpdate() {
    const bool done = newProjectTenderFlag() && FLibrary->IsLoaded();
    btnSave1->setEnabled(done);
    if (!done || result() == QDialog::Accepted)
        return;
    FIdle->stop();
    bool hasError = false;
    GuardTenderCall([&] {
        hasError = FLibrary->Export<TGethasError>("GethasError")();
        return true;
    });
    if (hasError)
        app::ShowWarning(QStringLiteral("导入招标出错错误。"));
    accept();
}

QString TNewBidDlg::TargetPath() const { return Mode ? edtSaveUpdateFile->text() : edtSavefile->text(); }

// Meant to run after the dialog is accepted and before it is destroyed. Update mode loads the
// remaining sheets and calculates first; an import is saved as the library left it. The work file
// is dropped once the target has been written, so a failed save returns false with the work file
// still there.
bool TNewBidDlg::FinishProject() {
    documents::TProjectFile& file = *ProjectFile1;
    model::TStructRoot* root = file.StructRoot();
    if (Mode && root) {
        root->LoadAllSheetsByLazy();
        file.Calc();
    }
    if (file.Version && app::ClientSystem())
        file.Version->SavedByVersion = app::ClientSystem()->GetVersionText();
    // Marks the first trade below the root, with its sheet index 2, as the place where the saved
    // project opens.
    for (model::TObjectNode* n = root; n; n = n->GetStructNext2())
        if (auto* s = dynamic_cast<model::TStructNode*>(n); s && s != root && s->Attrib == model::saPro) {
            s->SetSelected(true);
            s->CurrentSheetIndex = 2;
            break;
        }
    const QString target = TargetPath();
    if (!file.SavetofileEx(target, kSaveVersion, false, 0)) {
        app::ShowError(file.LastError);
        return false;
    }
    file.DropSavedFile();
    file.ReleaseFile();
    removeWorkFile();
    return true;
}

// AMode 1 updates, any other value imports. APath is set on success alone; a cancel or a failed
// save leaves the caller's value unchanged.
bool RunTenderWizard(int AMode, QString& APath) {
    TNewBidDlg dlg(AMode == 1, nullptr);
    if (app::ExecDialog(&dlg) != QDialog::Accepted || !dlg.FinishProject())
        return false;
    APath = dlg.TargetPath();
    return true;
}

}  // namespace qv::exchange
