/*
 * Holds the rules behind the conversion grid and the unit-price panel, apart from any widget: the
 * functions take model nodes and small context structs and report back through return values. A
 * line is turned into cell texts, checked for editing or dropping, and then changed in one of two
 * ways: a changed clone replaces the line through its parent, or the value goes straight into the
 * line's data, its rates or its summary item. The cell commits do not recalculate; they only
 * report that something changed. Undoing all conversions and running the conversion window do
 * recalculate, holding automatic calculation off while they work and calculating once at the end
 * if it is on.
 */
#include "project_window/fees/exchange_rules.h"

#include "documents/records/file_rule.h"
#include "tools/editing/conversions/exchange_calc.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/structure/struct_node.h"
#include "model/nodes/basic_node.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"

#include <QHash>
#include <cmath>

namespace qv::project_window::fees {

using model::TObjectNode;

namespace {
// The order is part of the rule: position plus 10 is the resource kind stored in Attrib, so 材料 at
// position 1 is kind 11. The tables indexed by kind - 10 further down rely on the same order.
const QStringList kKinds = {QStringLiteral("人工"), QStringLiteral("材料"), QStringLiteral("机械"),
                            QStringLiteral("主材"), QStringLiteral("设备")};

QString number(double v) { return rtl::FormatFloat(QStringLiteral("#.####"), v); }

// Text that does not parse gives 0 with ok cleared; surrounding blanks are ignored.
double numberOf(const QString& text, bool& ok) {
    double v = 0;
    ok = rtl::TryStrToFloat(text.trimmed(), v);
    return ok ? v : 0;
}

// An absolute tolerance, used to tell a real edit from a value that was merely committed again,
// and to guard divisions by an amount of zero.
bool floatEquals(double a, double b) { return std::fabs(a - b) < 1e-8; }

model::TExchangeModeType mode(const TObjectNode* n) { return n->ExchangeMode; }
}  // namespace

// Kinds outside 10 to 14, such as that of a nested norm item, have an empty caption.
QString ResourceKindCaption(int kind) { return kind >= 10 && kind <= 14 ? kKinds[kind - 10] : QString(); }
// 0 can stand for "no such caption" because the valid kinds start at 10.
int ResourceKindOfCaption(const QString& caption) {
    const qsizetype at = kKinds.indexOf(caption);
    return at < 0 ? 0 : int(at) + 10;
}

// The pointers are borrowed from the tree and stay in child order; a null node gives an empty
// list.
std::vector<TObjectNode*> ExchangeLines(TObjectNode* n) {
    std::vector<TObjectNode*> out;
    for (int i = 0; n && i < n->NodeCount(); ++i)
        out.push_back(n->Nodes(i));
    return out;
}

// The result has ExchangeGridColumns cells even for a null line, so a blank row can be filled the
// same way. The column numbers here are the ones the edit check and the commit switch use; a
// column moved here must move there too.
QStringList ExchangeLineCells(TObjectNode* line) {
    QStringList c;
    for (int i = 0; i < ExchangeGridColumns; ++i)
        c << QString();
    if (!line || !line->View)
        return c;
    model::TObjView& v = *line->View;
    model::TObjData* d = line->Data();
    c[0] = ResourceKindCaption(line->Attrib);
    c[1] = v.GetCode();
    c[2] = v.GetName();
    c[3] = v.SpecName;
    c[4] = v.GetUnits();
    c[5] = number(v.GetDePrice());
    c[6] = number(v.GetPriceOrDataPrice());
    c[7] = number(d ? d->Amount : 0);
    // Base amount times coefficient: an amount of 2 with a rate of 1.1 shows 2.2. A line without
    // ExData counts as rate 1, and one without data as amount 0.
    c[8] = number((d ? d->Amount : 0) * (line->ExData ? line->ExData->GetAmountRate() : 1));
    c[9] = number(line->ExData ? line->ExData->GetAmountRate() : 1);
    if (auto* basic = dynamic_cast<model::TBasicNode*>(line))
        c[10] = basic->MaterialCategory;
    // The last two columns take the amount from the view, not from the data record used for
    // columns 7 and 8.
    c[11] = number(v.GetAmount());
    c[12] = number(v.GetAmount() * v.GetPriceOrDataPrice());
    return c;
}

// Tests run from the grid as a whole down to the single line, and the first refusal wins. A true
// result does not mean that a value is stored: columns 5, 7, 11 and 12 have no case in
// CommitExchangeCell and change nothing there.
bool ExchangeCellEditable(const TExchangeEditContext& ctx, TObjectNode* line, int col) {
    if (ctx.ReadOnly || ctx.FocusedRowIsBlankOrMissing || ctx.TreeNodeIsBill)
        return false;
    // No line means a blank row; typing is accepted there only on the last row, where a new line
    // can begin.
    if (!line)
        return ctx.IsLastRow;
    // Deleted lines and lines replaced by another one stay in the list as a record of the
    // conversion, so none of their cells can be edited.
    const model::TExchangeModeType m = mode(line);
    if (m == model::emtDelete || m == model::emtByRepalce || m == model::emtByRepalceTong)
        return false;
    // A nested norm item has no resource kind to choose; the commit refuses it as well.
    if (col == 0 && line->Attrib == model::saRation)
        return false;
    // With HasSplic set and child lines present, name, specification, unit and price are locked,
    // while the code and the amount columns can still pass.
    if (line->HasSplic && line->NodeCount() > 0 && (col == 2 || col == 3 || col == 4 || col == 6))
        return false;
    if (line->CalcType == model::cat_Script)
        return false;
    // For tender lines the material type sets how far the lock reaches: types 1 and 2 close
    // columns 0 to 6, type 3 closes 0 to 4 and so leaves the price in column 6 open. A node that
    // is not a TBasicNode counts as type 0 and gets no lock here.
    if (line->Origin == model::OtTender) {
        const auto* basic = dynamic_cast<const model::TBasicNode*>(line);
        const int type = basic ? basic->TenderMaterialType : 0;
        if ((type == 1 || type == 2) && col < 7)
            return false;
        if (type == 3 && col < 5)
            return false;
    }
    return true;
}

namespace {
// The name follow-ups of a replaced line (columns 1 to 4).
void followNames(TObjectNode* parent, TObjectNode* clone, int col, const QString& text,
                 const TExchangeCommitContext& ctx) {
    if (!parent)
        return;
    // The parent is itself a resource shown on the conversion page, so the change climbs one
    // level: a renamed copy of the parent replaces it under the grandparent. The name is the
    // parent's data name, or its view name without data, then "~" and the typed text.
    if (parent->PostionMode == model::pmtExchagnePage && parent->NodeType == model::ntBasic) {
        TObjectNode* grand = parent->ParentNode();
        if (!grand)
            return;
        std::unique_ptr<TObjectNode> copy = parent->Clone();
        const QString name = (parent->Data() ? parent->Data()->Name : parent->View->GetName()) + u'~' + text;
        copy->View->SetName(name);
        if (copy->FData)
            copy->FData->SetName(name);
        grand->ExReplace(parent, std::move(copy), model::emtRepalce);
        return;
    }
    // The suffix is added only while the norm item still bears its data name. With name "A" and a
    // new line "B" of specification "C" it becomes "A~BC"; the next edit finds a name that differs
    // from the data and leaves it alone.
    if ((col == 2 || col == 3) && ctx.AppendMaterialName && parent->Attrib == model::saRation && parent->Data() &&
        parent->View->GetName() == parent->Data()->Name) {
        const QString lineName = clone->View->GetName() + clone->View->SpecName;
        if (!parent->View->GetName().contains(u'~' + clone->View->GetName()))
            parent->View->SetName(parent->View->GetName() + u'~' + lineName);
    }
}
}  // namespace

TExchangeCommit CommitExchangeCell(TObjectNode* line, int index, int col, const QString& text,
                                   const TExchangeCommitContext& ctx) {
    // An empty result means nothing was done. Each case first compares with the present value, so
    // leaving a cell without a change creates no replacement and asks for no recalculation.
    TExchangeCommit r;
    if (!line || !line->View)
        return r;
    TObjectNode* parent = line->ParentNode();
    // The change is made on a clone, which then takes the line's place through ExReplace, so the
    // original keeps its old values for undoing. The raw pointer has to be taken before the move,
    // since the unique_ptr is empty afterwards and followNames still needs the node.
    auto replace = [&](const std::function<void(TObjectNode&)>& change, bool focusNext) {
        if (!parent)
            return;
        std::unique_ptr<TObjectNode> clone = line->Clone();
        change(*clone);
        TObjectNode* raw = clone.get();
        parent->ExReplace(line, std::move(clone), model::emtRepalce);
        r.Changed = true;
        if (focusNext)
            r.FocusIndex = index + 1;
        followNames(parent, raw, col, text, ctx);
    };
    bool ok = false;
    switch (col) {
    case 0: {
        // Both the caption and the number are accepted: "材料" and "11" give kind 11. Anything
        // outside 10 to 14, or the kind the line already has, is ignored.
        const int kind = ResourceKindOfCaption(text) ? ResourceKindOfCaption(text) : text.toInt();
        if (line->Attrib == model::saRation || kind < 10 || kind > 14 || kind == line->Attrib)
            return r;
        // Read before the clone is changed, because the fee parts that make up the price are
        // cleared below.
        const double price = line->View->GetPriceOrDataPrice();
        const double dePrice = line->View->GetDePrice();
        replace([&](TObjectNode& c) {
            model::TObjView& v = *c.View;
            // The whole price must sit under the new kind. Changing a material with price 5 and
            // norm price 4 to 机械 (kind 12) empties Clf and DeClf and puts 5 into Jxf and 4 into
            // DeJxf through parts[2].
            v.Rgf = v.Clf = v.Jxf = v.Zcf = v.Sbf = v.Qtf = 0;
            v.DeRgf = v.DeClf = v.DeJxf = v.DeZcf = v.DeSbf = v.DeQtf = 0;
            c.GLJGUID.clear();
            c.Attrib = model::TAttrib(kind);
            double* parts[][2] = {{&v.Rgf, &v.DeRgf}, {&v.Clf, &v.DeClf}, {&v.Jxf, &v.DeJxf},
                                  {&v.Zcf, &v.DeZcf}, {&v.Sbf, &v.DeSbf}};
            *parts[kind - 10][0] = price;
            *parts[kind - 10][1] = dePrice;
            v.Price = price;
            v.DePrice = dePrice;
        }, false);
        return r;
    }
    case 1:
        // Upper and lower case count as the same code, so "c01" typed over "C01" changes nothing.
        if (line->View->GetCode().compare(text, Qt::CaseInsensitive) == 0 || !parent)
            return r;
        replace([&](TObjectNode& c) {
            c.View->SetCode(text);
            if (c.FData)
                c.FData->SetCode(text);
        }, true);
        return r;
    case 2:
    case 3:
    case 4: {
        const QString old = col == 2 ? line->View->GetName() : col == 3 ? line->View->SpecName : line->View->GetUnits();
        if (old == text)
            return r;
        // A line that is already new or a replacement keeps the focus on its own row; for other
        // lines the focus goes to the row after the edited one.
        const bool focusNext = !(line->ExchangeMode == model::emtNew || line->ExchangeMode == model::emtRepalce ||
                                 line->ExchangeMode == model::emtRepalceTong);
        replace([&](TObjectNode& c) {
            if (col == 2) {
                c.View->SetName(text);
                if (c.FData)
                    c.FData->SetName(text);
            } else if (col == 3) {
                c.View->SetSpecName(text);
                if (c.FData)
                    c.FData->SetSpecname(text);
            } else {
                c.View->SetUnits(text);
                if (c.FData)
                    c.FData->SetUnits(text);
            }
        }, focusNext);
        return r;
    }
    // The price is not written to the line but to its item in the summary. Without a lookup
    // function or a matching item nothing changes and the warning is returned; an unchanged price
    // leaves before that, so it never warns.
    case 6: {
        const double price = numberOf(text, ok);
        if (floatEquals(price, line->View->GetPriceOrDataPrice()))
            return r;
        model::TBasicItem* item = ctx.SummaryItem ? ctx.SummaryItem(line) : nullptr;
        if (!item) {
            r.Warning = QStringLiteral("整体工料机内无材料");
            return r;
        }
        item->SetFloatRateAndNewPrice(0, price);
        r.Changed = true;
        return r;
    }
    case 8: {
        const double v = numberOf(text, ok);
        model::TObjData* d = line->Data();
        if (!d || !line->ExData)
            return r;
        if (floatEquals(v, d->Amount * line->ExData->GetAmountRate()))
            return r;
        // The typed value is the final amount, so it is turned back into a coefficient: base
        // amount 2 and typed 2.5 give a rate of 1.25, and the base stays 2. A base of 0 cannot be
        // divided by, so the typed value becomes the base with rate 1.
        if (floatEquals(d->Amount, 0)) {
            d->Amount = v;
            line->ExData->SetAmountRate(1);
        } else {
            line->ExData->SetAmountRate(v / d->Amount);
        }
        r.Changed = true;
        return r;
    }
    case 9: {
        // An emptied cell means the neutral coefficient 1, not 0.
        const double v = numberOf(text.isEmpty() ? QStringLiteral("1") : text, ok);
        if (!line->ExData || floatEquals(v, line->ExData->GetAmountRate()))
            return r;
        line->ExData->SetAmountRate(v);
        CopyCoefficientToLaterSiblings(line);
        r.Changed = true;
        return r;
    }
    case 10:
        if (auto* basic = dynamic_cast<model::TBasicNode*>(line); basic && basic->MaterialCategory != text) {
            basic->SetMaterialCategory(text);
            r.Changed = true;
        }
        return r;
    default: return r;
    }
}

// Carries the line's coefficient to equal lines in the norm items that follow its own under the
// same holder, and returns how many were set. Earlier norm items are left alone, and only direct
// child lines are looked at, not those nested deeper.
int CopyCoefficientToLaterSiblings(TObjectNode* line) {
    TObjectNode* ration = line ? line->ParentNode() : nullptr;
    TObjectNode* holder = ration ? ration->ParentNode() : nullptr;
    if (!holder || !line->ExData)
        return 0;
    const double rate = line->ExData->GetAmountRate();
    // Lines are equal when kind, code, name, specification, unit, norm price and material category
    // all agree; the amounts may differ. Both must be TBasicNode, as the category exists only
    // there.
    auto same = [&](TObjectNode* other) {
        const auto* a = dynamic_cast<model::TBasicNode*>(line);
        const auto* b = dynamic_cast<model::TBasicNode*>(other);
        return other->Attrib == line->Attrib && other->View->GetCode() == line->View->GetCode() &&
               other->View->GetName() == line->View->GetName() && other->View->SpecName == line->View->SpecName &&
               other->View->GetUnits() == line->View->GetUnits() &&
               floatEquals(other->View->GetDePrice(), line->View->GetDePrice()) && a && b &&
               a->MaterialCategory == b->MaterialCategory;
    };
    int changed = 0;
    bool after = false;
    for (int i = 0; i < holder->NodeCount(); ++i) {
        TObjectNode* sibling = holder->Nodes(i);
        if (sibling == ration) {
            after = true;
            continue;
        }
        if (!after || sibling->Attrib != model::saRation)
            continue;
        for (int j = 0; j < sibling->NodeCount(); ++j)
            if (TObjectNode* other = sibling->Nodes(j); other->ExData && same(other)) {
                other->ExData->SetAmountRate(rate);
                ++changed;
            }
    }
    return changed;
}

// Takes ownership of a found resource, or makes a temporary material when there is none. The typed
// text is used only in the second case, and is put into view and data alike so that both agree; a
// found resource keeps its own texts.
std::unique_ptr<TObjectNode> NewExchangeLine(std::unique_ptr<TObjectNode> hit, int col, const QString& text) {
    std::unique_ptr<TObjectNode> n = std::move(hit);
    if (!n) {
        n = model::CreateObjectNode(model::ntBasic);
        n->Origin = model::OtTemp;
        n->Attrib = model::saCL;
        model::TObjView& v = *n->View;
        model::TObjData& d = *n->FData;
        if (col == 1) {
            v.Code = text;
            d.Code = text;
        } else if (col == 2) {
            v.Name = text;
            d.Name = text;
        } else if (col == 3) {
            v.SpecName = text;
            d.Specname = text;
        } else if (col == 4) {
            v.Units = text;
            d.Units = text;
        }
    }
    // A new line starts with amount 1, in the data record and as the view's expression.
    if (n->FData)
        n->FData->Amount = 1;
    n->View->SetAmountExpression(QStringLiteral("1"));
    return n;
}

// The flag is saved even with suspend false, and the destructor writes it back in either case, so
// a change made to it within the scope does not last. Nested guards work, as the inner one
// restores the false it found. The file must outlive the guard.
TAutoCalcSuspend::TAutoCalcSuspend(documents::TProjectFile& f, bool suspend)
    : fFile(f), fSaved(f.FileRule->HasAutoCalc) {
    if (suspend)
        f.FileRule->HasAutoCalc = false;
}

TAutoCalcSuspend::~TAutoCalcSuspend() { fFile.FileRule->HasAutoCalc = fSaved; }

bool ExchangeDropAccepted(const TExchangeDropTarget& t, const TExchangeDrop& d) {
    if (t.ReadOnly || !t.HasFocusedRow || t.TreeNodeIsBill || d.Source == TExchangeDropSource::FastGroupPrice)
        return false;
    // A tender line is never a drop target, whatever the source.
    if (t.Line && t.Line->Origin == model::OtTender)
        return false;
    switch (d.Source) {
    case TExchangeDropSource::ResourceNode:
        // Dropped on a line, the resource must be of the same kind; dropped on a blank row, any
        // basic node will do.
        return d.Node && d.Node->NodeType == model::ntBasic &&
               (!t.Line || (t.Line->Attrib == d.Node->Attrib && t.Line->ExchangeMode != model::emtByRepalce));
    case TExchangeDropSource::IndexEntry: return d.EntryKind == 8 || d.LibraryFileKind == 7;
    case TExchangeDropSource::LibraryGrid: {
        // Both ends of the kind range are included, and the library tree must have a selection. A
        // blank row then accepts the entry, while deleted and replaced lines refuse it.
        if (d.EntryKind < model::saRation || d.EntryKind > model::saSB || !d.TreeHasSelection)
            return false;
        const model::TExchangeModeType m = t.Line ? t.Line->ExchangeMode : model::emtNone;
        return !t.Line || (m != model::emtDelete && m != model::emtByRepalce && m != model::emtByRepalceTong);
    }
    default: return false;
    }
}

TObjectNode* DropResourceNode(TObjectNode* holder, TObjectNode* line, const TObjectNode* source) {
    if (!source || (!line && !holder))
        return nullptr;
    // Kept aside and written back at the end, once the clone has joined the tree.
    const QString tender = source->TenderGUID, answer = source->AnswerGuid;
    std::unique_ptr<TObjectNode> n = source->Clone();
    if (n->FData)
        n->FData->Amount = 1;
    TObjectNode* raw = n.get();
    // The line's prices must be read before ExReplace, as they are needed after the line has lost
    // its place.
    const double linePrice = line && line->View ? line->View->GetPriceOrDataPrice() : 0;
    const double lineNorm = line && line->View ? line->View->GetDePrice() : 0;
    if (line && line->ParentNode()) {
        line->ParentNode()->ExReplace(line, std::move(n), model::emtRepalce);
    } else {
        n->View->SetAmountExpression(QStringLiteral("1"));
        holder->ExAdd(std::move(n), model::emtNew);
    }
    // A tender material keeps the replaced line's prices (set once the line is in place, so
    // that joining the summary does not overwrite them).
    if (!tender.isEmpty()) {
        raw->Origin = model::OtTender;
        if (line) {
            model::TObjView& v = *raw->View;
            // A price of the material's own wins; only a zero one is filled from the line. The
            // norm price is taken from the line in every case: a source without a price dropped on
            // a line with 3.2 and norm price 3 gets Price 3.2 and DePrice 3.
            if (floatEquals(v.Price, 0))
                v.Price = linePrice;
            v.DePrice = lineNorm;
            if (raw->FData)
                raw->FData->BudgetPrice = lineNorm;
            // The norm price also fills the fee part of the line's kind, on the adjusted and the
            // norm side; kinds other than labour and machine go under material.
            if (raw->Attrib == model::saRG)
                v.Rgf = v.DeRgf = lineNorm;
            else if (raw->Attrib == model::saJX)
                v.Jxf = v.DeJxf = lineNorm;
            else
                v.Clf = v.DeClf = lineNorm;
        }
    }
    raw->TenderGUID = tender;
    raw->AnswerGuid = answer;
    return raw;
}

bool UndoAllConversions(documents::TProjectFile& f, const std::vector<TObjectNode*>& nodes, model::TStructNode* unit) {
    bool any = false;
    {
        // The inner scope ends before the check below, so the flag has its former value again when
        // HasAutoCalc is asked, and the unit is calculated once instead of for each undone node.
        // The result is true when something was undone, even if no calculation followed.
        const TAutoCalcSuspend suspend(f);
        for (TObjectNode* n : nodes)
            if (n && n->GetHasExchange()) {
                n->ExUndoAll();
                any = true;
            }
    }
    if (any && unit && f.HasAutoCalc())
        unit->Calc();
    return any;
}

bool RunRationExchange(documents::TProjectFile& f, TObjectNode* ration, const TExchangeWindow& window,
                       const QStringList& codes) {
    if (!ration || !ration->ExData || !window)
        return false;
    // The items are always kept: a cancelled window leaves them exactly as they were.
    const QByteArray snapshot = tools::editing::SaveExchangeData(ration);
    QStringList lines;
    // The window may change the items while it is open; the snapshot brings them back on cancel,
    // and on acceptance it is handed on along with the chosen lines.
    if (!window(ration, lines)) {
        tools::editing::RestoreExchangeData(ration, snapshot);
        return false;
    }
    tools::editing::ApplyExchangeResult(ration, snapshot, lines);
    {
        // Has to come after the result is applied, because the adjustment reads the replaced lines
        // and selected items that it leaves behind.
        const TAutoCalcSuspend suspend(f);
        MortarLabourAdjust(ration, codes);
    }
    if (f.HasAutoCalc())
        ration->Calc();
    return true;
}

// ---- unit-price panel ----------------------------------------------------------------------------

std::vector<TBasePriceRow> BasePriceRows_(TObjectNode* n) {
    std::vector<TBasePriceRow> rows;
    if (!n || !n->View)
        return rows;
    const model::TObjView& v = *n->View;
    const model::TObjData* d = n->Data();
    // A norm item with data shows the norm prices of its data record; other nodes show those held
    // in the view.
    const bool ration = n->Attrib == model::saRation && d;
    const double norms[] = {ration ? d->Rgf : v.DeRgf, ration ? d->Clf : v.DeClf, ration ? d->Jxf : v.DeJxf,
                            ration ? d->Zcf : v.DeZcf, ration ? d->Sbf : v.DeSbf, ration ? d->Qtf : v.DeQtf,
                            ration ? d->Price : v.DePrice};
    const double adjusted[] = {v.Rgf, v.Clf, v.Jxf, v.Zcf, v.Sbf, v.Qtf, v.Price};
    const double rates[] = {v.RgRate, v.ClRate, v.JxRate, v.ZcRate, v.SbRate, v.QtRate};
    const char* captions[] = {"人工费", "材料费", "机械费", "主材费", "设备费", "其他费", "单价"};
    for (int i = 0; i < BasePriceRows; ++i) {
        TBasePriceRow r{QString::fromUtf8(captions[i]), norms[i], adjusted[i], QString()};
        // rates has six entries, so the seventh row, the total price, must not index it. That row
        // shows a rate only if labour, material and machine share one: three times 1.1 shows 1.1,
        // while 1.1, 1 and 1 leave it blank.
        if (i < 6)
            r.Rate = number(rates[i]);
        else if (floatEquals(v.RgRate, v.ClRate) && floatEquals(v.RgRate, v.JxRate))
            r.Rate = number(v.RgRate);
        rows.push_back(r);
    }
    return rows;
}

bool CommitBasePriceCell(TObjectNode* n, int row, int col, const QString& text) {
    if (!n || !n->View || !n->ExData || row < 0 || row >= BasePriceRows || col < 1 || col > 3)
        return false;
    model::TObjView& v = *n->View;
    bool ok = false;
    // Empty text counts as 0 for the six fee rows; the price row refuses it just below.
    const double value = numberOf(text.isEmpty() ? QStringLiteral("0") : text, ok);
    if (row == 6) {
        if (col != 3 || text.trimmed().isEmpty())
            return false;
        if (floatEquals(value, v.RgRate) && floatEquals(v.RgRate, v.ClRate) && floatEquals(v.RgRate, v.JxRate))
            return false;
        // One rate typed in the price row is set for labour, material and machine together; main
        // material, equipment and other fees keep theirs.
        n->ExData->SetRCJRate(value, value, value);
        return true;
    }
    double* norm[] = {&v.DeRgf, &v.DeClf, &v.DeJxf, &v.DeZcf, &v.DeSbf, &v.DeQtf};
    double* adjusted[] = {&v.Rgf, &v.Clf, &v.Jxf, &v.Zcf, &v.Sbf, &v.Qtf};
    double rates[] = {v.RgRate, v.ClRate, v.JxRate, v.ZcRate, v.SbRate, v.QtRate};
    if (col == 1) {
        if (floatEquals(*norm[row], value))
            return false;
        *norm[row] = value;
        return true;
    }
    if (col == 2) {
        if (floatEquals(*adjusted[row], value))
            return false;
        *adjusted[row] = value;
        return true;
    }
    if (floatEquals(rates[row], value))
        return false;
    // Other fees have no resource kind and so use their own setter. Rows 0 to 4 map to kinds 10 to
    // 14, so row 2 sets the rate of kind 12, 机械.
    if (row == 5)
        n->ExData->SetqtRate(value);
    else
        n->ExData->SetRateOfKind(10 + row, value);
    return true;
}

// ---- mortar ----------------------------------------------------------------------------------------

void MortarLabourAdjust(TObjectNode* ration, const QStringList& codes) {
    // Works in two passes: the first gathers the norm item's own lines and finds the norm item
    // nested in it, the second carries replacements and coefficients into that nested item and
    // then lowers its labour for ready-mixed mortar.
    if (!ration)
        return;
    auto inCodes = [&](const QString& code) { return codes.contains(code); };
    QHash<QString, TObjectNode*> replaced;  // code of a replaced material -> the line after it
    QHash<QString, TObjectNode*> lines;     // code -> line
    TObjectNode* mix = nullptr;
    for (int i = 0; i < ration->NodeCount(); ++i) {
        TObjectNode* c = ration->Nodes(i);
        const QString code = c->View->GetCode();
        // The line after a replaced one is taken as its replacement, hence the check that there is
        // a next line.
        if (c->Attrib == model::saCL && c->ExchangeMode == model::emtByRepalce && inCodes(code) &&
            i + 1 < ration->NodeCount())
            replaced.insert(code, ration->Nodes(i + 1));
        // With several nested norm items the last one is used, and with a repeated code the last
        // line.
        if (c->Attrib == model::saRation)
            mix = c;
        else
            lines.insert(code, c);
    }
    if (!mix)
        return;
    // The first selected conversion whose title and content together mention 砂浆 and either 干混 or
    // 湿拌. Without one no coefficients are copied below.
    const model::TExchangeItem* mortarItem = nullptr;
    if (ration->ExData)
        for (int i = 0; i < ration->ExData->ItemCount() && !mortarItem; ++i) {
            const model::TExchangeItem* item = ration->ExData->Items(i);
            const QString t = item ? item->Title + item->ExchangeContent.Text() : QString();
            if (item && item->Selected && (t.contains(QStringLiteral("干混")) || t.contains(QStringLiteral("湿拌"))) &&
                t.contains(QStringLiteral("砂浆")))
                mortarItem = item;
        }
    double sum = 0;
    bool converted = false, wet = false;
    TObjectNode* labour = nullptr;
    for (int i = 0; i < mix->NodeCount(); ++i) {
        TObjectNode* line = mix->Nodes(i);
        const QString code = line->View->GetCode();
        // Only lines not yet converted, or newly added, are replaced, so a line that is already a
        // replacement is not replaced again. A clone goes in because the norm item still owns its
        // own line.
        if (line->Attrib == model::saCL &&
            (line->ExchangeMode == model::emtNone || line->ExchangeMode == model::emtNew) && inCodes(code) &&
            replaced.contains(code)) {
            mix->ExReplace(line, replaced.value(code)->Clone(), model::emtRepalce);
            // Read again so that the rest of this pass looks at the node now standing at this
            // position.
            line = mix->Nodes(i);
        }
        const QString name = line->View->GetName();
        // Adds up the base amounts of the replaced mortar lines, dry-mixed and wet-mixed together;
        // a single wet-mixed one is enough to choose the larger deduction below.
        if (line->ExchangeMode == model::emtRepalce && name.contains(QStringLiteral("砂浆"))) {
            if (name.contains(QStringLiteral("干混")))
                sum += line->Data() ? line->Data()->Amount : 0;
            else if (name.contains(QStringLiteral("湿拌"))) {
                sum += line->Data() ? line->Data()->Amount : 0;
                wet = true;
            }
        }
        if (mortarItem && lines.contains(code) && line->ExData && lines.value(code)->ExData) {
            line->ExData->SetAmountRate(lines.value(code)->ExData->GetAmountRate());
            converted = true;
        }
        if (line->Attrib == model::saRG)
            labour = line;
    }
    if (!labour || !labour->ExData || !labour->Data())
        return;
    // The base amount without its coefficient, so a repeated run with the same lines gives the
    // same rate instead of lowering it again.
    const double amount = labour->Data()->Amount;
    if (floatEquals(amount, 0))
        return;
    // Labour drops by 0.45 per unit of mortar if any is wet-mixed, else by 0.2 if coefficients
    // were copied. With labour 2 and mortar 1 the rates are 0.775 and 0.9. This overwrites a
    // coefficient copied to the labour line above; in the remaining case the rate stays as it is.
    if (wet)
        labour->ExData->SetAmountRate((amount - 0.45 * sum) / amount);
    else if (converted)
        labour->ExData->SetAmountRate((amount - 0.2 * sum) / amount);
}

}  // namespace qv::project_window::fees
