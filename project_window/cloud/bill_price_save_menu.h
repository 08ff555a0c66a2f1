#pragma once
// The bill grid's submenu "另存组价库": the signed-in user's bill-price libraries, each uploading
// the selected bills to it. It belongs to the grid from the window's open on, whether or not the
// dock tab "组价库" was ever made.

#include <QObject>

class QAction;
class QMenu;

namespace qv::project_window {
class TProjectChildwin;
}

namespace qv::project_window::cloud_panels {

class TBillPriceSaveMenu : public QObject {
    Q_OBJECT
public:
    // Adds the submenu to the bill grid's pop-up; its entries are made when it first opens
    // while a cloud user is signed in.
    explicit TBillPriceSaveMenu(TProjectChildwin& AWindow);

    void BuildSaveBillPriceMenu(QMenu* ASubmenu);
    void UploadSelectedBillPrices(const QString& ALibraryId);
    // Shown for a signed-in user, enabled while the document may be edited.
    void updateActions();

    QAction* act_SaveBillPrice = nullptr;
    QMenu* tbxsbmntmSaveBillPrice = nullptr;

private:
    TProjectChildwin& W;
};

}  // namespace qv::project_window::cloud_panels
