/*
 * Shows one ration's conversion settings in stacked panels, collects the user's edits and writes
 * them back to the ration. SetRation supplies the node, InitExchange fills the panels and
 * ApplyExchange writes the expression, rates, replacement lines and changed main-material rows, so
 * the three must run in that order. Item checks and parameters go another way: their handlers
 * write into the ration's ExData items as they happen. FChanged records whether there is something
 * to apply, FOtherChanged keeps the part that is not the material replacement, and FFilling mutes
 * the grid handler while code sets cells.
 */
#include "tools/editing/conversions/exchange_calc2_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/resources/lines/basic_replace_node_dlg.h"
#include "tools/editing/resources/summary/change_basic_name_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

using model::TExchangeItem;

namespace {
// Column numbers of lstZc. The order has to match the header labels, the cell texts in
// BuildMainMaterials and the pointer array in zcEdited, which are all laid out by position.
enum { zcChanged = 0, zcCode, zcName, zcUnits, zcPrice, zcContent, zcAmount };
}

// The three middle panels get fixed heights because InitExchange adds up the heights of those left
// visible to size the window.
TExchangeCalc2Dlg::TExchangeCalc2Dlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("换算窗口"));
    setObjectName(QStringLiteral("TExchangeCalc2Dlg"));
    resize(720, 120);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);

    auto* pnlRate = new QWidget(this);
    pnlRate->setFixedHeight(40);
    auto* rl = new QHBoxLayout(pnlRate);
    auto edit = [pnlRate, rl](const char* caption, int width) {
        rl->addWidget(new QLabel(QString::fromUtf8(caption), pnlRate));
        auto* e = new QLineEdit(pnlRate);
        e->setMaximumWidth(width);
        rl->addWidget(e);
        return e;
    };
    edtExpression = edit("计算式：", 220);
    edtPriceRate = edit("基价： ", 60);
    edtrgRate = edit("人工： ", 60);
    edtclRate = edit("材料： ", 60);
    edtjxRate = edit("机械： ", 60);
    rl->addStretch(1);
    layout->addWidget(pnlRate);

    pnlEx = new QWidget(this);
    pnlEx->setFixedHeight(140);
    auto* el = new QVBoxLayout(pnlEx);
    el->setContentsMargins(0, 0, 0, 0);
    scrlbxEx = new QScrollArea(pnlEx);
    scrlbxEx->setWidgetResizable(true);
    el->addWidget(scrlbxEx);
    layout->addWidget(pnlEx);

    pnlBasicExChange = new QWidget(this);
    pnlBasicExChange->setFixedHeight(181);
    auto* bl = new QGridLayout(pnlBasicExChange);
    lblOrgBasicName = new QLabel(pnlBasicExChange);
    lblNewBasicName = new QLabel(QStringLiteral(" 换算后："), pnlBasicExChange);
    lstBasicList = new QListWidget(pnlBasicExChange);
    lstBasicList->setObjectName(QStringLiteral("lstBasicList"));
    btnOther = new QPushButton(QStringLiteral("更多材料"), pnlBasicExChange);
    bl->addWidget(lblOrgBasicName, 0, 0);
    bl->addWidget(lblNewBasicName, 0, 1);
    bl->addWidget(lstBasicList, 1, 0, 1, 2);
    bl->addWidget(btnOther, 2, 1, Qt::AlignRight);
    layout->addWidget(pnlBasicExChange);

    pnlZcExChange = new QWidget(this);
    pnlZcExChange->setFixedHeight(144);
    auto* zl = new QVBoxLayout(pnlZcExChange);
    zl->setContentsMargins(0, 0, 0, 0);
    lstZc = new QTreeWidget(pnlZcExChange);
    lstZc->setObjectName(QStringLiteral("lstZc"));
    lstZc->setHeaderLabels({QStringLiteral("修改"), QStringLiteral("编号"), QStringLiteral("材料名称"),
                            QStringLiteral("单位"), QStringLiteral("市场单价"), QStringLiteral("含量"),
                            QStringLiteral("数量")});
    lstZc->setRootIsDecorated(false);
    lstZc->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
    zl->addWidget(lstZc);
    layout->addWidget(pnlZcExChange);

    auto* pnl1 = new QWidget(this);
    pnl1->setFixedHeight(40);
    auto* bottom = new QHBoxLayout(pnl1);
    chkShowExchange = new QCheckBox(QStringLiteral("录入定额时弹出换算窗口"), pnl1);
    btnExchange_EditStringList = new QPushButton(QStringLiteral("编辑"), pnl1);
    btn3 = new QPushButton(QStringLiteral("确定"), pnl1);
    btn2 = new QPushButton(QStringLiteral("取消"), pnl1);
    btn3->setDefault(true);
    bottom->addWidget(chkShowExchange);
    bottom->addWidget(btnExchange_EditStringList);
    bottom->addStretch(1);
    bottom->addWidget(btn3);
    bottom->addWidget(btn2);
    layout->addWidget(pnl1);

    connect(lstBasicList, &QListWidget::itemDoubleClicked, this, [this] { lstBasicListDblClick(); });
    connect(btnOther, &QPushButton::clicked, this, [this] { btnOtherClick(); });
    // The signal hands over an item, but the handler works with the row number, which also indexes
    // FZcRows.
    connect(lstZc, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int column) { lstZcDblClick(lstZc->indexOfTopLevelItem(item), column); });
    connect(btn3, &QPushButton::clicked, this, &TExchangeCalc2Dlg::btn3Click);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstZc, &QTreeWidget::itemChanged, this, &TExchangeCalc2Dlg::zcEdited);
    connect(btnExchange_EditStringList, &QPushButton::clicked, this, [this] { EditMaterialWritings(FFile, FMaterials); });
}

// Both pointers are kept as they are, so the node and the list must outlive the window's use of
// them. The list may be null, which ApplyExchange checks; the ration may not, because InitExchange
// dereferences it at once.
void TExchangeCalc2Dlg::SetRation(model::TObjectNode* ration, QStringList* replacements) {
    FRation = ration;
    FReplacements = replacements;
}

void TExchangeCalc2Dlg::InitExchange() {
    FFilling = true;
    // If the base file is not a project file the cast gives null, and the material list is then
    // empty.
    FFile = dynamic_cast<documents::TProjectFile*>(FRation->BaseFile());
    FMaterials = FFile ? FFile->MaterialNotation : QStringList();
    btnExchange_EditStringList->setVisible(IsAdminMode());
    model::TObjExData* ex = FRation->ExData.get();
    edtExpression->setText(FRation->View->AmountExpression);
    edtPriceRate->setText(QStringLiteral("1"));
    edtrgRate->setText(RateText(ex->GetrgRate()));
    edtclRate->setText(RateText(ex->GetclRate()));
    edtjxRate->setText(RateText(ex->GetjxRate()));
    // btn3Click compares the edits with this snapshot by position, so both lists must name the
    // five edits in the same order.
    FFilledTexts = {edtExpression->text(), edtPriceRate->text(), edtrgRate->text(), edtclRate->text(),
                    edtjxRate->text()};
    // Starts from the height of the rate and button rows and adds each panel in use: with all
    // three shown it is 120 + 140 + 181 + 144 = 585. The tests use isHidden because the dialog is
    // not on screen yet, and isVisible would be false for every child until it is.
    int height = 120;
    BuildExchangeItems();
    if (!pnlEx->isHidden())
        height += pnlEx->height();
    BuildBasicExchange();
    if (!pnlBasicExChange->isHidden())
        height += pnlBasicExChange->height();
    BuildMainMaterials();
    if (!pnlZcExChange->isHidden())
        height += pnlZcExChange->height();
    setFixedHeight(height);
    FFilling = false;
    ApplyFontSize(true);
}

// Lays out one grid row per conversion item: the check box in column 0, then a caption and an edit
// for each parameter that has a definition. The handlers capture raw pointers to the ExData items,
// so those items must stay alive as long as the rows do.
void TExchangeCalc2Dlg::BuildExchangeItems() {
    model::TObjExData* ex = FRation->ExData.get();
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(10, 2, 2, 2);
    grid->setVerticalSpacing(0);
    for (int i = 0; i < ex->ItemCount(); ++i) {
        TExchangeItem* x = ex->Items(i);
        const bool anyParam = !x->ParamDefX.isEmpty() || !x->ParamDefY.isEmpty() || !x->ParamDefZ.isEmpty();
        auto* check = new QCheckBox(x->Title, box);
        check->setFixedHeight(20);
        check->setMinimumWidth(anyParam ? 200 : 400);
        check->setToolTip(QStringLiteral("【") + x->Title + QStringLiteral("】\n") +
                          x->ExchangeContent.ToStringList().join(QLatin1Char('\n')));
        // The state is set before the signal is connected, so filling the row does not count as a
        // change.
        check->setChecked(x->Selected);
        connect(check, &QCheckBox::toggled, this, [this, x](bool on) {
            x->Selected = on;
            FOtherChanged = FChanged = true;
        });
        grid->addWidget(check, i, 0);
        // Three parallel arrays, indexed by parameter, let one loop serve X, Y and Z. The values
        // are pointers so that an edit can write back into the item.
        const QString defs[3] = {x->ParamDefX, x->ParamDefY, x->ParamDefZ};
        QString* values[3] = {&x->XParam, &x->YParam, &x->ZParam};
        const char* names[3] = {"XParam_%1", "YParam_%1", "ZParam_%1"};
        const bool severalParams = !x->ParamDefY.isEmpty() || !x->ParamDefZ.isEmpty();
        for (int p = 0; p < 3; ++p) {
            if (defs[p].isEmpty())
                continue;
            auto* caption = new QLabel(defs[p], box);
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            caption->setToolTip(defs[p]);
            // A lone X parameter gets the wider caption of 120; as soon as Y or Z is defined too,
            // each caption shrinks to 80 to leave room for the others.
            caption->setFixedWidth(p == 0 && !severalParams ? 120 : 80);
            auto* edit = new QLineEdit(*values[p], box);
            // The number in the name follows the row: row 0 gives XParam_2, row 1 gives XParam_22,
            // row 2 gives XParam_42.
            edit->setObjectName(QString::fromLatin1(names[p]).arg(2 + 20 * i));
            edit->setToolTip(defs[p]);
            edit->setFixedWidth(30);
            // The value pointer is captured by copy because the array it comes from is local to
            // this pass of the loop. A text that differs from the stored one only in letter case
            // is not stored. Giving a parameter a new value also selects its item.
            connect(edit, &QLineEdit::textEdited, this, [this, x, check, value = values[p]](const QString& text) {
                if (text.compare(*value, Qt::CaseInsensitive) == 0)
                    return;
                *value = text;
                FOtherChanged = FChanged = true;
                check->setChecked(true);
                x->Selected = true;
            });
            // Parameter p takes columns 1 + 2p and 2 + 2p, so X uses 1 and 2, Y uses 3 and 4, and
            // Z uses 5 and 6. An undefined parameter leaves its pair empty, which keeps the others
            // aligned between rows.
            grid->addWidget(caption, i, 1 + 2 * p);
            grid->addWidget(edit, i, 2 + 2 * p);
        }
    }
    // The parameters stay beside their item; the free width goes to the right.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 7);
    grid->setColumnStretch(7, 1);
    // The row after the last item takes the spare height, so the items stay packed at the top.
    grid->setRowStretch(ex->ItemCount(), 1);
    // The scroll area takes ownership of the box and deletes the one it held before, together with
    // the old rows and their connections.
    scrlbxEx->setWidget(box);
    pnlEx->setVisible(ex->ItemCount() > 0);
}

// Clears any earlier choice, then asks for the material that may be replaced. With no candidate
// the panel is hidden, and the handlers and ApplyExchange test FCandidate for the same case.
void TExchangeCalc2Dlg::BuildBasicExchange() {
    FChosenIndex = -1;
    FChosenCode.clear();
    FCandidate = ExchangeCandidate(FRation, FMaterials);
    if (!FCandidate) {
        pnlBasicExChange->hide();
        return;
    }
    model::TObjView* v = FCandidate->View.get();
    // The four texts go into one arg call, so a percent sign inside a code or name is not taken
    // for a place marker.
    lblOrgBasicName->setText(QStringLiteral(" 换算前：%1 %2 %3 %4")
                                 .arg(v->GetCode(), v->GetName(), v->GetUnits(), rtl::FloatToStrG(v->GetAmount(), 15)));
    lstBasicList->clear();
    lstBasicList->addItems(FMaterials);
    // Highlighting the candidate's own line is not a choice: FChosenCode stays empty until a line
    // is double-clicked or btnOther gives a node.
    const int index = MaterialIndexOf(FMaterials, FCandidate->Data() ? FCandidate->Data()->Code : QString());
    if (index >= 0)
        lstBasicList->setCurrentRow(index);
    pnlBasicExChange->show();
}

// Row i of lstZc stands for FZcRows[i]. The handlers rely on that match, so the grid must not be
// sorted or filled apart from the vector.
void TExchangeCalc2Dlg::BuildMainMaterials() {
    lstZc->clear();
    FZcRows = MainMaterialRows(FRation);
    for (const TMainMaterialRow& r : FZcRows) {
        auto* item = new QTreeWidgetItem(lstZc, {QStringLiteral("False"), r.Code, r.Name, r.Units, r.Price, r.Content,
                                                 r.Amount});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    pnlZcExChange->setVisible(!FZcRows.empty());
}

// Copies an edited cell into its row record and marks the row once it differs. Edits in the first
// two columns are ignored, which also keeps the null entry at index 0 of the pointer array from
// being used. Changed is not taken back here if the text later returns to what it was.
void TExchangeCalc2Dlg::zcEdited(QTreeWidgetItem* item, int column) {
    if (FFilling || column < zcName)
        return;
    const int row = lstZc->indexOfTopLevelItem(item);
    if (row < 0 || row >= int(FZcRows.size()))
        return;
    TMainMaterialRow& r = FZcRows[row];
    QString* cells[7] = {nullptr, &r.Code, &r.Name, &r.Units, &r.Price, &r.Content, &r.Amount};
    *cells[column] = item->text(column);
    if (MainMaterialRowDiffers(r)) {
        r.Changed = true;
        FOtherChanged = FChanged = true;
        const bool was = FFilling;
        // Writing the mark raises itemChanged again, so the flag is up around it and then put back
        // to its former value.
        FFilling = true;
        item->setText(zcChanged, QStringLiteral("True"));
        FFilling = was;
    }
}

// Setting the text raises itemChanged, so the value takes the same path through zcEdited as a
// typed one. A row out of range gives a null item and nothing happens.
void TExchangeCalc2Dlg::EditMainMaterialCell(int row, int column, const QString& text) {
    if (QTreeWidgetItem* item = lstZc->topLevelItem(row); item && column >= zcName && column <= zcAmount)
        item->setText(column, text);
}

void TExchangeCalc2Dlg::lstBasicListDblClick() {
    QListWidgetItem* item = lstBasicList->currentItem();
    if (!item || !FCandidate)
        return;
    const QString line = item->text();
    // The replacement works on a copy because the equals sign is still needed below to split off
    // the code. For "T1=Sand" the label shows "T1 Sand" and FChosenCode becomes "T1"; a line
    // without the sign gives an empty code.
    lblNewBasicName->setText(QStringLiteral(" 换算后：%1").arg(QString(line).replace(QLatin1Char('='), QLatin1Char(' '))));
    FChosenIndex = lstBasicList->row(item);
    const int eq = line.indexOf(QLatin1Char('='));
    FChosenCode = eq < 0 ? QString() : line.left(eq);
    const QString candidate = FCandidate->View->GetCode();
    // Choosing the candidate itself takes back only the replacement's own change.
    const bool replaced = FChosenCode.compare(candidate, Qt::CaseInsensitive) != 0;
    // Assigned rather than only raised, so picking another material and then the candidate again
    // ends with no change, unless FOtherChanged is set.
    FChanged = replaced || FOtherChanged;
}

// Takes the replacement from the node dialog instead of the list. The node lives only until this
// method returns, so just its code is kept for ApplyExchange.
void TExchangeCalc2Dlg::btnOtherClick() {
    if (!FCandidate)
        return;
    std::unique_ptr<model::TObjectNode> node =
        ShowBasicReplaceNodeDlg(FCandidate, dynamic_cast<model::TStructNode*>(FRation->StructNode()), nullptr, true);
    if (!node)
        return;
    model::TObjView* v = node->View.get();
    lblNewBasicName->setText(QStringLiteral(" 换算后：%1 %2 %3 %4")
                                 .arg(v->GetCode(), v->GetName(), v->GetUnits(), rtl::FloatToStrG(v->GetAmount(), 15)));
    lblNewBasicName->setToolTip(v->GetCode());
    FChosenIndex = -1;
    FChosenCode = v->GetCode();
    FChanged = FChosenCode.compare(FCandidate->View->GetCode(), Qt::CaseInsensitive) != 0 || FOtherChanged;
}

// Works on the name column only, and needs a bill or ration above FRation to offer features from;
// without one it does nothing.
void TExchangeCalc2Dlg::lstZcDblClick(int row, int column) {
    if (column != zcName || row < 0 || row >= int(FZcRows.size()) || !FRation)
        return;
    // Upward from the ration's parent: a bill is taken; a ration is remembered and the walk goes
    // on; a page ends it with the last ration remembered.
    model::TObjectNode* found = nullptr;
    for (model::TObjectNode* n = FRation->ParentNode(); n; n = n->ParentNode()) {
        if (n->Attrib == model::saBill) {
            found = n;
            break;
        }
        if (n->Attrib == model::saRation)
            found = n;
        if (n->Attrib == model::saSheet)
            break;
    }
    QTreeWidgetItem* item = lstZc->topLevelItem(row);
    if (!found || !item)
        return;
    lstZc->closePersistentEditor(item, column);
    QString name = item->text(zcName), spec;
    const bool split = FFile && FFile->FileCalcOption->BasicNameSplit;
    if (!EditNameAndSpecByBillDlg(found, name, spec, split))
        return;
    // FFilling is down here, so this runs zcEdited, which stores the new name in FZcRows. The
    // lines after it mark the row as changed even when zcEdited found no difference.
    item->setText(zcName, name);
    FZcRows[row].Changed = true;
    FOtherChanged = FChanged = true;
    const bool was = FFilling;
    FFilling = true;
    item->setText(zcChanged, QStringLiteral("True"));
    FFilling = was;
}

// Compares the edits with the snapshot from InitExchange, ignoring outer blanks, so " 1 " still
// equals "1". This has to precede accept, since the caller reads Changed() once the dialog has
// closed.
void TExchangeCalc2Dlg::btn3Click() {
    const QStringList now = {edtExpression->text(), edtPriceRate->text(), edtrgRate->text(), edtclRate->text(),
                             edtjxRate->text()};
    for (int i = 0; i < now.size(); ++i)
        if (now[i].trimmed() != FFilledTexts[i].trimmed())
            FChanged = true;
    accept();
}

// An empty result from Exchange2ExpressionFor leaves the stored expression alone. The units factor
// is held at 1 or more, so a rate of 0 is passed as 1. Replacement lines are appended to the
// caller's list, and only rows marked Changed are written.
void TExchangeCalc2Dlg::ApplyExchange() {
    const QString text = Exchange2ExpressionFor(edtExpression->text(), FRation->View->AmountExpression,
                                                std::max(1, FRation->View->UnitsRate));
    if (!text.isEmpty())
        FRation->View->SetAmountExpression(text);
    ApplyExchangeRates(FRation, edtrgRate->text(), edtclRate->text(), edtjxRate->text(), edtPriceRate->text());
    if (FCandidate && FReplacements)
        *FReplacements << Exchange2ReplacementLines(FCandidate->View->GetCode(), FChosenCode);
    for (TMainMaterialRow& r : FZcRows)
        if (r.Changed)
            ApplyMainMaterialRow(FRation, r);
}

// Empties the window's own copy of the list; the project's MaterialNotation is untouched.
void TExchangeCalc2Dlg::ReleaseExchange() { FMaterials.clear(); }

}  // namespace qv::tools::editing
