#pragma once
// The structure tree of the project window: fills it from the document, answers which node
// is selected, opens the node the user or the program selects (its page tabs, columns and
// lists), paints each item's total and cloud marks, and keeps the cloud panel under the tree
// (the project's cloud version and its comments).

#include "project_window/structure/struct_tree_delegate.h"

#include <memory>

class QModelIndex;
class QTreeWidgetItem;
class QWidget;

namespace qv::app {
class TXmlElement;
}
namespace qv::model {
class TJointClass;
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window {

class TProjectChildwin;

class TStructTreePresenter {
public:
    explicit TStructTreePresenter(TProjectChildwin& AWindow);
    ~TStructTreePresenter();

    // The cloud panel under the tree (hidden until a cloud project shows it) and its refresh
    // timer.
    QWidget* BuildCloudPanel(QWidget* AParent);
    // The tree's selection and expansion, the structure dock shown or hidden and the cloud
    // panel's refresh timer reach the presenter.
    void Connect();

    void Fill();
    // Fills the tree again and makes the node's item current without opening it again.
    void RefillAndShow(model::TStructNode* ANode);
    TStructItemDraw Describe(const QModelIndex& AIndex) const;
    QTreeWidgetItem* ItemOf(const model::TObjectNode* ANode) const;
    model::TStructNode* Selected() const;
    // False when the node is selected already or not in the tree.
    bool SelectById(int AId);
    // The tree filled and the remembered (or first fitting) node opened; the row panels are
    // the caller's.
    void LoadProjectView();
    void Select(model::TStructNode* ANode);
    void LoadNode(model::TStructNode* ANode);

    void RefreshCloudInfo();
    // The panel's timer runs for a signed-in user's cloud project whose root has a cloud id.
    void FollowCloudVersion();
    // "刷新" of the cloud comments.
    void LoadComments();
    // The project's comment document of the last refresh; null without one.
    app::TXmlElement* CloudComments() const { return FCloudComments.get(); }
    // Whether the signed-in user holds a node of this cloud project; asked again while false.
    bool UserOwnsAny() const { return FUserOwnsAny; }
    void ForgetOwnership() { FUserOwnsAny = false; }

private:
    // The root's cloud record when a signed-in user shows a cloud project; null otherwise.
    const model::TJointClass* cloudRoot() const;
    // The item becomes current with its parents open.
    void expandAndSelect(QTreeWidgetItem* AItem);

    TProjectChildwin& W;
    bool FUserOwnsAny = false;
    // The cloud comments of the project ("structnode" elements by cloud node id).
    std::unique_ptr<app::TXmlElement> FCloudComments;
    bool FCloudCommentsLoaded = false;
};

}  // namespace qv::project_window
