#pragma once
// What the side grids share for cells that offer a list of values: the maroon corner mark,
// a delegate that draws it (and the read-only and theme colours) and asks the page whether a
// cell may be edited, and the window's one value picker ("选择值").

#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

class QPainter;
class QTreeWidget;
class QTreeWidgetItem;
class QPoint;
class QRect;
#include <QStringList>

namespace qv::app {
class TPopupSelectValueDlg;
}

namespace qv::project_window {

class TProjectChildwin;

// The record a side-grid row stands for (kept in its first cell); null for none.
void* RecordData(const QTreeWidgetItem* AItem);
void SetRecordData(QTreeWidgetItem* AItem, void* ARecord);
template <class T>
T* RecordOf(const QTreeWidgetItem* AItem) {
    return static_cast<T*>(RecordData(AItem));
}

// Five parallel strokes in the 8 x 8 square at the rectangle's bottom-right corner.
void DrawValueListMark(QPainter* APainter, const QRect& ACell);

// The tooltip background that read-only cells take (clInfoBk).
QColor InfoBackground();
// A theme colour of the skin (Part of the program's colours by number).
QColor ThemeColor(int ANumber);

struct TCellLook {
    QColor Background;  // invalid: the grid's own
    QColor Font;        // invalid: the grid's own
    bool Bold = false;
    bool Mark = false;       // the value-list corner mark
    bool HideText = false;   // a "0" shown empty
};

// The look every side-grid cell starts from: the read-only background while the window is
// read-only, except on selected cells, which keep the selection's colours.
TCellLook BaseCellLook(bool AReadOnly, bool ASelected);

// Numbers the grid's top rows 1, 2, ... in the first column; AUpdating is set meanwhile, so
// that the page's edit handlers take the texts for no edit.
void RenumberTopRows(QTreeWidget* AGrid, bool& AUpdating);

class TSideGridDelegate : public QStyledItemDelegate {
public:
    explicit TSideGridDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
    std::function<bool(const QModelIndex&)> CanEdit;
    std::function<TCellLook(const QModelIndex&, bool ASelected)> Look;
    // Values a cell offers in an editable pick list; empty: a plain editor.
    std::function<QStringList(const QModelIndex&)> PickList;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

// The window's value picker, made on first use and kept while the window lives.
app::TPopupSelectValueDlg* ValuePickerOf(TProjectChildwin* AWindow);
// Shows the picker at a screen point with the values, the entry APreselect selected; the
// chosen entry's index, -1 on Cancel or without a choice. AWidth > 0 sets its width for this
// use (restored afterwards).
int RunValuePicker(TProjectChildwin* AWindow, const QStringList& AValues, int APreselect, const QPoint& AAt,
                   int AWidth = 0);

}  // namespace qv::project_window
