#include "scripting/grid_binding.h"

#include "model/nodes/object_node.h"
#include "platform/pascal/script_engine.h"

#include <functional>

namespace qv::scripting {

using pascal::EScriptError;
using pascal::TCall;
using pascal::TPropertyAccess;
using pascal::TValue;

namespace {

constexpr TPropertyAccess RO = TPropertyAccess::ReadOnly;
constexpr TPropertyAccess RW = TPropertyAccess::ReadWrite;

ITreeListGrid* G(TCall& c) { return static_cast<ITreeListGrid*>(c.Self); }

// A row's members reach its grid through the host variable the run was given.
thread_local ITreeListGrid* tGrid = nullptr;

ITreeListGrid& RowGrid() {
    if (!tGrid)
        throw EScriptError(QStringLiteral("No grid"));
    return *tGrid;
}
TGridRow R(TCall& c) { return c.Self; }
TValue Row(TGridRow ARow) { return TValue::Object(ARow); }

TValue FromVariantText(const QString& AText) { return TValue::Wide(AText); }

}  // namespace

void SetCurrentGrid(ITreeListGrid* AGrid) { tGrid = AGrid; }
ITreeListGrid* CurrentGrid() { return tGrid; }

void RegisterGridBinding(pascal::TScriptEngine& e) {
    auto* node = e.AddClass("TdxTreeListNode", "TObject");
    auto* list = e.AddClass("TdxTreeList", "TObject");
    auto* budget = e.AddClass("TBudgetTreeList", "TdxTreeList");

    node->AddProperty("Count", "Integer", RO, [](TCall& c) { c.Result = TValue::Int(RowGrid().RowCount(R(c))); });
    node->AddProperty("Data", "Pointer", RW,
                      [](TCall& c) {
                          // Model objects come under their root pointer with their class, so
                          // that TObjectNode(Row.Data) works.
                          void* p = RowGrid().Data(R(c));
                          c.Result = TValue::Object(p, p ? c.Engine->FindClass(QStringLiteral("TCustomNode")) : nullptr);
                      },
                      [](TCall& c) {
                          void* p = c[0].p;
                          if (!RowGrid().SetData(R(c), p))
                              throw EScriptError(QStringLiteral("Row data takes only nil or a node of the window's document"));
                      });
    node->AddProperty("Focused", "Boolean", RW, [](TCall& c) { c.Result = TValue::Bool(RowGrid().FocusedRow() == R(c)); },
                      [](TCall& c) { if (c.Bool(0)) RowGrid().SetFocusedRow(R(c)); });
    node->AddProperty("HasChildren", "Boolean", RO, [](TCall& c) { c.Result = TValue::Bool(RowGrid().RowCount(R(c)) > 0); });
    node->AddProperty("Index", "Integer", RO, [](TCall& c) { c.Result = TValue::Int(RowGrid().IndexOf(R(c))); });
    node->AddProperty("Parent", "TdxTreeListNode", RO, [](TCall& c) { c.Result = Row(RowGrid().Parent(R(c))); });
    node->AddProperty("Selected", "Boolean", RW, [](TCall& c) { c.Result = TValue::Bool(RowGrid().IsSelected(R(c))); },
                      [](TCall& c) { RowGrid().SetSelected(R(c), c.Bool(0)); });
    node->AddProperty("Values", "Variant Integer", RW,
                      [](TCall& c) {
                          const int pos = int(c.Int(0));
                          c.Result = pos >= 0 && pos < RowGrid().ValueCount() ? FromVariantText(RowGrid().Text(R(c), pos)) : TValue();
                      },
                      [](TCall& c) {
                          const int pos = int(c.Int(0));
                          if (pos >= 0 && pos < RowGrid().ValueCount()) RowGrid().SetText(R(c), pos, c[1].ToString());
                      });
    node->AddProperty("ValuesEx", "Variant Integer", RW,
                      [](TCall& c) {
                          const int pos = RowGrid().PositionOfColumnNumber(int(c.Int(0)));
                          c.Result = pos >= 0 ? FromVariantText(RowGrid().Text(R(c), pos)) : TValue();
                      },
                      [](TCall& c) {
                          const int pos = RowGrid().PositionOfColumnNumber(int(c.Int(0)));
                          if (pos >= 0) RowGrid().SetText(R(c), pos, c[1].ToString());
                      });
    node->AddProperty("Items", "TdxTreeListNode Integer", RO, [](TCall& c) { c.Result = Row(RowGrid().Row(R(c), int(c.Int(0)))); });
    node->AddMethod("function GetFirstChild: TdxTreeListNode", [](TCall& c) { c.Result = Row(RowGrid().Row(R(c), 0)); });
    node->AddMethod("function GetLastChild: TdxTreeListNode", [](TCall& c) { c.Result = Row(RowGrid().Row(R(c), RowGrid().RowCount(R(c)) - 1)); });
    auto sibling = [](TGridRow ARow, int ADelta) {
        ITreeListGrid& g = RowGrid();
        return g.Row(g.Parent(ARow), g.IndexOf(ARow) + ADelta);
    };
    node->AddMethod("function GetNextSibling: TdxTreeListNode", [sibling](TCall& c) { c.Result = Row(sibling(R(c), 1)); });
    node->AddMethod("function GetPrevSibling: TdxTreeListNode", [sibling](TCall& c) {
        c.Result = Row(RowGrid().IndexOf(R(c)) > 0 ? sibling(R(c), -1) : nullptr);
    });
    node->AddMethod("function GetNext: TdxTreeListNode", [sibling](TCall& c) {
        ITreeListGrid& g = RowGrid();
        TGridRow r = R(c);
        if (g.RowCount(r) > 0) { c.Result = Row(g.Row(r, 0)); return; }
        for (TGridRow p = r; p; p = g.Parent(p))
            if (TGridRow s = sibling(p, 1)) { c.Result = Row(s); return; }
        c.Result = Row(nullptr);
    });
    node->AddMethod("function GetPrev: TdxTreeListNode", [sibling](TCall& c) {
        ITreeListGrid& g = RowGrid();
        TGridRow r = R(c);
        if (g.IndexOf(r) == 0) { c.Result = Row(g.Parent(r)); return; }
        TGridRow p = sibling(r, -1);
        while (p && g.RowCount(p) > 0) p = g.Row(p, g.RowCount(p) - 1);
        c.Result = Row(p);
    });
    node->AddMethod("function IndexOf(Value: TdxTreeListNode): Integer", [](TCall& c) {
        ITreeListGrid& g = RowGrid();
        c.Result = TValue::Int(c[0].p && g.Parent(c[0].p) == R(c) ? g.IndexOf(c[0].p) : -1);
    });
    node->AddMethod("function AddChild: TdxTreeListNode", [](TCall& c) { c.Result = Row(RowGrid().AddRow(R(c))); });
    node->AddMethod("procedure DeleteChildren", [](TCall& c) { RowGrid().DeleteChildren(R(c)); });
    node->AddMethod("procedure Collapse(Recurse: Boolean)", [](TCall& c) { RowGrid().Collapse(R(c), c.Bool(0)); });
    node->AddMethod("procedure Expand(Recurse: Boolean)", [](TCall& c) { RowGrid().Expand(R(c), c.Bool(0)); });

    list->AddProperty("FocusedNode", "TdxTreeListNode", RO, [](TCall& c) { c.Result = Row(G(c)->FocusedRow()); });
    list->AddProperty("SelectedCount", "Integer", RO, [](TCall& c) { c.Result = TValue::Int(G(c)->SelectedCount()); });
    list->AddProperty("SelectedNodes", "TdxTreeListNode Integer", RO, [](TCall& c) { c.Result = Row(G(c)->SelectedRow(int(c.Int(0)))); });
    list->AddProperty("TopNode", "TdxTreeListNode", RO, [](TCall& c) { c.Result = Row(G(c)->TopRow()); });
    list->AddProperty("Count", "Integer", RO, [](TCall& c) { c.Result = TValue::Int(G(c)->RowCount(nullptr)); });
    list->AddProperty("Items", "TdxTreeListNode Integer", RO, [](TCall& c) { c.Result = Row(G(c)->Row(nullptr, int(c.Int(0)))); });
    list->AddMethod("procedure HideEditor", [](TCall& c) { G(c)->HideEditor(); });
    list->AddMethod("procedure ShowEditor", [](TCall& c) { G(c)->ShowEditor(); });
    list->AddMethod("function Add: TdxTreeListNode", [](TCall& c) { c.Result = Row(G(c)->AddRow(nullptr)); });
    list->AddMethod("function Insert(BeforeNode: TdxTreeListNode): TdxTreeListNode", [](TCall& c) { c.Result = Row(G(c)->InsertRow(c[0].p)); });
    list->AddMethod("procedure ClearSelection", [](TCall& c) { G(c)->ClearSelection(); });
    list->AddMethod("procedure BeginUpdate", [](TCall& c) { G(c)->BeginUpdate(); });
    list->AddMethod("procedure EndUpdate", [](TCall& c) { G(c)->EndUpdate(); });
    list->AddMethod("procedure FullExpand", [](TCall& c) {
        for (int i = 0; i < G(c)->RowCount(nullptr); ++i) G(c)->Expand(G(c)->Row(nullptr, i), true);
    });
    list->AddMethod("procedure FullCollapse", [](TCall& c) {
        for (int i = 0; i < G(c)->RowCount(nullptr); ++i) G(c)->Collapse(G(c)->Row(nullptr, i), true);
    });
    budget->AddProperty("AbsFocusedColumn", "Integer", RO, [](TCall& c) { c.Result = TValue::Int(G(c)->AbsFocusedColumn()); });
}

}  // namespace qv::scripting
