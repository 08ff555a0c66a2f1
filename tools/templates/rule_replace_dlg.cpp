/*
 * Shows the materials beside the conversion rules that can replace them and applies the assigned
 * rules after OK. The constructor parses the rule texts, loads the rows and fills both grids.
 * Selecting a row looks up its rule, and in the second dialog first refills lst2 from the text
 * that fits the material. Choices are kept in fRows as rule names until show() passes them to
 * ApplyRuleReplacements. Item i of lst1 stands for fRows[i], so the two must stay in the same
 * order.
 */
#include "tools/templates/rule_replace_dlg.h"

#include "app/windows/message_boxes.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::templates {

namespace {

// Serves as the tooltip and as the message shown on a click. The placeholders named here must
// match the ones ApplyRuleReplacements fills in, character for character.
const char* const kHelpText =
    "换算脚本中\r\n%被替换材料编号% \r\n%被替换材料名称%\r\n%被替换材料单位%\r\n例如\r\n [干混砂浆M10]\r\nR=1.2\r\nT={%被替换材料编号%}\\{T05252423}";

QTreeWidget* grid(const QStringList& AHeaders, const char* AName) {
    auto* g = new QTreeWidget;
    g->setObjectName(QLatin1String(AName));
    g->setRootIsDecorated(false);
    g->setHeaderLabels(AHeaders);
    return g;
}

}  // namespace

TRuleReplaceDlg::TRuleReplaceDlg(bool ASecond, const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile,
                                 const QByteArray& ASzFile, const QString& ATitle, QWidget* parent)
    : TBaseDlg(parent), fSecondDialog(ASecond) {
    setWindowTitle(ATitle.isEmpty() ? QStringLiteral("材料换算") : ATitle);
    lblOwner = new QLabel;
    lblHelp = new QLabel(QStringLiteral("换算脚本说明"));
    lblHelp->setToolTip(QString::fromUtf8(kHelpText));
    lblHelp->setVisible(IsAdminMode());
    // A QLabel has no clicked signal, so the dialog watches the label's mouse events in
    // eventFilter.
    lblHelp->installEventFilter(this);
    lst1 = grid({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("替换材料")}, "lst1");
    lst2 = grid({QStringLiteral("材料"), QStringLiteral("换算脚本")}, "lst2");
    cbType = new QComboBox;
    cbType->addItems({QStringLiteral("所有"), QStringLiteral("混合砂浆"), QStringLiteral("水泥砂浆")});
    // No current entry means an empty currentText(), which the type filter treats like "所有".
    cbType->setCurrentIndex(-1);
    cbStrength = new QComboBox;
    cbStrength->setEditable(true);
    cbStrength->addItems({"M2.5", "M5.0", "M7.5", "M10.0"});
    cbStrength->setCurrentIndex(-1);
    cbStrength->setEditText(QString());
    for (QComboBox* c : {cbType, cbStrength})
        c->setMinimumWidth(90);
    btnClear = new QPushButton(QStringLiteral("清除"));
    btnReplace = new QPushButton(QStringLiteral("替换"));
    btnOK = new QPushButton(QStringLiteral("确定"));
    btnCancel = new QPushButton(QStringLiteral("取消"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("对下列定额进行级配等级换算：  ")));
    top->addWidget(lblOwner, 1);
    top->addWidget(lblHelp);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("类型:  ")));
    filters->addWidget(cbType);
    filters->addWidget(new QLabel(QStringLiteral("强度:  ")));
    filters->addWidget(cbStrength);
    filters->addStretch(1);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(btnReplace);
    middle->addWidget(btnClear);
    middle->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addLayout(filters);
    right->addWidget(lst2);
    auto* grids = new QHBoxLayout;
    grids->addWidget(lst1, 3);
    grids->addLayout(middle);
    grids->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);
    resize(1000, 560);

    // Parsed before the rows are loaded, because LoadRuleRows reads the name of the first rule to
    // decide whether dry-mixed and wet-mixed materials are left out.
    fMain = TRuleText::FromBytes(AFile);
    // Used only in the second dialog, for materials whose library id ends in the suffix "s" as
    // LibraryIdSuffix cuts it.
    fSz = TRuleText::FromBytes(ASzFile);
    // Only the first dialog asks for that omission; the second lists every row.
    fRows = LoadRuleRows(ANodes, fMain, !ASecond);
    for (const TGradeRow& r : fRows)
        new QTreeWidgetItem(lst1, {r.Code, r.Name, QString()});
    FillRules(RuleCandidates(fMain));
    ApplyFontSize(true);

    // Connected after the filling above, so that no handler runs on half-filled grids. Selecting
    // the first row below already goes through RowChanged.
    connect(lst1, &QTreeWidget::currentItemChanged, this, [this] { RowChanged(); });
    connect(lst2, &QTreeWidget::itemDoubleClicked, this, [this] { ReplaceFocused(); });
    connect(btnReplace, &QPushButton::clicked, this, [this] { ReplaceFocused(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { ClearFocused(); });
    connect(cbType, &QComboBox::currentTextChanged, this, [this] { FilterCandidates(); });
    connect(cbStrength, &QComboBox::currentTextChanged, this, [this] { FilterCandidates(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    if (lst1->topLevelItemCount() > 0)
        lst1->setCurrentItem(lst1->topLevelItem(0));
    RowChanged();
}

bool TRuleReplaceDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // A click on "换算脚本说明" shows its text.
    if (AWatched == lblHelp && AEvent->type() == QEvent::MouseButtonRelease) {
        app::ShowInfo(QString::fromUtf8(kHelpText));
        // The release counts as handled here; all other events go on to the base class.
        return true;
    }
    return TBaseDlg::eventFilter(AWatched, AEvent);
}

// The first dialog works with fMain for all rows. The second chooses by the focused material and
// falls back to fMain when no row is focused or its node is no longer live. The reference points
// into the dialog and is valid only as long as it is.
const TRuleText& TRuleReplaceDlg::FocusedText() const {
    const int row = lst1->currentItem() ? lst1->indexOfTopLevelItem(lst1->currentItem()) : -1;
    const TGradeRow* r = row >= 0 && row < fRows.size() ? &fRows[row] : nullptr;
    return fSecondDialog && r ? RuleTextFor(r->Live(), fMain, &fSz) : fMain;
}

// Clearing also drops the current rule, so ReplaceFocused does nothing until another becomes
// current.
void TRuleReplaceDlg::FillRules(const QList<TRuleCandidate>& ARules) {
    lst2->clear();
    for (const TRuleCandidate& c : ARules)
        new QTreeWidgetItem(lst2, {c.Name, c.Script});
}

void TRuleReplaceDlg::RowChanged() {
    const int row = lst1->currentItem() ? lst1->indexOfTopLevelItem(lst1->currentItem()) : -1;
    if (row < 0 || row >= fRows.size())
        return;
    const TGradeRow& r = fRows[row];
    lblOwner->setText((r.Owner ? r.Owner->View->GetName() : QString()) + QStringLiteral("  "));
    // Neighbouring rows can need different texts here, so the list is rebuilt before the lookup
    // below. The first dialog has one text for all rows and keeps the list it shows.
    if (fSecondDialog)
        FillRules(RuleCandidates(FocusedText()));
    // Rules are found by material name, not by code. The node's own name is taken because the
    // row's Name also carries the 规格 text and would not equal a rule's name. A rule already chosen
    // takes precedence.
    const QString key = r.NewCode.trimmed().isEmpty() ? r.fNode->View->GetName().trimmed() : r.NewCode.trimmed();
    for (int i = 0; i < lst2->topLevelItemCount(); ++i)
        if (lst2->topLevelItem(i)->text(0).trimmed() == key) {
            lst2->setCurrentItem(lst2->topLevelItem(i));
            lst2->scrollToItem(lst2->topLevelItem(i));
            break;
        }
}

void TRuleReplaceDlg::ReplaceFocused() {
    QTreeWidgetItem* m = lst1->currentItem();
    QTreeWidgetItem* c = lst2->currentItem();
    if (!m || !c)
        return;
    const int row = lst1->indexOfTopLevelItem(m);
    // NewCode holds the rule's name in these dialogs, the section that ApplyRuleReplacements later
    // reads its lines from. NewName is not set.
    fRows[row].NewCode = c->text(0);
    m->setText(2, fRows[row].NewCode);
}

void TRuleReplaceDlg::ClearFocused() {
    QTreeWidgetItem* m = lst1->currentItem();
    if (!m)
        return;
    // ApplyRuleReplacements passes over rows with an empty NewCode, so this alone cancels the
    // choice.
    fRows[lst1->indexOfTopLevelItem(m)].NewCode.clear();
    m->setText(2, QString());
}

void TRuleReplaceDlg::FilterCandidates() {
    // Without a focused material the second dialog cannot tell which text to filter, so the list
    // stays as it is. The first dialog filters fMain in any case.
    if (fSecondDialog && !lst1->currentItem())
        return;
    FillRules(FilterRuleCandidates(FocusedText(), cbType->currentText(), cbStrength->currentText()));
}

namespace {

// Takes the base class by reference, so both variants share the path from the modal run to the
// replacement. True tells that OK was pressed, not that an item was added; on Cancel the choices
// are dropped with the dialog.
bool show(TRuleReplaceDlg& dlg) {
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    ApplyRuleReplacements(dlg.Rows(), dlg.Main(), dlg.Second(), dlg.IsSecondDialog());
    return true;
}

}  // namespace

bool ShowCementReplaceDlgEx(const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile, const QString& ATitle) {
    TOtherCementDlgEx dlg(ANodes, AFile, ATitle);
    return show(dlg);
}

bool ShowCementReplaceDlgEx2(const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile,
                             const QByteArray& ASzFile, const QString& ATitle) {
    TOtherCementDlgEx2 dlg(ANodes, AFile, ASzFile, ATitle);
    return show(dlg);
}

}  // namespace qv::tools::templates
