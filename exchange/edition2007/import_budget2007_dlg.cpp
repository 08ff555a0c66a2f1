/*
 * Leads the user through three pages: fee keys, template choice and the import run. InitWizard
 * must succeed before the dialog is shown; it makes the work copy the reader opens. Choosing a
 * template fills FProjectFile, the run writes the 2007 data from FSource into it, and OK saves it
 * to TargetPath. FRunning guards these shared objects while the run lets user events through.
 */
#include "exchange/edition2007/import_budget2007_dlg.h"

#include "app/windows/budget_file_dialogs.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/new_from_template.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "exchange/edition2003/import/import_budget2003_dlg.h"
#include "exchange/edition2007/budget2007_import.h"
#include "exchange/edition2007/edition2007_source.h"
#include "exchange/older_editions/import_template.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_root.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::exchange {

namespace {

const QString kReadError = QStringLiteral("文件计价2007文件出错");

}  // namespace

// Takes over the source and builds the pages and their connections. No file is touched here;
// InitWizard does that.
TImportBudget2007Dlg::TImportBudget2007Dlg(std::unique_ptr<TEdition2007Source> ASource, QWidget* AParent)
    : app::TBaseDlg(AParent), FSource(std::move(ASource)) {
    setObjectName(QStringLiteral("ImportBudget2007Dlg"));
    setWindowTitle(QStringLiteral("导入计价2007文件"));
    resize(760, 500);
    auto* layout = new QVBoxLayout(this);
    sptbxtbcntrlsbxpgc1 = new QTabWidget(this);
    sptbxtbcntrlsbxpgc1->setObjectName(QStringLiteral("sptbxtbcntrlsbxpgc1"));
    // The pages are walked with "上一步" and "下一步" only, so that a template is always loaded
    // before the import page.
    sptbxtbcntrlsbxpgc1->tabBar()->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(sptbxtbcntrlsbxpgc1, 1);

    // 参数设置: two columns of captions and keys.
    auto* params = new QWidget;
    auto* grid = new QGridLayout(params);
    int field = 0;
    // The field defaults come from a default TFee2007Keys, so they are kept in one place, the
    // header.
    const TFee2007Keys d;
    auto edit = [&](QLineEdit*& AEdit, const char* AName, const char* ACaption, const QString& ADefault) {
        AEdit = new QLineEdit(ADefault, params);
        AEdit->setObjectName(QLatin1String(AName));
        auto* label = new QLabel(QString::fromUtf8(ACaption), params);
        label->setBuddy(AEdit);
        // Ten rows to a column pair: the twelfth field (index 11, edtAQSG) lands in row 1 with its
        // label in column 2 and its edit in column 3.
        const int row = field % 10, col = (field / 10) * 2;
        grid->addWidget(label, row, col, Qt::AlignRight);
        grid->addWidget(AEdit, row, col + 1);
        ++field;
    };
    edit(edtGLF, "edtGLF", "管理费：", d.GLF);
    edit(edtLR, "edtLR", "利润：", d.LR);
    edit(edtFXF, "edtFXF", "风险费：", d.FXF);
    edit(edtGF, "edtGF", "规费：", d.GF);
    edit(edtGF1, "edtGF1", "规费1：", d.GF1);
    edit(edtGF2, "edtGF2", "规费2：", d.GF2);
    edit(edtGF3, "edtGF3", "规费3：", d.GF3);
    edit(edtSJ, "edtSJ", "税金：", d.SJ);
    edit(edtJXZS, "edtJXZS", "机械动态指数：", d.JXZS);
    edit(edtHJBH, "edtHJBH", "环境保护费：", d.HJBH);
    edit(edtWMSG, "edtWMSG", "文明施工费：", d.WMSG);
    edit(edtAQSG, "edtAQSG", "安全施工费：", d.AQSG);
    edit(edtLSSS, "edtLSSS", "临时设施费：", d.LSSS);
    edit(edtAQWM, "edtAQWM", "安全防护、文明施工费：", d.AQWM);
    edit(edtYJSG, "edtYJSG", "夜间施工增加费：", d.YJSG);
    edit(edtSDGQ, "edtSDGQ", "缩短工期增加费：", d.SDGQ);
    edit(edtECBY, "edtECBY", "二次搬运费：", d.ECBY);
    edit(edtYWCGC, "edtYWCGC", "已完成工程及设备保护费：", d.YWCGC);
    edit(edtJYSYF, "edtJYSYF", "检验试验费：", d.JYSYF);
    // Row 10 lies below the ten used rows and takes the spare height, which keeps the fields
    // together at the top.
    grid->setRowStretch(10, 1);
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
    lstMsg = new QListWidget(run);
    lstMsg->setObjectName(QStringLiteral("lstMsg"));
    pb1 = new QProgressBar(run);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setRange(0, 100);
    auto* runButtons = new QHBoxLayout;
    btnImport = new QPushButton(QStringLiteral("导入"), run);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    // Stays off until advance() has followed a loaded template.
    btnImport->setEnabled(false);
    chkCancel = new QCheckBox(QStringLiteral("取消导入"), run);
    chkCancel->setObjectName(QStringLiteral("chkCancel"));
    runButtons->addWidget(btnImport);
    runButtons->addWidget(chkCancel);
    runButtons->addStretch(1);
    rl->addWidget(lstMsg, 1);
    rl->addWidget(pb1);
    rl->addLayout(runButtons);
    sptbxtbcntrlsbxpgc1->addTab(run, QStringLiteral("导入文件"));

    auto* buttons = new QHBoxLayout;
    btnBtnPriv = new QPushButton(QStringLiteral("上一步"), this);
    btnBtnPriv->setObjectName(QStringLiteral("btnBtnPriv"));
    btnBtnNext = new QPushButton(QStringLiteral("下一步"), this);
    btnBtnNext->setObjectName(QStringLiteral("btnBtnNext"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Turned on at the end of a run, as there is nothing to save before.
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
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
    // The buttons go through the actions, so both ways of stepping share one handler and one
    // enabled state.
    connect(btnBtnPriv, &QPushButton::clicked, actPriv, &QAction::trigger);
    connect(btnBtnNext, &QPushButton::clicked, actNext, &QAction::trigger);
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pnlSelectFile, &QPushButton::clicked, this, [this] { pnlSelectFileClick(); });
    connect(tvstruct, &QTreeWidget::currentItemChanged, this, [this] { tvstructChange(); });
    connect(sptbxtbcntrlsbxpgc1, &QTabWidget::currentChanged, this, [this] { UpdateActions(); });
    // The first tab was selected before currentChanged was connected, so the initial state is set
    // by hand.
    UpdateActions();
}

// The work copy goes with the wizard (QTemporaryFile removes it).
TImportBudget2007Dlg::~TImportBudget2007Dlg() = default;

QString TImportBudget2007Dlg::WorkCopyPath() const { return FWorkCopy ? FWorkCopy->fileName() : QString(); }

// Reads the fields as they stand when the import starts; texts are neither trimmed nor checked, so
// an emptied field gives an empty key.
TFee2007Keys TImportBudget2007Dlg::Keys() const {
    TFee2007Keys k;
    k.GLF = edtGLF->text();
    k.LR = edtLR->text();
    k.FXF = edtFXF->text();
    k.GF = edtGF->text();
    k.GF1 = edtGF1->text();
    k.GF2 = edtGF2->text();
    k.GF3 = edtGF3->text();
    k.SJ = edtSJ->text();
    k.JXZS = edtJXZS->text();
    k.HJBH = edtHJBH->text();
    k.WMSG = edtWMSG->text();
    k.AQSG = edtAQSG->text();
    k.LSSS = edtLSSS->text();
    k.AQWM = edtAQWM->text();
    k.YJSG = edtYJSG->text();
    k.SDGQ = edtSDGQ->text();
    k.ECBY = edtECBY->text();
    k.YWCGC = edtYWCGC->text();
    k.JYSYF = edtJYSYF->text();
    return k;
}

// Prepares the wizard for one source file: target path, work copy, template tree. On a copy
// failure it shows the error itself and returns false, and the dialog should not be run.
bool TImportBudget2007Dlg::InitWizard(const QString& ASourcePath, const QString& ATemplatesDir) {
    SourcePath = ASourcePath;
    const QFileInfo source(ASourcePath);
    // Only the last suffix is replaced: "plan.v2.yszj" becomes "plan.v2.yss" in the same folder.
    TargetPath = QDir(source.absolutePath()).filePath(source.completeBaseName() + QStringLiteral(".yss"));
    // The reader reads a copy beside the source, never the source itself. The copy gets a
    // name of its own, so that a copy left over from another run (or another source of the
    // folder) is neither read nor removed.
    FWorkCopy = std::make_unique<QTemporaryFile>(QDir(source.absolutePath()).filePath(QStringLiteral("Temp_KAVO.XXXXXX")));
    QFile in(ASourcePath);
    bool copied = FWorkCopy->open() && in.open(QIODevice::ReadOnly);
    // Copies in pieces of 1 MiB, so a large project is not held in memory at once. An empty piece
    // before the end means a read error, and a short write fails as well. An empty source passes
    // and is left for the reader to judge.
    while (copied && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        copied = !chunk.isEmpty() && FWorkCopy->write(chunk) == chunk.size();
    }
    // Buffered bytes may fail to reach the disk only now, so the flush counts towards success. It
    // is skipped when the copy could not be opened.
    if (FWorkCopy->isOpen())
        copied = FWorkCopy->flush() && copied;
    // Closing keeps the file on disk and its name valid; the reader opens it by that name. It is
    // deleted when FWorkCopy is destroyed.
    FWorkCopy->close();
    if (!copied) {
        // Dropping the object also deletes a half-written copy.
        FWorkCopy.reset();
        app::ShowError(kReadError);
        return false;
    }
    tvstruct->clear();
    for (const QString& folder : TemplateFolders(ATemplatesDir)) {
        auto* item = new QTreeWidgetItem(tvstruct, {QFileInfo(folder).fileName()});
        // The tree shows just the folder's last name; the full path travels in the user data,
        // where tvstructChange reads it.
        item->setData(0, Qt::UserRole, folder);
    }
    tvstruct->expandAll();
    // Selecting the first folder fires tvstructChange, which fills the template list.
    if (tvstruct->topLevelItemCount() > 0)
        tvstruct->setCurrentItem(tvstruct->topLevelItem(0));
    // Starts on the template page, since the keys already have defaults; "上一步" leads back to them.
    sptbxtbcntrlsbxpgc1->setCurrentIndex(1);
    pb1->setRange(0, 100);
    pb1->setValue(0);
    lstMsg->clear();
    ApplyFontSize(true);
    UpdateActions();
    return true;
}

// Refills the template list from the selected folder; each entry shows the base name and carries
// the full path for actNextExecute.
void TImportBudget2007Dlg::tvstructChange() {
    QTreeWidgetItem* node = tvstruct->currentItem();
    // Clearing the tree can leave no current item; the list then keeps its content.
    if (!node)
        return;
    lvtemplates->clear();
    for (const QString& path : ListTemplateFiles(node->data(0, Qt::UserRole).toString())) {
        auto* item = new QListWidgetItem(QFileInfo(path).completeBaseName(), lvtemplates);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
    // Preselects the first template, so that "下一步" works without a click in the list.
    if (lvtemplates->count() > 0)
        lvtemplates->setCurrentRow(0);
}

// Derives the stepping and cancel states from the page and FRunning. btnImport and btnOK are left
// out, because they depend on what has been done and are set by the handlers.
void TImportBudget2007Dlg::UpdateActions() {
    const int page = sptbxtbcntrlsbxpgc1->currentIndex();
    actPriv->setEnabled(!FRunning && page > 0);
    actNext->setEnabled(!FRunning && page < 2);
    btnBtnPriv->setEnabled(actPriv->isEnabled());
    btnBtnNext->setEnabled(actNext->isEnabled());
    btnCancel->setEnabled(!FRunning);
}

void TImportBudget2007Dlg::actPrivExecute() {
    if (sptbxtbcntrlsbxpgc1->currentIndex() > 0)
        sptbxtbcntrlsbxpgc1->setCurrentIndex(sptbxtbcntrlsbxpgc1->currentIndex() - 1);
    // Stepping back withdraws both buttons. Import returns through advance(), hence after another
    // template load, and OK after another run.
    btnImport->setEnabled(false);
    btnOK->setEnabled(false);
    UpdateActions();
}

bool TImportBudget2007Dlg::LoadTemplate(const QString& APath) {
    return LoadImportTemplate(APath, FProjectFile, FCopies);
}

// Moves one page on, at most to the import page (index 2). Call it after a successful
// LoadTemplate, because it enables the import.
void TImportBudget2007Dlg::advance() {
    sptbxtbcntrlsbxpgc1->setCurrentIndex(std::min(sptbxtbcntrlsbxpgc1->currentIndex() + 1, 2));
    btnImport->setEnabled(true);
    UpdateActions();
}

// Loads the selected template before moving, from the key page as well as from the template page.
// If loading fails, the page stays.
void TImportBudget2007Dlg::actNextExecute() {
    QListWidgetItem* item = lvtemplates->currentItem();
    if (!item) {
        app::ShowWarning(QStringLiteral("请选择模板文件"));
        return;
    }
    if (LoadTemplate(item->data(Qt::UserRole).toString()))
        advance();
}

void TImportBudget2007Dlg::pnlSelectFileClick() {
    app::TShareData* share = app::ShareData();
    QString path;
    if (share && share->dlgOpenOther) {
        QFileDialog& d = *share->dlgOpenOther;
        // The dialog object is shared with other parts of the program, so mode, suffix and filters
        // are set again for each use.
        d.setFileMode(QFileDialog::ExistingFile);
        d.setDefaultSuffix(QStringLiteral("yss"));
        d.setNameFilters(app::FilterToNameFilters(QStringLiteral("%1|*.%2").arg(QStringLiteral("模板文件"), QStringLiteral("yss"))));
        if (app::ExecDialog(&d) == QDialog::Accepted && !d.selectedFiles().isEmpty())
            path = d.selectedFiles().first();
    }
    // The path is empty after a cancel or without shared data; the wizard then stays as it was.
    if (!path.isEmpty() && LoadTemplate(path))
        advance();
}

// Logs a step and moves the bar. Selecting the new row scrolls it into view; the position is a
// percentage on pb1's range of 0 to 100.
void TImportBudget2007Dlg::AddMessage(const QString& AText, int APosition) {
    lstMsg->addItem(AText);
    lstMsg->setCurrentRow(lstMsg->count() - 1);
    pb1->setValue(APosition);
}

// Opens and loads the work copy, then runs the import synchronously into the loaded template. The
// reader needs Open before Load, and both must succeed before FRunning locks the wizard.
void TImportBudget2007Dlg::btnImportClick() {
    if (!FProjectFile || !FSource || !FWorkCopy)
        return;
    chkCancel->setChecked(false);
    // The reader could not open or read the file: the buttons stay, so that another template
    // can be chosen or the wizard cancelled.
    bool opened = false;
    // A reader may fail by returning false or by throwing; both end in the same message, so that
    // no exception leaves the click handler from here.
    try {
        opened = FSource->Open(WorkCopyPath());
    } catch (...) {
        opened = false;
    }
    if (!opened) {
        AddMessage(kReadError, 5);
        return;
    }
    AddMessage(QStringLiteral("正在打开计价2007文件"), 1);
    bool loaded = false;
    try {
        loaded = FSource->Load();
    } catch (...) {
        loaded = false;
    }
    if (!loaded) {
        AddMessage(kReadError, 5);
        return;
    }
    // Must be set before the run: the Cancelled callback processes events, and an unlocked wizard
    // could then change the template or close under the import.
    FRunning = true;
    btnImport->setEnabled(false);
    UpdateActions();
    TBudget2007Import import(*FProjectFile, *FSource);
    import.Keys = Keys();
    import.OnMessage = [this](const QString& AText, int APosition) { AddMessage(AText, APosition); };
    import.Cancelled = [this] {
        // The run blocks the event loop, so a tick in chkCancel is seen only after the pending
        // events are processed.
        QCoreApplication::processEvents();
        return chkCancel->isChecked();
    };
    import.OnChildFailed = [](const QString& AText) {
        app::ShowMessage(app::TMessageKind::mkInformation, QStringLiteral("信息提示"), AText);
    };
    // A plain pointer is enough: the run ends within this function, and FProjectFile is not
    // replaced while the stepping buttons are locked.
    documents::TFileRule* rule = FProjectFile->FileRule.get();
    import.FindLibraryNode = [rule](const QString& ACode, const QString& ASpecialty) -> std::unique_ptr<model::TObjectNode> {
        app::TShareData* share = app::ShareData();
        // Without shared data there is no library to search, and the lookup answers that nothing
        // was found.
        if (!share)
            return nullptr;
        return share->FindLibraryNode(ACode, {model::ftRation}, QString(), QStringLiteral("全部"), ASpecialty, false, rule);
    };
    import.Run();
    FRunning = false;
    // The project now holds imported data, so another run needs a template loaded afresh. OK is
    // offered without asking how the run ended, so a cancelled run can be saved too.
    btnImport->setEnabled(false);
    btnOK->setEnabled(true);
    UpdateActions();
}

// Escape and the window's close button arrive here even while btnCancel is disabled, so the lock
// is needed in this place as well.
void TImportBudget2007Dlg::reject() {
    // Not while a run is under way: the run still uses the wizard's project and reader.
    if (FRunning)
        return;
    app::TBaseDlg::reject();
}

// Saves the filled project to TargetPath and closes the wizard with acceptance, after which the
// caller reads TargetPath.
void TImportBudget2007Dlg::btnOKClick() {
    if (!FProjectFile)
        return;
    // Refusing to overwrite leaves the wizard open with the imported project intact, so OK can be
    // pressed again.
    if (QFileInfo::exists(TargetPath) &&
        !app::ShowMessage(app::TMessageKind::mkOkCancel, QStringLiteral("提示"), QStringLiteral("文件已存在,是否覆盖？")))
        return;
    bool saved = false;
    // A standard exception from saving is treated like a false result, so the lock is released
    // below in either case.
    try {
        saved = FProjectFile->Savetofile(TargetPath);
    } catch (const std::exception&) {
        saved = false;
    }
    // The main window opens the file: no lock stays on it here.
    FProjectFile->DropSavedFile();
    // Checked after the lock is dropped; on failure the wizard stays open for another try.
    if (!saved) {
        app::ShowError(QStringLiteral("保存文件失败：") + TargetPath);
        return;
    }
    accept();
}

}  // namespace qv::exchange
