/*
 * Fills a tree with mortar rows for one of three scopes, takes a dry or wet section for each
 * mortar row, and converts or takes back on closing. fRows holds the choices and fItems the tree
 * items, index for index, so a plain row number links the widgets, the slots and the rule
 * functions. Refill loads the rules, then the rows, then rebuilds the tree from both. A pick goes
 * through Choose into fRows, and syncPicks copies the rows back into the combo boxes, so the boxes
 * follow the rows.
 */
#include "tools/editing/mortar/batch_conversion_dlg.h"

#include "app/windows/message_boxes.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/pricing/pricing_wait.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

// The radio buttons are wired to clicked, which setChecked does not send, so the default scope is
// filled by the Refill call at the end, once both trees exist.
TBatchConversionDlg::TBatchConversionDlg(documents::TProjectFile* AFile, model::TSheetNode* APage,
                                         model::TObjectNode* AFocused, QWidget* AParent)
    : TBaseDlg(AParent), fFile(AFile), fPage(APage), fFocused(AFocused) {
    setObjectName(QStringLiteral("TBatchConversionDlg"));
    setWindowTitle(QStringLiteral("批量换算预拌砂浆"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    rbCurPro = new QRadioButton(QStringLiteral("当前专业"), this);
    rbSamePro = new QRadioButton(QStringLiteral("相同专业"), this);
    rbAllPro = new QRadioButton(QStringLiteral("整体工程"), this);
    rbCurPro->setChecked(true);
    for (QRadioButton* b : {rbCurPro, rbSamePro, rbAllPro})
        top->addWidget(b);
    top->addStretch(1);
    btnYes = new QPushButton(QStringLiteral("确 定"), this);
    btnNo = new QPushButton(QStringLiteral("取 消"), this);
    top->addWidget(btnYes);
    top->addWidget(btnNo);
    layout->addLayout(top);
    lst1 = new QTreeWidget(this);
    lst1->setObjectName(QStringLiteral("lst1"));
    lst1->setHeaderLabels({QStringLiteral("原砂浆名称"), QStringLiteral("含量"), QStringLiteral("干混砂浆"),
                           QStringLiteral("湿拌砂浆"), QStringLiteral("ID"), QStringLiteral("应用")});
    lst1->setColumnHidden(4, true);
    lst1->setColumnWidth(0, 300);
    lst1->setColumnWidth(2, 190);
    lst1->setColumnWidth(3, 190);
    lst1->setMinimumSize(900, 360);
    layout->addWidget(lst1, 3);
    layout->addWidget(new QLabel(QStringLiteral("换算后调整："), this));
    lst2 = new QTreeWidget(this);
    lst2->setObjectName(QStringLiteral("lst2"));
    lst2->setHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("消耗量"),
                           QStringLiteral("调整量"), QStringLiteral("调整后量")});
    lst2->setRootIsDecorated(false);
    layout->addWidget(lst2, 1);

    connect(rbCurPro, &QRadioButton::clicked, this, [this] { Refill(TMortarScope::Page); });
    connect(rbSamePro, &QRadioButton::clicked, this, [this] { Refill(TMortarScope::SameTrade); });
    connect(rbAllPro, &QRadioButton::clicked, this, [this] { Refill(TMortarScope::Project); });
    connect(lst1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* AItem) {
        // The item's position in fItems is its row number in fRows.
        for (size_t i = 0; i < fItems.size(); ++i)
            if (fItems[i] == AItem)
                Preview(int(i));
    });
    connect(btnYes, &QPushButton::clicked, this, [this] {
        QStringList unconverted;
        {
            // The inner block destroys the wait object before the warning below can open.
            const TPricingWait wait(QStringLiteral("批量换算预拌砂浆..."));
            ApplyMortarConversion(fFile, fRows, fRules, &unconverted);
        }
        // Unconverted rows are only named here; the dialog still closes as accepted.
        if (!unconverted.isEmpty())
            app::ShowWarning(QStringLiteral("以下砂浆的编号、名称或单位含有换算语法字符，未换算：\n") +
                             unconverted.join(QLatin1Char('\n')));
        accept();
    });
    // "取 消": the lines converted to a chosen dry mortar go back to their material's item.
    connect(btnNo, &QPushButton::clicked, this, [this] {
        {
            const TPricingWait wait(QStringLiteral("批量换算预拌砂浆..."));
            RevertMortarConversion(fFile, fPage, fRows);
        }
        accept();
    });
    ApplyFontSize(true);
    Refill(TMortarScope::Page);
}

void TBatchConversionDlg::Refill(TMortarScope AScope) {
    // Each scope reads the rules again; the choices made are lost.
    fRules = TMortarRules::Load(fFile);
    // Rows are numbered afresh here while the slots of the old combo boxes and buttons still hold
    // old numbers, so fillList has to follow at once and replace those widgets.
    fRows = FillMortarRows(fFile, fPage, AScope);
    // The focused node is looked up for the page scope only; with -1 fillList selects no row.
    fillList(AScope == TMortarScope::Page ? RowOf(fFocused) : -1);
}

// A null node, or one that is not listed, gives -1.
int TBatchConversionDlg::RowOf(const model::TObjectNode* ANode) const {
    for (size_t i = 0; ANode && i < fRows.size(); ++i)
        if (fRows[i].Node == ANode)
            return int(i);
    return -1;
}

// Null for a row out of range and for a row that carries no combo box, such as a bill.
QComboBox* TBatchConversionDlg::PickOf(int ARow, bool ADry) const {
    return ARow >= 0 && ARow < int(fItems.size()) ? qobject_cast<QComboBox*>(lst1->itemWidget(fItems[size_t(ARow)], ADry ? 2 : 3))
                                                   : nullptr;
}

// Clearing lst1 deletes its items and the widgets on them, so fItems is emptied with it and no
// pointer to a deleted item stays behind.
void TBatchConversionDlg::fillList(int AFocusRow) {
    lst1->clear();
    lst2->clear();
    fItems.clear();
    const QStringList dry = fRules.DryChoices(), wet = fRules.WetChoices();
    for (size_t i = 0; i < fRows.size(); ++i) {
        const TMortarRow& r = fRows[i];
        // A parent has to stand before its children in fRows: a row with Parent 0 reads fItems[0],
        // which must already have been pushed.
        QTreeWidgetItem* item = r.Parent < 0 ? new QTreeWidgetItem(lst1) : new QTreeWidgetItem(fItems[size_t(r.Parent)]);
        fItems.push_back(item);
        item->setText(0, r.Text);
        item->setText(1, r.Amount);
        if (r.Kind != TMortarRowKind::Struct && r.Node)
            item->setText(4, QString::number(r.Node->ID));
    }
    lst1->expandAll();
    for (size_t i = 0; i < fRows.size(); ++i) {
        const TMortarRow& r = fRows[i];
        const int row = int(i);
        if (r.Kind == TMortarRowKind::Mortar)
            for (bool isDry : {true, false}) {
                auto* pick = new QComboBox(lst1);
                // The empty first entry stands for no choice; picking it clears the column. The
                // signal is connected after the entries are added, so filling the box does not
                // count as a pick.
                pick->addItem(QString());
                pick->addItems(isDry ? dry : wet);
                lst1->setItemWidget(fItems[i], isDry ? 2 : 3, pick);
                // The slot keeps the row number, not a pointer into fRows.
                connect(pick, &QComboBox::currentTextChanged, this, [this, row, isDry](const QString& t) {
                    if (!fSyncing)
                        Choose(row, isDry, t);
                });
            }
        if (r.Kind == TMortarRowKind::Mortar || r.Kind == TMortarRowKind::Ration) {
            auto* apply = new QPushButton(r.Kind == TMortarRowKind::Ration ? QStringLiteral("应用到定额")
                                                                          : QStringLiteral("应用到材料"),
                                          lst1);
            lst1->setItemWidget(fItems[i], 5, apply);
            connect(apply, &QPushButton::clicked, this, [this, row] { ApplyToSame(row); });
        }
    }
    if (AFocusRow >= 0) {
        lst1->setCurrentItem(fItems[size_t(AFocusRow)]);
        lst1->scrollToItem(fItems[size_t(AFocusRow)]);
    }
}

// Writes the choices of fRows into the boxes. Without fSyncing each changed box would call Choose
// again: after a dry pick, blanking the wet box would come back as a wet choice of the empty text.
void TBatchConversionDlg::syncPicks() {
    fSyncing = true;
    for (size_t i = 0; i < fRows.size(); ++i)
        if (fRows[i].Kind == TMortarRowKind::Mortar) {
            PickOf(int(i), true)->setCurrentText(fRows[i].Dry);
            // The boxes are not editable, so setCurrentText can only select an entry that exists;
            // an empty choice finds the blank first entry.
            PickOf(int(i), false)->setCurrentText(fRows[i].Wet);
        }
    fSyncing = false;
}

// Calls for rows that are not mortar rows, or out of range, are ignored, since only mortar rows
// hold a choice.
void TBatchConversionDlg::Choose(int ARow, bool ADry, const QString& ASection) {
    if (ARow < 0 || ARow >= int(fRows.size()) || fRows[size_t(ARow)].Kind != TMortarRowKind::Mortar)
        return;
    ChooseMortar(fRows[size_t(ARow)], ADry, ASection);
    syncPicks();
}

// One press may change many rows, so all the boxes are brought in line afterwards.
void TBatchConversionDlg::ApplyToSame(int ARow) {
    ApplyMortarChoiceToSame(fRows, ARow);
    syncPicks();
}

// The old preview is cleared before the range check, so a bad row number leaves the list empty.
void TBatchConversionDlg::Preview(int ARow) {
    lst2->clear();
    if (ARow < 0 || ARow >= int(fRows.size()))
        return;
    bool missing = false;
    const std::vector<TMortarPreviewRow> rows = MortarPreview(fRows[size_t(ARow)], fRules, &missing);
    // An empty dry choice means the wet set was the one asked for, which decides the attachment
    // named. The message does not end the preview: rows that were returned are still listed.
    if (missing)
        app::ShowMessage(app::TMessageKind::mkInformation, QString(),
                         fRows[size_t(ARow)].Dry.isEmpty() ? QStringLiteral("不存在湿拌砂浆附件！") : QStringLiteral("不存在干混砂浆附件！"));
    for (const TMortarPreviewRow& p : rows)
        new QTreeWidgetItem(lst2, {p.Code, p.Name, p.Spec, rtl::FloatToStr(p.Amount), p.Adjust, rtl::FloatToStr(p.Adjusted)});
}

bool ShowBatchConversionDlg(documents::TProjectFile* AFile, model::TSheetNode* APage, model::TObjectNode* AFocused,
                            QWidget* AParent) {
    // Without a file or page nothing is shown. AFocused may be null, as RowOf then gives -1.
    if (!AFile || !APage)
        return false;
    TBatchConversionDlg dlg(AFile, APage, AFocused, AParent);
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::tools::editing
