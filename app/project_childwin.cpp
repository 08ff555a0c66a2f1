#include "app/project_childwin.h"

#include "model/model_document.h"
#include "model/obj_view.h"
#include "model/object_node.h"
#include "model/struct_node.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::app {

namespace {

QString nodeName(model::TObjectNode* node) {
    const QString name = node->View->GetName();
    return name.isEmpty() ? node->NodeText() : name;
}

void addStructureChildren(model::TObjectNode* node, QTreeWidgetItem* parent, QTreeWidget* tree) {
    for (int i = 0; i < node->NodeCount(); ++i) {
        model::TObjectNode* child = node->Nodes(i);
        if (!dynamic_cast<model::TStructNode*>(child))
            continue;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, nodeName(child));
        addStructureChildren(child, item, tree);
    }
}

}  // namespace

TProjectChildwin::TProjectChildwin(QWidget* parent) : TPlainChildwin(1, parent) {
    setObjectName(QStringLiteral("ProjectChildwin"));
    lblDocument->hide();
    tvStruct = new QTreeWidget(pnlBaseClient);
    tvStruct->setObjectName(QStringLiteral("tvStruct"));
    tvStruct->setHeaderHidden(true);
    tvStruct->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ClientLayout()->addWidget(tvStruct);
}

void TProjectChildwin::AfterFileLoaded() {
    TPlainChildwin::AfterFileLoaded();
    FillStructureTree();
}

void TProjectChildwin::FillStructureTree() {
    const model::TFlagGuard guard(updating, true);
    tvStruct->clear();
    model::TObjectNode* root = Document() ? Document()->StructureRoot() : nullptr;
    if (!root)
        return;
    auto* top = new QTreeWidgetItem(tvStruct);
    top->setText(0, nodeName(root));
    addStructureChildren(root, top, tvStruct);
    tvStruct->expandAll();
}

}  // namespace qv::app
