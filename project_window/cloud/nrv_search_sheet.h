#pragma once
// The sheet "Tesmor云查询" of the resource page's price panel: the signed-in user's personal
// space and work groups, the search of the material prices stored there, and the take of a
// found price as the market price of the focused resource line. Shown for users of kind 2.

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTreeWidget;

namespace qv::project_window {
class TProjectChildwin;
class TBasicListPage;
}  // namespace qv::project_window

namespace qv::project_window::cloud_panels {

// The uploads of the resource page's pop-up ("上传主要材料", "上传选中行"): made and wired with
// the page, as they need the page's lines only, not the sheet.
struct TNrvUploadActions {
    QAction* Nrvaddmateria = nullptr;
    QAction* CheckNrvaddmateria = nullptr;
};
TNrvUploadActions MakeNrvUploadActions(QObject* AOwner, TBasicListPage& APage);

class TNrvSearchSheet : public QWidget {
    Q_OBJECT
public:
    TNrvSearchSheet(TProjectChildwin& AWindow, TBasicListPage& APage, QTabWidget* APages,
                    const TNrvUploadActions& AUploads);

    void ArrangeNrvSearchColumns();
    // The tab follows the signed-in user's kind (and the price-assistant sheet joins it).
    void FollowUser();
    void actBasicList_NrvGetGroupInfoExecute();
    void actBasicList_NrvSearchMateriaExecute();
    void lstNrvsearchmateriaDblClick();

    QTreeWidget* lstNrvGroupList;
    QLabel* tbxlbltmNrvSearchMateria;
    QLineEdit* edtNrvSearchMateria;
    QTreeWidget* lstNrvsearchmateria;
    QAction* actBasicList_NrvGetGroupInfo;
    QAction* actBasicList_NrvSearchMateria;
    QAction* actBasicList_Nrvaddmateria;
    QAction* actBasicList_CheckNrvaddmateria;

private:
    TProjectChildwin& W;
    TBasicListPage& P;
    QTabWidget* FPages;
};

}  // namespace qv::project_window::cloud_panels
