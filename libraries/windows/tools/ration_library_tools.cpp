#include "libraries/windows/tools/ration_library_tools.h"

#include "app/grid/budget_tree_list.h"
#include "app/windows/base_dlg.h"
#include "app/windows/message_boxes.h"
#include "libraries/tools/ration_tools.h"
#include "libraries/windows/library_grid.h"
#include "libraries/windows/ration_data_childwin.h"
#include "model/content/obj_data.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qv::libraries {

using model::TObjectNode;

TRationLibraryTools::TRationLibraryTools(TRationDataChildwin& window) : QObject(&window), FWindow(window) {}

std::vector<TObjectNode*> TRationLibraryTools::selectedNodes() const {
    std::vector<TObjectNode*> out;
    app::TBudgetTreeList* grid = FWindow.lstRationList;
    for (const QModelIndex& at : grid->selectionModel()->selectedRows())
        if (TObjectNode* n = FWindow.Rows().NodeOf(grid->NodeOf(at)))
            out.push_back(n);
    return out;
}

int TRationLibraryTools::columnByCaption(const QString& caption) const {
    app::TBudgetTreeList* grid = FWindow.lstRationList;
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (app::TBudgetTreeListColumn* c = grid->Column(i); c && c->Caption() == caption)
            return c->AbsoluteIndex >= 0 ? c->AbsoluteIndex : i;
    return -1;
}

void TRationLibraryTools::showChapterAgain() {
    if (FWindow.SelectedChapter())
        FWindow.ShowSheet(FWindow.SelectedChapter(), true);
}

void TRationLibraryTools::CalcFxAmount() {
    double rg = 1, cl = 1, jx = 1;
    if (!ShowRationFxAmountFactors(rg, cl, jx, &FWindow))
        return;
    std::vector<TObjectNode*> rations;
    for (TObjectNode* n : selectedNodes())
        if (n->Attrib == model::saRation)
            rations.push_back(n);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!ScaleCompositionAmounts(rations, rg, cl, jx))
        return;
    if (TObjectNode* focused = FWindow.FocusedNode())
        FWindow.ShowAnalysis(focused);
    FWindow.SetModified(true);
    app::ShowInfo(QStringLiteral("调整完成，关闭前需要重新计算"));
}

void TRationLibraryTools::ReSetCodeOrder() {
    TObjectNode* ration = FWindow.FocusedNode();
    if (!ration || ration->Attrib != model::saRation)
        return;
    const QString prefix = RationCodePrefix(ration->Data()->Code);
    QString value = QStringLiteral("1");
    QString code = ration->Data()->Code;
    if (!app::ShowInputQueryCode(QStringLiteral("重排定额编号"),
                                 QStringLiteral("新定额排序号【") + prefix + QStringLiteral("】"), value, code))
        return;
    qint32 first = 0;
    if (!rtl::TryStrToInt(rtl::Trim(value), first)) {
        app::ShowError(QStringLiteral("输入的新排序号不是数字"));
        return;
    }
    RenumberRations(ration, first);
    showChapterAgain();
    FWindow.SetModified(true);
}

void TRationLibraryTools::ReSetSortCode(bool clear) {
    if (!app::ConfirmYesNo(clear ? QStringLiteral("清空排序号") : QStringLiteral("重新刷新排序号")))
        return;
    ResetRationSortCodes(FWindow.Root(), clear);
    showChapterAgain();
    FWindow.SetModified(true);
}

void TRationLibraryTools::SetColumnData() {
    QString text;
    if (!app::ShowInputQuery(QStringLiteral("定额统一设置选择行数据"),
                             QStringLiteral("列数据被,格式(列名＝值),值不用加单引号"), text))
        return;
    QString caption, value;
    if (!ParseColumnAnswer(text, caption, value))
        return;
    const int column = columnByCaption(caption);
    if (column < 0) {
        app::ShowWarning(QStringLiteral("请检查列名！"));
        return;
    }
    const std::vector<TObjectNode*> nodes = selectedNodes();
    if (SetRationColumn(nodes, column, value) > 0)
        FWindow.SetModified(true);
    for (TObjectNode* n : nodes)
        if (app::TTreeListRow r = FWindow.Rows().FindRow(n))
            FWindow.Rows().Refill(r);
}

void TRationLibraryTools::ColumnToColumn() {
    QString text;
    if (!app::ShowInputQuery(QStringLiteral("定额列对列考贝"), QStringLiteral("被考列数据被清除,格式(列名1＝列名2)"), text))
        return;
    QString destCaption, sourceCaption;
    if (!ParseColumnAnswer(text, destCaption, sourceCaption))
        return;
    const int dest = columnByCaption(destCaption);
    const int source = columnByCaption(sourceCaption);
    if (dest < 0 || source < 0) {
        app::ShowWarning(QStringLiteral("请检查列名！"));
        return;
    }
    std::vector<TObjectNode*> nodes;
    for (app::TTreeListRow r : FWindow.Rows().AllRows())
        nodes.push_back(FWindow.Rows().NodeOf(r));
    if (MoveRationColumn(nodes, dest, source) > 0) {
        FWindow.SetModified(true);
        for (app::TTreeListRow r : FWindow.Rows().AllRows())
            FWindow.Rows().Refill(r);
    }
    app::ShowInfo(QStringLiteral("设置完成"));
}

void TRationLibraryTools::SetBigMaterial() {
    QString text;
    if (!app::ShowInputQuery(QStringLiteral("设置大材与系数"), QStringLiteral("格式=大材名\\大材系数"), text))
        return;
    const std::vector<TObjectNode*> nodes = selectedNodes();
    if (!::qv::libraries::SetBigMaterial(nodes, text))
        return;
    for (TObjectNode* n : nodes)
        if (app::TTreeListRow r = FWindow.Rows().FindRow(n))
            FWindow.Rows().Refill(r);
    app::ShowInfo(QStringLiteral("批量设置完成"));
    FWindow.SetModified(true);
}

TBatchRationFxAmontXsDlg::TBatchRationFxAmontXsDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BatchRationFxAmontXsDlg"));
    setWindowTitle(QStringLiteral("工料机系数窗口"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Digits and one decimal point only.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), this);
    QLineEdit** edits[] = {&edtRg, &edtCL, &edtJX};
    const char* names[] = {"edtRg", "edtCL", "edtJX"};
    const char* captions[] = {"人工系数：", "材料系数：", "机械系数："};
    for (int i = 0; i < 3; ++i) {
        *edits[i] = new QLineEdit(QStringLiteral("1"), this);
        (*edits[i])->setObjectName(QLatin1String(names[i]));
        (*edits[i])->setValidator(digits);
        form->addRow(QString::fromUtf8(captions[i]), *edits[i]);
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("act_Ok"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("act_Cancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

bool ShowRationFxAmountFactors(double& ARg, double& ACl, double& AJx, QWidget* parent) {
    TBatchRationFxAmontXsDlg dlg(parent);
    dlg.edtRg->setText(rtl::FloatToStr(ARg));
    dlg.edtCL->setText(rtl::FloatToStr(ACl));
    dlg.edtJX->setText(rtl::FloatToStr(AJx));
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    double values[3] = {0, 0, 0};
    QLineEdit* edits[] = {dlg.edtRg, dlg.edtCL, dlg.edtJX};
    for (int i = 0; i < 3; ++i)
        if (!rtl::TryStrToFloat(rtl::Trim(edits[i]->text()), values[i])) {
            app::ShowError(QStringLiteral("'") + edits[i]->text() + QStringLiteral("' 不是有效的数值"));
            return false;
        }
    ARg = values[0];
    ACl = values[1];
    AJx = values[2];
    return true;
}

}  // namespace qv::libraries
