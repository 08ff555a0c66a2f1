/*
 * Displays a loaded comparison document: the project structure in tv1, the rows of one group or
 * fee summary in TreeList. A number links the two: selectedNo gives a tree item's position, and
 * ElementByNo looks for the element whose "序号" equals it. LoadDocument must come first, then
 * InitResultView, which fills the tree and shows the first item. After that a click on tv1 goes
 * through arrangeFor, which sets up the buttons and picks the view, while the buttons switch the
 * view for the same item.
 */
#include "exchange/project_tools/compare/comparing_results_dlg.h"

#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "exchange/project_tools/compare/compare_excel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace qv::exchange {

namespace {

// Caption is what the user sees, Attribute what is read from the element; they differ, for
// instance, where the caption says "对比工程" and the document "合并工程". BillOnly columns stay empty in
// a "分部" row.
struct TColumn {
    const char* Caption;
    int Width;
    const char* Attribute;  // of a "清单" row
    bool BillOnly;
};

// The array index is the column number in both the header and the rows, so the order here is the
// order on screen.
const TColumn kGroupColumns[] = {
    {"编号", 150, "编码", true},
    {"名称", 150, "名称", false},
    {"项目特征", 150, "项目特征", true},
    {"单位", 80, "单位", true},
    {"工程量", 80, "工程量", false},
    {"基准工程综合单价", 120, "基准工程综合单价", false},
    {"对比工程综合单价", 120, "合并工程综合单价", false},
    {"浮动率", 80, "浮动率", false},
    {"基准工程人工费", 100, "基准工程人工费", false},
    {"对比工程人工费", 100, "合并工程人工费", false},
    {"基准工程材料费", 100, "基准工程材料费", false},
    {"对比工程材料费", 100, "合并工程材料费", false},
    {"基准工程机械费", 100, "基准工程机械费", false},
    {"对比工程机械费", 100, "合并工程机械费", false},
};

// clear removes the rows but keeps the columns, so the count is set anew each time; otherwise the
// 14 columns of a group would remain when the 4 of a fee summary are shown.
void setColumns(QTreeWidget* ATree, const QStringList& ACaptions, const QList<int>& AWidths) {
    ATree->clear();
    ATree->setColumnCount(int(ACaptions.size()));
    ATree->setHeaderLabels(ACaptions);
    for (int i = 0; i < AWidths.size(); ++i)
        ATree->setColumnWidth(i, AWidths[i]);
    ATree->headerItem()->setTextAlignment(0, Qt::AlignCenter);
}

}  // namespace

TComparingTheResultsDlg::TComparingTheResultsDlg(QWidget* parent) : app::TBaseDlg(parent) {
    setObjectName(QStringLiteral("ComparingTheResultsDlg"));
    setWindowTitle(QStringLiteral("对比结果"));
    Label1 = new QLabel(QStringLiteral("项目结构"), this);
    tv1 = new QTreeWidget(this);
    tv1->setHeaderHidden(true);
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The selected item in green, also while the tree has no focus.
    tv1->setStyleSheet(QStringLiteral("QTreeWidget::item:selected { color: green; }"));
    TreeList = new QTreeWidget(this);
    TreeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeList->header()->setSectionResizeMode(QHeaderView::Interactive);
    TreeList->header()->setStretchLastSection(false);  // the columns keep their own widths
    TreeList->setFrameShape(QFrame::StyledPanel);
    Button1 = new QPushButton(QStringLiteral("分部分项"), this);
    Button2 = new QPushButton(QStringLiteral("技术措施"), this);
    Button3 = new QPushButton(QStringLiteral("费用汇总"), this);
    Button4 = new QPushButton(QStringLiteral("导出Execl"), this);
    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(tv1, 1);
    // Hidden buttons take no place, so the visible ones close up to the left as the window
    // moves them.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(Button4);
    auto* right = new QVBoxLayout;
    right->addLayout(buttons);
    right->addWidget(TreeList, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 4);
    resize(1100, 600);

    // A replaceable function; without share data it returns an empty path, which act_ExeclExecute
    // takes as a cancelled choice.
    AskWorkbookPath = [] {
        app::TShareData* data = app::ShareData();
        return data ? data->AskSaveOtherFileName(QStringLiteral("xlsx"), QStringLiteral("Execl文件(*.xlsx)"), QString())
                    : QString();
    };
    // Clicks drive the view, not changes of the current item, so setting the current item in code
    // does not refill TreeList.
    connect(tv1, &QTreeWidget::itemClicked, this, [this] { tv1Click(); });
    connect(Button1, &QPushButton::clicked, this, &TComparingTheResultsDlg::act_FBFXExecute);
    connect(Button2, &QPushButton::clicked, this, &TComparingTheResultsDlg::act_JSCSExecute);
    connect(Button3, &QPushButton::clicked, this, &TComparingTheResultsDlg::act_FYHZExecute);
    connect(Button4, &QPushButton::clicked, this, &TComparingTheResultsDlg::act_ExeclExecute);
}

bool TComparingTheResultsDlg::LoadDocument(const QString& APath) { return FDocument.Load(APath); }

// Items must stand in the order of the "序号" values, since selectedNo counts them: project 1, first
// unit 2, its two trades 3 and 4, second unit 5. An item added or moved here would shift the
// numbers after it.
void TComparingTheResultsDlg::FillStructureTree() {
    tv1->clear();
    const TCompareElement* root = FDocument.Root.get();
    if (!root)
        return;
    auto* top = new QTreeWidgetItem(tv1, {root->Attr(QStringLiteral("名称"))});
    for (const auto& u : root->Children) {
        if (u->Tag != u"单位工程")
            continue;
        auto* unit = new QTreeWidgetItem(top, {u->Attr(QStringLiteral("名称"))});
        for (const auto& t : u->Children)
            if (t->Tag == u"专业工程")
                new QTreeWidgetItem(unit, {t->Attr(QStringLiteral("名称"))});
    }
    tv1->expandAll();
    tv1->setCurrentItem(top);
}

int TComparingTheResultsDlg::selectedNo() const {
    QTreeWidgetItem* current = tv1->currentItem();
    if (!current)
        return -1;
    int i = 0;
    // The iterator goes depth first and also visits items under collapsed parents, so folding does
    // not change the numbers. i starts at 0, hence the + 1.
    for (QTreeWidgetItemIterator it(tv1); *it; ++it, ++i)
        if (*it == current)
            return i + 1;
    return -1;
}

// Both results are reset first, so a null element reports neither group. A group counts only when
// it has children.
void TComparingTheResultsDlg::ScanElementGroups(const TCompareElement* AElement, bool& AHasBills,
                                                bool& AHasMeasures) {
    AHasBills = false;
    AHasMeasures = false;
    if (!AElement)
        return;
    for (const auto& c : AElement->Children) {
        if (c->Tag == u"分部分项" && !c->Children.empty())
            AHasBills = true;
        if (c->Tag == u"技术措施" && !c->Children.empty())
            AHasMeasures = true;
    }
}

// Picks the view in a fixed order: bills, else measures, else the fee summary. An item with both
// groups keeps all three buttons; one with only measures loses Button1; one with neither keeps
// just Button3.
void TComparingTheResultsDlg::arrangeFor(int ANo) {
    // All three are shown again first, since the item selected before may have hidden some.
    for (QPushButton* b : {Button1, Button2, Button3})
        b->setVisible(true);
    const bool whole = ANo == 1;
    Button2->setText(whole ? QStringLiteral("整体技术措施") : QStringLiteral("技术措施"));
    Button2->setFixedWidth(whole ? 90 : 75);
    bool bills = false;
    bool measures = false;
    ScanElementGroups(FDocument.ElementByNo(ANo), bills, measures);
    if (bills) {
        ShowCompareGroup(ANo, QStringLiteral("分部分项"));
        if (!measures)
            Button2->setVisible(false);
        return;
    }
    Button1->setVisible(false);
    if (measures) {
        ShowCompareGroup(ANo, QStringLiteral("技术措施"));
    } else {
        ShowFeeSummary(ANo);
        Button2->setVisible(false);
    }
}

// With no document loaded the tree stays empty and arrangeFor ends at a fee summary without rows.
void TComparingTheResultsDlg::InitResultView() {
    FillStructureTree();
    arrangeFor(1);
}

void TComparingTheResultsDlg::tv1Click() {
    const int no = selectedNo();
    if (no < 0)
        return;
    tv1->setFocus();
    arrangeFor(no);
}

// Without a current item selectedNo gives -1, and the view stays as it is.
void TComparingTheResultsDlg::act_FBFXExecute() {
    if (const int no = selectedNo(); no > 0)
        ShowCompareGroup(no, QStringLiteral("分部分项"));
}

void TComparingTheResultsDlg::act_JSCSExecute() {
    if (const int no = selectedNo(); no > 0)
        ShowCompareGroup(no, QStringLiteral("技术措施"));
}

void TComparingTheResultsDlg::act_FYHZExecute() {
    if (const int no = selectedNo(); no > 0)
        ShowFeeSummary(no);
}

// Rebuilds TreeList from scratch for one element. A missing element or group still sets the
// headings and FShown and leaves no rows. Painting is off while rows are added and must be
// switched on again at the end, so an early return in between would freeze the list.
void TComparingTheResultsDlg::ShowCompareGroup(int ANo, const QString& AGroup) {
    TreeList->setUpdatesEnabled(false);
    QStringList captions;
    QList<int> widths;
    for (const TColumn& c : kGroupColumns) {
        captions << QString::fromUtf8(c.Caption);
        widths << c.Width;
    }
    setColumns(TreeList, captions, widths);
    FShown = AGroup;
    const TCompareElement* e = FDocument.ElementByNo(ANo);
    const TCompareElement* group = e ? e->Child(AGroup) : nullptr;
    // A null AItem marks the top level, where items hang directly on the tree. Only "分部" rows are
    // descended into; the children of a "清单" are not shown.
    std::function<void(const TCompareElement&, QTreeWidgetItem*)> rows = [&](const TCompareElement& AParent,
                                                                             QTreeWidgetItem* AItem) {
        for (const auto& c : AParent.Children) {
            const bool bill = c->Tag == u"清单";
            if (!bill && c->Tag != u"分部")
                continue;
            auto* item = AItem ? new QTreeWidgetItem(AItem) : new QTreeWidgetItem(TreeList);
            for (int k = 0; k < int(std::size(kGroupColumns)); ++k) {
                if (!bill && kGroupColumns[k].BillOnly)
                    continue;
                item->setText(k, c->Attr(QString::fromUtf8(kGroupColumns[k].Attribute)));
                item->setTextAlignment(k, Qt::AlignCenter);
            }
            if (!bill)
                rows(*c, item);
        }
    };
    if (group)
        rows(*group, nullptr);
    TreeList->expandAll();
    TreeList->setUpdatesEnabled(true);
}

void TComparingTheResultsDlg::ShowFeeSummary(int ANo) {
    TreeList->setUpdatesEnabled(false);
    setColumns(TreeList, {QStringLiteral("费用名称"), QStringLiteral("基准工程"), QStringLiteral("对比工程"), QStringLiteral("浮动率")},
               {100, 100, 100, 100});
    FShown = QStringLiteral("费用汇总");
    const TCompareElement* e = FDocument.ElementByNo(ANo);
    const TCompareElement* summary = e ? e->Child(QStringLiteral("费用汇总")) : nullptr;
    if (summary)
        for (const auto& d : summary->Children) {
            if (d->Tag != u"费用明细")
                continue;
            auto* item = new QTreeWidgetItem(TreeList);
            // The order must follow the headings set above.
            const char* const attrs[] = {"费用名称", "基准工程", "合并工程", "浮动率"};
            for (int k = 0; k < 4; ++k) {
                item->setText(k, d->Attr(QString::fromUtf8(attrs[k])));
                item->setTextAlignment(k, Qt::AlignCenter);
            }
        }
    TreeList->setUpdatesEnabled(true);
}

// The export covers the whole document, whatever is on view. An empty choice ends it without a
// message.
void TComparingTheResultsDlg::act_ExeclExecute() {
    const QString chosen = AskWorkbookPath ? AskWorkbookPath() : QString();
    if (chosen.isEmpty())
        return;
    QString error;
    if (!ExportCompareToExcel(FDocument, CompareWorkbookPath(chosen), &error)) {
        // The text is empty when the document has no root, as the export then fails before setting
        // one; the general message takes its place.
        app::ShowError(error.isEmpty() ? QStringLiteral("Execl数据导出失败！") : error);
        return;
    }
    app::ShowInfo(QStringLiteral("Execl数据导出完成！"));
}

// Loading comes before the dialog is shown, so a file that does not load ends with an error
// message and no window.
bool ShowComparingResults(const QString& APath) {
    TComparingTheResultsDlg dlg;
    if (!dlg.LoadDocument(APath)) {
        app::ShowError(QStringLiteral("打开文件出错：") + APath);
        return false;
    }
    dlg.InitResultView();
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::exchange
