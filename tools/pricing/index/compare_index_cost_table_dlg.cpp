/*
 * Shows the comparison held in the dialog's FModel as a tree under a two-level header, and lets
 * the user rebuild or export it. Analyse drives it: it has FModel.Build make new rows and columns,
 * then Reload resets the view, then the widths are set and the header is repainted. The item model
 * and the band header keep no rows or columns of their own but read that one FModel by reference.
 * Indexes carry raw row pointers, so a rebuild must be followed by Reload before an index from
 * earlier is used again.
 */
#include "tools/pricing/index/compare_index_cost_table_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/cost_tables/cost_table.h"
#include "model/structure/column.h"
#include "tools/pricing/index/index_file_dialogs.h"
#include "tools/pricing/index/index_table_export_dlg.h"
#include "tools/pricing/index/index_tools.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace qv::tools::pricing {

// ---- item model ------------------------------------------------------------------------------

TCompareItemModel::TCompareItemModel(TCompareIndexModel& AModel, QObject* parent)
    : QAbstractItemModel(parent), FModel(AModel) {}

// Nothing stands between the two calls because Build has already replaced the rows. The reset
// makes the view drop its indexes, whose pointers belong to the rows that are gone, and ask for
// row and column counts afresh.
void TCompareItemModel::Reload() {
    beginResetModel();
    endResetModel();
}

// The index carries the TCompareRow itself, owned by its parent's Children or by FModel.Rows(), so
// every column of a row shares one pointer. It holds until the rows are rebuilt.
QModelIndex TCompareItemModel::index(int row, int column, const QModelIndex& parent) const {
    const auto& rows = parent.isValid() ? static_cast<TCompareRow*>(parent.internalPointer())->Children : FModel.Rows();
    if (row < 0 || row >= int(rows.size()) || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column, rows[size_t(row)].get());
}

// A parent index needs its own row number, which TCompareRow does not store, so the parent is
// looked up by address among its siblings. The result has column 0, the column under which
// rowCount reports children.
QModelIndex TCompareItemModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    TCompareRow* p = static_cast<TCompareRow*>(child.internalPointer())->Parent;
    if (!p)
        return {};
    // A parent with no parent of its own is a top-level row, so its siblings are FModel.Rows().
    const auto& siblings = p->Parent ? p->Parent->Children : FModel.Rows();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == p)
            return createIndex(int(i), 0, p);
    return {};
}

// Children hang under column 0 only, as tree views expect; without this test each cell of a row
// would claim the same children.
int TCompareItemModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    return parent.isValid() ? int(static_cast<TCompareRow*>(parent.internalPointer())->Children.size())
                            : int(FModel.Rows().size());
}

int TCompareItemModel::columnCount(const QModelIndex&) const { return int(FModel.Columns().size()); }

QVariant TCompareItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const auto* row = static_cast<TCompareRow*>(index.internalPointer());
    const TCompareColumn& col = FModel.Columns()[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return FModel.ShownText(*row, index.column());
    case Qt::TextAlignmentRole: {
        // A column without a definition, like any alignment other than right or centre, is shown
        // at the left.
        const int a = col.Definition ? col.Definition->fAlignment : 0;
        const Qt::Alignment h = a == model::taRightJustify ? Qt::AlignRight
                                : a == model::taCenter     ? Qt::AlignHCenter
                                                           : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole:
        // Colour 0 counts as not set and leaves the view's own text colour. A stored 0x000000FF
        // has 255 in the low byte and is drawn red; 0x00FF0000 is drawn blue.
        if (col.Definition && col.Definition->fColor != 0) {
            // A stored colour is 0x00BBGGRR.
            const quint32 v = quint32(col.Definition->fColor);
            return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
        }
        return {};
    default:
        return {};
    }
}

// Gives the column captions alone. The band captions do not pass through here: TBandHeaderView
// takes them from FModel.Bands() while painting.
QVariant TCompareItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return FModel.Columns()[size_t(section)].Caption;
}

Qt::ItemFlags TCompareItemModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---- band header ------------------------------------------------------------------------------

TBandHeaderView::TBandHeaderView(const TCompareIndexModel& AModel, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), FModel(AModel) {
    setSectionsClickable(false);
    setDefaultAlignment(Qt::AlignCenter);
}

QSize TBandHeaderView::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // Room for two text lines: a font height of 16 gives 16 * 2 + 12 = 44, which both paint
    // methods halve, 22 for the bands and 22 for the captions.
    s.setHeight(fontMetrics().height() * 2 + 12);
    return s;
}

void TBandHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The lower half: the column's own caption.
    QRect lower = rect;
    lower.setTop(rect.top() + rect.height() / 2);
    QHeaderView::paintSection(painter, lower, logicalIndex);
}

// A band spans several sections while paintSection is handed one at a time, so the bands are drawn
// here, after the base class has painted the sections; the other order would let the sections
// paint over them.
void TBandHeaderView::paintEvent(QPaintEvent* e) {
    QHeaderView::paintEvent(e);
    QPainter p(viewport());
    const int half = height() / 2;
    const auto& columns = FModel.Columns();
    const auto& bands = FModel.Bands();
    for (size_t b = 0; b < bands.size(); ++b) {
        int left = -1, right = -1;
        // Widens the band to cover its visible columns: sections at 100 and 180, each 80 wide,
        // give left 100 and right 260. A band whose columns are all hidden keeps -1 and is not
        // drawn.
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].Band == int(b) && !isSectionHidden(int(c))) {
                const int x = sectionViewportPosition(int(c));
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x + sectionSize(int(c)));
            }
        if (left < 0)
            continue;
        const QRect band(left, 0, right - left, half);
        p.fillRect(band, palette().button());
        p.setPen(palette().mid().color());
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so it is
        // shrunk to keep the right and bottom edges inside the band.
        p.drawRect(band.adjusted(0, 0, -1, -1));
        p.setPen(palette().buttonText().color());
        p.drawText(band, Qt::AlignCenter, bands[b].Caption);
    }
}

// ---- window -----------------------------------------------------------------------------------

TCompareIndexCostTableDlg::TCompareIndexCostTableDlg(model::TStructNode* ANode, documents::TCostTable* ATable,
                                                     QWidget* parent)
    : app::TBaseDlg(parent), FModel(ANode, ATable) {
    setObjectName(QStringLiteral("CompareIndexCostTableDlg"));
    setWindowTitle(FModel.Caption());
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("对比列："), this));
    cbCompareColumn = new QComboBox(this);
    cbCompareColumn->setObjectName(QStringLiteral("cbCompareColumn"));
    cbCompareColumn->addItems(FModel.BaseCaptions());
    cbCompareColumn->setCurrentIndex(FModel.DefaultChoice());
    bar->addWidget(cbCompareColumn);
    chkRemoveEmpty = new QCheckBox(QStringLiteral("删除比较列为空项"), this);
    chkRemoveEmpty->setChecked(true);
    bar->addWidget(chkRemoveEmpty);
    btnAnalyse = new QPushButton(QStringLiteral("分析"), this);
    btnExport = new QPushButton(QStringLiteral("导出Excel"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    bar->addWidget(btnAnalyse);
    bar->addWidget(btnExport);
    bar->addStretch(1);
    bar->addWidget(btnExit);
    layout->addLayout(bar);

    lstCompare = new QTreeView(this);
    lstCompare->setObjectName(QStringLiteral("lstCompare"));
    lstCompare->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstCompare->setSelectionBehavior(QAbstractItemView::SelectRows);
    FItems = new TCompareItemModel(FModel, this);
    // The header is in place before the model is set, so the view builds its sections in the band
    // header and not in its default one.
    hdrBands = new TBandHeaderView(FModel, lstCompare);
    lstCompare->setHeader(hdrBands);
    lstCompare->setModel(FItems);
    layout->addWidget(lstCompare, 1);
    connect(btnAnalyse, &QPushButton::clicked, this, [this] { Analyse(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { ExportExcel(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 600);
    setWindowState(windowState() | Qt::WindowMaximized);
    // Comes last because it reads the combo box and the check box and sizes columns that exist
    // only once the view has its header and model.
    Analyse();
}

// Called after each Reload, since the reset loses the expanded state and the columns may differ
// from the last build.
void TCompareIndexCostTableDlg::applyColumns() {
    // The unit width is the width of "测" in the grid's font.
    const int unit = lstCompare->fontMetrics().horizontalAdvance(QStringLiteral("测"));
    const auto& columns = FModel.Columns();
    for (size_t c = 0; c < columns.size(); ++c) {
        // With a unit of 14 pixels a size of 10 gives 140, and a column without a definition gets
        // 8 units, 112. A size of 0 or less still gets one unit, so no column vanishes.
        const int chars = columns[c].Definition ? columns[c].Definition->fColumnSize : 8;
        lstCompare->setColumnWidth(int(c), std::max(unit, unit * chars));
    }
    lstCompare->expandAll();
}

// The order matters: Build replaces the rows, Reload makes the view forget the old ones, and
// applyColumns needs the new column count.
void TCompareIndexCostTableDlg::Analyse() {
    btnAnalyse->setEnabled(false);
    FModel.Build(cbCompareColumn->currentIndex(), chkRemoveEmpty->isChecked());
    FItems->Reload();
    applyColumns();
    hdrBands->viewport()->update();
    btnAnalyse->setEnabled(true);
}

// Writes FModel as last built, so a column picked in the combo box goes into the workbook only
// after an analysis.
void TCompareIndexCostTableDlg::ExportExcel() {
    const QString chosen =
        AskSaveIndexFile(QStringLiteral("xlsx"), QStringLiteral("Excel文件(*.xlsx)"), FModel.ExportName());
    if (chosen.isEmpty())
        return;
    QString error;
    if (FModel.WriteWorkbook(IndexWorkbookPath(chosen), &error))
        app::ShowInfo(QStringLiteral("导出成功!"));
    else
        app::ShowWarning(QStringLiteral("导出失败：") + error);
}

// Runs modally and owns the dialog on the stack. The exit button accepts, so leaving through it
// gives true; without a table nothing opens and the result is false.
bool CompareIndexCostTable(model::TStructNode* ANode, documents::TCostTable* ATable) {
    if (!ATable)
        return false;
    TCompareIndexCostTableDlg dlg(ANode, ATable, QApplication::activeWindow());
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::tools::pricing
