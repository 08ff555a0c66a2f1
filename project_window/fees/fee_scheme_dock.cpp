#include "project_window/fees/fee_scheme_dock.h"

#include "app/frame/action_list.h"
#include "app/windows/base_dlg.h"
#include "app/windows/message_boxes.h"
#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/files/project_file.h"
#include "model/structure/struct_node.h"
#include "project_window/dialogs/dialog_service.h"
#include "project_window/dialogs/outside_file.h"
#include "project_window/fees/fee_rules.h"
#include "model/core/model_document.h"
#include "project_window/project_childwin.h"
#include "project_window/side_page_actions.h"
#include "project_window/value_lists.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QMainWindow>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::project_window::fees {

using documents::TFee;
using documents::TFeeItem;

namespace {
const QString kSchemes = QStringLiteral("--子目取费管理");
const QString kItems = QStringLiteral("--子目取费");
const QString kZmqfFilter = QStringLiteral("子目取费(*.%1)|*.%2").arg(QStringLiteral("zmqf"), QStringLiteral("zmqf"));


TFee* feeOf(QTreeWidgetItem* item) { return RecordOf<TFee>(item); }
TFeeItem* feeItemOf(QTreeWidgetItem* item) { return RecordOf<TFeeItem>(item); }
bool isCheckColumn(int col) { return col == 11 || col == 14; }
}  // namespace

TFeeSchemeDock::TFeeSchemeDock(TProjectChildwin* w, QMainWindow* frame) : QWidget(frame), FWindow(w) {
    tbxdckblpnlFeeList = new QDockWidget(QStringLiteral("取费表列表"), frame);
    tbxdckblpnlFeeList->setObjectName(QStringLiteral("tbxdckblpnlFeeList"));
    tbxdckblpnlFeeList->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setObjectName(QStringLiteral("pnlFeeList"));
    tbxdckblpnlFeeList->setWidget(this);
    setMinimumWidth(420);
    frame->addDockWidget(Qt::RightDockWidgetArea, tbxdckblpnlFeeList);
    tbxdckblpnlFeeList->hide();

    // The project's schemes are listed each time the dock comes up.
    connect(tbxdckblpnlFeeList, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        if (!shown)
            return;
        makeContents();
        if (FWindow->ProFile())
            FillFeeTableList();
    });
}

void TFeeSchemeDock::makeContents() {
    if (lstfeeList)
        return;
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Vertical, this);
    v->addWidget(split);
    lstfeeList = new QTreeWidget(split);
    lstfeeList->setObjectName(QStringLiteral("lstfeeList"));
    lstfeeList->setRootIsDecorated(false);
    lstfeeList->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("代码"), QStringLiteral("名称")});
    lstfeeList->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* listLook = new TSideGridDelegate(lstfeeList);
    listLook->Look = [this](const QModelIndex&, bool selected) {
        TCellLook look;
        if (FWindow->IsReadOnly() && !selected)
            look.Background = InfoBackground();
        return look;
    };
    lstfeeList->setItemDelegate(listLook);
    auto* itemsPanel = new QWidget(split);
    auto* iv = new QVBoxLayout(itemsPanel);
    iv->setContentsMargins(0, 0, 0, 0);
    auto* tb = new QToolBar(itemsPanel);
    tb->setObjectName(QStringLiteral("tbFeeExp"));
    iv->addWidget(tb);
    lstFeeExp = new QTreeWidget(itemsPanel);
    lstFeeExp->setObjectName(QStringLiteral("lstFeeExp"));
    lstFeeExp->setRootIsDecorated(false);
    lstFeeExp->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("特费"), QStringLiteral("变量"),
                                QStringLiteral("名称"), QStringLiteral("表达式"), QStringLiteral("费率"),
                                QStringLiteral("值"), QStringLiteral("累计项"), QStringLiteral("合计项"),
                                QStringLiteral("小数位"), QStringLiteral("列宽"), QStringLiteral("列显示"),
                                QStringLiteral("说明"), QStringLiteral("别名"), QStringLiteral("显示"),
                                QStringLiteral("列排序"), QStringLiteral("费率值，用于修改时比较")});
    lstFeeExp->setContextMenuPolicy(Qt::ActionsContextMenu);
    lstFeeExp->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    auto* expLook = new TSideGridDelegate(lstFeeExp);
    expLook->CanEdit = [this](const QModelIndex& at) {
        if (FWindow->IsReadOnly() || isCheckColumn(at.column()) || at.column() == 0 || at.column() == 6 ||
            at.column() == 16)
            return false;
        return FeeItemEditable(feeItemOf(lstFeeExp->topLevelItem(at.row())), at.column());
    };
    expLook->Look = [this](const QModelIndex& at, bool selected) {
        TCellLook look;
        TFeeItem* item = feeItemOf(lstFeeExp->topLevelItem(at.row()));
        if (!selected && (FWindow->IsReadOnly() || (item && item->GetOnlyRead() && (at.column() == 2 || at.column() == 6))))
            look.Background = InfoBackground();
        if (item && item->GetCode() == QStringLiteral("综合单价")) {
            look.Background = ThemeColor(20);
            look.Font = ThemeColor(21);
        }
        return look;
    };
    lstFeeExp->setItemDelegate(expLook);
    iv->addWidget(lstFeeExp, 1);
    tbFeeExp = tb;

    connect(lstfeeList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!FWindow->updating)
            FillFeeItemsList(feeOf(item));
    });
    connect(lstFeeExp, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int col) { lstFeeExpEdited(item, col); });
    connect(lstFeeExp, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int col) {
        if (col == 4 && ProjectDialogs().Available(TProjectDialog::ExpressionEditor))
            FeeExpressionButtonClick();
    });
    if (FActionsWanted) {
        const int was = FWindow->actlst1->OpenPlace(FActionsPlace);
        buildActions();
        FWindow->actlst1->OpenPlace(was);
    }
    // The window gave its grids the configured font size at open.
    app::ApplyFontSizeTo(this, true);
}

QAction* TFeeSchemeDock::ToggleAction() {
    makeContents();
    QAction* a = tbxdckblpnlFeeList->toggleViewAction();
    a->setText(QStringLiteral("子目取费设置"));
    a->setObjectName(QStringLiteral("tbxitmFeeList"));
    return a;
}

documents::TFeeList* TFeeSchemeDock::feeList() const {
    documents::TProjectFile* f = FWindow->ProFile();
    return f ? f->FeeList.get() : nullptr;
}

bool TFeeSchemeDock::editable() const { return !FWindow->IsReadOnly(); }

// Lists not made yet focus nothing.
TFee* TFeeSchemeDock::FocusedFee() const { return lstfeeList ? feeOf(lstfeeList->currentItem()) : nullptr; }
TFeeItem* TFeeSchemeDock::FocusedItem() const { return lstFeeExp ? feeItemOf(lstFeeExp->currentItem()) : nullptr; }

void TFeeSchemeDock::BuildActions() {
    FActionsWanted = true;
    if (ContentsMade())
        buildActions();
    else
        FActionsPlace = FWindow->actlst1->ReservePlace();
}

void TFeeSchemeDock::buildActions() {
    auto fee = [this] { return FocusedFee() != nullptr; };
    auto notDefault = [this] { return FocusedFee() && FocusedFee()->Code != QStringLiteral("@"); };
    auto templ = [this] { return FWindow->ProFile() && FWindow->ProFile()->TemplateMode(); };
    auto scheme = [&](const char* name, const char* caption, std::function<void()> run, std::function<bool()> on) {
        AddSidePageAction(FWindow, lstfeeList, QString::fromLatin1(name), QString::fromUtf8(caption), kSchemes,
                          std::move(run), std::move(on));
    };
    scheme("actFeeList_Add", "新增", [this] { actFeeList_AddExecute(); }, [this] { return editable(); });
    scheme("actFeeList_del", "删除", [this] { actFeeList_delExecute(); }, [=, this] {
        return editable() && notDefault() && (!FocusedFee()->TemplateFee || templ());
    });
    scheme("actFeeList_ReName", "重命名...", [this] { actFeeList_ReNameExecute(); },
           [=, this] { return editable() && notDefault(); });
    auto item = [&](const char* name, const char* caption, std::function<void()> run, std::function<bool()> on) {
        AddSidePageAction(FWindow, lstFeeExp, QString::fromLatin1(name), QString::fromUtf8(caption), kItems,
                          std::move(run), [this, on = std::move(on)] {
                              return editable() && FocusedFee() && lstFeeExp->currentItem() && on();
                          });
    };
    item("actFee_Up", "上移", [this] { actFee_UpExecute(); },
         [this] { return lstFeeExp->indexOfTopLevelItem(lstFeeExp->currentItem()) > 0; });
    item("actFee_Down", "下移", [this] { actFee_DownExecute(); }, [this] {
        return lstFeeExp->indexOfTopLevelItem(lstFeeExp->currentItem()) < lstFeeExp->topLevelItemCount() - 1;
    });
    item("actFee_Insert", "插入行", [this] { actFee_InsertExecute(); }, [] { return true; });
    item("actFee_Del", "删除行", [this] { actFee_DelExecute(); },
         [this] { return FocusedItem() && !FocusedItem()->GetOnlyRead(); });
    AddSidePageAction(FWindow, lstFeeExp, QStringLiteral("actFee_SaveToFIle"), QStringLiteral("另存为..."), kItems,
                      [this] { actFee_SaveToFIleExecute(); }, fee);
    AddSidePageAction(FWindow, lstFeeExp, QStringLiteral("actFee_OpenfrmFile"), QStringLiteral("打开..."), kItems,
                      [this] { actFee_OpenfrmFileExecute(); }, [=, this] { return editable() && fee(); });
    for (QAction* a : lstFeeExp->actions())
        tbFeeExp->addAction(a);
}

// ---- filling -------------------------------------------------------------------------------------

void TFeeSchemeDock::FillFeeTableList() {
    makeContents();
    TFee* focused = FocusedFee();
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        lstfeeList->clear();
        documents::TFeeList* list = feeList();
        for (int i = 0; list && i < list->GetItemCount(); ++i) {
            TFee* fee = list->GetItems(i);
            if (!fee)
                continue;
            auto* row = new QTreeWidgetItem(lstfeeList, {QString::number(lstfeeList->topLevelItemCount() + 1),
                                                         fee->Code, fee->Name});
            SetRecordData(row, fee);
        }
        QTreeWidgetItem* again = lstfeeList->topLevelItem(0);
        for (int i = 0; i < lstfeeList->topLevelItemCount(); ++i)
            if (feeOf(lstfeeList->topLevelItem(i)) == focused)
                again = lstfeeList->topLevelItem(i);
        lstfeeList->setCurrentItem(again);
    }
    FillFeeItemsList(FocusedFee());
}

void TFeeSchemeDock::FillFeeItemsList(TFee* fee) {
    makeContents();
    const model::TFlagGuard guard(FWindow->updating, true);
    lstFeeExp->clear();
    for (const TFeeRow& r : FeeItemRows(fee, false)) {
        auto* row = new QTreeWidgetItem(lstFeeExp, r.Cells.mid(0, 17));
        SetRecordData(row, r.Item);
        row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        for (int col : {11, 14}) {
            row->setCheckState(col, r.Cells[col] == QStringLiteral("1") ? Qt::Checked : Qt::Unchecked);
            row->setText(col, QString());
        }
    }
    if (lstFeeExp->topLevelItemCount() > 0)
        lstFeeExp->setCurrentItem(lstFeeExp->topLevelItem(0));
}

void TFeeSchemeDock::renumber(QTreeWidget* list) {
    const model::TFlagGuard guard(FWindow->updating, true);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setText(0, QString::number(i + 1));
}

// ---- schemes -------------------------------------------------------------------------------------

void TFeeSchemeDock::actFeeList_AddExecute() {
    makeContents();
    documents::TFeeList* list = feeList();
    if (!list || !editable())
        return;
    QString name, code;
    if (!app::ShowInputQueryCode(QStringLiteral("新建"), QStringLiteral("输入名称"), name, code))
        return;
    auto fee = std::make_unique<TFee>();
    fee->Code = code;
    fee->Name = name;
    fee->TemplateFee = FWindow->ProFile()->TemplateMode();
    TFee* added = fee.get();
    list->AddFee(std::move(fee));
    FillFeeTableList();
    for (int i = 0; i < lstfeeList->topLevelItemCount(); ++i)
        if (feeOf(lstfeeList->topLevelItem(i)) == added)
            lstfeeList->setCurrentItem(lstfeeList->topLevelItem(i));
    FWindow->SetModified(true);
}

void TFeeSchemeDock::actFeeList_delExecute() {
    makeContents();
    documents::TFeeList* list = feeList();
    TFee* fee = FocusedFee();
    if (!list || !fee || fee->Code == QStringLiteral("@") || !editable())
        return;
    if (!app::ConfirmOkCancel(QStringLiteral("删除取费表?")))
        return;
    const int row = lstfeeList->indexOfTopLevelItem(lstfeeList->currentItem());
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        delete lstfeeList->currentItem();
        lstFeeExp->clear();
    }
    list->DelFee(list->IndexOf(fee));
    renumber(lstfeeList);
    if (QTreeWidgetItem* next = lstfeeList->topLevelItem(std::min(row, lstfeeList->topLevelItemCount() - 1))) {
        const model::TFlagGuard guard(FWindow->updating, true);
        lstfeeList->setCurrentItem(next);
    }
    FillFeeItemsList(FocusedFee());
    FWindow->SetModified(true);
}

void TFeeSchemeDock::actFeeList_ReNameExecute() {
    makeContents();
    TFee* fee = FocusedFee();
    if (!fee || fee->Code == QStringLiteral("@") || !editable())
        return;
    QString name = fee->Name, code = fee->Code;
    if (!app::ShowInputQueryCode(QStringLiteral("重命名"), QStringLiteral("输入名称"), name, code))
        return;
    fee->SetCode(code);
    fee->Name = name;
    const model::TFlagGuard guard(FWindow->updating, true);
    lstfeeList->currentItem()->setText(1, fee->Code);
    lstfeeList->currentItem()->setText(2, fee->Name);
    FWindow->SetModified(true);
}

void TFeeSchemeDock::actFee_SaveToFIleExecute() {
    makeContents();
    TFee* fee = FocusedFee();
    if (!fee)
        return;
    const QString path = AskSavePath(QStringLiteral("zmqf"), kZmqfFilter, fee->Name);
    if (!path.isEmpty() && !fee->Savetofile(path))
        app::ShowWarning(QStringLiteral("保存文件出错。"));
}

void TFeeSchemeDock::actFee_OpenfrmFileExecute() {
    makeContents();
    TFee* fee = FocusedFee();
    if (!fee || !editable())
        return;
    const QString path = AskOpenPath(QStringLiteral("zmqf"), kZmqfFilter);
    if (path.isEmpty())
        return;
    // A file the reader refuses changes nothing, the modified mark included.
    TFee scratch;
    const TOutsideRead read = ReadOutsideFile(scratch, path);
    if (!read.Ok()) {
        if (!ShowTooNew(read))
            app::ShowWarning(QStringLiteral("文件打开出错"));
        return;
    }
    fee->Clone(scratch);  // the items; code and name stay
    fee->Notify();
    FillFeeItemsList(fee);
    FWindow->SetModified(true);
}

// ---- items ---------------------------------------------------------------------------------------

void TFeeSchemeDock::actFee_UpExecute() {
    makeContents();
    TFee* fee = FocusedFee();
    TFeeItem* item = FocusedItem();
    const int index = fee && item ? fee->IndexOf(item) : -1;
    if (index <= 0 || !editable())
        return;
    fee->Moveto(index, index - 1);
    FillFeeItemsList(fee);
    lstFeeExp->setCurrentItem(lstFeeExp->topLevelItem(index - 1));
    FWindow->SetModified(true);
}

void TFeeSchemeDock::actFee_DownExecute() {
    makeContents();
    TFee* fee = FocusedFee();
    TFeeItem* item = FocusedItem();
    const int index = fee && item ? fee->IndexOf(item) : -1;
    if (index < 0 || index + 1 >= fee->GetItemCount() || !editable())
        return;
    fee->Moveto(index, index + 1);
    FillFeeItemsList(fee);
    lstFeeExp->setCurrentItem(lstFeeExp->topLevelItem(index + 1));
    FWindow->SetModified(true);
}

void TFeeSchemeDock::actFee_InsertExecute() {
    makeContents();
    TFee* fee = FocusedFee();
    TFeeItem* focused = FocusedItem();
    if (!fee || !focused || !editable())
        return;
    QString code;
    if (!app::ShowInputQuery(QStringLiteral("增加行"), QStringLiteral("输入变量:"), code))
        return;
    code = code.trimmed();
    if (code.isEmpty())
        return;
    if (fee->HasCode(code)) {
        app::ShowWarning(QStringLiteral("变量已存在，不能增加。"));
        return;
    }
    const int at = fee->IndexOf(focused);
    TFeeItem* added = fee->InsertItem(at);
    added->SetCode(code);
    FillFeeItemsList(fee);
    lstFeeExp->setCurrentItem(lstFeeExp->topLevelItem(at));
    FWindow->SetModified(true);
}

void TFeeSchemeDock::actFee_DelExecute() {
    makeContents();
    TFee* fee = FocusedFee();
    TFeeItem* item = FocusedItem();
    if (!fee || !item || item->GetOnlyRead() || !editable())
        return;
    if (!app::ConfirmOkCancel(QStringLiteral("确定删除?")))
        return;
    const int at = fee->IndexOf(item);
    fee->DeleteItem(at);
    FillFeeItemsList(fee);
    lstFeeExp->setCurrentItem(lstFeeExp->topLevelItem(std::min(at, lstFeeExp->topLevelItemCount() - 1)));
    FWindow->SetModified(true);
}

void TFeeSchemeDock::lstFeeExpEdited(QTreeWidgetItem* row, int col) {
    TFeeItem* item = feeItemOf(row);
    if (FWindow->updating || !item)
        return;
    std::vector<TFee*> schemes{FocusedFee()};
    if (model::TStructNode* unit = FWindow->SelectedStructNode())
        if (auto* own = dynamic_cast<TFee*>(unit->GetFee2()))
            schemes.push_back(own);
    const TFeeItemCommit r =
        CommitFeeItemCell(*item, col, row->text(col), row->checkState(col) == Qt::Checked, schemes);
    if (!r.Refusal.isEmpty()) {
        app::ShowWarning(r.Refusal);
        const model::TFlagGuard guard(FWindow->updating, true);
        row->setText(col, QString());
        return;
    }
    if (r.RecalcDocument)
        if (documents::TProjectFile* f = FWindow->ProFile())
            f->Calc();
    if (r.Changed)
        FWindow->SetModified(true);
}

void TFeeSchemeDock::FeeExpressionButtonClick() {
    makeContents();
    TFeeItem* item = FocusedItem();
    QTreeWidgetItem* row = lstFeeExp->currentItem();
    if (!item || !row || FWindow->IsReadOnly())
        return;
    model::TStructNode* unit = FWindow->SelectedStructNode();
    if (!unit)
        return;
    QString text = item->GetExpression();
    // The selected node gives the editor its project, whose common variables it lists.
    if (!ProjectDialogs().ExpressionEditor(text, unit) ||
        text.compare(item->GetExpression(), Qt::CaseInsensitive) == 0)
        return;
    item->SetExpression(text);
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        row->setText(4, text);
    }
    FWindow->SetModified(true);
}

}  // namespace qv::project_window::fees
