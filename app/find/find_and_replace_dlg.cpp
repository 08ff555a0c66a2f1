#include "app/find/find_and_replace_dlg.h"

#include "app/system/client_system.h"
#include "app/system/hooks.h"
#include "app/windows/base_childwin.h"
#include "app/windows/message_boxes.h"
#include "documents/files/base_file.h"
#include "documents/library/search_and_replace.h"
#include "model/content/obj_view.h"
#include "model/core/search_custom_node_list.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/messages/messages.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace qv::app {

namespace {

constexpr int kObjectRole = Qt::UserRole + 1;

QString amountText(double AValue) { return rtl::FloatToStr(AValue); }

}  // namespace

// ---- history -------------------------------------------------------------------------------

QStringList ReadFindHistory(const QString& AFileName) {
    QFile f(AFileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QString& line : text::fromCp936(f.readAll()).split(u'\n')) {
        const QString t = QString(line).remove(u'\r');
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

bool WriteFindHistory(const QString& AFileName, const QStringList& AItems) {
    QDir().mkpath(QFileInfo(AFileName).absolutePath());
    QSaveFile f(AFileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text::toCp936(AItems.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return f.commit();
}

bool AddToFindHistory(QStringList& AItems, const QString& AText) {
    const QString t = AText.trimmed();
    if (t.isEmpty() || AItems.contains(t, Qt::CaseInsensitive))
        return false;
    AItems.prepend(t);
    return true;
}

// ---- window --------------------------------------------------------------------------------

TFindAndReplaceDlg::TFindAndReplaceDlg(QWidget* parent) : TBaseDlg(parent) {
    setObjectName(QStringLiteral("FindAndReplaceDlg"));
    setWindowTitle(QStringLiteral("查找并替换"));
    setModal(false);
    auto* main = new QVBoxLayout(this);
    tabs = new QTabBar;
    tabs->addTab(QStringLiteral("查找"));
    tabs->addTab(QStringLiteral("替换"));
    main->addWidget(tabs);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("查找内容：")), 0, 0);
    cbbFind = new QComboBox;
    cbbFind->setEditable(true);
    cbbFind->setMinimumWidth(320);
    grid->addWidget(cbbFind, 0, 1);
    lblReplace = new QLabel(QStringLiteral("替换为："));
    edtReplace = new QLineEdit;
    grid->addWidget(lblReplace, 1, 0);
    grid->addWidget(edtReplace, 1, 1);
    auto* buttons = new QVBoxLayout;
    btnFind = new QPushButton(QStringLiteral("查找"));
    btnFindNext = new QPushButton(QStringLiteral("查找下一个"));
    btnReplace = new QPushButton(QStringLiteral("替换"));
    btnReplaceAll = new QPushButton(QStringLiteral("替换全部"));
    btnReplace->setToolTip(QStringLiteral("只针对编号 名称 单位 项目特征 的替换"));
    btnReplaceAll->setToolTip(btnReplace->toolTip());
    btnOptions = new QPushButton(QStringLiteral("选项 >>"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"));
    for (QPushButton* b : {btnFind, btnFindNext, btnReplace, btnReplaceAll, btnOptions, btnClose})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    pnlOptions = new QWidget;
    auto* ol = new QGridLayout(pnlOptions);
    ol->addWidget(new QLabel(QStringLiteral("查找类型：")), 0, 0);
    chkAll = new QCheckBox(QStringLiteral("全部"));
    chkBill = new QCheckBox(QStringLiteral("清单"));
    chkRation = new QCheckBox(QStringLiteral("定额"));
    chkMaterial = new QCheckBox(QStringLiteral("材料"));
    chkMainMaterial = new QCheckBox(QStringLiteral("主材设备"));
    chkChangedBills = new QCheckBox(QStringLiteral("变化清单"));
    chkChangedBills->setToolTip(QStringLiteral("更新招标文件后,有新增或修改的清单项目"));
    chkTagColour = new QCheckBox(QStringLiteral("标签色"));
    chkTagColour->setToolTip(QStringLiteral("行有标签色查找出来"));
    chkExpression = new QCheckBox(QStringLiteral("工程量表达式"));
    chkAll->setChecked(true);
    int c = 1;
    for (QCheckBox* b : {chkAll, chkBill, chkRation, chkMaterial, chkMainMaterial})
        ol->addWidget(b, 0, c++);
    c = 1;
    for (QCheckBox* b : {chkChangedBills, chkTagColour, chkExpression})
        ol->addWidget(b, 1, c++);
    left->addWidget(pnlOptions);
    top->addLayout(left, 1);
    top->addLayout(buttons);
    main->addLayout(top);
    chkSelectAll = new QCheckBox(QStringLiteral("全选"));
    main->addWidget(chkSelectAll);
    lstFindList = new QTreeWidget;
    lstFindList->setColumnCount(9);
    lstFindList->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("序号"), QStringLiteral("编号"),
                                  QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("工程量计算式"),
                                  QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("合价")});
    lstFindList->setRootIsDecorated(false);
    lstFindList->setColumnWidth(3, 220);
    lstFindList->hide();
    main->addWidget(lstFindList, 1);
    lblFooter = new QLabel;
    lblFooter->hide();
    main->addWidget(lblFooter);
    mmoIndContent = new QPlainTextEdit;
    mmoIndContent->setReadOnly(true);
    mmoIndContent->setMaximumHeight(90);
    mmoIndContent->hide();
    main->addWidget(mmoIndContent);
    pnlOptions->hide();
    btnOptions->setText(QStringLiteral("选项 <<"));

    connect(tabs, &QTabBar::currentChanged, this, [this] { updateButtons(); });
    connect(btnFind, &QPushButton::clicked, this, &TFindAndReplaceDlg::actFind_AllExecute);
    connect(cbbFind->lineEdit(), &QLineEdit::returnPressed, this, &TFindAndReplaceDlg::actFind_AllExecute);
    connect(btnFindNext, &QPushButton::clicked, this, &TFindAndReplaceDlg::actFind_TxtExecute);
    connect(btnReplace, &QPushButton::clicked, this, &TFindAndReplaceDlg::actReplace_TxtExecute);
    connect(btnReplaceAll, &QPushButton::clicked, this, &TFindAndReplaceDlg::actReplace_AllExecute);
    connect(btnOptions, &QPushButton::clicked, this, &TFindAndReplaceDlg::act_ShowSetExecute);
    connect(btnClose, &QPushButton::clicked, this, &TFindAndReplaceDlg::CloseFindAndReplaceDlg);
    connect(chkSelectAll, &QCheckBox::clicked, this, [this](bool AOn) {
        for (int i = 0; i < lstFindList->topLevelItemCount(); ++i)
            lstFindList->topLevelItem(i)->setCheckState(0, AOn ? Qt::Checked : Qt::Unchecked);
    });
    connect(lstFindList, &QTreeWidget::itemDoubleClicked, this, [this] { lstFindListDblClick(); });
    connect(lstFindList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* ARow) {
        mmoIndContent->clear();
        updateButtons();
        auto* node = ARow && !ResourceMode()
                         ? static_cast<model::TObjectNode*>(ARow->data(0, kObjectRole).value<void*>())
                         : nullptr;
        if (!node || node->Attrib != model::saBill || !node->View)
            return;
        const QString features = node->View->IndContent;
        if (!features.isEmpty()) {
            mmoIndContent->show();
            mmoIndContent->setPlainText(features);
        }
    });
    updateButtons();
}

QString TFindAndReplaceDlg::HistoryFile() const {
    // No history while the system names no quota folder: never the process's working folder.
    const TClientSystem* system = ClientSystem();
    const QString folder = system ? system->GetEnterpriseQuotaDir() : QString();
    return QDir::isAbsolutePath(folder) ? QDir(folder).filePath(QStringLiteral("FindKey.txt")) : QString();
}

void TFindAndReplaceDlg::initialise(const QString& AText, QWidget* AChildwin) {
    const QString history = HistoryFile();
    if (!history.isEmpty() && QFile::exists(history)) {
        const QString current = cbbFind->currentText();
        cbbFind->clear();
        cbbFind->addItems(ReadFindHistory(history));
        cbbFind->setCurrentText(current);
    }
    if (!AText.isEmpty())
        cbbFind->setCurrentText(AText);
    tabs->setCurrentIndex(0);
    ApplyFontSize(false);
    FChildwin = AChildwin ? AChildwin : ActiveChildwin();
    updateButtons();
    show();
    raise();
    QCoreApplication::processEvents();
}

void TFindAndReplaceDlg::ShowForNode(model::TObjectNode* AStart, const QString& AText, QWidget* AChildwin) {
    FStart = AStart;
    FList = nullptr;
    chkExpression->setEnabled(true);
    tabs->setTabVisible(1, true);
    setWindowTitle(QStringLiteral("查找并替换"));
    initialise(AText, AChildwin);
}

void TFindAndReplaceDlg::ShowForSummary(model::TBasicList* AList, const QString& AText, QWidget* AChildwin) {
    mmoIndContent->hide();
    FStart = nullptr;
    FList = AList;
    setWindowTitle(QStringLiteral("查找提示"));
    chkExpression->setEnabled(false);
    tabs->setTabVisible(1, false);
    initialise(AText, AChildwin);
}

documents::TBaseFile* TFindAndReplaceDlg::targetFile() const {
    // The document window closed: its nodes are gone with it.
    if (!FChildwin)
        return nullptr;
    model::TModelDocument* doc = nullptr;
    if (FStart)
        doc = FStart->BaseFile();
    else if (FList && FList->StructNode())
        doc = FList->StructNode()->BaseFile();
    return dynamic_cast<documents::TBaseFile*>(doc);
}

bool TFindAndReplaceDlg::readOnly() const {
    auto* w = qobject_cast<TBaseChildwin*>(FChildwin.data());
    return !w || w->IsReadOnly();
}

void TFindAndReplaceDlg::fillRow(QTreeWidgetItem* ARow, model::TCustomNode* AObject, int AIndex) {
    ARow->setData(0, kObjectRole, QVariant::fromValue<void*>(AObject));
    ARow->setFlags((ARow->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    if (ARow->data(0, Qt::CheckStateRole).isNull())
        ARow->setCheckState(0, Qt::Unchecked);
    double amount = 0, price = 0;
    if (ResourceMode()) {
        auto* b = static_cast<model::TBasicItem*>(AObject);
        auto* bi = static_cast<model::IBasicItem*>(b);
        amount = bi->GetAmount();
        price = bi->GetRealPrice();
        ARow->setText(1, QString::number(AIndex + 1));
        ARow->setText(2, bi->GetCode());
        ARow->setText(3, bi->GetName() + u' ' + bi->GetSpecName());
        ARow->setText(4, bi->GetUnits());
        ARow->setText(5, QString());
    } else {
        auto* n = static_cast<model::TObjectNode*>(AObject);
        if (n->View) {
            amount = n->View->GetAmount();
            price = n->View->GetOsPrice();
        }
        ARow->setText(1, n->LineNo);
        ARow->setText(2, n->View ? n->View->GetCode() : QString());
        ARow->setText(3, n->View ? (n->Attrib == model::saZC ? n->View->GetName() + u' ' + n->View->SpecName
                                                              : n->View->GetName())
                                 : QString());
        ARow->setText(4, n->View ? n->View->GetUnits() : QString());
        ARow->setText(5, n->View ? n->View->AmountExpression : QString());
    }
    ARow->setText(6, amountText(amount));
    ARow->setText(7, amountText(price));
    ARow->setText(8, rtl::FormatFloat(QStringLiteral("0.##"), amount * price));
}

void TFindAndReplaceDlg::fillFooter() {
    double amounts = 0, totals = 0;
    for (int i = 0; i < lstFindList->topLevelItemCount(); ++i) {
        amounts += rtl::StrToFloatDef(lstFindList->topLevelItem(i)->text(6), 0);
        totals += rtl::StrToFloatDef(lstFindList->topLevelItem(i)->text(8), 0);
    }
    lblFooter->setText(QStringLiteral("数量合计：%1    合价合计：%2").arg(amountText(amounts), amountText(totals)));
}

void TFindAndReplaceDlg::updateButtons() {
    const bool replaceTab = tabs->currentIndex() == 1 && !ResourceMode();
    for (QWidget* w : std::initializer_list<QWidget*>{btnReplace, btnReplaceAll, lblReplace, edtReplace})
        w->setVisible(replaceTab);
    const bool rows = lstFindList->topLevelItemCount() > 0;
    btnFindNext->setEnabled(rows);
    btnReplace->setEnabled(rows && lstFindList->currentItem() && !readOnly());
    btnReplaceAll->setEnabled(rows && !readOnly());
}

void TFindAndReplaceDlg::actFind_AllExecute() {
    lstFindList->clear();
    const QString text = cbbFind->currentText();
    documents::TBaseFile* file = targetFile();
    model::TSearchCustomNodeList* found = nullptr;
    if (file && FStart) {
        mmoIndContent->hide();
        documents::TAttribSet kinds;
        if (chkAll->isChecked())
            kinds = documents::TAttribSet::AllLines();
        if (chkMaterial->isChecked())
            kinds.Include(model::saCL);
        if (chkRation->isChecked())
            kinds.Include(model::saRation);
        if (chkBill->isChecked())
            kinds.Include(model::saBill);
        if (chkMainMaterial->isChecked()) {
            kinds.Include(model::saZC);
            kinds.Include(model::saSB);
        }
        found = file->FindInTree(text, FStart, kinds, chkChangedBills->isChecked(), chkTagColour->isChecked());
    } else if (file && FList) {
        found = file->FindInSummary(text, FList);
    }
    if (found && found->GetCount() > 0) {
        lstFindList->show();
        lblFooter->show();
        for (int i = 0; i < found->GetCount(); ++i)
            fillRow(new QTreeWidgetItem(lstFindList), found->GetObject2(i), i);
        fillFooter();
        lstFindList->setCurrentItem(lstFindList->topLevelItem(0));
    }
    QStringList history;
    for (int i = 0; i < cbbFind->count(); ++i)
        history << cbbFind->itemText(i);
    if (AddToFindHistory(history, text)) {
        cbbFind->insertItem(0, text.trimmed());
        cbbFind->setCurrentIndex(0);
        const QString name = HistoryFile();
        if (!name.isEmpty())
            WriteFindHistory(name, history);
    }
    updateButtons();
}

void TFindAndReplaceDlg::actFind_TxtExecute() {
    const int count = lstFindList->topLevelItemCount();
    if (count == 0)
        return;
    QTreeWidgetItem* current = lstFindList->currentItem();
    const int next = current ? std::min(lstFindList->indexOfTopLevelItem(current) + 1, count - 1) : 0;
    lstFindList->setCurrentItem(lstFindList->topLevelItem(next));
    lstFindListDblClick();
}

// Rows and search-list entries whose node left the tree are dropped before anything works on
// them: the deleted node may already be freed, so entries are compared by address only.
void TFindAndReplaceDlg::pruneFreed() {
    documents::TBaseFile* file = targetFile();
    if (!file || ResourceMode())
        return;
    QSet<const void*> live;
    for (model::TObjectNode* n = file->StructRoot(); n; n = n->GetNext2())
        live.insert(n);
    model::TSearchCustomNodeList* list = file->FindResults.get();
    std::vector<model::TCustomNode*> kept;
    for (int i = 0; i < list->GetCount(); ++i)
        if (live.contains(list->GetObject2(i)))
            kept.push_back(list->GetObject2(i));
    list->Clear();
    for (model::TCustomNode* n : kept)
        list->Add(n);
    for (int i = lstFindList->topLevelItemCount() - 1; i >= 0; --i)
        if (!live.contains(lstFindList->topLevelItem(i)->data(0, kObjectRole).value<void*>()))
            delete lstFindList->takeTopLevelItem(i);
}

void TFindAndReplaceDlg::actReplace_TxtExecute() {
    documents::TBaseFile* file = targetFile();
    if (!file || ResourceMode() || readOnly())
        return;
    pruneFreed();
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < lstFindList->topLevelItemCount(); ++i)
        if (lstFindList->topLevelItem(i)->checkState(0) == Qt::Checked)
            rows.push_back(lstFindList->topLevelItem(i));
    if (rows.empty() && lstFindList->currentItem())
        rows.push_back(lstFindList->currentItem());
    for (QTreeWidgetItem* row : rows) {
        auto* node = static_cast<model::TObjectNode*>(row->data(0, kObjectRole).value<void*>());
        file->ReplaceOne(cbbFind->currentText(), edtReplace->text(), node);
        fillRow(row, node, lstFindList->indexOfTopLevelItem(row));
    }
    fillFooter();
    file->SetModified(true);
    ShowInfo(QStringLiteral("替换完毕!"));
}

void TFindAndReplaceDlg::actReplace_AllExecute() {
    documents::TBaseFile* file = targetFile();
    if (!file || ResourceMode() || readOnly())
        return;
    pruneFreed();
    file->ReplaceAll(cbbFind->currentText(), edtReplace->text());
    for (int i = 0; i < lstFindList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lstFindList->topLevelItem(i);
        fillRow(row, static_cast<model::TCustomNode*>(row->data(0, kObjectRole).value<void*>()), i);
    }
    fillFooter();
    file->SetModified(true);
    ShowInfo(QStringLiteral("替换完毕!"));
}

void TFindAndReplaceDlg::act_ShowSetExecute() {
    const bool show = !pnlOptions->isVisible();
    pnlOptions->setVisible(show);
    btnOptions->setText(show ? QStringLiteral("选项 >>") : QStringLiteral("选项 <<"));
}

bool TFindAndReplaceDlg::lstFindListDblClick() {
    QTreeWidgetItem* row = lstFindList->currentItem();
    auto* w = qobject_cast<TBaseChildwin*>(FChildwin.data());
    if (!row || !w)
        return false;
    pruneFreed();
    row = lstFindList->currentItem();
    if (!row)
        return false;
    messages::TLocateObjectRecord record;
    record.Object = row->data(0, kObjectRole).value<void*>();
    record.Kind = ResourceMode() ? 2 : 0;
    return messages::SendMessage(w, messages::WM_LOCATE_OBJECT, 0, reinterpret_cast<qintptr>(&record)) != 0;
}

void TFindAndReplaceDlg::RemoveNode(model::TObjectNode* ANode) {
    for (int i = lstFindList->topLevelItemCount() - 1; i >= 0; --i)
        if (lstFindList->topLevelItem(i)->data(0, kObjectRole).value<void*>() == ANode)
            delete lstFindList->takeTopLevelItem(i);
    if (documents::TBaseFile* file = targetFile()) {
        model::TSearchCustomNodeList* list = file->FindResults.get();
        std::vector<model::TCustomNode*> kept;
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetObject2(i) != ANode)
                kept.push_back(list->GetObject2(i));
        list->Clear();
        for (model::TCustomNode* n : kept)
            list->Add(n);
    }
    updateButtons();
}

void TFindAndReplaceDlg::CloseFindAndReplaceDlg() {
    close();
    FStart = nullptr;
    FList = nullptr;
    lstFindList->clear();
    lstFindList->hide();
    lblFooter->hide();
    mmoIndContent->clear();
    mmoIndContent->hide();
    updateButtons();
}

// ---- the one window ------------------------------------------------------------------------

namespace {
QPointer<TFindAndReplaceDlg>& theWindow() {
    static QPointer<TFindAndReplaceDlg> dlg;
    return dlg;
}
}  // namespace

TFindAndReplaceDlg* FindAndReplaceDlg() {
    if (!theWindow())
        theWindow() = new TFindAndReplaceDlg(MainWindow());
    return theWindow();
}

void ShowFindAndReplaceDlg(model::TObjectNode* AStart, const QString& AText, QWidget* AChildwin) {
    FindAndReplaceDlg()->ShowForNode(AStart, AText, AChildwin);
}

void ShowFindInResourceList(model::TBasicList* AList, const QString& AText, QWidget* AChildwin) {
    FindAndReplaceDlg()->ShowForSummary(AList, AText, AChildwin);
}

bool IsFindAndReplaceShowing() { return theWindow() && theWindow()->isVisible(); }

bool HideFindAndReplaceDlg() {
    if (!theWindow())
        return false;
    theWindow()->hide();
    return true;
}

void FindAndReplaceRemoveNode(model::TObjectNode* ANode) {
    if (theWindow())
        theWindow()->RemoveNode(ANode);
}

}  // namespace qv::app
