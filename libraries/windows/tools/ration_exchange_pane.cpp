#include "libraries/windows/tools/ration_exchange_pane.h"

#include "app/windows/message_boxes.h"
#include "libraries/tools/ration_conversions.h"
#include "model/content/obj_ex_data.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "platform/rtl/rtl.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::libraries {

using model::TExchangeItem;
using model::TObjectNode;

namespace {

QLineEdit* namedEdit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// The flag is set while the pane fills its controls, and put back however the filling ends.
struct TFilling {
    explicit TFilling(bool& flag) : Flag(flag), Was(flag) { Flag = true; }
    ~TFilling() { Flag = Was; }
    bool& Flag;
    bool Was;
};

}  // namespace

TExchangePane::TExchangePane(TRationPaneSite site, QWidget* parent) : QWidget(parent), FSite(std::move(site)) {
    setObjectName(QStringLiteral("tsExChange"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* left = new QVBoxLayout;
    lvExChanges = new QListWidget(this);
    lvExChanges->setObjectName(QStringLiteral("lvExChanges"));
    left->addWidget(lvExChanges, 1);
    auto* bar = new QHBoxLayout;
    left->addLayout(bar);
    layout->addLayout(left, 1);

    auto* right = new QGridLayout;
    edtExDataName = namedEdit("edtExDataName", this);
    mmoExChange = new QPlainTextEdit(this);
    mmoExChange->setObjectName(QStringLiteral("mmoExChange"));
    edtXParam = namedEdit("edtXParam", this);
    edtYParam = namedEdit("edtYParam", this);
    edtZParam = namedEdit("edtZParam", this);
    edtXParamName = namedEdit("edtXParamName", this);
    edtYParamName = namedEdit("edtYParamName", this);
    edtZParamName = namedEdit("edtZParamName", this);
    right->addWidget(new QLabel(QStringLiteral("换算名称："), this), 0, 0);
    right->addWidget(edtExDataName, 0, 1, 1, 3);
    right->addWidget(mmoExChange, 1, 0, 1, 4);
    const char* letters[] = {"X", "Y", "Z"};
    QLineEdit* params[] = {edtXParam, edtYParam, edtZParam};
    QLineEdit* names[] = {edtXParamName, edtYParamName, edtZParamName};
    for (int i = 0; i < 3; ++i) {
        right->addWidget(new QLabel(QString::fromLatin1(letters[i]) + QStringLiteral("参数名："), this), 2 + i, 0);
        right->addWidget(names[i], 2 + i, 1);
        right->addWidget(new QLabel(QString::fromLatin1(letters[i]) + QStringLiteral("参数："), this), 2 + i, 2);
        right->addWidget(params[i], 2 + i, 3);
    }
    right->setRowStretch(1, 1);
    layout->addLayout(right, 2);

    auto selected = [this] { return !FSite.ReadOnly() && FNode && SelectedItem(); };
    actEx_Add = FSite.MakeAction(QStringLiteral("actEx_Add"), QStringLiteral("增加"),
                                 [this] { return !FSite.ReadOnly() && FNode; }, [this] {
                                     TExchangeItem* item = FNode->ExData->AddExChangeItem();
                                     {
                                         TFilling f(FUpdating);
                                         lvExChanges->addItem(item->Title);
                                     }
                                     select(lvExChanges->count() - 1);
                                     FSite.Modified();
                                 });
    actEx_Insert = FSite.MakeAction(QStringLiteral("actEx_Insert"), QStringLiteral("插入"), selected, [this] {
        const int at = SelectedIndex();
        TExchangeItem* item = FNode->ExData->InsertExChangeItem(at);
        if (!item)
            return;
        {
            TFilling f(FUpdating);
            lvExChanges->insertItem(at, item->Title);
        }
        select(at);
        FSite.Modified();
    });
    actEx_Del = FSite.MakeAction(QStringLiteral("actEx_Del"), QStringLiteral("删除"), selected, [this] {
        if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("换算内容"), QStringLiteral("确定删除吗?")))
            return;
        const int at = SelectedIndex();
        FNode->ExData->DeleteExChangeItem(at);
        {
            TFilling f(FUpdating);
            delete lvExChanges->takeItem(at);
        }
        select(std::min(at, lvExChanges->count() - 1));
        FSite.Modified();
    });
    actEx_up = FSite.MakeAction(QStringLiteral("actEx_up"), QStringLiteral("上移"),
                                [=, this] { return selected() && SelectedIndex() > 0; }, [this] { move(-1); });
    actEx_Down = FSite.MakeAction(QStringLiteral("actEx_Down"), QStringLiteral("下移"),
                                  [=, this] { return selected() && SelectedIndex() < lvExChanges->count() - 1; },
                                  [this] { move(1); });
    // Copying changes other rations: it follows the read-only state too.
    actEx_CopyTo = FSite.MakeAction(QStringLiteral("actEx_CopyTo"), QStringLiteral("拷贝到选中行"),
                                    [=, this] { return selected() && FSite.SelectedNodes().size() > 1; }, [this] {
                                        if (!app::ConfirmYesNo(QStringLiteral("是否拷贝到选中的行")))
                                            return;
                                        if (CopyExchangeItemTo(*SelectedItem(), FSite.SelectedNodes(), FNode) > 0)
                                            FSite.Modified();
                                        app::ShowInfo(QStringLiteral("拷贝完成"));
                                    });
    FSite.MakeMenu(lvExChanges, {actEx_Add, actEx_Insert, actEx_Del, actEx_up, actEx_Down, actEx_CopyTo});
    for (QAction* a : {actEx_Add, actEx_Del, actEx_up, actEx_Down}) {
        auto* b = new QToolButton(this);
        b->setDefaultAction(a);
        bar->addWidget(b);
    }
    bar->addStretch(1);

    connect(lvExChanges, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!FUpdating)
            showItem(FNode && row >= 0 ? FNode->ExData->Items(row) : nullptr);
    });
    connect(lvExChanges, &QListWidget::itemClicked, this, [this] {
        edtExDataName->setFocus();
        edtExDataName->setCursorPosition(0);
    });
    auto edited = [this](const std::function<void(TExchangeItem&)>& store) {
        TExchangeItem* item = SelectedItem();
        if (FUpdating || !item || FSite.ReadOnly())
            return;
        store(*item);
        FSite.Modified();
    };
    connect(edtExDataName, &QLineEdit::textChanged, this, [this, edited](const QString& t) {
        edited([&](TExchangeItem& item) {
            item.Title = t;
            if (QListWidgetItem* entry = lvExChanges->currentItem())
                entry->setText(t);
        });
    });
    connect(mmoExChange, &QPlainTextEdit::textChanged, this, [this, edited] {
        edited([&](TExchangeItem& item) { item.ExchangeContent.Assign(mmoExChange->toPlainText().split(u'\n')); });
    });
    QString TExchangeItem::*fields[] = {&TExchangeItem::XParam, &TExchangeItem::YParam, &TExchangeItem::ZParam};
    for (int i = 0; i < 3; ++i) {
        QString TExchangeItem::*field = fields[i];
        connect(params[i], &QLineEdit::textChanged, this,
                [edited, field](const QString& t) { edited([&](TExchangeItem& item) { item.*field = t; }); });
        connect(names[i], &QLineEdit::textChanged, this, [this, edited] {
            edited([&](TExchangeItem& item) {
                item.ParamDefX = edtXParamName->text();
                item.ParamDefY = edtYParamName->text();
                item.ParamDefZ = edtZParamName->text();
            });
        });
    }
    ShowExchangeItems(nullptr);
}

TExchangeItem* TExchangePane::SelectedItem() const {
    const int at = SelectedIndex();
    return FNode && at >= 0 ? FNode->ExData->Items(at) : nullptr;
}

int TExchangePane::SelectedIndex() const { return lvExChanges->currentRow(); }

void TExchangePane::ShowExchangeItems(TObjectNode* node) {
    FNode = node && node->Attrib == model::saRation ? node : nullptr;
    {
        TFilling f(FUpdating);
        lvExChanges->clear();
        model::TObjExData* ex = FNode ? FNode->ExData.Peek() : nullptr;
        for (int i = 0; ex && i < ex->ItemCount(); ++i)
            lvExChanges->addItem(ex->Items(i)->Title);
    }
    select(lvExChanges->count() > 0 ? 0 : -1);
    setEnabled(FNode != nullptr);
}

void TExchangePane::select(int index) {
    {
        TFilling f(FUpdating);
        lvExChanges->setCurrentRow(index);
    }
    showItem(FNode && index >= 0 ? FNode->ExData->Items(index) : nullptr);
}

void TExchangePane::showItem(TExchangeItem* item) {
    TFilling f(FUpdating);
    edtExDataName->setText(item ? item->Title : QString());
    mmoExChange->setPlainText(item ? item->ExchangeContent.ToStringList().join(u'\n') : QString());
    edtXParam->setText(item ? item->XParam : QString());
    edtYParam->setText(item ? item->YParam : QString());
    edtZParam->setText(item ? item->ZParam : QString());
    edtXParamName->setText(item ? item->ParamDefX : QString());
    edtYParamName->setText(item ? item->ParamDefY : QString());
    edtZParamName->setText(item ? item->ParamDefZ : QString());
    mmoExChange->setReadOnly(FSite.ReadOnly());
}

void TExchangePane::move(int delta) {
    const int from = SelectedIndex();
    const int to = from + delta;
    if (!FNode || from < 0 || to < 0 || to >= lvExChanges->count())
        return;
    FNode->ExData->Move(from, to);
    {
        TFilling f(FUpdating);
        lvExChanges->item(from)->setText(FNode->ExData->Items(from)->Title);
        lvExChanges->item(to)->setText(FNode->ExData->Items(to)->Title);
    }
    select(to);
    FSite.Modified();
}

TScriptPane::TScriptPane(TRationPaneSite site, QWidget* parent) : QWidget(parent), FSite(std::move(site)) {
    setObjectName(QStringLiteral("tsScript"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* params = new QHBoxLayout;
    edtScriptXParam = namedEdit("edtScriptXParam", this);
    edtScriptYParam = namedEdit("edtScriptYParam", this);
    edtScriptZParam = namedEdit("edtScriptZParam", this);
    const char* captions[] = {"X参数：", "Y参数：", "Z参数："};
    QLineEdit* edits[] = {edtScriptXParam, edtScriptYParam, edtScriptZParam};
    for (int i = 0; i < 3; ++i) {
        params->addWidget(new QLabel(QString::fromUtf8(captions[i]), this));
        params->addWidget(edits[i]);
    }
    layout->addLayout(params);
    layout->addWidget(new QLabel(QStringLiteral("引用时写$X 例如: [$X.人工费]"), this));
    mmoScript = new QPlainTextEdit(this);
    mmoScript->setObjectName(QStringLiteral("mmoScript"));
    layout->addWidget(mmoScript, 1);

    connect(mmoScript, &QPlainTextEdit::textChanged, this, [this] {
        if (FUpdating || !FNode || FSite.ReadOnly())
            return;
        const QString text = mmoScript->toPlainText();
        FNode->ScriptCode.Edit().Assign(text.split(u'\n'));
        // Emptying the script keeps the calculation type.
        if (!rtl::Trim(text).isEmpty())
            FNode->CalcType = model::cat_Script;
        FSite.Modified();
    });
    for (QLineEdit* e : edits)
        connect(e, &QLineEdit::textChanged, this, [this] {
            auto* ration = dynamic_cast<model::TRationNode*>(FNode);
            if (FUpdating || !ration || FSite.ReadOnly())
                return;
            ration->ScriptXParam = edtScriptXParam->text();
            ration->ScriptYParam = edtScriptYParam->text();
            ration->ScriptZParam = edtScriptZParam->text();
            FSite.Modified();
        });
    ShowScript(nullptr);
}

void TScriptPane::ShowScript(TObjectNode* node) {
    FNode = node;
    TFilling f(FUpdating);
    mmoScript->setPlainText(node ? node->ScriptCode.ToStringList().join(u'\n') : QString());
    auto* ration = dynamic_cast<model::TRationNode*>(node);
    edtScriptXParam->setText(ration ? ration->ScriptXParam : QString());
    edtScriptYParam->setText(ration ? ration->ScriptYParam : QString());
    edtScriptZParam->setText(ration ? ration->ScriptZParam : QString());
    // The memo takes a ration's script only.
    mmoScript->setEnabled(ration != nullptr);
    mmoScript->setReadOnly(FSite.ReadOnly());
    for (QLineEdit* e : {edtScriptXParam, edtScriptYParam, edtScriptZParam}) {
        e->setEnabled(ration != nullptr);
        e->setReadOnly(FSite.ReadOnly());
    }
}

}  // namespace qv::libraries
