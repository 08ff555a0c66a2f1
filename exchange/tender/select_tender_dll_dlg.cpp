/*
 * Offers a list of tender libraries as radio buttons and reports which one was picked. The
 * constructor ties each button to its position in the list, and SelectedIndex reads that position
 * back, so the answer is meaningful only against the same list in the same order.
 */
#include "exchange/tender/select_tender_dll_dlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::exchange {

TSelectTenderDllDlg::TSelectTenderDllDlg(const QList<documents::TTenderDllPlugin>& AList, QWidget* parent)
    : app::TBaseDlg(parent) {
    setObjectName(QStringLiteral("SelectTenderDllDlg"));
    setWindowTitle(QStringLiteral("选择适合的招投标工具文件"));
    rg1 = new QGroupBox(this);
    rg1->setObjectName(QStringLiteral("rg1"));
    group = new QButtonGroup(this);
    auto* items = new QVBoxLayout(rg1);
    for (int i = 0; i < AList.size(); ++i) {
        // The file name stands in for a missing caption, as the older single-name rule gives.
        const QString caption = AList[i].Caption.isEmpty() ? AList[i].FileName : AList[i].Caption;
        auto* b = new QRadioButton(caption, rg1);
        // The list index is the button's id: picking the third entry makes checkedId answer 2, and
        // -1 stays free for no choice.
        group->addButton(b, i);
        items->addWidget(b);
    }
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rg1);
    layout->addLayout(buttons);
    // OK closes the dialog even when no button is checked, so an accepted dialog can still answer
    // -1 from SelectedIndex.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, sizeHint().height());
}

int TSelectTenderDllDlg::SelectedIndex() const { return group->checkedId(); }

}  // namespace qv::exchange
