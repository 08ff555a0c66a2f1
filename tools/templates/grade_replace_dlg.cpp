/*
 * Builds the two-grid dialog that replaces concrete or mortar materials and runs it modally. The
 * constructor turns the script's bytes into candidates and the node list into fRows, then fills
 * lst1 and lst2 from them. A choice is noted only in fRows and shown in lst1; the rations change
 * after OK, when showGradeDialog hands Rows() to ApplyGradeReplacements. Item i of lst1 stands for
 * fRows[i], so lst1 must not be sorted or filtered, while lst2 can be refilled at will.
 */
#include "tools/templates/grade_replace_dlg.h"

#include "app/windows/share_data.h"
#include "documents/files/base_file.h"
#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"

#include <QComboBox>
#include "app/windows/message_boxes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::templates {

namespace {

QComboBox* combo(const QStringList& AItems, bool AEditable) {
    auto* c = new QComboBox;
    c->setEditable(AEditable);
    c->setMinimumWidth(90);
    c->addItems(AItems);
    c->setCurrentIndex(-1);  // every filter starts empty
    if (AEditable)
        c->setEditText(QString());
    return c;
}

QTreeWidget* grid(const QStringList& AHeaders, const char* AName) {
    auto* g = new QTreeWidget;
    g->setObjectName(QLatin1String(AName));
    g->setRootIsDecorated(false);
    g->setColumnCount(int(AHeaders.size()));
    g->setHeaderLabels(AHeaders);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

}  // namespace

TGradeReplaceDlg::TGradeReplaceDlg(TGradeKind AKind, const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile,
                                   QWidget* parent)
    : TBaseDlg(parent), fKind(AKind) {
    const bool concrete = AKind == TGradeKind::Concrete;
    setWindowTitle(concrete ? QStringLiteral("其他混凝土换算") : QStringLiteral("其他砂浆换算"));
    lblOwner = new QLabel;
    lst1 = grid({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("替换编号"), QStringLiteral("替换名称")}, "lst1");
    lst2 = grid({QStringLiteral("编号"), QStringLiteral("名称")}, "lst2");
    auto* filters = new QHBoxLayout;
    if (concrete) {
        cbClass = combo({QStringLiteral("所有"), QStringLiteral("现浇"), QStringLiteral("预制"), QStringLiteral("水下"),
                         QStringLiteral("防水"), QStringLiteral("其他")},
                        false);
        cbGrain = combo({QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("40"), QString()}, true);
        cbStrength = combo({"C10", "C15", "C20", "C25", "C30", "C35", "C40", "C45", "C50", "C55", "C60"}, true);
        filters->addWidget(cbClass);
        filters->addWidget(new QLabel(QStringLiteral("粒径:  ")));
        filters->addWidget(cbGrain);
    } else {
        // cbGrain stays null for mortar, which is why the connect loop below and FilterCandidates
        // test the combo boxes before using them.
        cbClass = combo({QStringLiteral("所有"), QStringLiteral("混合砂浆"), QStringLiteral("水泥砂浆")}, false);
        filters->addWidget(new QLabel(QStringLiteral("类型:  ")));
        filters->addWidget(cbClass);
        cbStrength = combo({"M1.0", "M2.5", "M5.0", "M7.5", "M10.0", "M15"}, true);
    }
    filters->addWidget(new QLabel(QStringLiteral("强度:  ")));
    filters->addWidget(cbStrength);
    filters->addStretch(1);

    btnClear = new QPushButton(QStringLiteral("清除"));
    btnReplace = new QPushButton(QStringLiteral("替换"));
    btnOK = new QPushButton(QStringLiteral("确定"));
    btnCancel = new QPushButton(QStringLiteral("取消"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("对下列定额进行级配等级换算：  ")));
    top->addWidget(lblOwner, 1);
    auto* grids = new QHBoxLayout;
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(btnReplace);
    middle->addWidget(btnClear);
    middle->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addLayout(filters);
    right->addWidget(lst2);
    grids->addWidget(lst1, 3);
    grids->addLayout(middle);
    grids->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    // Installs the layout on the dialog. The addLayout calls that follow make the dialog the
    // parent of the widgets created above without one, so it also deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);
    resize(1000, 560);

    ApplyFontSize(true);
    // fCandidates keeps the whole list, so that each filter run starts from all candidates and not
    // from what an earlier filter left.
    fCandidates = ReadCandidates(AFile);
    fRows = LoadGradeRows(ANodes);
    // One item per row in the order of fRows; the handlers turn an item's index straight back into
    // a row index.
    for (const TGradeRow& r : fRows)
        new QTreeWidgetItem(lst1, {r.Code, r.Name, QString(), QString()});
    for (const TGradeCandidate& c : fCandidates)
        new QTreeWidgetItem(lst2, {c.Code, c.Name});
    lst1->resizeColumnToContents(0);
    lst1->setColumnWidth(1, 260);
    lst2->resizeColumnToContents(0);

    // Connected only after the grids and combo boxes are filled, so that none of the filling above
    // runs a handler.
    connect(lst1, &QTreeWidget::currentItemChanged, this, [this] { RowChanged(); });
    connect(lst2, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    connect(lst2, &QTreeWidget::itemDoubleClicked, this, [this] { ReplaceFocused(); });
    connect(btnReplace, &QPushButton::clicked, this, [this] { ReplaceFocused(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { ClearFocused(); });
    for (QComboBox* c : {cbClass, cbGrain, cbStrength})
        if (c)
            connect(c, &QComboBox::currentTextChanged, this, [this] { FilterCandidates(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    if (lst1->topLevelItemCount() > 0)
        lst1->setCurrentItem(lst1->topLevelItem(0));
    // With no rows nothing was made current above, and this call is what disables both buttons.
    RowChanged();
}

// Follows the focused material: shows its ration's name and looks up the matching candidate. An
// unset or out-of-range row leaves the label as it was.
void TGradeReplaceDlg::RowChanged() {
    const int row = lst1->currentItem() ? lst1->indexOfTopLevelItem(lst1->currentItem()) : -1;
    if (row >= 0 && row < fRows.size()) {
        const TGradeRow& r = fRows[row];
        lblOwner->setText((r.Owner ? r.Owner->View->GetName() : QString()) + QStringLiteral("  "));
        // A choice already made wins over the row's own code: Code "A1" with NewCode "B2" looks
        // for "B2", and with a blank NewCode for "A1". If the filters hide that candidate, the
        // selection in lst2 stays as it is.
        const QString key = r.NewCode.trimmed().isEmpty() ? r.Code.trimmed() : r.NewCode.trimmed();
        for (int i = 0; i < lst2->topLevelItemCount(); ++i)
            if (lst2->topLevelItem(i)->text(0).trimmed() == key) {
                lst2->setCurrentItem(lst2->topLevelItem(i));
                lst2->scrollToItem(lst2->topLevelItem(i));
                break;
            }
    }
    // Called here as well because lst2 reports no change when no candidate matched or the match
    // was already current.
    UpdateButtons();
}

void TGradeReplaceDlg::UpdateButtons() {
    const bool material = lst1->currentItem() != nullptr;
    btnClear->setEnabled(material);
    btnReplace->setEnabled(material && lst2->currentItem() != nullptr);
}

// Records the focused candidate as the replacement of the focused material. A double click on lst2
// arrives here without passing the button's enabled state, hence the own check for both items.
void TGradeReplaceDlg::ReplaceFocused() {
    QTreeWidgetItem* m = lst1->currentItem();
    QTreeWidgetItem* c = lst2->currentItem();
    if (!m || !c)
        return;
    const int row = lst1->indexOfTopLevelItem(m);
    // fRows is what OK applies and the grid texts are only its display, so both have to be set
    // together.
    fRows[row].NewCode = c->text(0);
    fRows[row].NewName = c->text(1);
    m->setText(2, fRows[row].NewCode);
    m->setText(3, fRows[row].NewName);
}

// Takes the choice back by emptying NewCode, which marks the row as having no replacement.
void TGradeReplaceDlg::ClearFocused() {
    QTreeWidgetItem* m = lst1->currentItem();
    if (!m)
        return;
    const int row = lst1->indexOfTopLevelItem(m);
    fRows[row].NewCode.clear();
    fRows[row].NewName.clear();
    m->setText(2, QString());
    m->setText(3, QString());
}

// Rebuilds lst2 from the full candidate list. Choices already made survive, since fRows holds
// copies of the code and name and no pointers to lst2's items.
void TGradeReplaceDlg::FilterCandidates() {
    TGradeFilter f;
    f.Class = cbClass ? cbClass->currentText() : QString();
    f.Grain = cbGrain ? cbGrain->currentText() : QString();
    f.Strength = cbStrength ? cbStrength->currentText() : QString();
    lst2->clear();
    // The namespace has to be written out: inside the class the plain name finds this member,
    // which takes no arguments.
    for (const TGradeCandidate& c : templates::FilterCandidates(fKind, fCandidates, f))
        new QTreeWidgetItem(lst2, {c.Code, c.Name});
    // The refill leaves lst2 without a current item, so the replace button is disabled until one
    // becomes current.
    UpdateButtons();
}

// Answers null without shared data or a library database, for an empty code and when the search
// finds nothing. Otherwise the caller owns the new node.
std::unique_ptr<model::TObjectNode> FindLibraryMaterial(const QString& ACode, documents::TBaseFile* ADocument) {
    app::TShareData* data = app::ShareData();
    documents::TBudgetDataBase* db = data ? data->BudgetDataBase.get() : nullptr;
    if (!db || ACode.isEmpty())
        return nullptr;
    // The search is limited to the ftBasic file type. A successful call may still have found no
    // index, so the count is checked before index 0 is read.
    if (!db->SearchObject(ACode, documents::TFileTypeSet{model::ftBasic}, QString(), QString(), QString()) ||
        db->GetSearchDataIndexCount() == 0)
        return nullptr;
    // Takes the first hit when several match. Without a document the file rule is passed as null.
    return db->SearchObjectNode(db->GetSearchDataIndexs(0), db->hasBeforeChar,
                                ADocument ? ADocument->FileRule.get() : nullptr);
}

namespace {

// Shared by both entry points. The number of replaced materials is dropped, so true means that OK
// was pressed, even if no row had a new code.
bool showGradeDialog(TGradeKind AKind, const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile,
                     documents::TBaseFile* ADocument) {
    TGradeReplaceDlg dlg(AKind, ANodes, AFile);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    // The dialog is still alive here, only hidden, so its rows can be read. Each library lookup
    // goes through the lambda, which adds the document that the callback's signature has no place
    // for.
    ApplyGradeReplacements(AKind, dlg.Rows(), [ADocument](const QString& code) { return FindLibraryMaterial(code, ADocument); });
    return true;
}

}  // namespace

bool ShowConcreteReplaceDlg(const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile,
                            documents::TBaseFile* ADocument) {
    return showGradeDialog(TGradeKind::Concrete, ANodes, AFile, ADocument);
}

// Despite the name this opens the mortar variant, the one without a grain size filter.
bool ShowCementReplaceDlg(const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile,
                          documents::TBaseFile* ADocument) {
    return showGradeDialog(TGradeKind::Mortar, ANodes, AFile, ADocument);
}

}  // namespace qv::tools::templates
