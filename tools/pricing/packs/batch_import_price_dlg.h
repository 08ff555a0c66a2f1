#pragma once
// "批量导价": prices many resources at once from one price pack. The search and the write are
// batch_import_price's; this class binds widgets only.

#include "app/windows/base_dlg.h"
#include "tools/pricing/packs/batch_import_price.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace qv::documents {
class TPricePack;
}

namespace qv::tools::pricing {

class TBatchImportPriceDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TBatchImportPriceDlg(const std::vector<model::TBasicItem*>& AItems, const TNewPriceRuleArray& ARules,
                         QWidget* AParent = nullptr);
    ~TBatchImportPriceDlg() override;

    // The packs of both folders, headers only, in folder order.
    void ListImportPacks(const QString& AOwnDir, const QString& AAreaDir);
    void SelectPack(const QString& AFileName);
    void SelectKind(int AKind);
    const std::vector<TBatchPriceRow>& Rows() const { return FRows; }

    QComboBox* cbbPack;
    QComboBox* cbbMonth;
    QCheckBox* chkCode;
    QCheckBox* chkName;
    QCheckBox* chkspace;
    QCheckBox* chkUnits;
    QCheckBox* chkHand;
    QCheckBox* chkTender;
    QCheckBox* chkMarke;
    QTreeWidget* lstPriceList;
    QLabel* lblMsg;
    QProgressBar* progress;
    QPushButton* btnImport;
    QPushButton* btn1;
    QPushButton* btnCancel;

private:
    void btnImportClick();
    void btn1Click();

    std::vector<model::TBasicItem*> FItems;
    const TNewPriceRuleArray& FRules;
    std::vector<std::unique_ptr<documents::TPricePack>> FPacks;
    std::vector<bool> FRead;
    std::vector<TBatchPriceRow> FRows;
    int FSearchedPack = -1;
    int FSearchedKind = 0;
};

// Runs the dialog over the program's pack folders; APack (may be null) and AKind preselect.
// True when it wrote prices.
bool RunBatchImportPrice(const std::vector<model::TBasicItem*>& AItems, const documents::TPricePack* APack, int AKind,
                         const TNewPriceRuleArray& ARules, QWidget* AParent = nullptr);

}  // namespace qv::tools::pricing
