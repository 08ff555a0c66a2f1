#pragma once
// What a user sees of the document that the main window shows: the captions, the structure,
// the page and every cell of the active window's grid, as lines that two opens compare.

#include "app/frame/main_dlg.h"
#include "app/grid/budget_tree_list.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/project_childwin.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>

#include <functional>

namespace qv::project_window::test {

inline QStringList ShownDocument(app::TMainDlg& AMain) {
    QStringList out{AMain.windowTitle()};
    for (QMdiSubWindow* sub : AMain.MdiArea()->subWindowList())
        out << QStringLiteral("sub:") + sub->windowTitle();
    auto* w = qobject_cast<TProjectChildwin*>(AMain.ActiveDocWidget());
    if (!w)
        return out;
    out << w->GetFileName() << w->CurrentNotebookPage() << QStringLiteral("sheet:%1").arg(w->ActiveSheetNode() != nullptr);
    std::function<void(model::TStructNode*)> walk = [&](model::TStructNode* n) {
        out << QStringLiteral("node:") + (n->View ? n->View->Name : QString());
        for (int i = 0; i < n->GetStructCount(); ++i)
            walk(n->GetStructNodes(i));
    };
    walk(w->ProFile()->StructRoot());
    const QAbstractItemModel* m = w->lstBudgetNode->model();
    std::function<void(const QModelIndex&)> rows = [&](const QModelIndex& parent) {
        for (int r = 0; r < m->rowCount(parent); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(parent); ++c)
                cells << m->index(r, c, parent).data().toString();
            out << cells.join(QLatin1Char('|'));
            rows(m->index(r, 0, parent));
        }
    };
    rows(QModelIndex());
    return out;
}

// Where the active window placed what it shows: every visible widget's place in the window,
// and the sections of every visible header.
inline QStringList ShownLayout(app::TMainDlg& AMain) {
    QStringList out;
    QWidget* w = AMain.ActiveDocWidget();
    if (!w)
        return out;
    out << QStringLiteral("window %1x%2").arg(w->width()).arg(w->height());
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible())
            continue;
        const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
        out << QStringLiteral("%1 %2 %3,%4 %5x%6")
                   .arg(QString::fromLatin1(c->metaObject()->className()), c->objectName())
                   .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        if (auto* header = qobject_cast<QHeaderView*>(c)) {
            QStringList sections;
            for (int i = 0; i < header->count(); ++i)
                sections << QString::number(header->isSectionHidden(i) ? -1 : header->sectionSize(i));
            out << QStringLiteral("sections ") + sections.join(QLatin1Char(' '));
        }
    }
    return out;
}

}  // namespace qv::project_window::test
