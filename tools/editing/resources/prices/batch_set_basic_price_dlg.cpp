/*
 * Shows the batch price dialog and passes its choices on to the apply functions. The visibility of
 * the controls is part of its state: the change handlers show or hide the operand controls, and
 * Choice leaves out the second list and the input field while they are hidden. The two Show
 * functions first add their own fields and set the document used for expressions, then run the
 * dialog and apply only after OK.
 */
#include "tools/editing/resources/prices/batch_set_basic_price_dlg.h"
#include "tools/editing/dialog_helpers.h"

#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "documents/files/basic_file.h"
#include "model/summary/basic_list.h"
#include "model/structure/struct_root.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::tools::editing {

namespace {

QComboBox* pickList(QWidget* AParent, const QStringList& AItems) {
    auto* c = new QComboBox(AParent);
    c->addItems(AItems);
    // Filling an empty combo box selects its first item, so the reset has to come after addItems.
    // With no selection the text is empty, which Choice reports as no choice.
    c->setCurrentIndex(-1);
    c->setMinimumContentsLength(8);
    return c;
}

}  // namespace

TBatchSetBasicPriceDlg::TBatchSetBasicPriceDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("批量设置工料机价格"));
    setObjectName(QStringLiteral("TBatchSetBasicPriceDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* scope = new QHBoxLayout;
    rbAll = new QRadioButton(QStringLiteral("全部"), this);
    rbSelect = new QRadioButton(QStringLiteral("选中行 "), this);
    rbAll->setChecked(true);
    scope->addWidget(rbAll);
    scope->addWidget(rbSelect);
    scope->addStretch(1);
    layout->addLayout(scope);

    // Kept as a member because the handlers later move the input field between columns 4 and 5.
    FGrid = new QGridLayout;
    const QStringList base = BatchPriceBaseFields();
    cbbto = pickList(this, base);
    cbbA = pickList(this, base + QStringList{BatchPriceInputValue()});
    cbbcalc = pickList(this, BatchPriceOperations());
    cbbB = pickList(this, base);
    edtinput = new QLineEdit(this);
    edtinput->hide();
    lblCalcValue = new QLabel(this);
    lblCalcValue->hide();
    FGrid->addWidget(new QLabel(QStringLiteral("设置"), this), 0, 0);
    FGrid->addWidget(cbbto, 0, 1);
    FGrid->addWidget(new QLabel(QStringLiteral("="), this), 0, 2);
    FGrid->addWidget(cbbA, 0, 3);
    FGrid->addWidget(cbbcalc, 0, 4);
    FGrid->addWidget(cbbB, 0, 5);
    FGrid->addWidget(lblCalcValue, 0, 6);
    layout->addLayout(FGrid);

    // Has to precede the connections and updateOk, which use both buttons.
    auto* buttons = OkCancelRow(this, btn1, btn2);
    layout->addLayout(buttons);

    connect(cbbA, &QComboBox::currentIndexChanged, this, &TBatchSetBasicPriceDlg::cbbAChange);
    connect(cbbcalc, &QComboBox::currentIndexChanged, this, &TBatchSetBasicPriceDlg::cbbcalcChange);
    connect(cbbto, &QComboBox::currentIndexChanged, this, &TBatchSetBasicPriceDlg::updateOk);
    connect(edtinput, &QLineEdit::textChanged, this, &TBatchSetBasicPriceDlg::edtinputChange);
    // Enter follows the state of the OK button, so it cannot accept an incomplete choice.
    connect(edtinput, &QLineEdit::returnPressed, this, [this] {
        if (btn1->isEnabled())
            accept();
    });
    connect(btn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
    updateOk();
}

void TBatchSetBasicPriceDlg::AddProjectFields() {
    const QStringList added = BatchPriceProjectFields();
    cbbto->addItems(added);
    cbbA->addItems(added);
    cbbB->addItems(added);
}

// An alternative to AddProjectFields: three names occur in both, so calling both would list them
// twice.
void TBatchSetBasicPriceDlg::AddLibraryFields() {
    const QStringList added = BatchPriceLibraryFields();
    cbbto->addItems(added);
    cbbA->addItems(added);
    cbbB->addItems(added);
}

void TBatchSetBasicPriceDlg::cbbAChange() {
    if (cbbA->currentText() == BatchPriceInputValue()) {
        cbbcalc->hide();
        cbbB->hide();
        lblCalcValue->hide();
        // One input field serves every case: here it takes the place of the operation list, for a
        // factor that of the second operand.
        FGrid->addWidget(edtinput, 0, 4);
        edtinput->show();
    } else {
        // Shown before the call, because cbbcalcChange returns at once while the operation list is
        // hidden.
        cbbcalc->show();
        cbbcalcChange();
    }
    updateOk();
}

void TBatchSetBasicPriceDlg::cbbcalcChange() {
    // Visibility is asked relative to the dialog, so the answer is right even before the dialog
    // itself is on screen.
    if (!cbbcalc->isVisibleTo(this))
        return;
    const QString op = cbbcalc->currentText();
    if (op == QStringLiteral("乘系数") || op == QStringLiteral("乘计算式")) {
        cbbB->hide();
        FGrid->addWidget(edtinput, 0, 5);
        edtinput->show();
        lblCalcValue->setVisible(op == QStringLiteral("乘计算式"));
        // Drops the value of an earlier expression, so that Choice does not pick it up.
        lblCalcValue->setText(QStringLiteral("=  "));
    } else {
        cbbB->show();
        edtinput->hide();
        lblCalcValue->hide();
    }
}

void TBatchSetBasicPriceDlg::edtinputChange() {
    // A typed value or a plain factor is read directly from the input field and needs no
    // evaluation.
    if (!cbbcalc->isVisibleTo(this) || cbbcalc->currentText() != QStringLiteral("乘计算式"))
        return;
    // An expression that does not evaluate leaves the shown value as it was.
    const QString value = BatchPriceExpressionValue(FDocument, edtinput->text());
    if (!value.isEmpty())
        lblCalcValue->setText(QStringLiteral("=  ") + value);
}

// Operation and second operand do not matter for this test, so only the target, source A and the
// input field trigger it.
void TBatchSetBasicPriceDlg::updateOk() { btn1->setEnabled(BatchPriceChoiceComplete(Choice())); }

TBatchPriceChoice TBatchSetBasicPriceDlg::Choice() const {
    TBatchPriceChoice c;
    c.Target = cbbto->currentText();
    c.SourceA = cbbA->currentText();
    // With a typed value, operation and B stay empty even if the hidden lists still have a
    // selection.
    if (c.SourceA != BatchPriceInputValue()) {
        c.Operation = cbbcalc->currentText();
        if (cbbB->isVisibleTo(this))
            c.SourceB = cbbB->currentText();
    }
    // Relative visibility still holds after the dialog has closed, which is when the Show
    // functions call this.
    c.InputText = !edtinput->isVisibleTo(this) ? QString() : edtinput->text();
    QString shown = lblCalcValue->text();
    // Removes the three-character prefix the handlers write: "=  12.5" yields "12.5".
    if (shown.startsWith(QStringLiteral("=  ")))
        shown = shown.mid(3);
    c.CalcValueText = shown;
    return c;
}

bool ShowBatchSetBasicPriceDlg(model::TBasicList* AList, const std::vector<model::TBasicItem*>& ASelected) {
    if (!AList)
        return false;
    TBatchSetBasicPriceDlg dlg(app::MainWindow());
    dlg.AddProjectFields();
    dlg.SetDocument(AList->Document());
    // Several selected rows preset the selection; with one or none the dialog starts on all rows.
    if (ASelected.size() > 1)
        dlg.rbSelect->setChecked(true);
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    return ApplyBatchBasicPrice(AList, ASelected, dlg.rbAll->isChecked(), dlg.Choice());
}

bool ShowBatchSetLibraryPriceDlg(documents::TBasicFile* AFile, const TLibraryPriceRows& ARows, bool& AChanged) {
    AChanged = false;
    if (!AFile)
        return false;
    TBatchSetBasicPriceDlg dlg(app::MainWindow());
    dlg.AddLibraryFields();
    // The library file itself evaluates the expressions.
    dlg.SetDocument(AFile);
    if (ARows.Selected.size() > 1)
        dlg.rbSelect->setChecked(true);
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    ApplyBatchLibraryPrice(AFile->StructRoot(), ARows, dlg.rbAll->isChecked(), dlg.Choice(), AChanged);
    return true;
}

}  // namespace qv::tools::editing
