/*
 * Builds the two adjustment dialogs on one shared base, which holds the five kind edits, the
 * options, the two trees and the buttons. A run checks the edits, reads the values, lock keys and
 * options, then changes a project inside guardedRun and refreshes the preview tree. The
 * coefficient dialog runs on the open project from its preview button, trade by trade. The price
 * dialog previews on a private copy loaded from the saved file and touches the open project only
 * when Adjust is pressed. Events are processed during a run, so the buttons stay disabled until it
 * ends.
 */
#include "tools/pricing/adjust/basic_node_adjust_dlg.h"

#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/core/budget_exception.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tools/pricing/adjust/lock_dialogs.h"
#include "tools/pricing/adjust/lock_list.h"
#include "tools/pricing/adjust/preview_tree.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace qv::tools::pricing {

namespace {

// Column 0 of a tvStruct row keeps its node under this role, as a void pointer that must be cast
// back to TStructNode.
constexpr int kStructRole = Qt::UserRole;

// Runs a run with the wait window up and the buttons off; both come back on every path, and
// a model error is shown while the dialog stays open.
void guardedRun(const std::function<void()>& ARun,
                const std::function<void(bool)>& ASetRunning) {
    // The destructor does the cleanup because it also runs when ARun throws. Unwinding destroys it
    // before a catch body starts, so the wait window is gone and the buttons work again by the
    // time the error box opens.
    struct TEnd {
        std::function<void(bool)> Set;
        ~TEnd() {
            app::HideWaitForm();
            Set(false);
        }
    };
    try {
        ASetRunning(true);
        app::ShowWaitForm(QStringLiteral("正在调整中..."), 0);
        TEnd end{ASetRunning};
        ARun();
    } catch (const model::TBudgetException& e) {
        app::ShowError(e.Message());
    } catch (const std::exception& e) {
        app::ShowError(QString::fromUtf8(e.what()));
    }
}

}  // namespace

TBasicNodeAdjustDlg::TBasicNodeAdjustDlg(documents::TProjectFile& AFile, bool APriceMode, QWidget* parent)
    : app::TBaseDlg(parent), FFile(AFile) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* kinds = new QGroupBox(APriceMode ? QStringLiteral("浮动调整") : QStringLiteral("调整系数"), this);
    auto* grid = new QGridLayout(kinds);
    const char* labels[] = {"人工", "材料", "机械", "主材", "设备"};
    const char* names[] = {"edtRG", "edtCL", "edtJX", "edtZC", "edtSB"};
    // The position k is also the slot in TKindValues, so labels, names and edits must keep the
    // order of AdjustKindSlot: main material is box 3 and slot 3.
    for (int k = 0; k < 5; ++k) {
        grid->addWidget(new QLabel(QString::fromUtf8(labels[k]), kinds), 0, k);
        edtKinds[size_t(k)] = new QLineEdit(kinds);
        edtKinds[size_t(k)]->setObjectName(QString::fromLatin1(names[k]));
        edtKinds[size_t(k)]->installEventFilter(this);
        grid->addWidget(edtKinds[size_t(k)], 1, k);
    }
    top->addWidget(kinds, 1);
    auto* options = new QGroupBox(QStringLiteral("全局选项"), this);
    auto* optionRow = new QHBoxLayout(options);
    // Options() in each derived dialog reads these boxes by position, so the order of the texts is
    // fixed. Only the first one differs between the modes: floated items for prices,
    // owner-supplied ones for coefficients.
    const QStringList texts = APriceMode
                                  ? QStringList{QStringLiteral("浮动材料不参与调整"), QStringLiteral("暂估材料不参与调整"),
                                                QStringLiteral("主要材料不参与调整"), QStringLiteral("累加乘")}
                                  : QStringList{QStringLiteral("甲供材料不参与调整"), QStringLiteral("暂估材料不参与调整"),
                                                QStringLiteral("主要材料不参与调整"), QStringLiteral("累加乘")};
    for (int i = 0; i < 4; ++i) {
        chkOptions[size_t(i)] = new QCheckBox(texts[i], options);
        optionRow->addWidget(chkOptions[size_t(i)]);
    }
    top->addWidget(options);
    layout->addLayout(top);

    auto* split = new QSplitter(this);
    tvStruct = new QTreeWidget(split);
    tvStruct->setObjectName(QStringLiteral("tvStruct"));
    tvStruct->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("调整")});
    tvPreview = new QTreeWidget(split);
    tvPreview->setObjectName(QStringLiteral("tvPreview"));
    tvPreview->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvStruct->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    split->setStretchFactor(1, 3);
    split->setSizes({320, 680});
    layout->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    btnLock = new QPushButton(QStringLiteral("锁定材料"), this);
    buttons->addWidget(btnLock);
    buttons->addStretch(1);
    btnPreview = new QPushButton(QStringLiteral("预览"), this);
    btnAdjust = new QPushButton(QStringLiteral("调整"), this);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton* b : {btnLock, btnPreview, btnAdjust, btnClose}) {
        // In a dialog push buttons are auto-default, and Enter in one of the edits would otherwise
        // press one of them and could start a run.
        b->setAutoDefault(false);
        if (b != btnLock)
            buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    resize(1000, 600);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Returning true swallows the key before the edit sees it. Keys without text, such as the arrows,
// pass through, as do events of objects that are not line edits. Text pasted from the context menu
// does not come this way, which is why the value is parsed with a fallback later.
bool TBasicNodeAdjustDlg::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AEvent->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(AObject);
        auto* key = static_cast<QKeyEvent*>(AEvent);
        const QString text = key->text();
        if (edit && !text.isEmpty() && !AdjustEditKeyAccepted(edit->text(), edit->cursorPosition(), text.at(0)))
            return true;
    }
    return app::TBaseDlg::eventFilter(AObject, AEvent);
}

// One filled box is enough, and it need not hold a number: a lone "-" passes here and becomes the
// default in values(). When all are blank the message is shown and the focus goes to the first
// box.
bool TBasicNodeAdjustDlg::checkEdits(const QString& AMessage) {
    for (QLineEdit* e : edtKinds)
        if (!e->text().trimmed().isEmpty())
            return true;
    app::ShowInfo(AMessage);
    edtKinds[0]->setFocus();
    return false;
}

// ADefault stands for "no change to this kind", and each adjustment has its own number for that: 0
// for coefficients, -1 for price ratios.
TKindValues TBasicNodeAdjustDlg::values(double ADefault) const {
    TKindValues v{};
    for (size_t k = 0; k < 5; ++k)
        v[k] = AdjustEditValue(edtKinds[k]->text(), ADefault);
    return v;
}

// A run processes events while it works, so an enabled button could start a second run inside the
// first.
void TBasicNodeAdjustDlg::setRunning(bool ARunning) {
    for (QPushButton* b : {btnLock, btnPreview, btnAdjust, btnClose})
        b->setEnabled(!ARunning);
}

// ---- the coefficient adjustment -----------------------------------------------------------

TBasicNodeRateProjectDlg::TBasicNodeRateProjectDlg(documents::TProjectFile& AFile, QWidget* parent)
    : TBasicNodeAdjustDlg(AFile, false, parent) {
    setObjectName(QStringLiteral("BasicNodeRateProjectDlg"));
    setWindowTitle(QStringLiteral("人材机系数调整"));
    // Adds a node and then its children below it, depth first. It is a std::function so that the
    // lambda can call itself by name; a null parent makes a top-level row.
    std::function<void(model::TStructNode*, QTreeWidgetItem*)> add = [&](model::TStructNode* n, QTreeWidgetItem* parent) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvStruct);
        const QString name = n->View ? n->View->Name : QString();
        item->setText(0, n->Codeid.isEmpty() ? name : n->Codeid + u' ' + name);
        // The row holds a bare pointer and does not own the node, so the structure must outlive
        // the dialog's use of the tree.
        item->setData(0, kStructRole, QVariant::fromValue(static_cast<void*>(n)));
        // Only these rows get a check state, and they start checked. The other rows have none,
        // which reads as Unchecked, so a run passes over them.
        if (n->Attrib == model::saPro) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(1, Qt::Checked);
            item->setText(1, QStringLiteral("True"));
        }
        for (int i = 0; i < n->GetStructCount(); ++i)
            add(n->GetStructNodes(i), item);
    };
    if (AFile.StructRoot())
        add(AFile.StructRoot(), nullptr);
    tvStruct->expandAll();
    // Connected after the tree is filled, so building the rows does not trigger it. It keeps the
    // True/False text in step with the check box.
    connect(tvStruct, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 1 || !(item->flags() & Qt::ItemIsUserCheckable))
            return;
        // Setting the text changes the same item and would emit itemChanged again from inside its
        // own handler.
        const QSignalBlocker quiet(tvStruct);
        item->setText(1, item->checkState(1) == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False"));
    });
    FillPreviewTree(tvPreview, AFile.StructRoot());
    connect(btnPreview, &QPushButton::clicked, this, [this] { btnPreviewClick(); });
    connect(btnAdjust, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnLock, &QPushButton::clicked, this, [this] { ShowLockCLDlg(FFile); });
}

TRateAdjustOptions TBasicNodeRateProjectDlg::Options() const {
    TRateAdjustOptions o;
    o.SkipOwnerSupplied = chkOptions[0]->isChecked();
    o.SkipProvisional = chkOptions[1]->isChecked();
    o.SkipPrimary = chkOptions[2]->isChecked();
    o.Accumulate = chkOptions[3]->isChecked();
    return o;
}

void TBasicNodeRateProjectDlg::btnPreviewClick() {
    if (!checkEdits(QStringLiteral("请设置系数调整")))
        return;
    // A blank box counts as 0, which AdjustTradeCoefficients takes as "skip this kind". With 1.1
    // for labour alone, the values are 1.1, 0, 0, 0, 0 and only labour lines change.
    const TKindValues factors = values(0);
    if (tvStruct->topLevelItemCount() == 0)
        return;
    const QStringList keys = LockKeys(ReadLockList(FFile, QString::fromUtf8(kRateLockList)));
    const TRateAdjustOptions options = Options();
    // Declared outside guardedRun, so the guard lasts for the whole run and is released only after
    // any error has been shown.
    documents::TAutoCalcGuard guard(&FFile);
    guard.Hold(FFile.HasActionEvent, false);
    guardedRun([&] {
        for (QTreeWidgetItemIterator it(tvStruct); *it; ++it) {
            QTreeWidgetItem* row = *it;
            auto* node = static_cast<model::TStructNode*>(row->data(0, kStructRole).value<void*>());
            if (!node || !(row->flags() & Qt::ItemIsUserCheckable) || row->checkState(1) != Qt::Checked)
                continue;
            // Lets the wait window and the dialog repaint between trades; the callback below does
            // the same for each node within a trade.
            QCoreApplication::processEvents();
            app::SetWaitFormTitle(QStringLiteral("正在调整【") + row->text(0) + QStringLiteral("】中..."));
            AdjustTradeCoefficients(node, factors, options, keys, [] { QCoreApplication::processEvents(); });
        }
        // One calculation after the last trade serves all of them, since AdjustTradeCoefficients
        // does not calculate. It has to come before the preview, which would otherwise be shown
        // from uncalculated figures.
        FFile.Calculate();
        ShowPreviewAfter(tvPreview, FFile.StructRoot());
    }, [this](bool r) { setRunning(r); });
}

// ---- the unit-price adjustment ------------------------------------------------------------

TBasicNodePriceProjectDlg::TBasicNodePriceProjectDlg(documents::TProjectFile& AFile, const QString& APath,
                                                     QWidget* parent)
    : TBasicNodeAdjustDlg(AFile, true, parent), FPath(APath) {
    setObjectName(QStringLiteral("BasicNodePriceProjectDlg"));
    setWindowTitle(QStringLiteral("人材机单价调整"));
    // Loaded before the preview tree is filled, because the tree is built from the copy. If
    // loading fails the error has been shown, FCopy is null, and the dialog still opens.
    loadCopy();
    FillPreviewTree(tvPreview, FCopy ? FCopy->StructRoot() : nullptr);
    connect(btnPreview, &QPushButton::clicked, this, [this] { btnPreviewClick(); });
    connect(btnAdjust, &QPushButton::clicked, this, [this] { btnAdjustClick(); });
    connect(btnLock, &QPushButton::clicked, this, [this] { ShowLockCLPriceDlg(FFile); });
}

TBasicNodePriceProjectDlg::~TBasicNodePriceProjectDlg() = default;

bool TBasicNodePriceProjectDlg::loadCopy() {
    // The open project holds its file under a lock: the copy reads a copy of the saved file,
    // which it lets go at once.
    FCopy.reset();
    // The scratch directory is removed with everything in it when this function returns, so the
    // loaded project must not depend on the file afterwards.
    QTemporaryDir scratch(QDir::temp().filePath(QStringLiteral("qv-price-preview-XXXXXX")));
    const QString copy = scratch.isValid() ? scratch.filePath(QFileInfo(FPath).fileName()) : QString();
    auto file = std::make_unique<documents::TProjectFile>();
    // The checks run in order and stop at the first failure: a usable scratch path, then the
    // copying, then the loading. Only loading can leave text in LastError; for the other two the
    // message falls back to one with the path.
    if (copy.isEmpty() || !QFile::copy(FPath, copy) || !file->Loadfromfile(copy)) {
        app::ShowError(file->LastError.isEmpty() ? QStringLiteral("无法读取工程文件：") + FPath : file->LastError);
        return false;
    }
    // Must happen before scratch goes out of scope: the project lives on in FCopy, and a file it
    // still held open could keep the directory from being deleted.
    file->ReleaseFile();
    FCopy = std::move(file);
    return true;
}

TPriceFloatOptions TBasicNodePriceProjectDlg::Options() const {
    TPriceFloatOptions o;
    o.SkipFloated = chkOptions[0]->isChecked();
    o.SkipProvisional = chkOptions[1]->isChecked();
    o.SkipPrimary = chkOptions[2]->isChecked();
    o.Accumulate = chkOptions[3]->isChecked();
    return o;
}

// Serves both buttons: P is the copy for a preview and the open project for the real adjustment.
// The result is false when the edits are blank or the run threw.
bool TBasicNodePriceProjectDlg::run(documents::TProjectFile& P) {
    if (!checkEdits(QStringLiteral("请设置浮动率调整")))
        return false;
    // Blank means -1 here and not 0, because 0 is a real ratio that sets the float rate to 0. A
    // box with 0.05 gives rate 5, and the blank ones leave their kinds untouched.
    const TKindValues ratios = values(-1);
    // The lock keys are the open project's, also for the copy.
    const QStringList keys = LockKeys(ReadLockList(FFile, QString::fromUtf8(kPriceLockList)));
    const TPriceFloatOptions options = Options();
    bool ok = false;
    documents::TAutoCalcGuard guard(&P);
    guard.Hold(P.HasActionEvent, false);
    guardedRun([&] {
        ApplyPriceFloat(P, ratios, options, keys, [] { QCoreApplication::processEvents(); });
        ShowPreviewAfter(tvPreview, P.StructRoot());
        // Set as the last step, so an exception in the adjustment or in the preview leaves it
        // false and the caller can tell.
        ok = true;
    }, [this](bool r) { setRunning(r); });
    return ok;
}

void TBasicNodePriceProjectDlg::btnPreviewClick() {
    // Each preview starts again from the saved file.
    if (!checkEdits(QStringLiteral("请设置浮动率调整")) || !loadCopy())
        return;
    run(*FCopy);
}

void TBasicNodePriceProjectDlg::btnAdjustClick() {
    // The dialog closes only after a completed run. After an error it stays open, with the edits
    // as they were.
    if (run(FFile))
        accept();
}

// The result is 0 when the dialog was accepted and 1 when it was closed otherwise, not a boolean
// success value; the price dialog below follows the same convention.
int ShowBasicNodeRateProjectDlg(documents::TProjectFile& AFile) {
    TBasicNodeRateProjectDlg dlg(AFile, QApplication::activeWindow());
    return app::ExecDialog(&dlg) == QDialog::Accepted ? 0 : 1;
}

int ShowBasicNodePriceProjectDlg(documents::TProjectFile& AFile, const QString& APath) {
    TBasicNodePriceProjectDlg dlg(AFile, APath, QApplication::activeWindow());
    return app::ExecDialog(&dlg) == QDialog::Accepted ? 0 : 1;
}

}  // namespace qv::tools::pricing
