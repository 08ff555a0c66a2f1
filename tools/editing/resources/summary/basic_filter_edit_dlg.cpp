#include "tools/editing/resources/summary/basic_filter_edit_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "tools/editing/resources/summary/basic_filter_edit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::tools::editing {

namespace {
QCheckBox* box(QWidget* AParent, const char* AName, const char* ACaption) {
    auto* b = new QCheckBox(QString::fromUtf8(ACaption), AParent);
    b->setObjectName(QString::fromLatin1(AName));
    return b;
}
}  // namespace

TEditBasicListFilterDlg::TEditBasicListFilterDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("编辑过滤条件"));
    setObjectName(QStringLiteral("TEditBasicListFilterDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QFormLayout;
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    nameRow->addRow(QStringLiteral("过滤名称："), edtName);
    layout->addLayout(nameRow);

    auto* kinds = new QGroupBox(QStringLiteral("类型"), this);
    auto* k = new QHBoxLayout(kinds);
    chkRg = box(kinds, "chkRg", "人工");
    chkCl = box(kinds, "chkCl", "材料");
    chkJx = box(kinds, "chkJx", "机械");
    chkZc = box(kinds, "chkZc", "主材");
    chkSb = box(kinds, "chkSb", "设备");
    for (QCheckBox* b : {chkRg, chkCl, chkJx, chkZc, chkSb})
        k->addWidget(b);
    layout->addWidget(kinds);

    auto* extension = new QGroupBox(QStringLiteral("扩展列"), this);
    auto* e = new QGridLayout(extension);
    chkA_xz = box(extension, "chkA_xz", "A选择");
    chkB_xz = box(extension, "chkB_xz", "B选择");
    chkC_xz = box(extension, "chkC_xz", "C选择");
    e->addWidget(chkA_xz, 0, 0);
    e->addWidget(chkB_xz, 0, 1);
    e->addWidget(chkC_xz, 0, 2);
    const char* const names[5] = {"chkA_dj", "chkB_dj", "chkC_dj", "chkD_dj", "chkE_dj"};
    for (int i = 0; i < 5; ++i) {
        chkPrices[size_t(i)] =
            box(extension, names[i], QStringLiteral("%1单价<>0").arg(QChar(u'A' + i)).toUtf8().constData());
        e->addWidget(chkPrices[size_t(i)], 1 + i / 3, i % 3);
    }
    layout->addWidget(extension);

    auto* other = new QGroupBox(QStringLiteral("其他类型"), this);
    auto* o = new QHBoxLayout(other);
    chkPrint = box(other, "chkPrint", "主要材料");
    chkJG = box(other, "chkJG", "甲供材料");
    chkRepones = box(other, "chkRepones", "响应材料");
    chkZG = box(other, "chkZG", "暂估材料");
    for (QCheckBox* b : {chkPrint, chkJG, chkRepones, chkZG})
        o->addWidget(b);
    layout->addWidget(other);

    auto* texts = new QGroupBox(QStringLiteral("特材"), this);
    auto* t = new QFormLayout(texts);
    edtClassName = new QLineEdit(texts);
    edtClassName->setObjectName(QStringLiteral("edtClassName"));
    edtIndstr = new QLineEdit(texts);
    edtIndstr->setObjectName(QStringLiteral("edtIndstr"));
    edtdcCode = new QLineEdit(texts);
    edtdcCode->setObjectName(QStringLiteral("edtdcCode"));
    t->addRow(QStringLiteral("材料分类："), edtClassName);
    t->addRow(QStringLiteral("特材包含："), edtIndstr);
    t->addRow(QStringLiteral("大材号："), edtdcCode);
    layout->addWidget(texts);

    auto* flags = new QHBoxLayout;
    chkSplter = box(this, "chkSplter", "只显示有分析的");
    chkPart = box(this, "chkPart", "是分部");
    flags->addWidget(chkSplter);
    flags->addWidget(chkPart);
    flags->addStretch(1);
    layout->addLayout(flags);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TEditBasicListFilterDlg::LoadFilter(const documents::TBasicListFilter& F) {
    edtName->setText(F.Name);
    chkRg->setChecked(F.Kinds & documents::bkRG);
    chkCl->setChecked(F.Kinds & documents::bkCL);
    chkJx->setChecked(F.Kinds & documents::bkJX);
    chkZc->setChecked(F.Kinds & documents::bkZC);
    chkSb->setChecked(F.Kinds & documents::bkSB);
    chkPart->setChecked(F.IsPart);
    chkA_xz->setChecked(F.ASelect);
    chkB_xz->setChecked(F.BSelect);
    chkC_xz->setChecked(F.CSelect);
    edtClassName->setText(F.MaterialClass);
    edtIndstr->setText(F.SpecialMaterial);
    edtdcCode->setText(F.BigMaterialNo);
    chkPrint->setChecked(F.MainMaterial);
    chkRepones->setChecked(F.ResponseMaterial);
    chkZG->setChecked(F.ProvisionalMaterial);
    chkJG->setChecked(F.OwnerSupplied);
    chkSplter->setChecked(F.OnlyWithAnalysis);
    for (size_t i = 0; i < chkPrices.size(); ++i)
        chkPrices[i]->setChecked(F.PriceNotZero[i]);
}

void TEditBasicListFilterDlg::SaveFilter(documents::TBasicListFilter& F) const {
    F.Name = edtName->text();
    F.Kinds = 0;
    const std::pair<QCheckBox*, int> kinds[] = {{chkRg, documents::bkRG},
                                                {chkCl, documents::bkCL},
                                                {chkJx, documents::bkJX},
                                                {chkZc, documents::bkZC},
                                                {chkSb, documents::bkSB}};
    for (const auto& [b, bit] : kinds)
        if (b->isChecked())
            F.Kinds |= bit;
    F.IsPart = chkPart->isChecked();
    F.ASelect = chkA_xz->isChecked();
    F.BSelect = chkB_xz->isChecked();
    F.CSelect = chkC_xz->isChecked();
    F.MaterialClass = edtClassName->text();
    F.SpecialMaterial = edtIndstr->text();
    F.BigMaterialNo = edtdcCode->text();
    F.MainMaterial = chkPrint->isChecked();
    F.ResponseMaterial = chkRepones->isChecked();
    F.ProvisionalMaterial = chkZG->isChecked();
    F.OwnerSupplied = chkJG->isChecked();
    F.OnlyWithAnalysis = chkSplter->isChecked();
    for (size_t i = 0; i < chkPrices.size(); ++i)
        F.PriceNotZero[i] = chkPrices[i]->isChecked();
}

bool NewBasicListFilter(documents::TBasicListFilter& AFilter) {
    TEditBasicListFilterDlg dlg;
    dlg.LoadFilter(NewBasicListFilterRecord());
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    documents::TBasicListFilter made;
    dlg.SaveFilter(made);
    AFilter = made;
    return true;
}

bool EditBasicListFilter(documents::TBasicListFilter& AFilter) {
    TEditBasicListFilterDlg dlg;
    dlg.LoadFilter(AFilter);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    dlg.SaveFilter(AFilter);
    return true;
}

}  // namespace qv::tools::editing
