#pragma once
// "查找改价": finds resources of a summary by a keyword and takes typed market prices.

#include "app/windows/base_dlg.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qv::model {
class TBasicItem;
class TBasicList;
}  // namespace qv::model

namespace qv::tools::editing {

class TFindAndReplacePrice : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TFindAndReplacePrice(model::TBasicList* AList, QWidget* AParent = nullptr);
    void btnSearchClick();
    // Writes the typed prices of the listed items.
    void SavePrices();
    model::TBasicItem* RowItem(int ARow) const;

    QLineEdit* edtSearchKey;
    QPushButton* btnSearch;
    QTreeWidget* lstGLJSearch;
    QPushButton* btnSave;

private:
    model::TBasicList* FList;
};

// Opens the search over AList, the keyword the name of ACurrent (may be null); on "保存价格"
// saves the typed prices and calculates the file. True when closed with "保存价格".
bool ShowFindAndReplacePriceDlg(model::TBasicList* AList, model::TBasicItem* ACurrent);

}  // namespace qv::tools::editing
