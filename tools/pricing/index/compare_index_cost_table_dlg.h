#pragma once
// "经济指标水平对比": the comparison of one cost table across the sub-projects, read only, with
// the bands over the columns in a two-row header, "分析" to rebuild for another compared
// column and "导出Excel".

#include "app/windows/base_dlg.h"
#include "tools/pricing/index/compare_index_cost_table.h"

#include <QAbstractItemModel>
#include <QHeaderView>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeView;

namespace qv::tools::pricing {

// The comparison's rows and shown texts for a tree view; never editable.
class TCompareItemModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TCompareItemModel(TCompareIndexModel& AModel, QObject* parent = nullptr);
    void Reload();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    TCompareIndexModel& FModel;
};

// Band captions over the column captions: the top half of the header spans each band.
class TBandHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit TBandHeaderView(const TCompareIndexModel& AModel, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    const TCompareIndexModel& FModel;
};

class TCompareIndexCostTableDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TCompareIndexCostTableDlg(model::TStructNode* ANode, documents::TCostTable* ATable, QWidget* parent = nullptr);

    QComboBox* cbCompareColumn;
    QCheckBox* chkRemoveEmpty;
    QPushButton* btnAnalyse;
    QPushButton* btnExport;
    QPushButton* btnExit;
    QTreeView* lstCompare;
    TBandHeaderView* hdrBands;

    TCompareIndexModel& Model() { return FModel; }
    void Analyse();
    void ExportExcel();

private:
    void applyColumns();

    TCompareIndexModel FModel;
    TCompareItemModel* FItems;
};

}  // namespace qv::tools::pricing
