/*
 * Registers with a script engine the classes through which a macro reads and changes a window's
 * tree grid. Members hold no data themselves: a list member takes the grid from the script object
 * it runs on, a row member looks it up by its handle, and both then call ITreeListGrid. Rows
 * returned to the script pass through one helper that records which grid they came from, and later
 * calls on the row rely on that record. The record and the current grid are kept per thread, so
 * the host must call SetCurrentGrid around a run.
 */
#include "scripting/grid_binding.h"

#include "model/nodes/object_node.h"
#include "platform/pascal/script_engine.h"

#include <QHash>

#include <functional>

namespace qv::scripting {

using pascal::EScriptError;
using pascal::TCall;
using pascal::TPropertyAccess;
using pascal::TValue;

namespace {

constexpr TPropertyAccess RO = TPropertyAccess::ReadOnly;
constexpr TPropertyAccess RW = TPropertyAccess::ReadWrite;

// Self is a void pointer, and a cast back from it adjusts no address. The host must therefore hand
// the list object to the script as an ITreeListGrid pointer, not as a pointer to the window's own
// grid class.
ITreeListGrid* G(TCall& c) { return static_cast<ITreeListGrid*>(c.Self); }

// A row's members reach the grid that handed the row out: a window offers scripts several
// grids, and a row read through the wrong grid would be taken for another kind of row.
// Rows nobody handed out in this run (none, normally) fall back to the run's grid.
thread_local ITreeListGrid* tGrid = nullptr;
// Row handle to the grid that handed it out. Neither side is owned, and the entries last until the
// next SetCurrentGrid on this thread.
thread_local QHash<TGridRow, ITreeListGrid*> tOwners;

// For a row the script object's pointer is the handle itself; it is passed on to the grid and not
// dereferenced here.
TGridRow R(TCall& c) { return c.Self; }

ITreeListGrid& RowGrid(TCall& c) {
    // A handle without an entry takes tGrid as the default, and only when that is null too does
    // the member end with a script error.
    ITreeListGrid* g = tOwners.value(R(c), tGrid);
    if (!g)
        throw EScriptError(QStringLiteral("No grid"));
    return *g;
}
// Any member that returns a row must use this instead of TValue::Object alone, else the row's
// later calls would go to the fallback grid. A null handle gets no entry, because null means the
// top level or no row.
TValue Row(ITreeListGrid& AGrid, TGridRow ARow) {
    if (ARow)
        tOwners.insert(ARow, &AGrid);
    return TValue::Object(ARow);
}

// Cell values cross as text even when they look like numbers; the setters likewise turn what the
// script assigns into text.
TValue FromVariantText(const QString& AText) { return TValue::Wide(AText); }

}  // namespace

// Clearing the owners belongs to the switch: a handle value may be used again by another grid
// later, and an old entry would then lead to the wrong one. Rows handed out before the call
// resolve to AGrid until they are handed out again.
void SetCurrentGrid(ITreeListGrid* AGrid) {
    tGrid = AGrid;
    tOwners.clear();
}
ITreeListGrid* CurrentGrid() { return tGrid; }

void RegisterGridBinding(pascal::TScriptEngine& e) {
    // The row class comes first because the list's members name it in their declarations, and
    // TdxTreeList comes before the class that names it as parent.
    auto* node = e.AddClass("TdxTreeListNode", "TObject");
    auto* list = e.AddClass("TdxTreeList", "TObject");
    auto* budget = e.AddClass("TBudgetTreeList", "TdxTreeList");

    // The row is passed as the parent, so this counts direct children only, not the whole subtree.
    node->AddProperty("Count", "Integer", RO, [](TCall& c) { c.Result = TValue::Int(RowGrid(c).RowCount(R(c))); });
    node->AddProperty("Data", "Pointer", RW,
                      [](TCall& c) {
                          // Model objects come under their root pointer with their class, so
                          // that TObjectNode(Row.Data) works.
                          void* p = RowGrid(c).Data(R(c));
                          // A non-null pointer is labelled TCustomNode without a check, so a
                          // window must attach its objects under that root pointer. A row without
                          // data gives nil with no class.
                          c.Result = TValue::Object(p, p ? c.Engine->FindClass(QStringLiteral("TCustomNode")) : nullptr);
                      },
                      [](TCall& c) {
                          // In the setter of a plain property c[0] is the assigned value. The grid
                          // decides whether it accepts the object, and a refusal becomes a script
                          // error instead of passing unnoticed.
                          void* p = c[0].p;
                          if (!RowGrid(c).SetData(R(c), p))
                              throw EScriptError(QStringLiteral("Row data takes only nil or a node of the window's document"));
                      });
    // Only assigning True does something: focus moves when another row takes it, so False is
    // ignored.
    node->AddProperty("Focused", "Boolean", RW, [](TCall& c) { c.Result = TValue::Bool(RowGrid(c).FocusedRow() == R(c)); },
                      [](TCall& c) { if (c.Bool(0)) RowGrid(c).SetFocusedRow(R(c)); });
    node->AddProperty("HasChildren", "Boolean", RO, [](TCall& c) { c.Result = TValue::Bool(RowGrid(c).RowCount(R(c)) > 0); });
    node->AddProperty("Index", "Integer", RO, [](TCall& c) { c.Result = TValue::Int(RowGrid(c).IndexOf(R(c))); });
    node->AddProperty("Parent", "TdxTreeListNode", RO, [](TCall& c) { c.Result = Row(RowGrid(c), RowGrid(c).Parent(R(c))); });
    node->AddProperty("Selected", "Boolean", RW, [](TCall& c) { c.Result = TValue::Bool(RowGrid(c).IsSelected(R(c))); },
                      [](TCall& c) { RowGrid(c).SetSelected(R(c), c.Bool(0)); });
    // Indexed by value position: with a ValueCount of 5, positions 0 to 4 are valid. Reading
    // elsewhere gives an empty value and writing elsewhere does nothing; neither is a script
    // error.
    node->AddProperty("Values", "Variant Integer", RW,
                      [](TCall& c) {
                          const int pos = int(c.Int(0));
                          c.Result = pos >= 0 && pos < RowGrid(c).ValueCount() ? FromVariantText(RowGrid(c).Text(R(c), pos)) : TValue();
                      },
                      [](TCall& c) {
                          // For an indexed property c[0] is the index and c[1] the assigned value.
                          const int pos = int(c.Int(0));
                          if (pos >= 0 && pos < RowGrid(c).ValueCount()) RowGrid(c).SetText(R(c), pos, c[1].ToString());
                      });
    // The same texts as Values, but the index is the column's own number, which the grid maps to a
    // position. A number without a column gives -1 and is treated like a position out of range.
    node->AddProperty("ValuesEx", "Variant Integer", RW,
                      [](TCall& c) {
                          const int pos = RowGrid(c).PositionOfColumnNumber(int(c.Int(0)));
                          c.Result = pos >= 0 ? FromVariantText(RowGrid(c).Text(R(c), pos)) : TValue();
                      },
                      [](TCall& c) {
                          const int pos = RowGrid(c).PositionOfColumnNumber(int(c.Int(0)));
                          if (pos >= 0) RowGrid(c).SetText(R(c), pos, c[1].ToString());
                      });
    node->AddProperty("Items", "TdxTreeListNode Integer", RO, [](TCall& c) { c.Result = Row(RowGrid(c), RowGrid(c).Row(R(c), int(c.Int(0)))); });
    node->AddMethod("function GetFirstChild: TdxTreeListNode", [](TCall& c) { c.Result = Row(RowGrid(c), RowGrid(c).Row(R(c), 0)); });
    // For a row without children this asks for index -1, which the grid's Row answers with no row,
    // so the script gets nil.
    node->AddMethod("function GetLastChild: TdxTreeListNode", [](TCall& c) { c.Result = Row(RowGrid(c), RowGrid(c).Row(R(c), RowGrid(c).RowCount(R(c)) - 1)); });
    // Steps through the parent's list of children. For the last of three rows, index 2 plus 1 asks
    // for row 3, which is out of range and gives nullptr.
    auto sibling = [](ITreeListGrid& g, TGridRow ARow, int ADelta) {
        return g.Row(g.Parent(ARow), g.IndexOf(ARow) + ADelta);
    };
    node->AddMethod("function GetNextSibling: TdxTreeListNode", [sibling](TCall& c) {
        ITreeListGrid& g = RowGrid(c);
        c.Result = Row(g, sibling(g, R(c), 1));
    });
    node->AddMethod("function GetPrevSibling: TdxTreeListNode", [sibling](TCall& c) {
        ITreeListGrid& g = RowGrid(c);
        c.Result = Row(g, g.IndexOf(R(c)) > 0 ? sibling(g, R(c), -1) : nullptr);
    });
    // Walks the tree top down, and whether rows are expanded plays no part. With A holding A1 and
    // A2, followed by B, repeated calls from A give A1, A2, B and then nil.
    node->AddMethod("function GetNext: TdxTreeListNode", [sibling](TCall& c) {
        ITreeListGrid& g = RowGrid(c);
        TGridRow r = R(c);
        if (g.RowCount(r) > 0) { c.Result = Row(g, g.Row(r, 0)); return; }
        // Without children the next row is the next sibling, or that of the nearest ancestor that
        // has one: A2 has none, so the loop climbs to A and finds B.
        for (TGridRow p = r; p; p = g.Parent(p))
            if (TGridRow s = sibling(g, p, 1)) { c.Result = Row(g, s); return; }
        c.Result = Row(g, nullptr);
    });
    // The reverse of GetNext: a first child leads back to its parent, and any other row to the
    // deepest last descendant of the sibling before it. From B the sibling is A, and the descent
    // ends at A2.
    node->AddMethod("function GetPrev: TdxTreeListNode", [sibling](TCall& c) {
        ITreeListGrid& g = RowGrid(c);
        TGridRow r = R(c);
        if (g.IndexOf(r) == 0) { c.Result = Row(g, g.Parent(r)); return; }
        TGridRow p = sibling(g, r, -1);
        while (p && g.RowCount(p) > 0) p = g.Row(p, g.RowCount(p) - 1);
        c.Result = Row(g, p);
    });
    // Finds direct children only: nil, a deeper descendant or a row under another parent gives -1.
    node->AddMethod("function IndexOf(Value: TdxTreeListNode): Integer", [](TCall& c) {
        ITreeListGrid& g = RowGrid(c);
        c.Result = TValue::Int(c[0].p && g.Parent(c[0].p) == R(c) ? g.IndexOf(c[0].p) : -1);
    });
    // The grid may refuse a new row; the script then gets nil.
    node->AddMethod("function AddChild: TdxTreeListNode", [](TCall& c) { c.Result = Row(RowGrid(c), RowGrid(c).AddRow(R(c))); });
    node->AddMethod("procedure DeleteChildren", [](TCall& c) { RowGrid(c).DeleteChildren(R(c)); });
    node->AddMethod("procedure Collapse(Recurse: Boolean)", [](TCall& c) { RowGrid(c).Collapse(R(c), c.Bool(0)); });
    node->AddMethod("procedure Expand(Recurse: Boolean)", [](TCall& c) { RowGrid(c).Expand(R(c), c.Bool(0)); });

    // List members take the grid from Self and need no owner lookup, but rows they return are
    // still recorded for the row members.
    list->AddProperty("FocusedNode", "TdxTreeListNode", RO, [](TCall& c) { c.Result = Row(*G(c), G(c)->FocusedRow()); });
    list->AddProperty("SelectedCount", "Integer", RO, [](TCall& c) { c.Result = TValue::Int(G(c)->SelectedCount()); });
    list->AddProperty("SelectedNodes", "TdxTreeListNode Integer", RO, [](TCall& c) { c.Result = Row(*G(c), G(c)->SelectedRow(int(c.Int(0)))); });
    list->AddProperty("TopNode", "TdxTreeListNode", RO, [](TCall& c) { c.Result = Row(*G(c), G(c)->TopRow()); });
    // A null parent stands for the top level, so nested rows are not counted here or reached by
    // Items.
    list->AddProperty("Count", "Integer", RO, [](TCall& c) { c.Result = TValue::Int(G(c)->RowCount(nullptr)); });
    list->AddProperty("Items", "TdxTreeListNode Integer", RO, [](TCall& c) { c.Result = Row(*G(c), G(c)->Row(nullptr, int(c.Int(0)))); });
    list->AddMethod("procedure HideEditor", [](TCall& c) { G(c)->HideEditor(); });
    list->AddMethod("procedure ShowEditor", [](TCall& c) { G(c)->ShowEditor(); });
    list->AddMethod("function Add: TdxTreeListNode", [](TCall& c) { c.Result = Row(*G(c), G(c)->AddRow(nullptr)); });
    list->AddMethod("function Insert(BeforeNode: TdxTreeListNode): TdxTreeListNode", [](TCall& c) { c.Result = Row(*G(c), G(c)->InsertRow(c[0].p)); });
    list->AddMethod("procedure ClearSelection", [](TCall& c) { G(c)->ClearSelection(); });
    list->AddMethod("procedure BeginUpdate", [](TCall& c) { G(c)->BeginUpdate(); });
    list->AddMethod("procedure EndUpdate", [](TCall& c) { G(c)->EndUpdate(); });
    // Starts from the top-level rows only, as the recursive flag takes care of what lies below
    // them.
    list->AddMethod("procedure FullExpand", [](TCall& c) {
        for (int i = 0; i < G(c)->RowCount(nullptr); ++i) G(c)->Expand(G(c)->Row(nullptr, i), true);
    });
    list->AddMethod("procedure FullCollapse", [](TCall& c) {
        for (int i = 0; i < G(c)->RowCount(nullptr); ++i) G(c)->Collapse(G(c)->Row(nullptr, i), true);
    });
    // The one member the budget list adds to what it inherits from TdxTreeList.
    budget->AddProperty("AbsFocusedColumn", "Integer", RO, [](TCall& c) { c.Result = TValue::Int(G(c)->AbsFocusedColumn()); });
}

}  // namespace qv::scripting
