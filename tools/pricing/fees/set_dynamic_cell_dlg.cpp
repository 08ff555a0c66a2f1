/*
 * Builds and runs the modal window in which one fee code is picked and its rates are edited. The
 * combo box drives the grid: a change of choice makes FillRates reread the rates by code key and
 * variable key, and a finished edit travels back through rateEdited into the caller's data. That
 * data is held by reference and written at once, so it must outlive the dialog, and a cancel takes
 * nothing back. FFilling tells cells written by the code from cells edited by the user, while
 * FChanged records for the caller that a rate was stored.
 */
#include "tools/pricing/fees/set_dynamic_cell_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/records/dynamic_data.h"
#include "tools/pricing/fees/dynamic_data_copy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::tools::pricing {

TSetDynaimcCellByCodeFeeDlg::TSetDynaimcCellByCodeFeeDlg(documents::TDynamicData& data, const QString& code,
                                                         bool notShowAgain, QWidget* parent)
    : app::TBaseDlg(parent), FData(data) {
    setObjectName(QStringLiteral("SetDynaimcCellByCodeFeeDlg"));
    setWindowTitle(QStringLiteral("取费定额设置"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("取费号:"), this));
    cmbFeeCode = new QComboBox(this);
    cmbFeeCode->setObjectName(QStringLiteral("cmbFeeCode"));
    top->addWidget(cmbFeeCode, 1);
    chkClear = new QCheckBox(QStringLiteral("清空"), this);
    top->addWidget(chkClear);
    layout->addLayout(top);
    grdRates = new QTableWidget(0, colCount, this);
    grdRates->setObjectName(QStringLiteral("grdRates"));
    grdRates->setHorizontalHeaderLabels({QStringLiteral("变量"), QStringLiteral("名称"), QStringLiteral("值")});
    grdRates->verticalHeader()->hide();
    grdRates->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
    layout->addWidget(grdRates, 1);
    auto* buttons = new QHBoxLayout;
    chkNotShowAgain = new QCheckBox(QStringLiteral("不再弹出此窗口"), this);
    chkNotShowAgain->setChecked(notShowAgain);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    buttons->addWidget(chkNotShowAgain);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(520, 420);

    QStringList codes;
    data.GetFeeCodeList(codes);
    // FVariables has to be loaded before the first FillRates, which makes one row per entry. The
    // signals are connected after that call, so selecting the starting code does not fill the grid
    // a second time.
    data.GetVarCodeList(FVariables);
    cmbFeeCode->addItems(codes);
    cmbFeeCode->setCurrentIndex(FeeCodeLineOf(codes, code));
    FillRates();
    connect(cmbFeeCode, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { FillRates(); });
    connect(grdRates, &QTableWidget::cellChanged, this, [this](int r, int c) { rateEdited(r, c); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TSetDynaimcCellByCodeFeeDlg::ChosenCode() const {
    return cmbFeeCode->currentIndex() < 0 ? QString() : FeeCodeKey(cmbFeeCode->currentText());
}

void TSetDynaimcCellByCodeFeeDlg::FillRates() {
    // Placing an item emits cellChanged; without this flag the cells set below would come back
    // through rateEdited as if the user had typed them.
    FFilling = true;
    const QString code = ChosenCode();
    // With no code chosen the grid is emptied rather than filled with rates looked up under an
    // empty key.
    const bool chosen = cmbFeeCode->currentIndex() >= 0;
    grdRates->setRowCount(chosen ? int(FVariables.size()) : 0);
    for (int r = 0; chosen && r < FVariables.size(); ++r) {
        const QString& line = FVariables.at(r);
        const qsizetype bar = line.indexOf(u'|');
        const QString var = FeeCodeKey(line);
        // The name is what follows the first bar, cut to 100 characters: "A1|管理费" gives "管理费", and
        // a line without a bar gives an empty name.
        const QString name = bar < 0 ? QString() : line.mid(bar + 1).left(100);
        auto cell = [&](int c, const QString& text, bool editable) {
            auto* item = new QTableWidgetItem(text);
            if (!editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grdRates->setItem(r, c, item);
        };
        cell(colVar, var, false);
        cell(colName, name, false);
        cell(colValue, FeeRateText(FData.CellByKey(code, var)), true);
    }
    FFilling = false;
}

void TSetDynaimcCellByCodeFeeDlg::rateEdited(int r, int c) {
    QTableWidgetItem* item = grdRates->item(r, c);
    if (FFilling || c != colValue || !item || r >= FVariables.size())
        return;
    const QString code = ChosenCode();
    const QString var = FeeCodeKey(FVariables.at(r));
    // Typing the stored text again, or changing just its letter case, writes nothing and leaves
    // FChanged as it was.
    if (item->text().compare(FData.CellByKey(code, var), Qt::CaseInsensitive) == 0)
        return;
    FData.SetCellByKey(code, var, item->text());
    FChanged = true;
}

bool ShowSetDynaimcCellByCodeFeeDlg(documents::TDynamicData& data, QString& code, bool& changed, bool& notShowAgain) {
    TSetDynaimcCellByCodeFeeDlg dlg(data, code, notShowAgain, QApplication::activeWindow());
    const bool ok = app::ExecDialog(&dlg) == QDialog::Accepted;
    // Set before the answer is looked at: rates edited before a cancel are already in the data,
    // and the caller has to learn of them.
    changed = dlg.Changed();
    // After a cancel, or an OK with no code selected, code and notShowAgain keep the values the
    // caller passed in.
    if (!ok || dlg.cmbFeeCode->currentIndex() < 0)
        return false;
    code = dlg.chkClear->isChecked() ? QString() : dlg.ChosenCode();
    notShowAgain = dlg.chkNotShowAgain->isChecked();
    return true;
}

}  // namespace qv::tools::pricing
