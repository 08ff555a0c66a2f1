#include "tools/pricing/adjust/lock_dialogs.h"

#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/adjust/resource_filter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::pricing {

namespace {

double numberOf(const QString& AText) {
    double v = 0;
    return rtl::TryStrToFloat(AText.trimmed(), v) ? v : 0;
}

const QColor kLockedRow(192, 220, 192);

}  // namespace

TLockCLDlgBase::TLockCLDlgBase(documents::TProjectFile& AFile, TLockMode AMode, QWidget* parent)
    : app::TBaseDlg(parent), FFile(AFile), FEntries(std::make_unique<TLockEntries>(AFile, AMode)) {
    setObjectName(QStringLiteral("LockCLDlg"));
    setWindowTitle(LockDialogCaption(AMode));
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    tvFilter = new QTreeWidget(this);
    tvFilter->setObjectName(QStringLiteral("tvFilter"));
    tvFilter->setHeaderHidden(true);
    tvFilter->setMaximumWidth(200);
    body->addWidget(tvFilter);
    grdItems = new QTableWidget(0, colCount, this);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->setHorizontalHeaderLabels({QStringLiteral("锁定"), QStringLiteral("编码"), QStringLiteral("名称"),
                                         QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("实际单价"),
                                         QStringLiteral("单价调整上限"), QStringLiteral("单价调整下限"),
                                         QStringLiteral("GuID")});
    grdItems->setColumnHidden(colKey, true);
    if (AMode != TLockMode::Limits) {
        grdItems->setColumnHidden(colUpper, true);
        grdItems->setColumnHidden(colLower, true);
    }
    grdItems->verticalHeader()->hide();
    body->addWidget(grdItems, 1);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    if (AMode == TLockMode::Limits) {
        buttons->addWidget(new QLabel(QStringLiteral("上限(%)"), this));
        edtUpper = new QLineEdit(QStringLiteral("0"), this);
        edtUpper->setObjectName(QStringLiteral("edtUpper"));
        buttons->addWidget(edtUpper);
        buttons->addWidget(new QLabel(QStringLiteral("下限(%)"), this));
        edtLower = new QLineEdit(QStringLiteral("0"), this);
        edtLower->setObjectName(QStringLiteral("edtLower"));
        buttons->addWidget(edtLower);
        btnUniform = new QPushButton(QStringLiteral("统一设置主要材料上下限"), this);
        btnUniform->setObjectName(QStringLiteral("btnUniform"));
        buttons->addWidget(btnUniform);
        connect(btnUniform, &QPushButton::clicked, this, [this] { btnUniformClick(); });
    }
    buttons->addStretch(1);
    btnAll = new QPushButton(QStringLiteral("全选"), this);
    btnNone = new QPushButton(QStringLiteral("全不选"), this);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btnAll, btnNone, btnOK, btnExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    resize(980, 560);

    // Filters: one with the group flag heads the ones after it until the next group.
    QTreeWidgetItem* group = nullptr;
    for (int i = 0; i < int(FFile.BasicListFilters.size()); ++i) {
        const documents::TBasicListFilter& f = FFile.BasicListFilters[size_t(i)];
        QTreeWidgetItem* item = f.IsPart || !group ? new QTreeWidgetItem(tvFilter) : new QTreeWidgetItem(group);
        if (f.IsPart)
            group = item;
        item->setText(0, f.Name);
        item->setData(0, Qt::UserRole, i);
    }
    tvFilter->expandAll();
    connect(tvFilter, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            SelectFilter(item->data(0, Qt::UserRole).toInt());
    });
    connect(grdItems, &QTableWidget::cellChanged, this, [this](int r, int c) { cellChanged(r, c); });
    connect(btnAll, &QPushButton::clicked, this, [this] { SetAllLocked(true); });
    connect(btnNone, &QPushButton::clicked, this, [this] { SetAllLocked(false); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    if (tvFilter->topLevelItemCount() > 0)
        tvFilter->setCurrentItem(tvFilter->topLevelItem(0));
    else
        fillGrid();
}

TLockCLDlgBase::~TLockCLDlgBase() = default;

void TLockCLDlgBase::SelectFilter(int AIndex) {
    if (model::TStructRoot* root = FFile.StructRoot())
        root->ResourceFilterIndex = AIndex;
    fillGrid();
}

void TLockCLDlgBase::fillGrid() {
    FFilling = true;
    grdItems->setRowCount(0);
    const auto rows = FEntries->Rows(CurrentBasicListFilter(FFile));
    grdItems->setRowCount(int(rows.size()));
    const bool limits = FEntries->Mode() == TLockMode::Limits;
    for (int r = 0; r < int(rows.size()); ++r) {
        const TLockEntry& e = *rows[size_t(r)];
        auto cell = [&](int c, const QString& text, bool editable) {
            auto* item = new QTableWidgetItem(text);
            if (!editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grdItems->setItem(r, c, item);
            return item;
        };
        QTableWidgetItem* lock = cell(colLock, e.Locked ? QStringLiteral("True") : QStringLiteral("False"), false);
        lock->setFlags(lock->flags() | Qt::ItemIsUserCheckable);
        lock->setCheckState(e.Locked ? Qt::Checked : Qt::Unchecked);
        cell(colCode, e.Item->Code, false);
        cell(colName, e.Item->Name, false);
        cell(colSpec, e.Item->SpecName, false);
        cell(colUnits, e.Item->Units, false);
        cell(colReal, rtl::FormatFloat(QStringLiteral("0.##"), e.Item->RealPrice), false);
        cell(colUpper, rtl::FloatToStr(e.Upper), limits);
        cell(colLower, rtl::FloatToStr(e.Lower), limits);
        cell(colKey, e.Item->GLJGUID, false);
        paintRow(r);
    }
    FFilling = false;
}

void TLockCLDlgBase::paintRow(int ARow) {
    const bool locked = grdItems->item(ARow, colLock) && grdItems->item(ARow, colLock)->checkState() == Qt::Checked;
    for (int c = 0; c < colCount; ++c)
        if (QTableWidgetItem* item = grdItems->item(ARow, c))
            item->setBackground(locked ? QBrush(kLockedRow) : QBrush());
}

void TLockCLDlgBase::cellChanged(int ARow, int AColumn) {
    if (FFilling)
        return;
    QTableWidgetItem* key = grdItems->item(ARow, colKey);
    TLockEntry* e = key ? FEntries->Find(key->text()) : nullptr;
    if (!e)
        return;
    FFilling = true;
    struct TEnd {
        bool& F;
        ~TEnd() { F = false; }
    } end{FFilling};
    if (AColumn == colLock) {
        QTableWidgetItem* lock = grdItems->item(ARow, colLock);
        e->Locked = lock->checkState() == Qt::Checked;
        lock->setText(e->Locked ? QStringLiteral("True") : QStringLiteral("False"));
        paintRow(ARow);
        return;
    }
    if (AColumn != colUpper && AColumn != colLower)
        return;
    QTableWidgetItem* cell = grdItems->item(ARow, AColumn);
    const double value = numberOf(cell->text());
    const QString refusal =
        AColumn == colUpper ? FEntries->UpperRefusal(*e, value) : FEntries->LowerRefusal(*e, value);
    if (!refusal.isEmpty()) {
        app::ShowWarning(refusal);
        cell->setText(QStringLiteral("0"));
        return;
    }
    (AColumn == colUpper ? e->Upper : e->Lower) = value;
}

void TLockCLDlgBase::SetAllLocked(bool ALocked) {
    for (int r = 0; r < grdItems->rowCount(); ++r)
        if (QTableWidgetItem* lock = grdItems->item(r, colLock))
            lock->setCheckState(ALocked ? Qt::Checked : Qt::Unchecked);
}

bool TLockCLDlgBase::btnUniformClick() {
    if (!edtUpper || !edtLower)
        return false;
    const double upper = numberOf(edtUpper->text());
    const double lower = numberOf(edtLower->text());
    edtUpper->setText(rtl::FloatToStr(upper));
    edtLower->setText(rtl::FloatToStr(lower));
    if (upper == 0 && !app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("询问"),
                                        QStringLiteral("上限确定百分比为0吗？"))) {
        edtUpper->setFocus();
        return false;
    }
    FEntries->SetPrimaryLimits(upper, lower);
    fillGrid();
    return true;
}

void TLockCLDlgBase::btnOKClick() {
    FEntries->Save();
    if (tvFilter->topLevelItemCount() > 0) {
        tvFilter->setCurrentItem(tvFilter->topLevelItem(0));
        SelectFilter(tvFilter->topLevelItem(0)->data(0, Qt::UserRole).toInt());
    }
    accept();
}

namespace {

bool showLock(documents::TProjectFile& AFile, TLockMode AMode) {
    TLockCLDlgBase dlg(AFile, AMode, QApplication::activeWindow());
    app::ExecDialog(&dlg);
    return true;
}

}  // namespace

bool ShowLockCLAndSetLimitDlg(documents::TProjectFile& AFile) { return showLock(AFile, TLockMode::Limits); }
bool ShowLockCLDlg(documents::TProjectFile& AFile) { return showLock(AFile, TLockMode::Rate); }
bool ShowLockCLPriceDlg(documents::TProjectFile& AFile) { return showLock(AFile, TLockMode::Price); }

}  // namespace qv::tools::pricing
