#include "project_window/side_page_layout.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace qv::project_window {

QSplitter* SidePageSplitter(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, page);
    v->addWidget(split);
    return split;
}

QWidget* SidePageColumn(QSplitter* split, QVBoxLayout*& layout) {
    auto* column = new QWidget(split);
    layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    return column;
}

}  // namespace qv::project_window
