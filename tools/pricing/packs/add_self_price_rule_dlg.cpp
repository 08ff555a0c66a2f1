/*
 * Edits the user's own price rules, each a weighted average of price kinds, and stores them in the
 * rules file of a price pack directory. The rows of lstRule stand in the order of the rules in
 * FDocument, so a row index serves as the rule index. Focusing a row makes showTerms fill the term
 * widgets, and a change in these or in a row's name goes back through SavechangestoNode at once.
 * EditPriceRules loads the file, runs the dialog and writes the document back on OK.
 */
#include "tools/pricing/packs/add_self_price_rule_dlg.h"

#include "app/windows/message_boxes.h"
#include "tools/pricing/packs/price_rules.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::pricing {

TAddSelfPriceRuleDlg::TAddSelfPriceRuleDlg(QWidget* AParent) : app::TBaseDlg(AParent) {
    setObjectName(QStringLiteral("AddSelfPriceRuleDlg"));
    setWindowTitle(QStringLiteral("添加自定义价"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    actRule_new = new QAction(QStringLiteral("添加自定义价"), this);
    actRule_new->setObjectName(QStringLiteral("actRule_new"));
    actRule_delete = new QAction(QStringLiteral("删除自定义价"), this);
    actRule_delete->setObjectName(QStringLiteral("actRule_delete"));
    auto* buttons = new QHBoxLayout;
    for (QAction* a : {actRule_new, actRule_delete}) {
        auto* b = new QToolButton(this);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        buttons->addWidget(b);
    }
    left->addLayout(buttons);
    lstRule = new QTreeWidget(this);
    lstRule->setObjectName(QStringLiteral("lstRule"));
    lstRule->setHeaderLabels({QStringLiteral("自定义价格")});
    lstRule->setRootIsDecorated(false);
    lstRule->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    left->addWidget(lstRule, 1);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("价格1*系数1+价格2*系数2+....+价格n*系数n\n"
                                               "―――――――――――――――――――――\n"
                                               "系数1+系数2+...+系数n"),
                                this));
    auto* grid = new QGridLayout;
    // Asked for with no rules, so a term can refer to the fixed kinds but not to another custom
    // rule. The blank entry put in front makes the combo index equal the kind number, with 0 for
    // an unused term.
    const QStringList kinds = PriceKindCaptions({});
    for (int i = 0; i < MaxRuleTerms; ++i) {
        auto* c = new QComboBox(this);
        c->setObjectName(i == MaxRuleTerms - 1 ? QStringLiteral("cbbprice12") : QStringLiteral("cbbPrice%1").arg(i + 1));
        c->addItem(QString());
        c->addItems(kinds);
        auto* e = new QLineEdit(QStringLiteral("1"), this);
        e->setObjectName(QStringLiteral("edt%1").arg(i + 1));
        grid->addWidget(new QLabel(QString::number(i + 1), this), i, 0);
        grid->addWidget(c, i, 1);
        grid->addWidget(new QLabel(QStringLiteral("加权系数: "), this), i, 2);
        grid->addWidget(e, i, 3);
        cbbPrices[size_t(i)] = c;
        edts[size_t(i)] = e;
        // Connected after both widgets have their start values, so building the rows does not call
        // SavechangestoNode while later slots of the two arrays are still null.
        connect(c, &QComboBox::currentIndexChanged, this, [this] { SavechangestoNode(); });
        connect(e, &QLineEdit::textChanged, this, [this] { SavechangestoNode(); });
    }
    right->addLayout(grid);
    auto* ok = new QHBoxLayout;
    ok->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    ok->addWidget(btnOK);
    ok->addWidget(btnCancel);
    right->addLayout(ok);
    layout->addLayout(right, 1);

    connect(lstRule, &QTreeWidget::currentItemChanged, this, [this] {
        showTerms();
        updateActions();
    });
    connect(lstRule, &QTreeWidget::itemChanged, this, [this] { SavechangestoNode(); });
    connect(actRule_new, &QAction::triggered, this, [this] {
        // The rule must exist in the document before its row becomes current, because
        // setCurrentItem leads to showTerms, which reads the terms by row index.
        const int at = FDocument.Add();
        auto* row = new QTreeWidgetItem(lstRule, {FDocument.Name(at)});
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        lstRule->setCurrentItem(row);
    });
    connect(actRule_delete, &QAction::triggered, this, [this] {
        const int at = FocusedRule();
        if (at < 0)
            return;
        FDocument.Remove(at);
        delete lstRule->topLevelItem(at);
        updateActions();
    });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    updateActions();
}

bool TAddSelfPriceRuleDlg::LoadPriceRules(const QString& APath, QString* AError) {
    if (!FDocument.Load(APath, AError))
        return false;
    // Clearing and refilling the list would otherwise run the handlers for focus and item changes
    // against a half-built list. As the focus change below is silenced too, showTerms and
    // updateActions are called by hand at the end.
    const QSignalBlocker block(lstRule);
    lstRule->clear();
    for (int i = 0; i < FDocument.Count(); ++i) {
        auto* row = new QTreeWidgetItem(lstRule, {FDocument.Name(i)});
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
    if (lstRule->topLevelItemCount() > 0) {
        lstRule->setCurrentItem(lstRule->topLevelItem(0));
        lstRule->topLevelItem(0)->setSelected(true);
    }
    showTerms();
    updateActions();
    return true;
}

int TAddSelfPriceRuleDlg::FocusedRule() const {
    return lstRule->currentItem() ? lstRule->indexOfTopLevelItem(lstRule->currentItem()) : -1;
}

void TAddSelfPriceRuleDlg::showTerms() {
    // Setting the widgets emits the same signals as typing. Without this flag the first reset
    // below would save a half-filled set of terms over the focused rule.
    FShowing = true;
    for (int i = 0; i < MaxRuleTerms; ++i) {
        cbbPrices[size_t(i)]->setCurrentIndex(0);
        edts[size_t(i)]->setText(QStringLiteral("1"));
    }
    const std::vector<TRuleTerm> terms = FDocument.Terms(FocusedRule());
    for (size_t j = 0; j < terms.size(); ++j) {
        const int kind = terms[j].Kind;
        // A kind outside the combo's range is shown as the blank entry.
        cbbPrices[j]->setCurrentIndex(kind >= 0 && kind <= FixedPriceKindCount ? kind : 0);
        edts[j]->setText(terms[j].Weight);
    }
    FShowing = false;
}

void TAddSelfPriceRuleDlg::SavechangestoNode() {
    const int at = FocusedRule();
    if (FShowing || at < 0)
        return;
    std::vector<TRuleTerm> rows;
    // Each save passes all MaxRuleTerms rows, blank ones included, so a row's position on screen
    // is its position in the vector.
    for (int i = 0; i < MaxRuleTerms; ++i)
        rows.push_back({cbbPrices[size_t(i)]->currentIndex(), edts[size_t(i)]->text()});
    FDocument.SetTerms(at, rows);
    FDocument.SetName(at, lstRule->currentItem()->text(0));
}

void TAddSelfPriceRuleDlg::updateActions() { actRule_delete->setEnabled(FocusedRule() >= 0); }

// A failed load or save also gives 0, after a warning. Edits live in the dialog's own document
// until Save, so cancelling needs no undo.
int EditPriceRules(const QString& APricePackDir, QWidget* AParent) {
    TAddSelfPriceRuleDlg dlg(AParent);
    QString error;
    const QString path = PriceRulePath(APricePackDir);
    if (!dlg.LoadPriceRules(path, &error)) {
        app::ShowWarning(error);
        return 0;
    }
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return 0;
    if (!dlg.Document().Save(path, &error)) {
        app::ShowWarning(error);
        return 0;
    }
    const int at = dlg.FocusedRule();
    // Custom rules are numbered after the fixed kinds, which start at 1: the third rule, index 2,
    // gives 17.
    return at < 0 ? 1 : at + FixedPriceKindCount + 1;
}

}  // namespace qv::tools::pricing
