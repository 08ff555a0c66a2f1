/*
 * Merges parts of one project into another through two trees: the base on the left and the file to
 * merge on the right. Loading either file rebuilds FMerge, which works on both project objects,
 * and runs actCheck once both paths are set. CheckPassed gates the merge actions, whether started
 * by button or by dropping a node. Merges change the base project in memory, and the base tree is
 * refilled to show them. The new file is written by MergeProjects after the dialog has been
 * accepted, while the dialog object and its projects still exist.
 */
#include "exchange/project_tools/merge/merger_project_dlg.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "exchange/project_tools/merge/project_merge.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/structure/tender_file_info.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::exchange {

namespace {

// Item data slot holding the raw TStructNode pointer. The project object owns the node, so a tree
// must be refilled whenever its project is replaced.
constexpr int kNodeRole = Qt::UserRole + 1;

// One dialog for both directions: opening requires an existing file, saving accepts a new name,
// and a name typed without a suffix gets "yss". An empty result means the user cancelled.
QString runFileDialog(bool ASave) {
    QFileDialog d(nullptr, QString(), app::ClientSystem() ? app::ClientSystem()->GetProjectDir() : QString(),
                  QStringLiteral("工程文件(*.yss)"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(ASave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(ASave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d.setDefaultSuffix(QStringLiteral("yss"));
    if (app::ExecDialog(&d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

// What a node dragged out of the tree of the file to merge carries; the node itself is the
// tree's selected one.
const QString kMergeNodeMime = QStringLiteral("application/x-quantiva-merge-struct-node");

// Offers its nodes under a private MIME type, so DropTarget can tell them from any other dragged
// data by the format alone.
class TMergeSourceTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return {kMergeNodeMime}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& AItems) const override {
        // With no data object the view starts no drag.
        if (AItems.isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        data->setData(kMergeNodeMime, QByteArray::number(quintptr(AItems.first()->data(0, kNodeRole).value<void*>())));
        return data;
    }
};

// Turns a path into a key for comparing files. The canonical path resolves links but is empty for
// a file that does not exist, as a new target usually does not; then the cleaned absolute path is
// used, so /p/x/../A.yss ends in /p/a.yss. Lower case makes the comparison ignore case.
QString canonicalKey(const QString& APath) {
    const QFileInfo info(APath);
    const QString c = info.canonicalFilePath();
    return (c.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : c).toLower();
}

}  // namespace

TMergerProjectDlg::TMergerProjectDlg(QWidget* parent)
    : app::TBaseDlg(parent),
      budproBaseFile(std::make_unique<documents::TProjectFile>()),
      budproIncFile(std::make_unique<documents::TProjectFile>()) {
    setObjectName(QStringLiteral("MergerProjectDlg"));
    setWindowTitle(QStringLiteral("合并工程"));
    // FMerge is built on these two project objects, so replacing either one means building it
    // again, as both load methods do.
    FMerge = std::make_unique<TProjectMerge>(*budproBaseFile, *budproIncFile);
    auto edit = [this] {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        return e;
    };
    edtBaseFile = edit();
    edtIncFile = edit();
    edtNewFile = edit();
    btnOpenFile = new QPushButton(QStringLiteral("载入文件"), this);
    btnOpenIncFile = new QPushButton(QStringLiteral("载入文件"), this);
    btnnewFile = new QPushButton(QStringLiteral("保存为"), this);
    tvProStruct = new QTreeWidget(this);
    tvLoadStruct = new TMergeSourceTree(this);
    for (QTreeWidget* t : {tvProStruct, tvLoadStruct})
        t->setHeaderHidden(true);
    // Nodes are dragged from the file to merge onto the base tree, never the other way.
    tvLoadStruct->setDragEnabled(true);
    tvLoadStruct->setDragDropMode(QAbstractItemView::DragOnly);
    tvProStruct->setAcceptDrops(true);
    tvProStruct->viewport()->setAcceptDrops(true);
    // Drag and drop events of an item view arrive at its viewport, so eventFilter has to watch
    // that widget rather than the tree itself.
    tvProStruct->viewport()->installEventFilter(this);
    btnCopy = new QPushButton(QStringLiteral("合并"), this);
    btnBatuh = new QPushButton(QStringLiteral("匹配合并"), this);
    btnBatuh->setToolTip(QStringLiteral("招投标项目按专业的唯一码(GUID)匹配\r\n普通项目按专业类型与专业工程名称匹配"));
    btncheck = new QPushButton(QStringLiteral("校验"), this);
    btnReSet = new QPushButton(QStringLiteral("重置"), this);
    btnReSet->setToolTip(QStringLiteral("撤消合并的所有内容."));
    btnUnDo = new QPushButton(QStringLiteral("撤销"), this);
    // Picture buttons: an arrow for append, a swap for replace.
    BitBtnAppend = new QPushButton(QStringLiteral("◀+"), this);
    BitBtnAppend->setToolTip(QStringLiteral("追加"));
    btnreplace = new QPushButton(QStringLiteral("◀⇄"), this);
    btnreplace->setToolTip(QStringLiteral("替换"));
    chkGuid = new QCheckBox(QStringLiteral("电子标合并"), this);
    chkOpenFile = new QCheckBox(QStringLiteral("完成后打开文件"), this);
    chkOpenFile->setChecked(true);
    pb1 = new QProgressBar(this);
    pb1->hide();
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);

    auto* files = new QGridLayout;
    files->addWidget(new QLabel(QStringLiteral("基准文件："), this), 0, 0);
    files->addWidget(edtBaseFile, 0, 1);
    files->addWidget(btnOpenFile, 0, 2);
    files->addWidget(new QLabel(QStringLiteral("被合并文件："), this), 1, 0);
    files->addWidget(edtIncFile, 1, 1);
    files->addWidget(btnOpenIncFile, 1, 2);
    files->addWidget(new QLabel(QStringLiteral("合并后新文件："), this), 2, 0);
    files->addWidget(edtNewFile, 2, 1);
    files->addWidget(btnnewFile, 2, 2);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtnAppend, btnreplace, btnCopy, btnBatuh, btncheck, btnUnDo, btnReSet})
        middle->addWidget(w);
    middle->addStretch();
    auto* trees = new QHBoxLayout;
    trees->addWidget(tvProStruct, 1);
    trees->addLayout(middle);
    trees->addWidget(tvLoadStruct, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkGuid);
    bottom->addWidget(chkOpenFile);
    bottom->addWidget(pb1, 1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addLayout(trees, 1);
    layout->addLayout(bottom);
    resize(900, 600);

    // The button handlers call these through the members at click time, so replacing one after
    // construction takes effect.
    AskOpenProject = [] { return runFileDialog(false); };
    AskSaveProject = [] { return runFileDialog(true); };
    connect(btnOpenFile, &QPushButton::clicked, this, [this] {
        const QString f = AskOpenProject();
        if (!f.isEmpty())
            LoadBaseFile(f);
    });
    connect(btnOpenIncFile, &QPushButton::clicked, this, [this] {
        const QString f = AskOpenProject();
        if (!f.isEmpty())
            LoadMergedFile(f);
    });
    connect(btnnewFile, &QPushButton::clicked, this, [this] {
        const QString f = AskSaveProject();
        if (!f.isEmpty())
            SetNewFile(f);
    });
    connect(btnCopy, &QPushButton::clicked, this, &TMergerProjectDlg::actMergerStruct);
    connect(BitBtnAppend, &QPushButton::clicked, this, &TMergerProjectDlg::actAppend);
    connect(btnreplace, &QPushButton::clicked, this, &TMergerProjectDlg::actReplace);
    connect(btnBatuh, &QPushButton::clicked, this, &TMergerProjectDlg::actPBMerger);
    connect(btncheck, &QPushButton::clicked, this, &TMergerProjectDlg::actCheck);
    connect(btnUnDo, &QPushButton::clicked, this, &TMergerProjectDlg::actUnDo);
    connect(btnReSet, &QPushButton::clicked, this, &TMergerProjectDlg::actReSet);
    // The flag lives in FMerge as well as in the checkbox; the load methods copy it again because
    // they create a new FMerge.
    connect(chkGuid, &QCheckBox::toggled, this, [this](bool on) {
        FMerge->ElectronicTender = on;
        UpdateActions();
    });
    for (QTreeWidget* t : {tvProStruct, tvLoadStruct})
        connect(t, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
    // The merged file is written after the dialog closes, when a path can no longer be asked for,
    // so accepting without one is refused here.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (edtNewFile->text().isEmpty()) {
            app::ShowWarning(QStringLiteral("合并新文件路径没有定。"));
            return;
        }
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFontSize(true);
    // Runs last because it needs the buttons, both trees and FMerge to exist.
    UpdateActions();
}

// FMerge goes first because it was built on the two projects, which are released after it.
TMergerProjectDlg::~TMergerProjectDlg() {
    FMerge.reset();
    budproBaseFile->ReleaseFile();
    budproIncFile->ReleaseFile();
}

// Returns the base node under the position if the dragged data has the private format and CanDrop
// accepts the two kinds, otherwise null. The source is the current node of the right tree; the
// pointer number carried in the data is not read back. APos is in viewport coordinates, as itemAt
// expects.
model::TStructNode* TMergerProjectDlg::DropTarget(const QMimeData* AData, const QPoint& APos) const {
    if (!AData || !AData->hasFormat(kMergeNodeMime))
        return nullptr;
    QTreeWidgetItem* item = tvProStruct->itemAt(APos);
    model::TStructNode* target = item ? static_cast<model::TStructNode*>(item->data(0, kNodeRole).value<void*>()) : nullptr;
    model::TStructNode* source = selected(tvLoadStruct);
    if (!target || !source || !TProjectMerge::CanDrop(target->Attrib, source->Attrib))
        return nullptr;
    return target;
}

// Handles the three drag events of the base tree itself and returns true for them, which keeps the
// tree's own drop handling from running. Other events and other widgets go to the base class.
bool TMergerProjectDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched != tvProStruct->viewport())
        return app::TBaseDlg::eventFilter(AWatched, AEvent);
    switch (AEvent->type()) {
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(AEvent);
        // The position is not tested yet: a widget that ignores the enter event gets no move
        // events, and the pointer often enters over a node that is no valid target.
        if (e->mimeData() && e->mimeData()->hasFormat(kMergeNodeMime) && selected(tvLoadStruct))
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(AEvent);
        if (DropTarget(e->mimeData(), e->position().toPoint()))
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(AEvent);
        QTreeWidgetItem* item = tvProStruct->itemAt(e->position().toPoint());
        // The target is tested again at the final position, and a drop on empty space is ignored.
        if (!DropTarget(e->mimeData(), e->position().toPoint()) || !item) {
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        // Without a passed check the drop is used up by the warning and nothing is merged.
        if (!CheckPassed) {
            app::ShowWarning(QStringLiteral("要先点[校验],才能合并"));
            return true;
        }
        // The pair is the node dropped on and the dragged one, merged in the current mode.
        tvProStruct->setCurrentItem(item);
        // mergePair takes its pair from the current items of both trees, so the node dropped on
        // has to be made current before this call.
        mergePair();
        return true;
    }
    default:
        return app::TBaseDlg::eventFilter(AWatched, AEvent);
    }
}

bool TMergerProjectDlg::Merged() const { return FMerge->Merged; }
QString TMergerProjectDlg::NewFile() const { return edtNewFile->text(); }

// Rebuilds the tree from the root down, parent before children, with the node pointer stored in
// each item. In the base tree a merged node is red, and that wins over the bold dark green of a
// saPro node with a nonzero price. Clearing also drops the current item. A null root leaves the
// tree empty.
void TMergerProjectDlg::fillTree(QTreeWidget* ATree, model::TStructNode* ARoot, bool ABase) {
    ATree->clear();
    if (!ARoot)
        return;
    // A lambda cannot call itself by name, so it is held in a std::function captured by reference.
    std::function<void(model::TStructNode*, QTreeWidgetItem*)> add = [&](model::TStructNode* n, QTreeWidgetItem* up) {
        auto* item = up ? new QTreeWidgetItem(up) : new QTreeWidgetItem(ATree);
        item->setText(0, n->View ? n->View->Name : QString());
        item->setData(0, kNodeRole, QVariant::fromValue<void*>(n));
        if (ABase && FMerge->IsMerged(n))
            item->setForeground(0, Qt::red);
        else if (n->Attrib == model::saPro && n->View && n->View->GetPriceOrDataPrice() != 0) {
            item->setForeground(0, Qt::darkGreen);
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        }
        for (int i = 0; i < n->GetStructCount(); ++i)
            add(n->GetStructNodes(i), item);
    };
    add(ARoot, nullptr);
    ATree->expandAll();
}

// Goes by the current item rather than a list of selected ones; null when the tree has none.
model::TStructNode* TMergerProjectDlg::selected(QTreeWidget* ATree) const {
    QTreeWidgetItem* item = ATree->currentItem();
    return item ? static_cast<model::TStructNode*>(item->data(0, kNodeRole).value<void*>()) : nullptr;
}

// Compares by canonicalKey, so different spellings of one path count as the same file. A field
// that is still empty is left out of the comparison.
bool TMergerProjectDlg::sameAsOpen(const QString& APath) const {
    const QString key = canonicalKey(APath);
    return (!edtBaseFile->text().isEmpty() && key == canonicalKey(edtBaseFile->text())) ||
           (!edtIncFile->text().isEmpty() && key == canonicalKey(edtIncFile->text()));
}

bool TMergerProjectDlg::LoadBaseFile(const QString& APath) {
    edtBaseFile->setText(APath);
    // Released before the load because actReSet comes through here with the path of the base that
    // is already open.
    budproBaseFile->ReleaseFile();
    auto file = std::make_unique<documents::TProjectFile>();
    bool ok = false;
    try {
        ok = file->Loadfromfile(APath);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        app::ShowError(file->LastError.isEmpty() ? QStringLiteral("文件格式错误，无法打开。") : file->LastError);
        return false;
    }
    // The order matters: the old FMerge is dropped before the move assignment destroys the project
    // it was built on, and a new one is created on the replacement. Until then the new project
    // sits in a local object, so a failed load does not replace the member.
    FMerge.reset();
    budproBaseFile = std::move(file);
    FMerge = std::make_unique<TProjectMerge>(*budproBaseFile, *budproIncFile);
    FMerge->ElectronicTender = chkGuid->isChecked();
    budproBaseFile->SetTemplateLoaded(true);
    // The items still point to nodes of the destroyed project, so the refill has to follow the
    // swap.
    fillTree(tvProStruct, budproBaseFile->StructRoot(), true);
    // An earlier check says nothing about the new base. It is repeated at once if a file to merge
    // is set; otherwise LoadMergedFile runs it later.
    CheckPassed = false;
    if (!edtIncFile->text().trimmed().isEmpty())
        actCheck();
    UpdateActions();
    return true;
}

// Loads the right side in the same way as LoadBaseFile, but refuses the path shown as the base,
// since a project is not merged into itself.
bool TMergerProjectDlg::LoadMergedFile(const QString& APath) {
    if (!edtBaseFile->text().isEmpty() && APath.compare(edtBaseFile->text(), Qt::CaseInsensitive) == 0) {
        app::ShowMessage(app::TMessageKind::mkWarning, QStringLiteral("提示"), QStringLiteral("此文件正在操作中不能进行合并操作"));
        return false;
    }
    edtIncFile->setText(APath);
    CheckPassed = false;
    // The version is read on its own first; if that fails, the method ends before the currently
    // open file is released.
    documents::TVersion version;
    if (!version.LoadfromStroageFile(APath))
        return false;
    budproIncFile->ReleaseFile();
    auto file = std::make_unique<documents::TProjectFile>();
    bool ok = false;
    try {
        ok = file->Loadfromfile(APath);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok)
        return false;
    FMerge.reset();
    budproIncFile = std::move(file);
    FMerge = std::make_unique<TProjectMerge>(*budproBaseFile, *budproIncFile);
    FMerge->ElectronicTender = chkGuid->isChecked();
    // Passing false leaves out the red marks, which belong to the base tree.
    fillTree(tvLoadStruct, budproIncFile->StructRoot(), false);
    if (!edtBaseFile->text().trimmed().isEmpty())
        actCheck();
    UpdateActions();
    return true;
}

// A refused path leaves the field as it was, so an earlier valid choice survives.
bool TMergerProjectDlg::SetNewFile(const QString& APath) {
    // Writing over either open file would lose it while it is being merged.
    if (sameAsOpen(APath)) {
        app::ShowMessage(app::TMessageKind::mkWarning, QStringLiteral("提示"), QStringLiteral("此文件正在操作中不能进行合并操作"));
        return false;
    }
    edtNewFile->setText(APath);
    return true;
}

// CheckPassed starts as true, and only answering no to the template question turns it false. The
// tender warnings are advice: they return early with merging still allowed and skip the template
// question. If only the file to merge is a tender, no tender warning appears and the template
// marks decide.
void TMergerProjectDlg::actCheck() {
    CheckPassed = true;
    const bool baseTender = FMerge->BaseIsTender();
    const bool incTender = FMerge->MergedIsTender();
    if (baseTender && incTender) {
        const model::TTenderFileInfo* a = budproBaseFile->TenderFileInfo.get();
        const model::TTenderFileInfo* b = budproIncFile->TenderFileInfo.get();
        // Missing tender information counts as an empty GUID and, below, as version 0, so two
        // files that both lack it are treated as equal.
        const QString ga = a ? a->GetTenderRootGUID() : QString();
        const QString gb = b ? b->GetTenderRootGUID() : QString();
        if (ga.compare(gb, Qt::CaseInsensitive) != 0) {
            app::ShowWarning(QStringLiteral("基准文件与被合并文件不是同一个招标文件，建议不要合并。"));
            return;
        }
        if ((a ? a->GetTenderVer() : 0) != (b ? b->GetTenderVer() : 0)) {
            app::ShowWarning(QStringLiteral("招标文件版本不一致，建议不要合并。"));
            return;
        }
    } else if (baseTender) {
        app::ShowWarning(QStringLiteral("基准文件为投标工程,被合并文件为普通工程，建议不要合并。"));
        return;
    }
    // A file without version data has an empty template mark. Marks are compared ignoring case, so
    // "a1" and "A1" belong to the same template.
    const QString ma = budproBaseFile->Version ? budproBaseFile->Version->TemplateMark : QString();
    const QString mb = budproIncFile->Version ? budproIncFile->Version->TemplateMark : QString();
    if (ma.compare(mb, Qt::CaseInsensitive) != 0) {
        if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("合并"),
                              QStringLiteral("合并的两个文件不是用同一样工程模板，建议不要合并，是否要强制合并？")))
            CheckPassed = false;
    } else {
        app::ShowInfo(QStringLiteral("经检查两个工程可以合并。"));
    }
}

// Shared by the buttons and the drop. MergeNode reports its outcome as text: the exact success
// string triggers the refill that shows the new marks, any other text is shown as a warning, and
// an empty text shows nothing. Changing that string in one place alone would turn successes into
// warnings.
void TMergerProjectDlg::mergePair() {
    model::TStructNode* t = selected(tvProStruct);
    model::TStructNode* s = selected(tvLoadStruct);
    if (!t || !s)
        return;
    const QString text = FMerge->MergeNode(t, s);
    if (text == QStringLiteral("合并成功")) {
        fillTree(tvProStruct, budproBaseFile->StructRoot(), true);
        app::ShowInfo(text);
    } else if (!text.isEmpty()) {
        app::ShowWarning(text);
    }
    UpdateActions();
}

// Sets no mode of its own, so the merge runs with the AppendMode that FMerge currently holds.
void TMergerProjectDlg::actMergerStruct() {
    if (CheckPassed)
        mergePair();
}

void TMergerProjectDlg::actAppend() {
    if (!CheckPassed)
        return;
    if (edtNewFile->text().isEmpty()) {
        app::ShowWarning(QStringLiteral("合并新文件路径没有定。"));
        return;
    }
    // Set before merging because mergePair ends with UpdateActions, which reads UndoAvailable to
    // enable the undo button.
    FMerge->UndoAvailable = true;
    FMerge->AppendMode = true;
    mergePair();
}

void TMergerProjectDlg::actReplace() {
    if (!CheckPassed)
        return;
    if (edtNewFile->text().isEmpty()) {
        app::ShowWarning(QStringLiteral("合并新文件路径没有定。"));
        return;
    }
    FMerge->UndoAvailable = true;
    // The one setting that separates this from actAppend; both then run the same mergePair on the
    // current nodes.
    FMerge->AppendMode = false;
    mergePair();
}

// Merges by matching over the whole project, so no nodes need to be chosen. A negative result
// means there was no content to merge; zero or more counts as finished, and the tree is refilled.
void TMergerProjectDlg::actPBMerger() {
    if (!CheckPassed)
        return;
    pb1->show();
    const int replaced = FMerge->ReplaceByMatch();
    pb1->hide();
    if (replaced < 0) {
        app::ShowWarning(QStringLiteral("所有专业工程的内容都为空。"));
        return;
    }
    fillTree(tvProStruct, budproBaseFile->StructRoot(), true);
    app::ShowInfo(QStringLiteral("合并完成"));
}

// The refill drops the marks of what was undone, and UpdateActions then picks up the UndoAvailable
// state left by the undo.
void TMergerProjectDlg::actUnDo() {
    FMerge->UndoLastMerge();
    fillTree(tvProStruct, budproBaseFile->StructRoot(), true);
    UpdateActions();
}

// Discards the merges by loading the base from disk again. LoadBaseFile clears CheckPassed, so the
// value is saved before and put back after: both files are the same as when they were checked.
void TMergerProjectDlg::actReSet() {
    if (!app::ConfirmYesNo(QStringLiteral("确定要重置吗?")))
        return;
    if (QFileInfo::exists(edtBaseFile->text())) {
        const bool check = CheckPassed;
        const QString inc = edtIncFile->text();
        edtIncFile->clear();  // no second check while the base loads again
        LoadBaseFile(edtBaseFile->text());
        edtIncFile->setText(inc);
        CheckPassed = check;
    }
    FMerge->UndoAvailable = false;
    UpdateActions();
}

// Derives the button states from the two current nodes and the checkbox. The kind 0 used for a
// missing node never reaches the rule functions, because the test for both nodes comes first. With
// the checkbox on, append, replace, undo and reset are disabled while the plain merge stays
// available. CheckPassed is not reflected here; the actions test it themselves.
void TMergerProjectDlg::UpdateActions() {
    model::TStructNode* t = selected(tvProStruct);
    model::TStructNode* s = selected(tvLoadStruct);
    const bool both = t && s;
    const int a = t ? t->Attrib : 0;
    const int b = s ? s->Attrib : 0;
    const bool guid = chkGuid->isChecked();
    btnCopy->setEnabled(both && TProjectMerge::CanMerge(a, b));
    BitBtnAppend->setEnabled(both && TProjectMerge::CanAppend(a, b) && !guid);
    btnreplace->setEnabled(both && TProjectMerge::CanReplace(a, b) && !guid);
    btnUnDo->setEnabled(FMerge->UndoAvailable && !guid);
    btnReSet->setEnabled(!guid);
}

// Expects a path in the field, which the OK button has ensured. Pending events are handled first
// so that the closed dialog can disappear from the screen before the long write blocks the thread.
bool TMergerProjectDlg::WriteMergedFile() {
    QCoreApplication::processEvents();
    app::ShowWaitForm(QStringLiteral("生成合并文件..."), 0);
    QString error;
    const bool ok = FMerge->WriteMergedFile(edtNewFile->text(), error);
    app::HideWaitForm();
    if (!ok)
        app::ShowError(error);
    return ok;
}

// The tests run in order, so nothing is written after a cancel or when nothing was merged. On
// success an empty APath means the file was written but the user does not want it opened; on
// failure APath is untouched.
bool MergeProjects(QString& APath) {
    TMergerProjectDlg dlg;
    if (app::ExecDialog(&dlg) != QDialog::Accepted || !dlg.Merged() || !dlg.WriteMergedFile())
        return false;
    APath = dlg.chkOpenFile->isChecked() ? dlg.NewFile() : QString();
    return true;
}

}  // namespace qv::exchange
