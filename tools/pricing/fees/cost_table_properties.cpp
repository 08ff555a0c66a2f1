/*
 * Moves a cost table's settings into a struct of plain texts and back again. Reading turns the
 * numbers into text; writing parses them and decides, field by field, what happens when a text is
 * no valid number. Both functions work straight on the table passed in and keep no state between
 * calls.
 */
#include "tools/pricing/fees/cost_table_properties.h"

#include "documents/cost_tables/cost_table.h"
#include "platform/rtl/rtl.h"

namespace qv::tools::pricing {

TCostTableProperties ReadCostTableProperties(documents::TCostTable& t) {
    TCostTableProperties p;
    p.Title = t.Title;
    p.Code = t.Codeid;
    p.IndStr = t.IndStr;
    p.TableType = int(t.CostTableType);
    p.XParam = t.XParam;
    p.YParam = t.YParam;
    p.ZParam = t.ZParam;
    p.Remark = t.Remark;
    p.DepthText = QString::number(t.CalcDepth());
    p.TreeView = t.IsTreeView;
    p.VsExp = t.VsExp;
    p.NodeKindText = QString::number(int(t.StructNodeAttrib));
    p.GroupText = QString::number(t.GroupID);
    return p;
}

void WriteCostTableProperties(const TCostTableProperties& p, documents::TCostTable& t, bool isNew, bool admin) {
    t.Title = p.Title;
    t.Codeid = p.Code;
    t.IndStr = p.IndStr;
    // A number outside cot_Title..cot_calc, such as 3, leaves the table's present type, so the
    // cast yields named types only.
    if (p.TableType >= documents::cot_Title && p.TableType <= documents::cot_calc)
        t.CostTableType = documents::TCostTableType(p.TableType);
    t.XParam = p.XParam;
    t.YParam = p.YParam;
    t.ZParam = p.ZParam;
    t.Remark = p.Remark;
    // The 5 is used only when the text does not parse; an untouched default text "4" gives a new
    // table depth 4.
    if (qint32 depth = 0; rtl::TryStrToInt(p.DepthText.trimmed(), depth))
        t.SetCalcDepth(depth);
    else if (isNew)
        t.SetCalcDepth(5);
    if (admin)
        t.IsTreeView = p.TreeView;
    if (!isNew)
        t.VsExp = p.VsExp;
    // Only the kinds a structure node can have are kept; anything else means "not handled".
    const qint32 kind = rtl::StrToIntDef(p.NodeKindText.trimmed(), 0);
    // The range test comes before the cast: -1, or a number above saSheet, ends as saNone.
    t.StructNodeAttrib = kind >= 0 && kind <= model::saSheet ? model::TAttrib(kind) : model::saNone;
    if (qint32 group = 0; rtl::TryStrToInt(p.GroupText.trimmed(), group))
        t.GroupID = group;
}

}  // namespace qv::tools::pricing
