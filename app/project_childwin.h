#pragma once
// The document window of a project. Until the project editing window takes over it shows the
// project's structure tree, read-only.

#include "app/base_childwin.h"

class QTreeWidget;

namespace qv::app {

class TProjectChildwin : public TPlainChildwin {
    Q_OBJECT
public:
    explicit TProjectChildwin(QWidget* parent = nullptr);
    void AfterFileLoaded() override;
    // Refills the tree from the document's structure.
    void FillStructureTree();

    QTreeWidget* tvStruct;
};

}  // namespace qv::app
