#pragma once
// The dock tab "组价库" of the project window: the bill prices of the signed-in user's
// libraries for the selected unit's specialty under the chapters of its bill library, the
// features and composition of the focused entry (downloaded on demand), find, insert, delete;
// and the bill grid's submenu "另存组价库" that uploads the selected bills to a library.

#include <QWidget>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::cloud {
struct TBillPrice;
}
namespace qv::model {
class TStructNode;
class TObjectNode;
}  // namespace qv::model

namespace qv::project_window {
class TProjectChildwin;
}

namespace qv::project_window::cloud_panels {

class TBillPricePanel : public QWidget {
    Q_OBJECT
public:
    TBillPricePanel(TProjectChildwin& AWindow, QWidget* AParent);

    // The tab in the library dock and the submenu in the bill grid's pop-up.
    void Attach();
    void LayoutBillPricePanel();
    void FillSpecialtyTypes();
    void ShowBillPriceForStructNode(model::TStructNode* ANode);
    void FillBillPriceSources();
    void LoadBillPriceList(model::TStructNode* ANode);
    void BuildSaveBillPriceMenu(QMenu* ASubmenu);
    void UploadSelectedBillPrices(const QString& ALibraryId);

    void actBillPrice_FindExecute();
    void actBillPrice_UpdateDataExecute();
    void actBillPrice_DownLoadExecute();
    void actBillPrice_DeleteExecute();
    void lstBillPriceChangeNode();
    void lstBillPriceDblClick();
    void lstBillPriceRationDblClick();

    cloud::TBillPrice* EntryOf(QTreeWidgetItem* ARow) const;
    // The actions' states (the sign-in, the focused entry, the find text).
    void updateActions();

    QComboBox* cbbBillPriceSource;
    QComboBox* cbbSpecType;
    QLineEdit* edtFindText;
    QPushButton* btnBillPrice_Find;
    QTreeWidget* lstBillPrice;
    QPlainTextEdit* mmoBillPriceIndContent;
    QTreeWidget* lstBillPriceRation;
    QAction* actBillPrice_Find;
    QAction* actBillPrice_UpdateData;
    QAction* actBillPrice_DownLoad;
    QAction* actBillPrice_Delete;
    QAction* act_SaveBillPrice = nullptr;
    QMenu* tbxsbmntmSaveBillPrice = nullptr;
    QString LastSpecType;

private:
    void fillList(model::TStructNode* ANode);
    void showEntry(cloud::TBillPrice* APrice);
    void fillRations(model::TObjectNode* ABill);
    TProjectChildwin& W;
};

}  // namespace qv::project_window::cloud_panels
