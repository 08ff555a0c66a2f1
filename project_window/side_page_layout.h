#pragma once
// The frame the side pages (cost tables, project information) are built in: the page filled,
// without margins, by a horizontal splitter whose columns are boxes laid out top to bottom
// without margins (tool bar, then grid).

class QSplitter;
class QVBoxLayout;
class QWidget;

namespace qv::project_window {

// Fills the page with a horizontal splitter.
QSplitter* SidePageSplitter(QWidget* APage);
// A new column of the splitter; ALayout receives its margin-free vertical layout.
QWidget* SidePageColumn(QSplitter* ASplit, QVBoxLayout*& ALayout);

}  // namespace qv::project_window
