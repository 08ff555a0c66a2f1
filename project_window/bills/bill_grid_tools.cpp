/*
 * Connects the bill grid to the model: it paints cells, numbers rows, folds levels, fills the
 * footer and status text, and switches local cost and row colours. For painting, drawCell asks
 * CellPaint for colours, icons and texts and then draws them. Commands that change which rows are
 * shown reset the row source and restore the expansion, while others just mark rows as changed.
 * W.updating silences the signal handlers that check it. Numbering stores FHighestSerialNo, which
 * the footer reads, so numbers come before the footer.
 */
#include "project_window/bills/bill_grid_tools.h"
#include "project_window/cloud/cloud_comments_panel.h"

#include "project_window/bills/drop_rules.h"
#include "project_window/bills/grid_expansion.h"
#include "project_window/bills/grid_icons.h"
#include "project_window/bills/grid_totals.h"
#include "project_window/bills/serial_numbers.h"
#include "project_window/project_childwin.h"

#include "app/frame/action_list.h"
#include "app/system/budget_error.h"
#include "app/grid/budget_tree_list.h"
#include "app/system/client_system.h"
#include "app/system/client_utils.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/system/skin_source.h"
#include "documents/records/check_list.h"
#include "documents/records/fee.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/structure/budget_column.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace qv::project_window {

using model::TObjectNode;
using model::TSheetNode;
using model::TStructNode;

namespace {
// Red is in the lowest byte, as in a TColor: 0x0000FF gives pure red and 0xFF0000 pure blue. Bits
// above the third byte are ignored.
QColor colourOf(quint32 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
// A colour value of the settings or the skin as RGB: system colours ("clWindow", the
// highlight) take the palette's colour.
quint32 rgbOf(qint32 c) {
    // The "no colour" marker is translated before the conversion, which would otherwise turn it
    // into a real colour.
    if (c == model::NoNodeColor)
        return kNoColour;
    const QColor q = app::TColorToQColor(c);
    // Packed in the byte order that colourOf unpacks, so the two must change together.
    return quint32(q.red()) | quint32(q.green()) << 8 | quint32(q.blue()) << 16;
}
constexpr qint32 kNone = model::NoNodeColor;
}  // namespace

TBillGridTools::TBillGridTools(TProjectChildwin& AWindow) : W(AWindow) {
    // The settings are loaded before the draw callback is installed, because painting reads
    // FSettings.
    ReloadPaintSettings();
    W.lstBudgetNode->OnCustomDrawCell = [this](app::TBudgetTreeList*, QPainter* p, QStyleOptionViewItem& o,
                                               app::TTreeListRow row, const app::TBudgetTreeListColumn* c) {
        return drawCell(p, o, TBudgetNodeSource::NodeOf(row), c);
    };
    connect(W.lstBudgetNode, &QAbstractItemView::clicked, this, &TBillGridTools::gridClicked);
    // Tied to the selection model the grid has now. Qt gives a view a new one when setModel is
    // called, so the grid needs its model before this point.
    connect(W.lstBudgetNode->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SelectionChanged(); });
    connect(W.lstBudgetNode->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // The widths the user drags go into the column set in characters.
        // A hidden column reports a width of 0: its stored width stays.
        if (W.updating || !file() || size <= 0)
            return;
        app::TBudgetTreeListColumn* c = W.lstBudgetNode->Column(section);
        // Widths are stored in units of one wide character. With a 12 pixel character, 120 and 130
        // pixels both give 10, since the division drops the remainder.
        const int charWidth = QFontMetrics(W.lstBudgetNode->font()).horizontalAdvance(QStringLiteral("测"));
        if (!c || charWidth <= 0 || c->AbsoluteIndex < 0)
            return;
        model::TBudgetColumn& set = *file()->Columns;
        const int chars = size / charWidth;
        if (c->AbsoluteIndex < set.GetColumnCount()) {
            set.GetColumns(c->AbsoluteIndex)->fColumnSize = chars;
            return;
        }
        // Columns past the column set belong to fee items. With 80 set columns, index 82 gives n =
        // 2, the third fee item that has a shown column. Items without one don't advance k,
        // because the test in front of k++ fails first.
        auto* fee = unit() ? dynamic_cast<documents::TFee*>(unit()->GetFee2()) : nullptr;
        const int n = c->AbsoluteIndex - set.GetColumnCount();
        for (int i = 0, k = 0; fee && i < fee->GetItemCount(); ++i)
            if (documents::TFeeItem* item = fee->GetItems(i); item->GetHasShowColumn() && k++ == n) {
                item->SetWidth(chars);
                break;
            }
    });
    // The division index jumps to a division's row; its cells are never edited.
    W.lstReference->setEditTriggers(QAbstractItemView::NoEditTriggers);
    W.lstReference->setStyleSheet(
        QStringLiteral("QTreeWidget::item:selected { background: palette(highlight); }"));
    connect(W.lstReference, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Both a null item and an item without a stored node are passed over.
        if (auto* n = static_cast<TObjectNode*>(item ? item->data(0, Qt::UserRole + 1).value<void*>() : nullptr))
            W.LocateBudgetNode(n);
    });
    // The signal also comes when the dock disappears together with its window or page. The
    // conditions leave those cases out, so that the index comes back by itself.
    connect(W.tbxdckblpnl2, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        // The close button hides the index until "分部索引" is used again.
        if (!shown && !W.updating && W.CurrentNotebookPage() == QStringLiteral("BudgetNode") &&
            W.isVisible())
            W.DivisionIndexShown = false;
    });
    buildActions();
    installDragDrop();
}

// The callback holds a pointer to this object and must not be called once it is gone.
TBillGridTools::~TBillGridTools() { W.lstBudgetNode->OnCustomDrawCell = {}; }

documents::TProjectFile* TBillGridTools::file() const { return W.ProFile(); }
TSheetNode* TBillGridTools::page() const { return W.ActiveSheetNode(); }
TStructNode* TBillGridTools::unit() const { return W.SelectedStructNode(); }
bool TBillGridTools::readOnly() const { return W.IsReadOnly(); }
std::vector<TObjectNode*> TBillGridTools::selected() const { return W.SelectedNodes(); }

void TBillGridTools::addAction(const char* name, const char* caption, const QString& category,
                               const QKeySequence& key, std::function<void()> run, std::function<bool()> enabled) {
    QAction* a = W.actlst1->Add(QString::fromLatin1(name), QString::fromUtf8(caption), category, key);
    // The shortcut works while the focus is in the window or one of its children. For that the
    // action has to be added to the window itself, as the next step does.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    W.addAction(a);
    W.actlst1->SetExecute(a->objectName(), [run = std::move(run)](QAction*) { run(); });
    // While the calculation thread runs, the enabled state stays as it is and enabled() is not
    // asked, so it does not read the model meanwhile. The document is tested first, so enabled()
    // can count on one being open.
    W.actlst1->SetUpdate(a->objectName(), [this, enabled = std::move(enabled)](QAction* act) {
        if (!W.CalcThreadRunning())
            act->setEnabled(W.Document() && enabled());
    });
}

// ---- painting ------------------------------------------------------------------------------

void TBillGridTools::ReloadPaintSettings() {
    if (const app::TClientSystem* s = app::ClientSystem()) {
        // Works on a copy, so the client's own colours stay unchanged. Entries are converted to
        // RGB here once, except the one at vcUserColorType, which is passed on as stored.
        std::vector<qint32> colours(s->FColors.begin(), s->FColors.end());
        for (size_t i = 0; i < colours.size(); ++i)
            if (i != size_t(app::vcUserColorType))
                colours[i] = qint32(rgbOf(colours[i]));
        FSettings = TPaintSettings::FromSystem(colours.data(), int(colours.size()), s->FIndIcons, s->FATxtIcons,
                                               s->FBTxtIcons, s->FCTxtIcons);
    }
    // Pictures are dropped on every reload, even without a client system, so that the icon files
    // are read again when next painted.
    FPictures.clear();
}

// Loads a picture on first use and keeps it. A file that can't be loaded is kept as a null pixmap,
// so it isn't tried again on each repaint. A 32 by 16 picture becomes 16 by 8, as the proportions
// are kept. Use the returned reference before the next call, which may insert into the cache.
const QPixmap& TBillGridTools::picture(const QString& path) {
    auto it = FPictures.find(path);
    if (it == FPictures.end()) {
        QPixmap p(path);
        it = FPictures.insert(path, p.isNull() ? p : p.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return it.value();
}

TCellPaint TBillGridTools::CellPaint(TObjectNode* n, int column, const QString& display, bool selectedCell,
                                     int left, int top, int right, int bottom) {
    // Collects the facts about the row and the state of the cell and leaves every decision to
    // PaintCell. It needs no painter, so the result can be had without drawing.
    TRowFactsContext ctx;
    documents::TProjectFile* f = file();
    ctx.BidProject = f && f->StructRoot()->IsTender;
    // The check list is connected for this column alone, so painting the other columns doesn't
    // search it.
    if (f && f->CheckList && column == 5)
        ctx.CheckMarked = [f](const TObjectNode* x) { return f->CheckList->HasNodeError(x); };
    // Lines with a review comment of the cloud show its picture.
    if (W.CommentsPanel)
        ctx.CloudComment = [this](const TObjectNode* x) { return W.CommentsPanel->HasComment(x); };
    TCellContext c;
    c.Column = column;
    c.Display = display;
    c.Left = left, c.Top = top, c.Right = right, c.Bottom = bottom;
    c.Selected = selectedCell;
    c.ReadOnly = readOnly();
    c.ThemeBack = rgbOf(app::GetThemeColor(12));
    c.ThemeFont = rgbOf(app::GetThemeColor(11));
    // Fee columns are numbered past the column set and have no definition here, so they keep the
    // context's defaults for check style and colour.
    if (f && column >= 0 && column < f->Columns->GetColumnCount()) {
        const model::TColumn* def = f->Columns->GetColumns(column);
        c.CheckStyle = int(def->fColumnStyle);
        // 0 is the stored default: no colour of its own.
        c.ColumnColour = def->fColor == 0 ? kNoColour : rgbOf(def->fColor);
    }
    c.ShowCollectAmount = f && f->FileCalcOption->ZcAmount;
    return PaintCell(RowFactsOf(n, ctx), FSettings, c);
}

bool TBillGridTools::drawCell(QPainter* painter, QStyleOptionViewItem& o, TObjectNode* n,
                              const app::TBudgetTreeListColumn* column) {
    // Returning false leaves the drawing to the grid, and true means the cell is finished.
    if (!n || !n->View)
        return false;
    const QRect r = o.rect;
    const bool sel = o.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    // QRect::right() and bottom() name the last pixel inside, while CellPaint is given the edge
    // after it. A cell at 10 with a width of 50 has right() 59 and passes 60.
    const TCellPaint p = CellPaint(n, column->AbsoluteIndex, o.text, sel, r.left(), r.top(), r.right() + 1,
                                   r.bottom() + 1);
    // Set before the branches, so cells that the grid draws itself get these colours too. The
    // highlight equals the background, which leaves the look of a selected cell to PaintCell
    // alone.
    o.backgroundBrush = colourOf(p.Background);
    o.palette.setColor(QPalette::Text, colourOf(p.Font));
    o.palette.setColor(QPalette::HighlightedText, colourOf(p.Font));
    o.palette.setColor(QPalette::Highlight, colourOf(p.Background));
    QStyle* style = o.widget ? o.widget->style() : QApplication::style();
    // A cell with icons shows no text. An image number of 0 or more selects a built-in icon, and a
    // negative one means the path in Picture is loaded.
    if (!p.Icons.empty()) {
        painter->fillRect(r, colourOf(p.Background));
        for (const TPaintIcon& i : p.Icons) {
            const QPixmap& pm = i.Image >= 0 ? GridIcon(i.Image) : picture(i.Picture);
            if (!pm.isNull())
                painter->drawPixmap(i.X, i.Y, pm);
        }
        return true;
    }
    if (!p.CodePicture.isEmpty()) {
        painter->fillRect(r, colourOf(p.Background));
        const QPixmap& pm = GridPicture(p.CodePicture);
        // Centred vertically: a 16 pixel picture in a 20 pixel row starts 2 pixels down. The text
        // then begins 19 pixels from the left, which is the picture's width plus 3.
        painter->drawPixmap(r.left() + 1, r.top() + (r.height() - pm.height()) / 2, pm);
        painter->setPen(colourOf(p.Font));
        painter->drawText(r.adjusted(pm.width() + 3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, p.Text);
        return true;
    }
    if (!p.CollectText.isEmpty()) {
        painter->fillRect(r, colourOf(p.Background));
        painter->setPen(colourOf(p.Font));
        painter->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, p.Text);
        QFont italic = o.font;
        italic.setItalic(true);
        // The collected amount is drawn at the right when both texts fit. Widths of 60 and 40 need
        // 102 pixels, so a cell of 102 leaves it out and one of 103 shows it. This keeps the two
        // texts from overlapping.
        const int need = o.fontMetrics.horizontalAdvance(p.Text) + QFontMetrics(italic).horizontalAdvance(p.CollectText) + 2;
        if (need < r.width()) {
            // Font and pen are restored afterwards, since the painter goes on to other cells.
            painter->save();
            painter->setFont(italic);
            painter->setPen(Qt::red);
            painter->drawText(r.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, p.CollectText);
            painter->restore();
        }
        return true;
    }
    // If the text is unchanged and nothing special is asked for, the grid does the drawing. An
    // owner-drawn cell with empty text also loses its check box.
    if (p.Text != o.text || p.OwnerDrawn) {
        o.text = p.Text;
        if (p.OwnerDrawn && p.Text.isEmpty())
            o.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
        return true;
    }
    return false;
}

void TBillGridTools::gridClicked(const QModelIndex& at) {
    app::TBudgetTreeListColumn* c = W.lstBudgetNode->Column(at.column());
    TObjectNode* n = TBudgetNodeSource::NodeOf(W.lstBudgetNode->NodeOf(at));
    if (!c || !n || W.updating)
        return;
    documents::TProjectFile* f = file();
    const bool feeColumn = f && c->AbsoluteIndex >= f->Columns->GetColumnCount();
    // The fee-column test keeps a fee column from being taken for column 14 when the column set is
    // short.
    if (c->AbsoluteIndex == 14 && !feeColumn) {
        // The fee-code menu is built by the fee pages' code; without it nothing pops up.
        if (FeeCodeMenu && !readOnly())
            FeeCodeMenu(n, QCursor::pos());
        return;
    }
    if (c->AbsoluteIndex == 70 && !readOnly())
        ToggleRowLocalCost(n);
}

// ---- serial numbers ------------------------------------------------------------------------

void TBillGridTools::RefreshSerialNumbers() {
    documents::TProjectFile* f = file();
    TSheetNode* sheet = page();
    if (!f || !sheet)
        return;
    // Locked numbers are left as they are, and the function returns before the footer is refreshed
    // too.
    const TNumberingOptions o = TNumberingOptions::Of(*f->FileCalcOption);
    if (o.Locked)
        return;
    const TBudgetNodeSource& source = W.Source();
    // The filter limits the numbering to nodes that are rows of the grid. The highest number is
    // kept for the footer, which is refreshed last for that reason.
    FHighestSerialNo = NumberPageRows(sheet, o, [&source](const TObjectNode* x) { return source.IsRowNode(x); });
    // One notice for column 0 of the shown rows.
    W.Source().MarkAllChanged();
    RefreshFooter();
}

void TBillGridTools::NumberInsertedRow(TObjectNode* n) {
    documents::TProjectFile* f = file();
    TSheetNode* sheet = page();
    if (!f || !sheet || !n)
        return;
    const TNumberingOptions o = TNumberingOptions::Of(*f->FileCalcOption);
    // Without a lock the whole page is numbered again, so the new row gets the number of its
    // position. With a lock the existing numbers must not move, and just this row receives one.
    if (!o.Locked) {
        RefreshSerialNumbers();
        return;
    }
    const TObjectNode* parent = n->ParentNode();
    // A row that already has a number keeps it, and rows below a ration or of a kind without
    // numbers get none. The remainder cuts off what is stored above the low seven bits: 130 counts
    // as kind 2.
    if (!n->LineNo.isEmpty() || (parent && int(parent->Attrib) % 128 == model::saRation) ||
        !KindTakesNumber(int(n->Attrib) % 128, o))
        return;
    // One more than the highest number on the page, wherever the row stands: a row inserted
    // between 1 and 2 on a page numbered 1 to 3 becomes 4.
    n->SetLineNoStr(QString::number(MaxLineNoBelow(sheet) + 1));
    W.Source().MarkChanged(n);
}

void TBillGridTools::RenumberAllPages() {
    documents::TProjectFile* f = file();
    if (!f)
        return;
    const TNumberingOptions o = TNumberingOptions::Of(*f->FileCalcOption);
    if (o.Locked)
        return;
    // Sheets must be loaded before the walk, or their rows would keep the old numbers.
    f->StructRoot()->LoadAllSheetsByLazy();
    TSheetNode* active = page();
    for (TObjectNode* s = f->StructRoot(); s; s = s->GetStructNext2()) {
        auto* unitNode = dynamic_cast<TStructNode*>(s);
        if (!unitNode)
            continue;
        // The active page is left for the end. RefreshSerialNumbers numbers it with the grid's row
        // filter, and FHighestSerialNo then belongs to the shown page again, not to the last sheet
        // visited.
        for (int i = 0; i < unitNode->GetSheetCount(); ++i)
            if (TSheetNode* sheet = unitNode->GetSheetNodes(i); sheet && sheet != active)
                FHighestSerialNo = NumberPageRows(sheet, o);
    }
    if (unit() && active)
        RefreshSerialNumbers();
}

// ---- folding -------------------------------------------------------------------------------

void TBillGridTools::ExpandLevel(int level) {
    // The focus decides what is folded: the structure tree if it or one of its children has it,
    // otherwise the grid.
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == W.tvStructTree || W.tvStructTree->isAncestorOf(focus))) {
        QTreeWidgetItem* top = W.tvStructTree->topLevelItem(0);
        QTreeWidgetItem* before = W.tvStructTree->currentItem();
        if (!top)
            return;
        if (level == 1) {
            W.tvStructTree->collapseAll();
        } else if (level == 2) {
            // Opens the top item and closes its direct children, so exactly two levels remain
            // visible.
            top->setExpanded(true);
            for (int i = 0; i < top->childCount(); ++i)
                if (top->child(i)->isExpanded())
                    top->child(i)->setExpanded(false);
        } else if (level == 3) {
            W.tvStructTree->expandAll();
        }
        // A selection the folding hid moves to the visible ancestor, whose page then opens.
        QTreeWidgetItem* now = before;
        // Goes all the way to the root and keeps the last closed ancestor it meets, which is the
        // outermost one. On a path A, B, C, item with B and C closed, the selection moves to B,
        // because C is hidden too.
        for (QTreeWidgetItem* p = before ? before->parent() : nullptr; p; p = p->parent())
            if (!p->isExpanded())
                now = p;
        if (now != before)
            W.tvStructTree->setCurrentItem(now);
        return;
    }
    TSheetNode* sheet = page();
    if (!sheet)
        return;
    const TBudgetNodeSource& source = W.Source();
    const TRowFilter shown = [&source](const TObjectNode* x) { return source.IsRowNode(x); };
    // The new state is stored in the nodes first, because Reset discards the rows of the view and
    // restoreExpansion then opens them again from what was stored.
    StoreExpansion(sheet, ExpandLevelSet(sheet, level, shown), shown);
    TObjectNode* focused = W.FocusedNode();
    W.Source().Reset();
    W.restoreExpansion();
    // The focus returns for level 0 alone. After other levels the row may lie under a closed
    // parent.
    if (focused && level == 0)
        W.FocusNode(focused);
}

void TBillGridTools::ExpandToLevel(int level) {
    TSheetNode* sheet = page();
    if (!sheet)
        return;
    if (level == 0) {
        ExpandLevel(0);
        return;
    }
    const TBudgetNodeSource& source = W.Source();
    const TRowFilter shown = [&source](const TObjectNode* x) { return source.IsRowNode(x); };
    // The namespace is spelled out because this method has the same name and would hide the free
    // function.
    StoreExpansion(sheet, project_window::ExpandToLevel(sheet, level, shown), shown);
    W.Source().Reset();
    W.restoreExpansion();
}

// ---- footer and selection totals ------------------------------------------------------------

void TBillGridTools::RefreshFooter() {
    documents::TProjectFile* f = file();
    if (!f)
        return;
    TSheetNode* sheet = page();
    bool any = false;
    auto* fee = unit() ? dynamic_cast<documents::TFee*>(unit()->GetFee2()) : nullptr;
    const int count = f->Columns->GetColumnCount();
    for (int i = 0; i < W.lstBudgetNode->ColumnCount(); ++i) {
        app::TBudgetTreeListColumn* c = W.lstBudgetNode->Column(i);
        const int p = c->AbsoluteIndex;
        const bool feeColumn = p >= count;
        // The column definition is null for fee columns and for negative indexes, so the set is
        // never read out of range.
        if (!FooterCellExists(p, feeColumn, p >= 0 && p < count ? f->Columns->GetColumns(p) : nullptr)) {
            c->SetFooterKind(app::TFooterKind::None);
            continue;
        }
        any = true;
        QString text;
        if (sheet && feeColumn && fee) {
            // Finds the fee item as the width handler does, by counting items with a shown column:
            // p - count = 0 means the first of them.
            for (int k = 0, shownFee = 0; k < fee->GetItemCount(); ++k)
                if (documents::TFeeItem* item = fee->GetItems(k); item->GetHasShowColumn() && shownFee++ == p - count) {
                    text = FeeFooterText(item, sheet);
                    break;
                }
        } else if (sheet) {
            text = FooterText(p, sheet, FHighestSerialNo);
        }
        // Without a page the text is empty, which clears the totals of the page shown before.
        c->SetFooterText(text);
    }
    // The footer disappears when no column has a cell in it.
    W.lstBudgetNode->SetShowFooter(any);
}

void TBillGridTools::SelectionChanged() {
    if (W.updating)
        return;
    // Gives one index per selected row and not one per cell, so no row is counted twice in the
    // totals.
    const QModelIndexList rows = W.lstBudgetNode->selectionModel()->selectedRows();
    if (rows.size() > 1) {
        std::vector<TObjectNode*> nodes;
        nodes.reserve(rows.size());
        for (const QModelIndex& at : rows)
            if (TObjectNode* n = TBudgetNodeSource::NodeOf(W.lstBudgetNode->NodeOf(at)))
                nodes.push_back(n);
        W.lblStatusText->setText(SelectionTotalsText(SumSelection(nodes, true), true));
    } else {
        // With one row or none the status shows the fee tracking text, or nothing if that callback
        // isn't set.
        W.lblStatusText->setText(FeeTrackStatusText ? FeeTrackStatusText() : QString());
    }
}

QString TBillGridTools::CollectSelectedTotals() {
    W.lstBudgetNode->setFocus();
    const QString text = SelectionTotalsText(SumSelection(selected(), false), false);
    app::ShowInfo(text);
    return text;
}

// ---- local cost ----------------------------------------------------------------------------

void TBillGridTools::ToggleLocalCostMode() {
    TSheetNode* sheet = page();
    documents::TProjectFile* f = file();
    if (!sheet || !f || readOnly())
        return;
    app::ShowWaitForm(QStringLiteral("局部造价中..."), 0);
    struct TEnd {
        ~TEnd() { app::HideWaitForm(); }
    } end;
    // Switched before ApplyLocalCost and the reset, so that the quantities and the rows are both
    // brought in line with the new state.
    sheet->SetLocalCost(!sheet->GetLocalCost());
    {
        model::TAutoCalcOff noCalc(f);
        app::WriteDebugLog(QStringLiteral("开始局部造价"));
        app::WriteDebugLog(QStringLiteral("开始修改数据"));
        ApplyLocalCost(sheet);
        app::WriteDebugLog(QStringLiteral("修改数据结束"));
        app::WriteDebugLog(QStringLiteral("开始修改结构"));
        // The rows outside the local cost are no rows of the view now (or rows again).
        TObjectNode* focused = W.FocusedNode();
        W.Source().Reset();
        W.restoreExpansion();
        // The row that had the focus may have left the view with the switch and is then not
        // focused again.
        if (focused && W.Source().IsShown(focused))
            W.FocusNode(focused);
        W.LoadExchangeTree(W.FocusedNode());
        app::WriteDebugLog(QStringLiteral("结束修改结构"));
    }
    // Runs after the block has ended and automatic calculation is back, so the many quantity
    // changes above cost one calculation.
    if (TStructNode* u = unit())
        u->Calc();
    app::WriteDebugLog(QStringLiteral("局部造价结束"));
    W.SetModified(true);
    RefreshSerialNumbers();
}

void TBillGridTools::ToggleRowLocalCost(TObjectNode* n) {
    TSheetNode* sheet = page();
    documents::TProjectFile* f = file();
    if (!n || !sheet || !f || readOnly())
        return;
    const bool on = !n->GetLocalCost();
    // Walks the subtree with its own stack and sets the flag on each node. Analysis nodes are
    // skipped together with everything below them. With park on, an expression such as "3*2" is
    // kept in LocalCostText and the quantity becomes "0".
    auto descendants = [](TObjectNode* root, bool value, bool park) {
        std::vector<TObjectNode*> stack{root};
        while (!stack.empty()) {
            TObjectNode* x = stack.back();
            stack.pop_back();
            if (x->IsAnalysis())
                continue;
            if (park && x->View) {
                x->LocalCostText = x->View->AmountExpression;
                x->View->SetAmountExpression(QStringLiteral("0"));
            }
            x->SetLocalCost(value);
            for (int i = 0; i < x->NodeCount(); ++i)
                stack.push_back(x->Nodes(i));
        }
    };
    if (sheet->GetLocalCost()) {
        // In the local-cost view a row taken out parks its quantity and leaves the view.
        app::ShowWaitForm(QStringLiteral("局部造价中..."), 0);
        struct TEnd {
            ~TEnd() { app::HideWaitForm(); }
        } end;
        {
            model::TAutoCalcOff noCalc(f);
            // Quantities are parked when the row is switched off, never when it is switched on.
            descendants(n, on, !on);
            W.Source().Reset();
            W.restoreExpansion();
        }
        if (TStructNode* u = unit())
            u->Calc();
    } else {
        // A row switched on needs its ancestors on as well, up to but not including the sheet.
        // Switching off leaves the ancestors alone, since other rows below them may still be on.
        // No quantity changes here, so no calculation is needed.
        if (on)
            for (TObjectNode* p = n->ParentNode(); p && p != sheet; p = p->ParentNode())
                p->SetLocalCost(true);
        descendants(n, on, false);
        W.Source().MarkAllChanged();
    }
    W.SetModified(true);
}

// ---- label colours ---------------------------------------------------------------------------

void TBillGridTools::ApplyRowColor(qint32 colour) {
    bool any = false;
    for (TObjectNode* n : selected()) {
        n->NodeColor = colour;
        any = true;
    }
    // The colour is stored in the nodes and read again when painting, so a repaint is enough and
    // the rows need not be rebuilt.
    W.lstBudgetNode->viewport()->update();
    if (W.Document())
        W.SetModified(true);
    (void)any;
}

void TBillGridTools::SetPaletteColor(qint32 colour) {
    // Calls that arrive while the window is filling its controls must not colour the selected
    // rows.
    if (W.updating)
        return;
    FPaletteColor = colour;
    // The default action is ticked exactly when the chosen value is "no colour", which also takes
    // the selected rows' own colour away.
    if (QAction* a = W.actlst1->Action(QStringLiteral("actBudgetColor_Default")))
        a->setChecked(colour == kNone);
    ApplyRowColor(colour);
    CurrentRowColor = colour;
    if (FColorButton)
        FColorButton->update();
}

}  // namespace qv::project_window
