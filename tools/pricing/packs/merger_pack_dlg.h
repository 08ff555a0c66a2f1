#pragma once
// "合并统计跨年价格包": up to four checked packs laid into the year groups, each with its
// months and weights, merged into a new own pack. The merge itself is pack_merge's.

#include "app/windows/base_dlg.h"
#include "tools/pricing/packs/pack_merge.h"
#include "tools/pricing/packs/price_pack_list.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::tools::pricing {

class TMergerPackDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TMergerPackDlg(const QString& AOwnDir, const QString& AAreaDir, const QString& APreferredArea,
                   QWidget* AParent = nullptr);
    ~TMergerPackDlg() override;

    // Toggles a pack row's check (at most four checked) and lays the checked packs out.
    void ToggleRow(QTreeWidgetItem* ARow);
    QTreeWidgetItem* RowOf(const QString& APackName) const;
    bool Created() const { return FCreated; }
    void btnCreatePackClick();

    QTreeWidget* lstMergerPack;
    std::array<QGroupBox*, 4> grps{};
    std::array<std::array<QCheckBox*, 12>, 4> chkMonths{};
    std::array<std::array<QLineEdit*, 12>, 4> edtWeights{};
    QCheckBox* chkCode;
    QCheckBox* chkName;
    QCheckBox* chkSpace;
    QCheckBox* chkUnits;
    QLineEdit* edtPackName;
    QLineEdit* edtRate;
    QPushButton* btnCreatePack;
    QPushButton* btnClose;

private:
    void ListMergePacks();
    void LayoutYearGroups();
    std::vector<QTreeWidgetItem*> checkedRows() const;
    TListedPricePack* packOf(const QTreeWidgetItem* ARow);

    QString FOwnDir, FAreaDir, FPreferredArea;
    TPricePackList FPacks;
    bool FCreated = false;
};

// Runs the dialog; true when at least one pack was created.
bool RunMergePackDialog(const QString& AOwnDir, const QString& AAreaDir, const QString& APreferredArea,
                        QWidget* AParent = nullptr);

}  // namespace qv::tools::pricing
