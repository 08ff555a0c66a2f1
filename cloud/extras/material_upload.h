#pragma once
// The material price upload to the cloud platform ("上传材料至Tesmor云"): the rows taken from
// the resource summary, the one JSON request built from the checked rows, the request itself
// and the dialog that lets the user choose the space and the price sent.

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <vector>

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace qv::model {
class TBasicItem;
class TStructNode;
}  // namespace qv::model

namespace qv::cloud {

struct TMaterialRow {
    bool Checked = true;
    QString Name, Spec, Unit, RealPrice, MarketPrice, Brand, Makein, Supplier;
};
TMaterialRow MaterialRowOf(const model::TBasicItem& AItem);

// The request of the checked rows: keys in order, names and specs percent-encoded, the price
// of APriceSource (1 the market price, else the real price) "0.##" as a number; characters
// the ANSI code page lacks written as \u escapes. Empty when no row is checked.
QString BuildMaterialUploadJson(const QList<TMaterialRow>& ARows, const QString& ALoginName, const QString& AGroupId,
                                int ATableIndex, int APriceSource, const QString& ALinkGuid, const QDateTime& ANow);

// "[plataddmateria]": true when the platform took them (its message or "上传成功！" shown);
// every failure is told in the system's words.
bool CoopAddMaterials(const QString& AJson);

class TCoopAddMateriaDlg : public QDialog {
    Q_OBJECT
public:
    TCoopAddMateriaDlg(model::TStructNode* ANode, const std::vector<model::TBasicItem*>& AItems, QWidget* AParent = nullptr);
    QList<TMaterialRow> Rows() const;
    // "确认上传".
    bool UploadMaterials();

    QTreeWidget* lstMateria;
    QComboBox* cbbWorkGroup;
    QComboBox* cbbPriceSource;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    model::TStructNode* FNode;
};

// Mode 0 the given (selected) items, mode 1 the principal materials among them.
bool ShowCoopAddMateria(model::TStructNode* ANode, const std::vector<model::TBasicItem*>& AItems, int AMode);

}  // namespace qv::cloud
