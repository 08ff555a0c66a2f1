/*
 * Edits a name and its 规格型号 beside the features of a bill, whose words can be picked with the
 * mouse. In apply mode FNode is the line, renamed by ApplyLine on OK and before each step; in text
 * mode FNode is the bill and only the strings go back to the caller. The event filter records
 * which field was used last, and TakeSelection fills that field.
 */
#include "tools/editing/resources/summary/change_basic_name_dlg.h"

#include "app/windows/base_childwin.h"
#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "documents/files/base_file.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/messages/messages.h"
#include "tools/editing/resources/lines/basic_replace_node.h"
#include "tools/editing/resources/summary/change_basic_name.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::tools::editing {

namespace {

// The record of the locate message: the node and locate kind 0 (a row of the bill grid).
struct TLocateRecord {
    void* Object = nullptr;
    qint32 Kind = 0;
};

// Null for a null node and for a node whose file is not a project file.
documents::TProjectFile* projectOf(model::TObjectNode* ANode) {
    return ANode ? dynamic_cast<documents::TProjectFile*>(ANode->BaseFile()) : nullptr;
}

}  // namespace

TChangeBasicNameByBillIndStrDlg::TChangeBasicNameByBillIndStrDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("修改名称"));
    setObjectName(QStringLiteral("TChangeBasicNameByBillIndStrDlg"));
    resize(520, 380);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    edtName = new QLineEdit(this);
    edtGG = new QLineEdit(this);
    mmoBillIndStr = new QPlainTextEdit(this);
    mmoBillIndStr->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("名称："), this), 0, 0);
    grid->addWidget(edtName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("规格型号："), this), 1, 0);
    grid->addWidget(edtGG, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("清单特征："), this), 2, 0, Qt::AlignTop);
    grid->addWidget(mmoBillIndStr, 2, 1);
    layout->addLayout(grid, 1);
    layout->addWidget(new QLabel(QStringLiteral("按住ctrl键拖动选取追加名称"), this));
    chkSpname = new QCheckBox(QStringLiteral("主材名称空格后为规格型号"), this);
    layout->addWidget(chkSpname);
    auto* buttons = new QHBoxLayout;
    btnPre = new QPushButton(QStringLiteral("上一条"), this);
    btnNext = new QPushButton(QStringLiteral("下一条"), this);
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    // Enter in a line edit goes on to the dialog after returnPressed. With auto-default off it
    // cannot also click a button such as "上一条".
    for (QPushButton* b : {btnPre, btnNext, btnOk, btnCancel})
        b->setAutoDefault(false);
    buttons->addWidget(btnPre);
    buttons->addWidget(btnNext);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // Mouse events of a text edit arrive at its viewport and key events at the edit itself, so
    // both need the filter.
    mmoBillIndStr->viewport()->installEventFilter(this);
    mmoBillIndStr->installEventFilter(this);
    edtName->installEventFilter(this);
    edtGG->installEventFilter(this);
    // textEdited fires for typing only, not for setText. The two handlers can therefore write into
    // each other's field without calling each other in a loop.
    connect(edtName, &QLineEdit::textEdited, this, &TChangeBasicNameByBillIndStrDlg::nameEdited);
    connect(edtGG, &QLineEdit::textEdited, this, &TChangeBasicNameByBillIndStrDlg::specEdited);
    connect(edtName, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(edtGG, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(chkSpname, &QCheckBox::toggled, this, &TChangeBasicNameByBillIndStrDlg::spnameToggled);
    connect(btnPre, &QPushButton::clicked, this, [this] { Step(false); });
    connect(btnNext, &QPushButton::clicked, this, [this] { Step(true); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TChangeBasicNameByBillIndStrDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // FTarget is 1 for the name and 2 for the 规格型号. Moving into the memo leaves it alone, so a
    // selection goes to the field used last.
    if (AEvent->type() == QEvent::FocusIn || AEvent->type() == QEvent::MouseButtonPress) {
        if (AWatched == edtName)
            FTarget = 1;
        else if (AWatched == edtGG)
            FTarget = 2;
    }
    if (AWatched == mmoBillIndStr->viewport() && AEvent->type() == QEvent::MouseButtonRelease) {
        // A release without a selection, such as a plain click, leaves both fields as they are.
        const QString selection = mmoBillIndStr->textCursor().selectedText();
        if (!selection.isEmpty())
            TakeSelection(selection, static_cast<QMouseEvent*>(AEvent)->modifiers() & Qt::ControlModifier);
    }
    if (AWatched == mmoBillIndStr && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        // Enter in the read-only memo closes the dialog as OK; returning true keeps the key from
        // being handled again.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return TBaseDlg::eventFilter(AWatched, AEvent);
}

void TChangeBasicNameByBillIndStrDlg::SetLine(model::TObjectNode* ALine, bool ASplitAtBlank) {
    FNode = ALine;
    FSplitAtBlank = ASplitAtBlank;
    FTextMode = false;
    // Without the blocker, setting the box would run spnameToggled, which writes the project
    // option and marks the document modified merely by opening the dialog.
    const QSignalBlocker block(chkSpname);
    chkSpname->setChecked(ASplitAtBlank);
    fillLine();
}

// Also runs after each step, so title, memo and both fields show the same line. A node without a
// view leaves the previous contents.
void TChangeBasicNameByBillIndStrDlg::fillLine() {
    if (!FNode || !FNode->View)
        return;
    const QString name = FNode->View->GetName();
    const QString spec = FNode->View->SpecName;
    setWindowTitle(QStringLiteral("修改名称：【名称：") + name + QStringLiteral("  规格：") + spec + QStringLiteral("】"));
    mmoBillIndStr->setPlainText(BillFeaturesText(BillAboveLine(FNode)));
    edtName->setText(name);
    edtGG->setText(spec);
}

void TChangeBasicNameByBillIndStrDlg::SetText(model::TObjectNode* ABill, const QString& AName, const QString& ASpec,
                                              bool ASplitAtBlank) {
    // The bill serves here only to reach the project when the option is toggled; FTextMode keeps
    // ApplyLine from renaming it.
    FNode = ABill;
    FSplitAtBlank = ASplitAtBlank;
    FTextMode = true;
    // The baseline for the coupling, since the name of FNode would be the bill's name in this
    // mode.
    FGivenName = AName;
    btnPre->hide();
    btnNext->hide();
    const QSignalBlocker block(chkSpname);
    chkSpname->setChecked(ASplitAtBlank);
    edtName->setText(AName);
    edtGG->setText(ASpec);
    mmoBillIndStr->setPlainText(BillFeaturesText(ABill));
}

void TChangeBasicNameByBillIndStrDlg::TakeSelection(const QString& ASelection, bool ACtrl) {
    QString text = ASelection;
    // QTextCursor::selectedText separates paragraphs with U+2029 instead of a line feed.
    text.replace(QChar(0x2029), u'\n');
    if (FTarget == 2) {
        edtGG->setText(ACtrl ? edtGG->text() + text : text);
        return;
    }
    // Appending neither trims nor splits: "Pipe" plus a selected " DN20" gives "Pipe DN20" and
    // leaves the 规格型号 alone.
    if (ACtrl) {
        edtName->setText(edtName->text() + text);
        return;
    }
    const TNameAndSpec picked = NameFromSelection(text, FSplitAtBlank);
    edtName->setText(picked.Name);
    // A selection without a blank replaces the name only, and the 规格型号 stays.
    if (picked.HasSpec)
        edtGG->setText(picked.Spec);
}

// Typing "Pipe DN20" puts "DN20" into the other field. A name equal to the starting one is
// skipped, so typing back to it does not overwrite the 规格型号.
void TChangeBasicNameByBillIndStrDlg::nameEdited() {
    const QString name = edtName->text();
    const QString lineName = !FTextMode && FNode && FNode->View ? FNode->View->GetName() : FGivenName;
    if (chkSpname->isChecked() && name.contains(u' ') && name != lineName)
        edtGG->setText(SpecOfName(name));
}

// The reverse coupling. It needs a blank in the name already: "Pipe DN20" follows a typed "DN25"
// and becomes "Pipe DN25", while "Pipe" stays as it is.
void TChangeBasicNameByBillIndStrDlg::specEdited() {
    const QString name = edtName->text();
    const QString lineName = !FTextMode && FNode && FNode->View ? FNode->View->GetName() : FGivenName;
    if (chkSpname->isChecked() && name.contains(u' ') && name != lineName)
        edtName->setText(NameWithSpec(name, edtGG->text()));
}

void TChangeBasicNameByBillIndStrDlg::spnameToggled(bool AOn) {
    // The project option follows at once, and the project counts as changed.
    if (documents::TProjectFile* file = projectOf(FNode)) {
        file->FileCalcOption->SetSpecAfterBlank(AOn);
        if (auto* window = qobject_cast<app::TBaseChildwin*>(GetActiveChildwin()))
            window->SetModified(true);
    }
}

bool TChangeBasicNameByBillIndStrDlg::ApplyLine() {
    if (FTextMode || !FNode)
        return false;
    bool changed = false;
    // A rename puts a copy in the tree, so FNode must take the returned node; stepping or renaming
    // again from the old one would start from a line that was replaced.
    FNode = ApplyBasicName(FNode, edtName->text(), edtGG->text(), chkSpname->isChecked(), &changed);
    if (changed)
        if (auto* window = qobject_cast<app::TBaseChildwin*>(GetActiveChildwin()))
            window->SetModified(true);
    return changed;
}

// Applies first, so the search starts from the node now in the tree. At the last match the edits
// are still applied and the dialog stays on its line.
void TChangeBasicNameByBillIndStrDlg::Step(bool AForward) {
    ApplyLine();
    model::TObjectNode* next = SteppedMainMaterial(FNode, AForward);
    if (!next)
        return;
    FNode = next;
    fillLine();
    if (QWidget* window = GetActiveChildwin()) {
        // The record lives on the stack and travels as a bare address, which holds only because
        // SendMessage returns after the receiver has handled it.
        TLocateRecord record{next, 0};
        messages::SendMessage(window, messages::WM_LOCATE_OBJECT, 0, reinterpret_cast<qintptr>(&record));
    }
}

// Cancel drops only the edits of the line on show; lines left through a step are already renamed.
// Afterwards ALine may have been replaced by a copy, so the caller should not count on it still
// being in the tree.
bool ShowChangeBasicNameDlg(model::TObjectNode* ALine, bool ASplitAtBlank) {
    if (!ALine)
        return false;
    TChangeBasicNameByBillIndStrDlg dlg(app::MainWindow());
    dlg.SetLine(ALine, ASplitAtBlank);
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    dlg.ApplyLine();
    return true;
}

// A null bill is accepted and leaves the memo empty. On Cancel both strings keep their values.
bool EditNameAndSpecByBillDlg(model::TObjectNode* ABill, QString& AName, QString& ASpec, bool ASplitAtBlank) {
    TChangeBasicNameByBillIndStrDlg dlg(app::MainWindow());
    dlg.SetText(ABill, AName, ASpec, ASplitAtBlank);
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    TextModeResult(AName, dlg.edtName->text(), dlg.edtGG->text(), dlg.chkSpname->isChecked(), AName, ASpec);
    return true;
}

}  // namespace qv::tools::editing
