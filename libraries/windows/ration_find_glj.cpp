/*
 * Searches a resource tree by keyword and moves the selection to the hit. The dialog's button
 * passes its tree, the last hit and the chosen direction to the free search function, which only
 * reads the tree; expanding, selecting and scrolling stay in the button handler. Repeated presses
 * step from hit to hit because each hit is kept as the next starting point.
 */
#include "libraries/windows/ration_find_glj.h"

#include "app/windows/message_boxes.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qv::libraries {

QTreeWidgetItem* FindTreeItem(QTreeWidget* tree, QTreeWidgetItem* current, const QString& key, bool forward) {
    if (!tree || key.isEmpty())
        return nullptr;
    // Flattening the tree puts children of collapsed branches in the search too. With five items
    // and the current one at index 2, forward tests 3 and 4, backward 1 and 0; neither wraps
    // round.
    QList<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        items << *it;
    const int at = current ? int(items.indexOf(current)) : -1;
    if (forward) {
        for (int i = at + 1; i < items.size(); ++i)
            if (items[i]->text(0).contains(key, Qt::CaseSensitive))
                return items[i];
    } else {
        // Without a current item the start is one past the end, so the last item is tested first.
        for (int i = (at < 0 ? int(items.size()) : at) - 1; i >= 0; --i)
            if (items[i]->text(0).contains(key, Qt::CaseSensitive))
                return items[i];
    }
    return nullptr;
}

TRationDataFindGLJ::TRationDataFindGLJ(QTreeWidget* tree, QWidget* parent) : TBaseDlg(parent), FTree(tree) {
    setObjectName(QStringLiteral("RationDataFindGLJ"));
    setWindowTitle(QStringLiteral("人才机查找"));
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("关键词:  "), this), 0, 0);
    edtKey = new QLineEdit(this);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    grid->addWidget(edtKey, 0, 1);
    btnFind = new QPushButton(QStringLiteral("查找"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    grid->addWidget(btnFind, 0, 2);
    rbPrev = new QRadioButton(QStringLiteral("往上查找"), this);
    rbPrev->setObjectName(QStringLiteral("rbPrev"));
    rbNext = new QRadioButton(QStringLiteral("往下查找"), this);
    rbNext->setObjectName(QStringLiteral("rbNext"));
    // Neither direction is chosen at first; without "往下查找" the search goes upwards.
    auto* group = new QButtonGroup(this);
    group->addButton(rbPrev);
    group->addButton(rbNext);
    grid->addWidget(rbPrev, 1, 1);
    grid->addWidget(rbNext, 1, 2);
    connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    ApplyFontSize(true);
}

bool TRationDataFindGLJ::btnFindClick() {
    const QString key = edtKey->text();
    if (key.isEmpty() || !FTree)
        return false;
    QTreeWidgetItem* found = FindTreeItem(FTree, Current, key, rbNext->isChecked());
    if (!found) {
        app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("提示"), QStringLiteral("没有找到!"));
        return false;
    }
    if (found->parent())
        found->parent()->setExpanded(true);
    FTree->setCurrentItem(found);
    FTree->scrollToItem(found);
    FTree->viewport()->update();
    // A failed search returns before this, so the next press starts again from the last hit.
    Current = found;
    return true;
}

}  // namespace qv::libraries
