#pragma once
// "批量设置工料机价格": sets one price field of many summary items at once.

#include "app/windows/base_dlg.h"
#include "tools/editing/resources/prices/batch_set_basic_price.h"

#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv::documents {
class TBasicFile;
}
namespace qv::model {
class TBasicItem;
class TBasicList;
class TModelDocument;
}  // namespace qv::model

namespace qv::tools::editing {

class TBatchSetBasicPriceDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TBatchSetBasicPriceDlg(QWidget* AParent = nullptr);
    // The fields a summary item or a library row adds to the lists.
    void AddProjectFields();
    void AddLibraryFields();
    void SetDocument(model::TModelDocument* ADocument) { FDocument = ADocument; }
    TBatchPriceChoice Choice() const;

    QRadioButton* rbAll;
    QRadioButton* rbSelect;
    QComboBox* cbbto;
    QComboBox* cbbA;
    QComboBox* cbbcalc;
    QComboBox* cbbB;
    QLineEdit* edtinput;
    QLabel* lblCalcValue;
    QPushButton* btn1;
    QPushButton* btn2;

private:
    void cbbAChange();
    void cbbcalcChange();
    void edtinputChange();
    void updateOk();

    QGridLayout* FGrid = nullptr;
    model::TModelDocument* FDocument = nullptr;
};

// Sets the chosen field of the summary items of AList (all with consumption, or ASelected);
// true when closed with OK and something was applied. The caller recalculates.
bool ShowBatchSetBasicPriceDlg(model::TBasicList* AList, const std::vector<model::TBasicItem*>& ASelected);
// The resource library's variant over its grid rows; true when closed with OK (after
// applying), AChanged when a row was changed. The window marks its document modified.
bool ShowBatchSetLibraryPriceDlg(documents::TBasicFile* AFile, const TLibraryPriceRows& ARows, bool& AChanged);

}  // namespace qv::tools::editing
