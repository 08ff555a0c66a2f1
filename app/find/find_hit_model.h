#pragma once
// The hit list of the find window as a model: the rows are the hits themselves, and a row's
// texts are read from its line when the view asks, so that a search of tens of thousands
// of hits lists them at once.

#include <QAbstractTableModel>

#include <functional>
#include <vector>

namespace qv::model {
class TCustomNode;
}

namespace qv::app {

class TFindHitModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colSelect, colSerial, colCode, colName, colUnits, colExpression, colAmount, colPrice, colTotal, kColumnCount };

    explicit TFindHitModel(QObject* AParent = nullptr) : QAbstractTableModel(AParent) {}

    // The hits of a search: resource items of a summary (AResources) or tree lines.
    void Reset(std::vector<model::TCustomNode*> AHits, bool AResources);
    void Clear() { Reset({}, FResources); }
    // Drops the rows whose hit AGone names (compared by address only: it may be freed).
    void RemoveIf(const std::function<bool(const model::TCustomNode*)>& AGone);
    // The lines of these rows changed (a replacement): the view reads them again.
    void RowsChanged(int AFirst, int ALast);

    int Count() const { return int(FHits.size()); }
    model::TCustomNode* Hit(int ARow) const;
    bool Checked(int ARow) const;
    void SetChecked(int ARow, bool AValue);
    void SetAllChecked(bool AValue);
    QString Text(int ARow, int AColumn) const;
    // The node kind of a row (its resource kind in resource mode); -1 out of range.
    int Kind(int ARow) const;
    // The footer's sums over the rows of one kind (AKind): of "数量", and of "合价" as its
    // cells show it; one read of each line. Quantities of bills, norm items and resources
    // are in different units, and a bill's total already holds its norm items'.
    void Sums(int AKind, double& AAmounts, double& ATotals) const;

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;

private:
    struct THit {
        model::TCustomNode* Object = nullptr;
        bool Checked = false;
    };
    // A summary's items are made again by every calculation: their rows keep what they
    // showed when found, as they are never read again.
    struct TKept {
        QString Texts[colExpression + 1];
        double Amount = 0, Price = 0;
    };
    void figures(int ARow, double& AAmount, double& APrice) const;
    QString lineText(int ARow, int AColumn) const;

    std::vector<THit> FHits;
    std::vector<TKept> FKept;  // resource hits only, one per row
    bool FResources = false;
};

}  // namespace qv::app
