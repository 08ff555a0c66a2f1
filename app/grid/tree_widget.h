#pragma once
// A tree widget that places its header and scroll ranges only while it shows. A tree view
// places them after every change of its columns, measuring each caption of its header, also
// on a page, panel or dock that does not show; a window builds many such trees at open, most
// of them hidden. Placed when it shows, a tree stands as one that was placed all along.

#include <QTreeWidget>

namespace qv::app {

class TTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit TTreeWidget(QWidget* AParent = nullptr) : QTreeWidget(AParent) {}

protected:
    void updateGeometries() override;
    bool event(QEvent* AEvent) override;

private:
    bool FGeometryPending = false;
};

}  // namespace qv::app
