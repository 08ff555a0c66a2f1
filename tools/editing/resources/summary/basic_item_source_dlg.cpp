/*
 * Fills a reusable dialog from a summary item, lets the user tick uses and type a new identity or
 * coefficient, and hands these to FSource, which holds the rows and does the converting. The free
 * functions at the end are the entry points: each goes through prepared(), which fills the dialog
 * and sets its read-only look, and then shows it, runs it modally or applies at once. A field
 * value has to be put in after Fill and before MarkAll, because MarkAll compares what the editors
 * hold. Apply ends by dropping the item, so another conversion needs a new Fill. FFilling mutes
 * the list handlers while code, not the user, changes the lists.
 */
#include "tools/editing/resources/summary/basic_item_source_dlg.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/system/skin_source.h"
#include "documents/files/base_file.h"
#include "documents/records/file_rule.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/core/model_types.h"
#include "model/structure/struct_node.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace qv::tools::editing {

namespace {

// Column 7 opens an editor only where the rows allow it.
class TRateDelegate : public QStyledItemDelegate {
public:
    // AAllowed gets the row's index in FSource.Rows() and the column, and is asked at the moment
    // an editor would open, so a changed read-only state counts at once.
    TRateDelegate(std::function<bool(int, int)> AAllowed, QObject* AParent)
        : QStyledItemDelegate(AParent), FAllowed(std::move(AAllowed)) {}
    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override {
        // AIndex.row() counts only among siblings of one parent, so the index into the flat row
        // vector is read from column 0, where fillObjectList stored it.
        const int row = AIndex.siblingAtColumn(0).data(Qt::UserRole).toInt();
        // A null editor makes the view open none, even though the item itself is flagged editable.
        return FAllowed(row, AIndex.column()) ? QStyledItemDelegate::createEditor(AParent, AOption, AIndex) : nullptr;
    }

private:
    std::function<bool(int, int)> FAllowed;
};

// The structure-tree picture of a kind (whole project, unit, trade), the selected one after it.
int structImage(int AKind) {
    switch (AKind) {
    case model::saRoot: return 0;
    case model::saUnit: return 2;
    case model::saPro: return 4;
    default: return -1;
    }
}

QIcon structIcon(int AKind) {
    const app::TSkinSourceDlg* skin = app::SkinSource();
    const int image = structImage(AKind);
    // Two neighbouring pictures are taken, so the second must exist too: a unit uses 2 and 3 and
    // needs a list of at least four.
    if (!skin || image < 0 || image + 1 >= skin->ImageListStructTree.Count())
        return {};
    QIcon icon(QPixmap::fromImage(skin->ImageListStructTree.Image(image)));
    icon.addPixmap(QPixmap::fromImage(skin->ImageListStructTree.Image(image + 1)), QIcon::Selected);
    return icon;
}

// An invalid colour means "leave the cell as it is": it comes back when there are no settings,
// when the index is outside the table, and for clNone. paintRow tests isValid() before painting.
QColor settingColour(int AIndex) {
    const app::TClientSystem* s = app::ClientSystem();
    if (!s || AIndex < 0 || AIndex >= int(s->FColors.size()))
        return {};
    const qint32 c = s->FColors[size_t(AIndex)];
    return c == app::clNone ? QColor() : app::TColorToQColor(c);
}

QLabel* oldValue(QWidget* AParent) {
    auto* l = new QLabel(AParent);
    l->setMinimumWidth(140);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// The pointer is empty until BasicItemProSourceDlg() fills it and empty again after a reset, so a
// null here means that no dialog exists.
std::unique_ptr<TBasicItemProSourceDlg>& instance() {
    static std::unique_ptr<TBasicItemProSourceDlg> dlg;
    return dlg;
}

}  // namespace

TBasicItemProSourceDlg::TBasicItemProSourceDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setObjectName(QStringLiteral("TBasicItemProSourceDlg"));
    setWindowTitle(QStringLiteral("来源查看并换算"));
    resize(1100, 640);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("原值"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("新值"), this), 0, 2);
    // ALabel is a reference to the member pointer, so each call creates the old-value label and
    // stores it in the dialog. The editor passed in must already exist.
    const auto row = [&](int r, const char* caption, QLabel*& ALabel, QWidget* AEdit) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        ALabel = oldValue(this);
        grid->addWidget(ALabel, r, 1);
        grid->addWidget(AEdit, r, 2);
    };
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtSpec = new QLineEdit(this);
    edtSpec->setObjectName(QStringLiteral("edtSpec"));
    edtUnits = new QLineEdit(this);
    edtUnits->setObjectName(QStringLiteral("edtUnits"));
    cbbClassName = new QComboBox(this);
    cbbClassName->setObjectName(QStringLiteral("cbbClassName"));
    cbbClassName->setEditable(true);
    row(1, "编号:", lblCode, edtCode);
    row(2, "名称:", lblName, edtName);
    row(3, "规格型号:", lblSpec, edtSpec);
    row(4, "单位:", lblUnits, edtUnits);
    row(5, "分类:", lblClassName, cbbClassName);
    chkOldSplit = new QCheckBox(QStringLiteral("分析"), this);
    chkOldSplit->setEnabled(false);
    chkSplit = new QCheckBox(QStringLiteral("分析"), this);
    chkSplit->setObjectName(QStringLiteral("chkSplit"));
    chkSplit->setToolTip(QStringLiteral("工料机有二次分析内容设置才有能生效。"));
    grid->addWidget(chkOldSplit, 6, 1);
    grid->addWidget(chkSplit, 6, 2);
    grid->setColumnStretch(2, 1);
    top->addLayout(grid, 1);
    auto* side = new QVBoxLayout;
    auto* rate = new QHBoxLayout;
    rate->addWidget(new QLabel(QStringLiteral("含量系数："), this));
    EdtRate = new QLineEdit(this);
    EdtRate->setObjectName(QStringLiteral("EdtRate"));
    EdtRate->setMaximumWidth(100);
    rate->addWidget(EdtRate);
    side->addLayout(rate);
    BtnExAll = new QPushButton(QStringLiteral("全换算"), this);
    BtnExAll->setObjectName(QStringLiteral("BtnExAll"));
    BtnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    // Enter in a line edit presses this button, so a typed value can be confirmed without the
    // mouse.
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    side->addWidget(BtnExAll);
    side->addStretch(1);
    side->addWidget(BtnOk);
    side->addWidget(BtnCancel);
    top->addLayout(side);
    layout->addLayout(top);

    auto* split = new QSplitter(Qt::Horizontal, this);
    lstProList = new QTreeWidget(split);
    lstProList->setObjectName(QStringLiteral("lstProList"));
    lstProList->setRootIsDecorated(false);
    lstProList->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("专业名称"), QStringLiteral("数量"),
                                 QStringLiteral("Attrib")});
    // The hidden column carries the kind of the unit row as a number.
    lstProList->setColumnHidden(3, true);
    lstProList->header()->setStretchLastSection(false);
    lstProList->setColumnWidth(0, 36);
    lstProList->setColumnWidth(1, 110);
    lstProList->setColumnWidth(2, 64);
    auto* right = new QSplitter(Qt::Vertical, split);
    lstObjectList = new QTreeWidget(right);
    lstObjectList->setObjectName(QStringLiteral("lstObjectList"));
    lstObjectList->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("名称"),
                                    QStringLiteral("项目特征"), QStringLiteral("单位"), QStringLiteral("单位消耗量"),
                                    QStringLiteral("数量"), QStringLiteral("含量系数"), QStringLiteral("换算"),
                                    QString()});
    // The column is hidden rather than left out, so the bsc column numbers match both the tree and
    // the Cells of a row.
    lstObjectList->setColumnHidden(bscFirstRate, true);
    const int widths[] = {60, 100, 130, 110, 45, 75, 70, 65, 45};
    for (int c = 0; c < 9; ++c)
        lstObjectList->setColumnWidth(c, widths[c]);
    // Double click is left out of the triggers because it locates the use in the project window.
    lstObjectList->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Item flags hold for a whole row, so the limit to the coefficient column has to be made here.
    // CanEdit then decides row by row.
    lstObjectList->setItemDelegate(new TRateDelegate(
        [this](int r, int c) { return !FReadOnly && c == bscRate && FSource.CanEdit(r, c); }, lstObjectList));
    mmoNameOrIndStr = new QPlainTextEdit(right);
    mmoNameOrIndStr->setObjectName(QStringLiteral("mmoNameOrIndStr"));
    mmoNameOrIndStr->setReadOnly(true);
    mmoNameOrIndStr->setMaximumHeight(80);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 860});
    layout->addWidget(split, 1);

    connect(BtnExAll, &QPushButton::clicked, this, [this] { MarkAll(true); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(lstObjectList, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column) { objectItemChanged(item, column); });
    // The memo follows the current row. A null item gives -1 from RowOf and empties the memo
    // instead of indexing the rows.
    connect(lstObjectList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (FFilling)
            return;
        const int r = RowOf(item);
        mmoNameOrIndStr->setPlainText(r >= 0 ? FSource.Rows()[size_t(r)].Memo : QString());
    });
    connect(lstObjectList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        // The coefficient and tick columns have their own mouse use. FWindow turns null when the
        // project window is destroyed, which keeps the plain pointer FChildwin from being called
        // after that.
        if (column == bscRate || column == bscTicked || !FChildwin || !FWindow)
            return;
        // The node is looked up again: the window may have changed the unit meanwhile.
        if (model::TObjectNode* node = FSource.LiveNode(RowOf(item)))
            FChildwin->BasicSourceLocate(node);
    });
    connect(lstProList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (FFilling || !item)
            return;
        // The position in the list serves as the unit row number, which holds because fillProList
        // adds the items in UnitRows() order.
        FSource.ShowUnitRow(lstProList->indexOfTopLevelItem(item));
        fillObjectList();
    });
    // FSource knows no widgets; it reports long work through these three callbacks, and the wait
    // form is driven from here.
    FSource.OnProgressStart = [](const QString& title, int maximum) { app::ShowWaitForm(title, maximum); };
    FSource.OnProgressStep = [](int position) { app::SetWaitFormPosition(position); };
    FSource.OnProgressEnd = [] { app::HideWaitForm(); };
}

int TBasicItemProSourceDlg::RowOf(const QTreeWidgetItem* AItem) {
    return AItem ? AItem->data(0, Qt::UserRole).toInt() : -1;
}

void TBasicItemProSourceDlg::showEvent(QShowEvent* AEvent) {
    TBaseDlg::showEvent(AEvent);
    // Focus goes to OK at each showing, so the keyboard can confirm right after the window
    // appears.
    BtnOk->setFocus();
}

// Leaves the line edits and old-value labels as they are; what makes a later OK do nothing is the
// empty host pointer and source.
void TBasicItemProSourceDlg::Drop() {
    FSource.Clear();
    // Without this, the destruction of a window served earlier would clear the contents filled for
    // a later one.
    disconnect(FWindowGone);
    FChildwin = nullptr;
    FWindow = nullptr;
    FGrid = nullptr;
    // Clearing the lists changes their current item, and the handlers must not look up rows that
    // FSource has just given up.
    const model::TFlagGuard filling(FFilling, true);
    lstObjectList->clear();
    lstProList->clear();
    mmoNameOrIndStr->clear();
}

void TBasicItemProSourceDlg::Fill(model::TBasicItem* AItem, IBasicItemSourceHost* AChildwin, model::TBasicList* AList,
                                  QWidget* AGrid) {
    // Dropping comes before the checks, so a refused call leaves the dialog with no item rather
    // than with the previous one.
    Drop();
    FFilling = false;
    // The item must belong to the list passed with it, since Apply later looks for it in that
    // list.
    if (!AItem || !AChildwin || !AList || AItem->Owner() != AList)
        return;
    FChildwin = AChildwin;
    FWindow = AChildwin->BasicSourceWindow();
    if (FWindow) {
        // The window's summary and item go with it.
        FWindowGone = connect(FWindow.data(), &QObject::destroyed, this, [this] { Drop(); });
        // The host is asked once per window, however often the dialog is filled. The entries are
        // guarded pointers, so one of a destroyed window turns null and cannot match a new window
        // at the same address.
        if (!FEscapeWindows.contains(FWindow)) {
            FEscapeWindows.append(FWindow);
            AChildwin->BasicSourceHideOnEscape(this);
        }
    }
    FGrid = AGrid;
    // The labels keep the values as they were at filling, while the editors start equal to them
    // and take the changes.
    lblCode->setText(AItem->Code);
    lblName->setText(AItem->Name);
    lblSpec->setText(AItem->SpecName);
    lblUnits->setText(AItem->Units);
    edtCode->setText(AItem->Code);
    edtName->setText(AItem->Name);
    edtSpec->setText(AItem->SpecName);
    edtUnits->setText(AItem->Units);
    chkOldSplit->setChecked(AItem->Split);
    chkSplit->setChecked(AItem->Split);
    lblClassName->setText(AItem->MaterialCategory);
    cbbClassName->clear();
    model::TStructNode* node = AList->StructNode();
    // Categories come from the rule of the file that owns the summary. Without a node, or with
    // another kind of file, the drop-down stays empty.
    if (auto* file = node ? dynamic_cast<documents::TBaseFile*>(node->BaseFile()) : nullptr)
        cbbClassName->addItems(file->FileRule->MaterialCategories().ToStringList());
    // Has to follow addItems: adding to an empty combo box selects the first entry and would
    // overwrite the text. As the box is editable, a category missing from the rule is shown too.
    cbbClassName->setCurrentText(AItem->MaterialCategory);
    EdtRate->clear();
    FSource.Open(AItem);
    {
        const model::TFlagGuard filling(FFilling, true);
        fillObjectList();
        fillProList();
        // The first unit row is marked inside the filling guard, because the object list above
        // already shows the rows of the freshly opened source.
        if (lstProList->topLevelItemCount() > 0)
            lstProList->setCurrentItem(lstProList->topLevelItem(0));
        setWindowTitle(FSource.Caption());
    }
    ApplyFontSize(false);
}

void TBasicItemProSourceDlg::fillProList() {
    lstProList->clear();
    for (const TBasicSourceUnitRow& r : FSource.UnitRows()) {
        auto* item = new QTreeWidgetItem(lstProList, {r.No, r.Name, r.Amount, QString::number(r.Kind)});
        item->setIcon(1, structIcon(r.Kind));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// The background goes by kind when the user colour type is set, otherwise by level up to 10: level
// 3 takes the entry vcLevel1 + 3. Deeper levels get no background. The text colour goes by kind in
// both cases.
void TBasicItemProSourceDlg::paintRow(QTreeWidgetItem* AItem, const TBasicSourceRow& ARow) {
    const app::TClientSystem* s = app::ClientSystem();
    QColor back;
    if (s && s->FColors[app::vcUserColorType] != 0)
        back = settingColour(app::vcBackBase + ARow.Kind);
    else if (ARow.Level <= 10)
        back = settingColour(app::vcLevel1 + ARow.Level);
    const QColor font = settingColour(app::vcTextBase + ARow.Kind);
    for (int c = 0; c < bscColumnCount; ++c) {
        // White is not painted, so such cells show the list's own base colour, which
        // SetReadOnlyLook changes.
        if (back.isValid() && back != QColor(Qt::white))
            AItem->setBackground(c, back);
        if (font.isValid())
            AItem->setForeground(c, font);
    }
}

void TBasicItemProSourceDlg::fillObjectList() {
    const model::TFlagGuard filling(FFilling, true);
    // Repainting is held back until all rows are in and expanded.
    lstObjectList->setUpdatesEnabled(false);
    lstObjectList->clear();
    std::vector<QTreeWidgetItem*> items;
    const std::vector<TBasicSourceRow>& rows = FSource.Rows();
    items.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const TBasicSourceRow& r = rows[i];
        // Rows are flat and name their parent by index, so a parent must stand before its
        // children: a row with Parent 1 hangs under items[1], which has to be built already.
        QTreeWidgetItem* item = r.Parent < 0 ? new QTreeWidgetItem(lstObjectList)
                                             : new QTreeWidgetItem(items[size_t(r.Parent)]);
        // This index is the one link from an item back to its row; RowOf, the delegate and
        // refreshCells all read it.
        item->setData(0, Qt::UserRole, int(i));
        for (int c = 0; c < bscColumnCount; ++c)
            if (c != bscTicked)
                item->setText(c, r.Cells[c]);
        for (int c : {bscUnitAmount, bscAmount, bscRate})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        paintRow(item, r);
        items.push_back(item);
    }
    // Ticks, coefficients and flags are set in one place, for a new list as well as after an edit.
    refreshCells();
    lstObjectList->expandAll();
    lstObjectList->setUpdatesEnabled(true);
    mmoNameOrIndStr->clear();
}

// Columns 7 and 8 again from the rows, and the editing flags by the read-only look.
void TBasicItemProSourceDlg::refreshCells() {
    const model::TFlagGuard filling(FFilling, true);
    const std::vector<TBasicSourceRow>& rows = FSource.Rows();
    for (QTreeWidgetItemIterator it(lstObjectList); *it; ++it) {
        QTreeWidgetItem* item = *it;
        const int r = RowOf(item);
        if (r < 0 || r >= int(rows.size()))
            continue;
        // Every row is flagged editable, also in the read-only look; the delegate decides whether
        // an editor opens.
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
        // Without this flag the tick is still drawn but a click does not change it.
        if (!FReadOnly)
            flags |= Qt::ItemIsUserCheckable;
        item->setFlags(flags);
        item->setText(bscRate, rows[size_t(r)].Cells[bscRate]);
        item->setCheckState(bscTicked, rows[size_t(r)].Ticked() ? Qt::Checked : Qt::Unchecked);
    }
}

void TBasicItemProSourceDlg::objectItemChanged(QTreeWidgetItem* AItem, int AColumn) {
    // refreshCells changes items too, and the signals from that must not come back here as user
    // edits.
    if (FFilling || FReadOnly)
        return;
    const int r = RowOf(AItem);
    if (AColumn == bscTicked)
        FSource.Edited(r, bscTicked, AItem->checkState(bscTicked) == Qt::Checked ? QStringLiteral("True")
                                                                                : QStringLiteral("False"));
    else if (AColumn == bscRate && FSource.CanEdit(r, bscRate))
        FSource.Edited(r, bscRate, AItem->text(bscRate));
    else if (AColumn != bscRate)
        return;
    // The cells show the rows again (a coefficient typed where none belongs goes).
    refreshCells();
}

// Read from the editors at each call, so changes made after MarkAll still count in Apply. Outer
// blanks are cut: " C01 " and "C01" give the same code.
TBasicSourceIdentity TBasicItemProSourceDlg::NewIdentity() const {
    TBasicSourceIdentity n;
    n.Code = edtCode->text().trimmed();
    n.Name = edtName->text().trimmed();
    n.SpecName = edtSpec->text().trimmed();
    n.Units = edtUnits->text().trimmed();
    n.Category = cbbClassName->currentText().trimmed();
    n.Split = chkSplit->isChecked();
    return n;
}

// Changes the editor alone; the old-value label stays for comparison. Fill overwrites the editors,
// so the call belongs after it.
void TBasicItemProSourceDlg::PutValue(int AField, const QString& AValue) {
    switch (AField) {
    case 5: edtName->setText(AValue); break;
    case 7: edtSpec->setText(AValue); break;
    case 8: edtUnits->setText(AValue); break;
    case 10: edtCode->setText(AValue); break;
    default: break;
    }
}

// Rows are marked against the current editors and coefficient, then shown again. In the read-only
// look it returns false without a warning, as nothing was tried.
bool TBasicItemProSourceDlg::MarkAll(bool AWarn) {
    if (FReadOnly)
        return false;
    const bool any = FSource.MarkAll(NewIdentity(), EdtRate->text());
    refreshCells();
    if (!any && AWarn)
        app::ShowMessage(app::TMessageKind::mkWarning, QStringLiteral("换算"), QStringLiteral("工料机没有变化,不能换算"));
    return any;
}

bool TBasicItemProSourceDlg::Apply(bool AFocusNew) {
    IBasicItemSourceHost* host = FChildwin;
    model::TBasicList* list = FSource.List();
    // The window, its summary or the item may have gone since the window was filled.
    if (!host || !FWindow || !list || !host->BasicSourceOwnsList(list) || list->IndexOf(FSource.Item()) < 0) {
        Drop();
        return false;
    }
    // Read before the conversion, since the refill below may change the number and order of the
    // grid rows.
    const int focused = host->BasicSourceFocusedRow();
    const TBasicSourceIdentity identity = NewIdentity();
    const TBasicSourceApplied done = FSource.Apply(identity, EdtRate->text());
    if (done.Any())
        host->BasicSourceModified();
    // With the grid gone there is nothing to refill, and zero rows also skips the focusing.
    const int rows = FGrid ? host->BasicSourceRefill(list) : 0;
    if (rows > 0) {
        // The old row is held within the new grid: 7 of now 5 rows becomes 4, and -1 becomes 0.
        int at = AFocusNew ? 0 : std::min(std::max(focused, 0), rows - 1);
        if (AFocusNew)
            for (int i = 0; i < rows; ++i)
                if (const model::TBasicItem* I = host->BasicSourceRowItem(i);
                    I && I->Code == identity.Code && I->Name == identity.Name && I->SpecName == identity.SpecName &&
                    I->Units == identity.Units) {
                    at = i;
                    break;
                }
        host->BasicSourceFocusRow(at);
    }
    // The lines the rows named may be gone: nothing of them is kept.
    Drop();
    return done.Any();
}

void TBasicItemProSourceDlg::okClicked() {
    // In modal use OK just ends the dialog; ShowBasicItemSource applies after ExecDialog returns,
    // so applying here as well would run the conversion twice.
    if (ModalUse) {
        accept();
        return;
    }
    Apply(false);
    hide();
}

void TBasicItemProSourceDlg::SetReadOnlyLook(bool AReadOnly) {
    FReadOnly = AReadOnly;
    BtnExAll->setEnabled(!AReadOnly);
    const QColor back = AReadOnly ? palette().color(QPalette::ToolTipBase) : palette().color(QPalette::Base);
    // The base colour is set on each widget's own palette, so the rest of the dialog keeps its
    // colours.
    for (QWidget* w : std::initializer_list<QWidget*>{lstProList, lstObjectList, mmoNameOrIndStr, edtCode, edtName,
                                                     edtSpec, edtUnits, EdtRate, cbbClassName}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, back);
        w->setPalette(p);
    }
    // Read-only line edits still allow selecting and copying. The combo box and the check box have
    // no such state and are disabled instead.
    for (QLineEdit* e : {edtCode, edtName, edtSpec, edtUnits, EdtRate})
        e->setReadOnly(AReadOnly);
    cbbClassName->setEnabled(!AReadOnly);
    chkSplit->setEnabled(!AReadOnly);
    if (AReadOnly) {
        lstObjectList->clearSelection();
        lstProList->clearSelection();
    }
    // The tick flags depend on FReadOnly, so the existing items must be set again.
    refreshCells();
}

// The dialog has no parent window, so closing one project window does not delete it, and it can
// serve the next.
TBasicItemProSourceDlg* BasicItemProSourceDlg() {
    if (!instance()) {
        instance() = std::make_unique<TBasicItemProSourceDlg>();
        // The window of the run goes before the application object does.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { FreeBasicItemProSourceDlg(); });
    }
    return instance().get();
}

TBasicItemProSourceDlg* ExistingBasicItemProSourceDlg() { return instance().get(); }

void FreeBasicItemProSourceDlg() { instance().reset(); }

namespace {
// The shared window filled for the item, with the read-only look of the document.
TBasicItemProSourceDlg* prepared(model::TBasicItem* AItem, IBasicItemSourceHost* AChildwin, model::TBasicList* AList,
                                 QWidget* AGrid) {
    TBasicItemProSourceDlg* dlg = BasicItemProSourceDlg();
    dlg->ModalUse = false;
    dlg->Fill(AItem, AChildwin, AList, AGrid);
    // Set after Fill for every use, because the dialog is shared and may still carry the look of
    // the document it served before.
    dlg->SetReadOnlyLook(dlg->IsReadOnly() || (AChildwin && AChildwin->BasicSourceReadOnly()));
    return dlg;
}
}  // namespace

bool OpenBasicItemSource(model::TBasicItem* AItem, IBasicItemSourceHost* AChildwin, model::TBasicList* AList,
                         QWidget* AGrid) {
    TBasicItemProSourceDlg* dlg = prepared(AItem, AChildwin, AList, AGrid);
    dlg->show();
    dlg->raise();
    return true;
}

bool ShowBasicItemSource(model::TBasicItem* AItem, IBasicItemSourceHost* AChildwin, model::TBasicList* AList,
                         int AField, const QString& AValue, QWidget* AGrid) {
    TBasicItemProSourceDlg* dlg = prepared(AItem, AChildwin, AList, AGrid);
    // A window left open by modeless use has to be hidden first, as Qt applies a change of
    // modality only when the window is shown again.
    dlg->hide();
    dlg->PutValue(AField, AValue);
    // The result is not used: after the warning the dialog still opens, and the user can change
    // the fields or tick uses by hand.
    dlg->MarkAll(true);
    dlg->ModalUse = true;
    const int result = app::ExecDialog(dlg);
    dlg->ModalUse = false;
    // Cancel and closing both end here, and the item is forgotten so that nothing stays pending.
    if (result != QDialog::Accepted) {
        dlg->Drop();
        return false;
    }
    return dlg->Apply(false);
}

bool ApplyBasicItemSource(model::TBasicItem* AItem, IBasicItemSourceHost* AChildwin, model::TBasicList* AList,
                          int AField, const QString& AValue, QWidget* AGrid) {
    TBasicItemProSourceDlg* dlg = prepared(AItem, AChildwin, AList, AGrid);
    dlg->hide();
    dlg->PutValue(AField, AValue);
    // Nothing to convert, or a read-only look, ends the edit without touching the model.
    if (!dlg->MarkAll(true)) {
        dlg->Drop();
        return false;
    }
    // The typed value may have moved the item to another grid row, so focus follows the new
    // identity and not the old position.
    return dlg->Apply(true);
}

void SetResourceSourceReadOnly(bool AReadOnly) {
    // A dialog not created yet needs no call: prepared() sets the look when it is first used.
    if (TBasicItemProSourceDlg* dlg = ExistingBasicItemProSourceDlg())
        dlg->SetReadOnlyLook(AReadOnly);
}

bool HideBasicItemProSourceDlg() {
    TBasicItemProSourceDlg* dlg = ExistingBasicItemProSourceDlg();
    if (dlg)
        dlg->hide();
    return dlg != nullptr;
}

void DropBasicItemSource(const IBasicItemSourceHost* AChildwin) {
    // A dialog filled from another window is left alone, so closing one project does not empty
    // what another is showing.
    if (TBasicItemProSourceDlg* dlg = ExistingBasicItemProSourceDlg(); dlg && dlg->Serves(AChildwin))
        dlg->Drop();
}

}  // namespace qv::tools::editing
