#include "tools/editing/bills/add_temp_node_dlg.h"

#include "app/system/client_system.h"
#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/user_data.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/dialog_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

using model::TObjectNode;

namespace {
constexpr int kItemRole = Qt::UserRole + 1;

QString feeText(double v) { return rtl::FloatToStr(v); }
}  // namespace

TAddTempNodeDlg::TAddTempNodeDlg(QWidget* AParent)
    : TBaseDlg(AParent), FUserData(std::make_unique<model::TUserData>()) {
    setWindowTitle(QStringLiteral("插入暂估"));
    setObjectName(QStringLiteral("TAddTempNodeDlg"));
    resize(760, 420);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* kinds = new QGroupBox(this);
    auto* kl = new QHBoxLayout(kinds);
    const char* captions[tkKindCount] = {"暂估清单", "暂估定额", "暂估材料", "暂估主材", "暂估人工", "暂估机械"};
    const char* names[tkKindCount] = {"rbqd", "rbde", "rbCl", "rbZc", "rbRg", "rbJx"};
    for (int k = 0; k < tkKindCount; ++k) {
        rbKinds[k] = new QRadioButton(QString::fromUtf8(captions[k]), kinds);
        rbKinds[k]->setObjectName(QString::fromLatin1(names[k]));
        kl->addWidget(rbKinds[k]);
        connect(rbKinds[k], &QRadioButton::clicked, this, [this, k] { kindClicked(k); });
    }
    rbKinds[tkMaterial]->setChecked(true);
    left->addWidget(kinds);
    auto* form = new QFormLayout;
    cbbCode = new QComboBox(this);
    cbbCode->setEditable(true);
    cbbCode->addItems({QStringLiteral("估"), QStringLiteral("估算"), QStringLiteral("暂"), QStringLiteral("补"),
                       QStringLiteral("临时"), QStringLiteral("自补"), QStringLiteral("材料")});
    cbbCode->setCurrentText(QString());
    edtName = new QLineEdit(this);
    cbbUnits = new QComboBox(this);
    cbbUnits->setEditable(true);
    edtPrice = new QLineEdit(this);
    edtPrice->setReadOnly(true);
    edtRgf = new QLineEdit(this);
    edtClf = new QLineEdit(this);
    edtJxf = new QLineEdit(this);
    edtZcf = new QLineEdit(this);
    edtAmount = new QLineEdit(QStringLiteral("1"), this);
    for (QLineEdit* e : {edtRgf, edtClf, edtJxf, edtZcf})
        AcceptOnlyNumberKeys(e);
    form->addRow(QStringLiteral("编号："), cbbCode);
    form->addRow(QStringLiteral("名称："), edtName);
    form->addRow(QStringLiteral("单位："), cbbUnits);
    form->addRow(QStringLiteral("单价："), edtPrice);
    form->addRow(QStringLiteral("人工费："), edtRgf);
    form->addRow(QStringLiteral("材料费："), edtClf);
    form->addRow(QStringLiteral("机械费："), edtJxf);
    form->addRow(QStringLiteral("主材费："), edtZcf);
    form->addRow(QStringLiteral("数量："), edtAmount);
    left->addLayout(form);
    chkAutoAddRcj = new QCheckBox(QStringLiteral("自动加入人材机"), this);
    chkAutoAddRcj->setChecked(true);
    left->addWidget(chkAutoAddRcj);
    auto* buttons = OkCancelRow(this, btnOK, btnCancel);
    left->addStretch(1);
    left->addLayout(buttons);
    layout->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    auto* tools = new QHBoxLayout;
    btnSaveLocal = new QPushButton(QStringLiteral("保存到本地"), this);
    btnLoadLocal = new QPushButton(QStringLiteral("从本地读取"), this);
    btnPick = new QPushButton(QStringLiteral("选取"), this);
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    for (QPushButton* b : {btnSaveLocal, btnLoadLocal, btnPick, btnDelete})
        tools->addWidget(b);
    right->addLayout(tools);
    lstDataList = new QTreeWidget(this);
    lstDataList->setObjectName(QStringLiteral("lstDataList"));
    lstDataList->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位"),
                                  QStringLiteral("单价")});
    lstDataList->setRootIsDecorated(false);
    right->addWidget(lstDataList, 1);
    layout->addLayout(right, 2);

    for (QLineEdit* e : {edtRgf, edtClf, edtJxf, edtZcf, edtAmount})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!FFilling)
                RecalcPrice();
        });
    connect(btnSaveLocal, &QPushButton::clicked, this, &TAddTempNodeDlg::SaveToLocal);
    connect(btnLoadLocal, &QPushButton::clicked, this, &TAddTempNodeDlg::LoadLocalList);
    connect(btnPick, &QPushButton::clicked, this, &TAddTempNodeDlg::PickLocalItem);
    connect(lstDataList, &QTreeWidget::itemDoubleClicked, this, &TAddTempNodeDlg::PickLocalItem);
    connect(btnDelete, &QPushButton::clicked, this, &TAddTempNodeDlg::DeleteLocalItem);
    connect(lstDataList, &QTreeWidget::currentItemChanged, this, [this] {
        const bool on = lstDataList->currentItem() != nullptr;
        btnPick->setEnabled(on);
        btnDelete->setEnabled(on);
    });
    btnPick->setEnabled(false);
    btnDelete->setEnabled(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (const app::TClientSystem* system = app::ClientSystem())
        cbbUnits->addItems(system->GetExchangeUnitNames().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    cbbUnits->setCurrentText(QString());
}

TAddTempNodeDlg::~TAddTempNodeDlg() = default;

int TAddTempNodeDlg::CheckedKind() const {
    for (int k = 0; k < tkKindCount; ++k)
        if (rbKinds[k]->isChecked())
            return k;
    return tkMaterial;
}

void TAddTempNodeDlg::SetKind(int k) {
    rbKinds[k]->setChecked(true);
    kindClicked(k);
}

void TAddTempNodeDlg::kindClicked(int k) {
    if (!FNode) {
        const bool was = FFilling;
        FFilling = true;
        edtAmount->setText(k == tkRation ? QStringLiteral("Q") : QStringLiteral("1"));
        FFilling = was;
    }
    const std::array<bool, 4> writable = TempWritableFees(k);
    const std::array<QLineEdit*, 4> fees = {edtRgf, edtClf, edtJxf, edtZcf};
    for (int i = 0; i < 4; ++i) {
        fees[i]->setReadOnly(!writable[i]);
        if (k != tkBill)
            fees[i]->setBackgroundRole(writable[i] ? QPalette::Base : QPalette::Button);
    }
    RecalcPrice();
}

TTempFields TAddTempNodeDlg::Fields() const {
    TTempFields f;
    f.Code = cbbCode->currentText();
    f.Name = edtName->text();
    f.Units = cbbUnits->currentText();
    f.Rgf = edtRgf->text();
    f.Clf = edtClf->text();
    f.Jxf = edtJxf->text();
    f.Zcf = edtZcf->text();
    f.Amount = edtAmount->text();
    return f;
}

void TAddTempNodeDlg::fillFields(const TTempFields& f) {
    const bool was = FFilling;
    FFilling = true;
    cbbCode->setCurrentText(f.Code);
    edtName->setText(f.Name);
    cbbUnits->setCurrentText(f.Units);
    edtRgf->setText(f.Rgf);
    edtClf->setText(f.Clf);
    edtJxf->setText(f.Jxf);
    edtZcf->setText(f.Zcf);
    FFilling = was;
}

void TAddTempNodeDlg::RecalcPrice() {
    edtPrice->setText(rtl::FloatToStr(TempUnitPrice(CheckedKind(), Fields())));
}

void TAddTempNodeDlg::InitForNew(TObjectNode* row, const QString& code, int style, bool withStyle) {
    FFilling = true;
    TObjectNode* parent = row ? row->ParentNode() : nullptr;
    auto* file = row ? dynamic_cast<documents::TProjectFile*>(row->BaseFile()) : nullptr;
    const std::array<bool, tkKindCount> kinds = TempAvailableKinds(file, parent);
    for (int k = 0; k < tkKindCount; ++k)
        rbKinds[k]->setEnabled(kinds[k]);
    FFilling = false;
    int kind = CheckedKind();
    if (!kinds[kind] || kind > tkMainMaterial)
        kind = TempDefaultKind(kinds, -1, parent);
    if (withStyle)
        kind = TempDefaultKind(kinds, style, parent);
    SetKind(kind >= 0 ? kind : tkMaterial);
    if (withStyle)
        cbbCode->setCurrentText(code);
    LoadLocalList();
    ApplyFontSize(true);
}

void TAddTempNodeDlg::InitForEdit(TObjectNode* n) {
    FNode = n;
    const int own = TempKindOf(n->Attrib);
    for (int k = 0; k < tkKindCount; ++k)
        rbKinds[k]->setEnabled(k == own);
    model::TObjView* v = n->View.get();
    TTempFields f;
    f.Code = v->GetCode();
    f.Name = v->GetName();
    f.Units = v->GetUnits();
    f.Rgf = feeText(v->Rgf);
    f.Clf = feeText(v->Clf);
    f.Jxf = feeText(v->Jxf);
    f.Zcf = feeText(v->Zcf);
    fillFields(f);
    FFilling = true;
    edtAmount->setText(v->AmountExpression);
    FFilling = false;
    SetKind(own);
    chkAutoAddRcj->setChecked(n->HasChild());
    LoadLocalList();
    ApplyFontSize(true);
}

QString TAddTempNodeDlg::LocalListFile() {
    // No folder before the settings name one: the list is then kept nowhere.
    const app::TClientSystem* system = app::ClientSystem();
    const QString folder = system ? system->GetEnterpriseQuotaDir() : QString();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("SubheadingsData"));
}

void TAddTempNodeDlg::LoadLocalList() {
    lstDataList->clear();
    FUserData->Clear();
    const QString path = LocalListFile();
    if (path.isEmpty() || !QFile::exists(path))
        return;
    FUserData->LoadFromFile(path);
    for (int i = 0; i < FUserData->GetCount(); ++i) {
        model::TUserDataItem* item = FUserData->GetItems(i);
        auto* row = new QTreeWidgetItem(lstDataList, {item->Code, item->Name, item->Units, rtl::FloatToStr(item->Price)});
        row->setData(0, kItemRole, QVariant::fromValue(static_cast<void*>(item)));
    }
}

void TAddTempNodeDlg::SaveToLocal() {
    const QString path = LocalListFile();
    if (path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFile::exists(path))
        FUserData->SaveToFile(path);
    LoadLocalList();
    const TTempFields f = Fields();
    if (f.Code.isEmpty()) {
        app::ShowWarning(QStringLiteral("请输入编号!"));
        return;
    }
    auto item = std::make_unique<model::TUserDataItem>();
    item->Code = f.Code;
    item->Name = f.Name;
    item->Units = f.Units;
    item->Rgf = NumberOr(f.Rgf, 0);
    item->Clf = NumberOr(f.Clf, 0);
    item->Jxf = NumberOr(f.Jxf, 0);
    item->Zcf = NumberOr(f.Zcf, 0);
    item->Price = TempUnitPrice(CheckedKind(), f);
    item->Kind = TempKindAttrib(CheckedKind());
    model::TUserDataItem* raw = item.get();
    FUserData->Add(std::move(item));
    auto* row = new QTreeWidgetItem(lstDataList, {raw->Code, raw->Name, raw->Units, rtl::FloatToStr(raw->Price)});
    row->setData(0, kItemRole, QVariant::fromValue(static_cast<void*>(raw)));
    FUserData->SaveToFile(path);
}

void TAddTempNodeDlg::PickLocalItem() {
    QTreeWidgetItem* row = lstDataList->currentItem();
    auto* item = row ? static_cast<model::TUserDataItem*>(row->data(0, kItemRole).value<void*>()) : nullptr;
    if (!item)
        return;
    fillFields({item->Code, item->Name, item->Units, feeText(item->Rgf), feeText(item->Clf), feeText(item->Jxf),
                feeText(item->Zcf), edtAmount->text()});
    const int kind = TempKindOf(item->Kind);
    if (rbKinds[kind]->isEnabled())
        SetKind(kind);
    else
        RecalcPrice();
}

void TAddTempNodeDlg::DeleteLocalItem() {
    QTreeWidgetItem* row = lstDataList->currentItem();
    auto* item = row ? static_cast<model::TUserDataItem*>(row->data(0, kItemRole).value<void*>()) : nullptr;
    if (!item || !app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"), QStringLiteral("删除?")))
        return;
    FUserData->Delete(FUserData->IndexOf(item));
    delete row;
    FUserData->SaveToFile(LocalListFile());
}

namespace {

std::unique_ptr<TObjectNode> runNew(TObjectNode* row, const QString& code, int style, bool withStyle) {
    TAddTempNodeDlg dlg(app::MainWindow());
    dlg.InitForNew(row, code, style, withStyle);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return nullptr;
    std::unique_ptr<TObjectNode> n = CreateTempNode(dlg.CheckedKind());
    if (n)
        ApplyTempFields(n.get(), dlg.Fields(), dlg.chkAutoAddRcj->isChecked(), false);
    return n;
}

}  // namespace

std::unique_ptr<TObjectNode> NewTempNodeEx(TObjectNode* row, const QString& code, int style) {
    return runNew(row, code, style, true);
}

std::unique_ptr<TObjectNode> NewTempNode(TObjectNode* row) { return runNew(row, QString(), -1, false); }

bool EditTempNode(TObjectNode*& node) {
    if (!node)
        return false;
    TAddTempNodeDlg dlg(app::MainWindow());
    dlg.InitForEdit(node);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    node = ApplyTempFields(node, dlg.Fields(), dlg.chkAutoAddRcj->isChecked(), true);
    return true;
}

}  // namespace qv::tools::editing
