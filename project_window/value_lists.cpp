/*
 * Supplies the side grids with record pointers stored on rows, cell painting and editing, and a
 * value picker shared by the whole window. A page sets the delegate's callbacks; paint asks Look
 * for each cell, while createEditor asks CanEdit and then PickList. The picker dialog is reused
 * between calls, so RunValuePicker refills its list each time and puts back any width it changed.
 */
#include "project_window/value_lists.h"

#include "app/windows/message_boxes.h"
#include "app/windows/select_dialogs.h"
#include "app/system/skin_source.h"
#include "model/core/model_document.h"
#include "project_window/project_childwin.h"

#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace qv::project_window {

void* RecordData(const QTreeWidgetItem* item) {
    // An item that never got a record also gives null. The pointer carries no type, so RecordOf
    // must be called with the type that was stored.
    return item ? item->data(0, Qt::UserRole).value<void*>() : nullptr;
}

void SetRecordData(QTreeWidgetItem* item, void* record) {
    if (item)
        item->setData(0, Qt::UserRole, QVariant::fromValue(record));
}

void DrawValueListMark(QPainter* p, const QRect& cell) {
    const QRect square(cell.right() - 7, cell.bottom() - 7, 8, 8);
    p->save();
    p->setPen(QColor(0x80, 0, 0));
    // Each stroke starts 2 pixels further right and ends 2 lower. With right and bottom at 99, the
    // first runs from (92, 99) to (99, 92) and the fourth from (98, 99) to (99, 98).
    for (int i = 0; i <= 4; ++i)
        p->drawLine(QPoint(square.left() + 2 * i, square.bottom()), QPoint(square.right(), square.top() + 2 * i));
    p->restore();
}

QColor InfoBackground() { return QColor(0xFF, 0xFF, 0xE1); }

TCellLook BaseCellLook(bool readOnly, bool selected) {
    TCellLook look;
    if (readOnly && !selected)
        look.Background = InfoBackground();
    return look;
}

void RenumberTopRows(QTreeWidget* grid, bool& updating) {
    // Each setText below can make the tree emit itemChanged, so the flag has to be up before the
    // loop starts.
    const model::TFlagGuard guard(updating, true);
    for (int i = 0; i < grid->topLevelItemCount(); ++i)
        grid->topLevelItem(i)->setText(0, QString::number(i + 1));
}

QColor ThemeColor(int n) { return app::TColorToQColor(app::GetThemeColor(n)); }

void TSideGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const TCellLook look = Look ? Look(index, selected) : TCellLook{};
    // initStyleOption fills text, font and palette from the model, so the changes from the look
    // must come after it.
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    if (look.Background.isValid() && !selected)
        painter->fillRect(option.rect, look.Background);
    if (look.Background.isValid() && !selected)
        o.backgroundBrush = look.Background;
    if (look.Font.isValid())
        o.palette.setColor(QPalette::Text, look.Font);
    if (look.Bold)
        o.font.setBold(true);
    // This empties the drawn copy; the model keeps its value.
    if (look.HideText)
        o.text.clear();
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : nullptr;
    // The style draws the prepared option directly, because the base paint would run
    // initStyleOption on a fresh copy and drop the changes made above.
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
    else
        QStyledItemDelegate::paint(painter, option, index);
    // The mark is drawn last so that the item's background cannot cover it.
    if (look.Mark)
        DrawValueListMark(painter, option.rect);
}

QWidget* TSideGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    // Without a CanEdit callback this check refuses nothing. A null editor means that the view
    // opens none.
    if (CanEdit && !CanEdit(index))
        return nullptr;
    if (PickList) {
        const QStringList values = PickList(index);
        if (!values.isEmpty()) {
            auto* combo = new QComboBox(parent);
            // The list is a suggestion: a value outside it can be typed.
            combo->setEditable(true);
            combo->addItems(values);
            return combo;
        }
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

app::TPopupSelectValueDlg* ValuePickerOf(TProjectChildwin* w) {
    // The object name is the lookup key, so it must match the name set below or each call would
    // create another dialog. The window as parent owns the dialog.
    auto* dlg = w->findChild<app::TPopupSelectValueDlg*>(QStringLiteral("FValuePicker"));
    if (!dlg) {
        dlg = new app::TPopupSelectValueDlg(w);
        dlg->setObjectName(QStringLiteral("FValuePicker"));
        dlg->setWindowTitle(QStringLiteral("选择值"));
    }
    return dlg;
}

int RunValuePicker(TProjectChildwin* w, const QStringList& values, int preselect, const QPoint& at, int width) {
    app::TPopupSelectValueDlg* dlg = ValuePickerOf(w);
    dlg->lstValues->clear();
    dlg->lstValues->addItems(values);
    // An index outside the list, such as -1, leaves the freshly filled list without a row chosen
    // here.
    if (preselect >= 0 && preselect < values.size())
        dlg->lstValues->setCurrentRow(preselect);
    // The dialog outlives this call, so a width meant for one cell must not carry over to the next
    // use.
    const int savedWidth = dlg->width();
    if (width > 0)
        dlg->resize(width, dlg->height());
    dlg->move(at);
    const int answer = app::ExecDialog(dlg);
    const int chosen = dlg->lstValues->currentRow();
    if (width > 0)
        dlg->resize(savedWidth, dlg->height());
    // With no current row the index is already -1, so accepting without a choice gives the same
    // answer as Cancel.
    return answer == QDialog::Accepted ? chosen : -1;
}

}  // namespace qv::project_window
