/*
 * Lets the user pick a template, converts a 2003 project file into it and saves the result beside
 * the source. InitWizard sets the paths and fills the folder tree, whose selection fills the
 * template list. LoadTemplate puts the chosen template into FProjectFile, runImport converts the
 * 2003 budget into that object, and btnOKClick writes it to TargetPath. The steps depend on this
 * order, and the enabled state of the buttons enforces it: import opens after a template has
 * loaded, OK after a run has succeeded. FRunning locks navigation while a run pumps the event
 * loop.
 */
#include "exchange/edition2003/import/import_budget2003_dlg.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/new_from_template.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "exchange/edition2003/reader/budget.h"
#include "exchange/older_editions/import_template.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_root.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::exchange {

namespace {

const QString kFormatError = QStringLiteral("文件格式错误，无法打开。");

// Returns the direct sub-folders as absolute paths, sorted by name. Links are left out because
// collectTemplates recurses through this list, and a link to a parent folder would make it run
// without end.
QStringList subFolders(const QString& AFolder, bool AHidden) {
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    if (AHidden)
        filters |= QDir::Hidden;
    QStringList out;
    for (const QFileInfo& i : QDir(AFolder).entryInfoList(filters, QDir::Name | QDir::IgnoreCase))
        out << i.absoluteFilePath();
    return out;
}

// Appends the files of AFolder first and then walks its sub-folders depth first, so the templates
// of one folder stay together in the list. A file with the right suffix is still dropped when its
// template rule cannot be read.
void collectTemplates(const QString& AFolder, QStringList& AOut) {
    const QDir dir(AFolder);
    for (const QFileInfo& i : dir.entryInfoList({QStringLiteral("*.yss")}, QDir::Files | QDir::Hidden, QDir::Name))
        if (i.suffix().compare(QStringLiteral("yss"), Qt::CaseInsensitive) == 0 && HasReadableTemplateRule(i.absoluteFilePath()))
            AOut << i.absoluteFilePath();
    for (const QString& sub : subFolders(AFolder, true))
        collectTemplates(sub, AOut);
}

}  // namespace

// An empty or missing folder gives an empty list. The check comes before the walk because QDir
// takes an empty path for the current directory, which would then be searched with all its
// sub-folders.
QStringList ListTemplateFiles(const QString& AFolder) {
    QStringList out;
    if (!AFolder.isEmpty() && QFileInfo(AFolder).isDir())
        collectTemplates(AFolder, out);
    return out;
}

// Goes one level deep only: templates in deeper folders show up in the list of their top folder,
// since ListTemplateFiles recurses.
QStringList TemplateFolders(const QString& ATemplatesDir) {
    if (ATemplatesDir.isEmpty() || !QFileInfo(ATemplatesDir).isDir())
        return {};
    return subFolders(ATemplatesDir, false);
}

TImportBudget2003Dlg::TImportBudget2003Dlg(QWidget* AParent) : app::TBaseDlg(AParent) {
    setObjectName(QStringLiteral("ImportBudget2003Dlg"));
    setWindowTitle(QStringLiteral("导入计价2003文件"));
    resize(720, 480);
    auto* layout = new QVBoxLayout(this);
    sptbxtbcntrlsbxpgc1 = new QTabWidget(this);
    sptbxtbcntrlsbxpgc1->setObjectName(QStringLiteral("sptbxtbcntrlsbxpgc1"));
    // The pages are walked with "上一步" and "下一步" only, so that a template is always loaded
    // before the import page.
    sptbxtbcntrlsbxpgc1->tabBar()->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(sptbxtbcntrlsbxpgc1, 1);

    // 参数设置
    auto* params = new QWidget;
    auto* form = new QFormLayout(params);
    // Takes the member pointer by reference, so one call creates the field, stores it in its
    // member, names it and adds its row to the form.
    auto edit = [&](QLineEdit*& AEdit, const char* AName, const char* ACaption, const QString& ADefault) {
        AEdit = new QLineEdit(ADefault, params);
        AEdit->setObjectName(QLatin1String(AName));
        form->addRow(QString::fromUtf8(ACaption), AEdit);
    };
    // The defaults come from a default-built TFeeCodeKeys and so are kept in one place; edtGF, for
    // example, starts with "t4". A new key needs a row here and a line in Keys().
    const TFeeCodeKeys d;
    edit(edtGF, "edtGF", "规费：", d.GF);
    edit(edtGLF, "edtGLF", "管理费：", d.GLF);
    edit(edtLR, "edtLR", "利润：", d.LR);
    edit(edtFXF, "edtFXF", "风险费：", d.FXF);
    edit(edtSJ, "edtSJ", "税金：", d.SJ);
    edit(edtHJBH, "edtHJBH", "环境保护费：", d.HJBH);
    edit(edtAQSG, "edtAQSG", "安全施工费：", d.AQSG);
    edit(edtLSSS, "edtLSSS", "临时设施费：", d.LSSS);
    edit(edtWMSG, "edtWMSG", "文明施工费：", d.WMSG);
    edit(edtYJSG, "edtYJSG", "夜间施工增加费：", d.YJSG);
    edit(edtSDGQ, "edtSDGQ", "缩短工期增加费：", d.SDGQ);
    edit(edtECBY, "edtECBY", "二次搬运费：", d.ECBY);
    edit(edtYWCGC, "edtYWCGC", "已完成工程及设备保护费：", d.YWCGC);
    edit(edtJYSYF, "edtJYSYF", "检验试验费：", d.JYSYF);
    sptbxtbcntrlsbxpgc1->addTab(params, QStringLiteral("参数设置"));

    // 选择模板
    auto* templates = new QWidget;
    auto* tl = new QVBoxLayout(templates);
    auto* split = new QSplitter(Qt::Horizontal, templates);
    tvstruct = new QTreeWidget(split);
    tvstruct->setObjectName(QStringLiteral("tvstruct"));
    tvstruct->setHeaderHidden(true);
    lvtemplates = new QListWidget(split);
    lvtemplates->setObjectName(QStringLiteral("lvtemplates"));
    lvtemplates->setSelectionMode(QAbstractItemView::SingleSelection);
    split->setStretchFactor(1, 2);
    tl->addWidget(split, 1);
    pnlSelectFile = new QPushButton(QStringLiteral("打开其它模板"), templates);
    pnlSelectFile->setObjectName(QStringLiteral("pnlSelectFile"));
    pnlSelectFile->setFlat(true);
    tl->addWidget(pnlSelectFile, 0, Qt::AlignLeft);
    sptbxtbcntrlsbxpgc1->addTab(templates, QStringLiteral("选择模板"));

    // 导入文件
    auto* run = new QWidget;
    auto* rl = new QVBoxLayout(run);
    pb1 = new QProgressBar(run);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setRange(0, 100);
    lstMsg = new QListWidget(run);
    lstMsg->setObjectName(QStringLiteral("lstMsg"));
    rl->addWidget(pb1);
    rl->addWidget(lstMsg, 1);
    sptbxtbcntrlsbxpgc1->addTab(run, QStringLiteral("导入文件"));

    auto* buttons = new QHBoxLayout;
    btnImport = new QPushButton(QStringLiteral("导入"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    // Stays off until actNextExecute or pnlSelectFileClick has loaded a template.
    btnImport->setEnabled(false);
    btnBtnPriv = new QPushButton(QStringLiteral("上一步"), this);
    btnBtnPriv->setObjectName(QStringLiteral("btnBtnPriv"));
    btnBtnNext = new QPushButton(QStringLiteral("下一步"), this);
    btnBtnNext->setObjectName(QStringLiteral("btnBtnNext"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnImport);
    buttons->addStretch(1);
    for (QPushButton* b : {btnBtnPriv, btnBtnNext, btnOK, btnCancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    actPriv = new QAction(QStringLiteral("上一步"), this);
    actPriv->setObjectName(QStringLiteral("actPriv"));
    actNext = new QAction(QStringLiteral("下一步"), this);
    actNext->setObjectName(QStringLiteral("actNext"));
    connect(actPriv, &QAction::triggered, this, [this] { actPrivExecute(); });
    connect(actNext, &QAction::triggered, this, [this] { actNextExecute(); });
    // The buttons go through the actions, and a disabled action ignores trigger(), so the state
    // set in UpdateActions also holds for the click.
    connect(btnBtnPriv, &QPushButton::clicked, actPriv, &QAction::trigger);
    connect(btnBtnNext, &QPushButton::clicked, actNext, &QAction::trigger);
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pnlSelectFile, &QPushButton::clicked, this, [this] { pnlSelectFileClick(); });
    connect(tvstruct, &QTreeWidget::currentItemChanged, this, [this] { tvstructChange(); });
    // Connected after the pages are added: adding the first tab already changes the current page,
    // and UpdateActions would then use actions and buttons that do not exist yet.
    connect(sptbxtbcntrlsbxpgc1, &QTabWidget::currentChanged, this, [this] { UpdateActions(); });
    UpdateActions();
}

TImportBudget2003Dlg::~TImportBudget2003Dlg() = default;

// Read at the start of the conversion in runImport, so edits made on the parameter page after a
// template was loaded still count. The texts are passed on as typed.
TFeeCodeKeys TImportBudget2003Dlg::Keys() const {
    TFeeCodeKeys k;
    k.GF = edtGF->text();
    k.GLF = edtGLF->text();
    k.LR = edtLR->text();
    k.FXF = edtFXF->text();
    k.SJ = edtSJ->text();
    k.HJBH = edtHJBH->text();
    k.AQSG = edtAQSG->text();
    k.LSSS = edtLSSS->text();
    k.WMSG = edtWMSG->text();
    k.YJSG = edtYJSG->text();
    k.SDGQ = edtSDGQ->text();
    k.ECBY = edtECBY->text();
    k.YWCGC = edtYWCGC->text();
    k.JYSYF = edtJYSYF->text();
    return k;
}

void TImportBudget2003Dlg::InitWizard(const QString& ASourcePath, const QString& ATemplatesDir) {
    SourcePath = ASourcePath;
    const QFileInfo source(ASourcePath);
    // completeBaseName cuts off the last suffix only: "a.b.ys5" becomes "a.b.yss" in the folder of
    // the source.
    TargetPath = QDir(source.absolutePath()).filePath(source.completeBaseName() + QStringLiteral(".yss"));
    tvstruct->clear();
    for (const QString& folder : TemplateFolders(ATemplatesDir)) {
        auto* item = new QTreeWidgetItem(tvstruct, {QFileInfo(folder).fileName()});
        // The item shows the bare folder name; the full path travels in the user role, where
        // tvstructChange picks it up.
        item->setData(0, Qt::UserRole, folder);
    }
    tvstruct->expandAll();
    // Selecting the first folder fires currentItemChanged, which fills the template list through
    // tvstructChange.
    if (tvstruct->topLevelItemCount() > 0)
        tvstruct->setCurrentItem(tvstruct->topLevelItem(0));
    // The wizard opens on the template page; the fee keys have usable defaults and are reached
    // with "上一步".
    sptbxtbcntrlsbxpgc1->setCurrentIndex(1);
    pb1->setRange(0, 100);
    pb1->setValue(0);
    lstMsg->clear();
    ApplyFontSize(true);
    UpdateActions();
}

// Rebuilds the template list for the selected folder. With no current folder the list stays empty;
// otherwise its first row is selected, so that "下一步" works without another click.
void TImportBudget2003Dlg::tvstructChange() {
    lvtemplates->clear();
    QTreeWidgetItem* node = tvstruct->currentItem();
    if (!node)
        return;
    for (const QString& path : ListTemplateFiles(node->data(0, Qt::UserRole).toString())) {
        auto* item = new QListWidgetItem(QFileInfo(path).completeBaseName(), lvtemplates);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
    if (lvtemplates->count() > 0)
        lvtemplates->setCurrentRow(0);
}

// With three pages, "上一步" is off on page 0 and "下一步" on page 2. During a run both are off, and so
// is cancel, because the dialog and its project must outlive runImport.
void TImportBudget2003Dlg::UpdateActions() {
    const int page = sptbxtbcntrlsbxpgc1->currentIndex();
    actPriv->setEnabled(!FRunning && page > 0);
    actNext->setEnabled(!FRunning && page < sptbxtbcntrlsbxpgc1->count() - 1);
    // The buttons are connected to the actions only for the click and do not follow their enabled
    // state, so it is copied over.
    btnBtnPriv->setEnabled(actPriv->isEnabled());
    btnBtnNext->setEnabled(actNext->isEnabled());
    btnCancel->setEnabled(!FRunning);
}

void TImportBudget2003Dlg::actPrivExecute() {
    if (sptbxtbcntrlsbxpgc1->currentIndex() > 0)
        sptbxtbcntrlsbxpgc1->setCurrentIndex(sptbxtbcntrlsbxpgc1->currentIndex() - 1);
    // A step back ends the validity of the loaded template and of a finished run: import and OK
    // come back only after a template is loaded again and, for OK, converted again.
    btnImport->setEnabled(false);
    btnOK->setEnabled(false);
    UpdateActions();
}

// The path is cleared first and set again only after a successful load, so FTemplatePath never
// names a template that failed to load.
bool TImportBudget2003Dlg::LoadTemplate(const QString& APath) {
    FTemplatePath.clear();
    if (!LoadImportTemplate(APath, FProjectFile, FCopies))
        return false;
    FTemplatePath = APath;
    return true;
}

// The template is loaded before the page turns, so a failed load leaves the user where they are.
// This holds on the parameter page too: a template must be selected there as well, and it is
// loaded on each step forward.
void TImportBudget2003Dlg::actNextExecute() {
    QListWidgetItem* item = lvtemplates->currentItem();
    if (!item) {
        app::ShowWarning(QStringLiteral("请选择模板文件"));
        return;
    }
    if (!LoadTemplate(item->data(Qt::UserRole).toString()))
        return;
    // The bound keeps the index on the last page: from page 1 of three it gives min(2, 2) = 2.
    sptbxtbcntrlsbxpgc1->setCurrentIndex(std::min(sptbxtbcntrlsbxpgc1->currentIndex() + 1,
                                                  sptbxtbcntrlsbxpgc1->count() - 1));
    btnImport->setEnabled(true);
    UpdateActions();
}

// Loads a template from outside the listed folders and then moves on just as actNextExecute does.
// On cancel, or without share data, the path stays empty and nothing changes.
void TImportBudget2003Dlg::pnlSelectFileClick() {
    app::TShareData* share = app::ShareData();
    QString path;
    if (share && share->dlgOpenOther) {
        QFileDialog& d = *share->dlgOpenOther;
        // The dialog belongs to the share data, so mode, suffix and filter are set before each use
        // instead of relying on what they were.
        d.setFileMode(QFileDialog::ExistingFile);
        d.setDefaultSuffix(QStringLiteral("yss"));
        d.setNameFilter(QStringLiteral("模板文件 (*.yss)"));
        if (app::ExecDialog(&d) == QDialog::Accepted && !d.selectedFiles().isEmpty())
            path = d.selectedFiles().first();
    }
    if (path.isEmpty() || !LoadTemplate(path))
        return;
    sptbxtbcntrlsbxpgc1->setCurrentIndex(std::min(sptbxtbcntrlsbxpgc1->currentIndex() + 1,
                                                  sptbxtbcntrlsbxpgc1->count() - 1));
    btnImport->setEnabled(true);
    UpdateActions();
}

// An empty text moves the bar without adding a line. Making the new line current keeps the end of
// the list in view.
void TImportBudget2003Dlg::ShowProgress(const QString& AText, int APosition) {
    if (!AText.isEmpty()) {
        lstMsg->addItem(AText);
        lstMsg->setCurrentRow(lstMsg->count() - 1);
    }
    pb1->setValue(APosition);
    // The conversion runs on the GUI thread, so the window repaints only when events are processed
    // here. User input is held back until later, since a click handled in the middle of a run
    // could change the wizard under it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Reads the 2003 file, asks for its password if it has one, reloads the template and converts.
// Every early exit returns false, which btnImportClick turns into a disabled OK button.
bool TImportBudget2003Dlg::runImport() {
    ShowProgress(QStringLiteral("正在打开计价2003文件"), 1);
    // The 2003 file is read whole into memory: the chosen file itself, never a copy beside it.
    edition2003::TOrvikBudget budget;
    bool loaded = false;
    // A reader that throws and one that returns false end in the same format message.
    try {
        loaded = budget.LoadFromFile(SourcePath);
    } catch (const std::exception&) {
        loaded = false;
    }
    if (!loaded) {
        ShowProgress(kFormatError, 1);
        app::ShowError(kFormatError);
        return false;
    }
    // The flag is part of the loaded file, so the question can come only after reading. Cancelling
    // ends the run without a message, a wrong answer with one.
    if (budget.Rule && budget.Rule->fPwdProtect) {
        QString answer;
        if (!app::ShowInputQueryPassword(QStringLiteral("工程密码保护"), QStringLiteral("输入密码:"), answer))
            return false;
        if (!budget.Rule->PasswordMatches(answer)) {
            app::ShowError(QStringLiteral("密码错误！"));
            return false;
        }
    }
    ShowProgress(QStringLiteral("文件打开完成"), 5);
    // Every run starts from the template as it is on disk.
    const QString templatePath = FTemplatePath;
    // The argument must be a copy: LoadTemplate takes a reference and clears FTemplatePath first,
    // so passing the member itself would load an empty path.
    if (!LoadTemplate(templatePath))
        return false;
    // Built after the reload, because the importer keeps references to the project and the budget;
    // both must stay in place until Run returns.
    TBudget2003Import import(*FProjectFile, budget);
    import.Keys = Keys();
    import.OnProgress = [this](const QString& AText, int APosition) { ShowProgress(AText, APosition); };
    import.OnMessage = [this](const QString& AText) { ShowProgress(AText, pb1->value()); };
    import.OnChildFailed = [](const QString& AText) {
        app::ShowMessage(app::TMessageKind::mkInformation, QStringLiteral("信息提示"), AText);
    };
    documents::TFileRule* rule = FProjectFile->FileRule.get();
    import.FindLibraryNode = [rule](const QString& ACode, const QString& ASpecialty) -> std::unique_ptr<model::TObjectNode> {
        app::TShareData* share = app::ShareData();
        // Without share data the answer is the same as for a code that was not found.
        if (!share)
            return nullptr;
        return share->FindLibraryNode(ACode, {model::ftRation}, QString(), QStringLiteral("全部"), ASpecialty, false, rule);
    };
    // A failed run may leave FProjectFile partly converted. That does no harm to the next run,
    // which loads the template again before converting.
    try {
        import.Run();
    } catch (const std::exception& e) {
        app::ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TImportBudget2003Dlg::btnImportClick() {
    if (!FProjectFile)
        return;
    FRunning = true;
    btnImport->setEnabled(false);
    btnOK->setEnabled(false);
    UpdateActions();
    const bool ok = runImport();
    FRunning = false;
    // After a success import stays off, so another run takes a step back and a fresh "下一步". After
    // a failure it can be pressed again as long as a project is loaded.
    btnImport->setEnabled(!ok && FProjectFile != nullptr);
    btnOK->setEnabled(ok);
    UpdateActions();
}

void TImportBudget2003Dlg::btnOKClick() {
    if (!FProjectFile)
        return;
    // Refusing to overwrite leaves the wizard open with the converted project still in memory.
    if (QFileInfo::exists(TargetPath) &&
        !app::ShowMessage(app::TMessageKind::mkOkCancel, QStringLiteral("提示"), QStringLiteral("文件已存在,是否覆盖？")))
        return;
    bool saved = false;
    try {
        saved = FProjectFile->Savetofile(TargetPath);
    } catch (const std::exception&) {
        saved = false;
    }
    // The main window opens the file: no lock stays on it here.
    FProjectFile->DropSavedFile();
    // The file has been dropped by now whether or not the save worked. On failure the dialog stays
    // open and OK stays enabled, so the save can be tried again.
    if (!saved) {
        app::ShowError(QStringLiteral("保存文件失败：") + TargetPath);
        return;
    }
    accept();
}

// The path is returned only after accept(), which btnOKClick calls once the file is written.
// Without a client system the template folder is empty and the tree has no entries, but "打开其它模板"
// still works.
QString ImportBudget2003File(const QString& APath) {
    TImportBudget2003Dlg dlg(QApplication::activeWindow());
    const app::TClientSystem* system = app::ClientSystem();
    dlg.InitWizard(APath, system ? system->GetTemplatesDir() : QString());
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return {};
    return dlg.TargetPath;
}

}  // namespace qv::exchange
