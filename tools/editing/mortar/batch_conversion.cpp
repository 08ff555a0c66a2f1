/*
 * Lists the mortar lines of a page or project, lets a dry-mixed or wet-mixed replacement be chosen
 * for each, and applies or reverts the exchange on the norm items. FillMortarRows produces a flat
 * vector in which Parent is an index into the same vector, so rows must not be reordered or
 * removed between the steps. The choice is stored in a row as a section name of the attached rule
 * texts, which TMortarRules loads. MortarPreview only calculates from those lines, while
 * ApplyMortarConversion writes them into the norm item's exchange items. RevertMortarConversion
 * finds converted lines again by parent ID and material name.
 */
#include "tools/editing/mortar/batch_conversion.h"

#include "documents/files/document_interfaces.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/node_services.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/storage/attach_file_list.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"
#include "tools/editing/dialog_helpers.h"
#include "tools/editing/pricing/pricing_walk.h"

#include <QBuffer>

namespace qv::tools::editing {

using model::TObjectNode;
using model::TStructNode;

namespace {
const QString kMortar = QStringLiteral("砂浆");
const QString kWet = QStringLiteral("湿拌");
const QString kGap = QStringLiteral("   ");

// A mortar is a basic node with 砂浆 in its name that either has child lines or is named 湿拌. A
// childless mortar without that word, such as one already bought ready-mixed dry, does not count.
bool mortarLike(const TObjectNode* n) {
    if (!n || n->NodeType != model::ntBasic)
        return false;
    const QString name = n->View->GetName();
    return name.contains(kMortar) && (n->HasChild() || name.contains(kWet));
}

// A bill is listed for the mortars of its norm items only: a mortar straight under it has no
// row to go under.
bool hasRationMortar(const TObjectNode* n) {
    // Descends through nested bills but hands each norm item to HasMortar, which searches its
    // whole subtree. Children of other kinds are passed over.
    for (int i = 0; n && i < n->NodeCount(); ++i) {
        const TObjectNode* c = n->Nodes(i);
        if (c->Attrib == model::saRation ? HasMortar(c) : c->Attrib == model::saBill && hasRationMortar(c))
            return true;
    }
    return false;
}

QString mortarName(const TObjectNode* n) { return n->View->GetName() + n->View->SpecName; }

void fillPage(model::TSheetNode* APage, int AStructRow, bool ARationUnderBill, std::vector<TMortarRow>& AOut) {
    // Indexes of the latest listed bill and norm item, -1 for none. Indexes are kept because
    // push_back may move the rows and would invalidate pointers.
    int lastBill = -1, lastRation = -1;
    for (TObjectNode* n = model::GetNextWithin(APage, APage); n; n = model::GetNextWithin(n, APage)) {
        const bool bill = n->Attrib == model::saBill, ration = n->Attrib == model::saRation;
        // Skipping gives the node no row, but the walk still goes on into its children.
        if ((bill && !hasRationMortar(n)) || (ration && !HasMortar(n)))
            continue;
        TMortarRow r;
        r.Node = n;
        if (bill) {
            r.Kind = TMortarRowKind::Bill;
            r.Parent = AStructRow;
            r.Text = n->View->GetCode() + kGap + n->View->GetName();
            AOut.push_back(r);
            lastBill = int(AOut.size()) - 1;
            // A new bill ends the previous norm item, so later mortars cannot be attached across
            // bills.
            lastRation = -1;
        } else if (ration) {
            r.Kind = TMortarRowKind::Ration;
            // For a single page (AStructRow is -1) the real parent node decides; for a structure
            // the caller's flag does. With the last bill at row 4 under structure row 0, a norm
            // item gets parent 4 when the flag is set and 0 when it is not.
            const bool underBill = AStructRow < 0 ? n->ParentNode() && n->ParentNode()->Attrib == model::saBill
                                                  : ARationUnderBill;
            r.Parent = underBill && lastBill >= 0 ? lastBill : AStructRow;
            r.Text = n->View->GetCode() + kGap + n->View->GetName();
            AOut.push_back(r);
            lastRation = int(AOut.size()) - 1;
        } else if (IsMortarLine(n)) {
            // Only under the norm item that holds it: a mortar line straight under a bill
            // has no row to go under and is not listed.
            if (lastRation < 0 || !IsAncestorNode(AOut[size_t(lastRation)].Node, n))
                continue;
            r.Kind = TMortarRowKind::Mortar;
            r.Parent = lastRation;
            r.Text = n->View->GetCode() + kGap + mortarName(n);
            r.Amount = rtl::FloatToStr(n->View->GetAmount());
            r.MortarName = mortarName(n);
            AOut.push_back(r);
        }
    }
}

void fillStruct(TStructNode* AStruct, int AStructRow, bool ARationUnderBill, std::vector<TMortarRow>& AOut) {
    // Sheets are loaded lazily, so they must be brought in before they are counted and walked.
    AStruct->LoadAllSheetsByLazy();
    for (int p = 0; p < AStruct->GetSheetCount(); ++p)
        fillPage(AStruct->GetSheetNodes(p), AStructRow, ARationUnderBill, AOut);
}

// The code of a rule line: its code-page bytes 4 to 10.
QString lineCode(const QString& ALine) { return text::fromCp936(text::toCp936(ALine).mid(3, 7)); }

// The adjustment expression of a rule line: its text after the last "\", "$X" as Q.
QString adjustment(const QString& ALine, double AQuantity) {
    // The last backslash is used, so earlier fields may contain others. For a line ending in
    // "\0.5*$X" and a quantity of 3 the result is "0.5*3"; a line without a backslash gives an
    // empty expression.
    const int slash = ALine.lastIndexOf(QLatin1Char('\\'));
    QString e = slash < 0 ? QString() : ALine.mid(slash + 1);
    e.replace(QStringLiteral("$X"), rtl::FloatToStr(AQuantity), Qt::CaseInsensitive);
    return e;
}

// Finds characters that have a meaning in rule lines. These values are substituted into such
// lines, where a backslash in a name, for instance, would shift the place at which the expression
// is cut off.
bool unsafe(const QString& AValue) {
    for (QChar c : {u'\\', u'{', u'}', u';', u'=', u'\n', u'\r'})
        if (AValue.contains(c))
            return true;
    return false;
}
}  // namespace

// Leaves out a line that has been replaced by another, so a replaced pair is listed once, by the
// line now in force.
bool IsMortarLine(const TObjectNode* ANode) {
    return mortarLike(ANode) && ANode->ExchangeMode != model::emtByRepalce;
}

// Tests the node itself and then its whole subtree. Unlike IsMortarLine it also accepts replaced
// lines, so a norm item can be listed without a mortar row under it. Null gives false.
bool HasMortar(const TObjectNode* ANode) {
    if (mortarLike(ANode))
        return true;
    for (int i = 0; ANode && i < ANode->NodeCount(); ++i)
        if (HasMortar(ANode->Nodes(i)))
            return true;
    return false;
}

std::vector<TMortarRow> FillMortarRows(documents::TProjectFile* AFile, model::TSheetNode* APage, TMortarScope AScope) {
    std::vector<TMortarRow> out;
    auto* shown = APage ? dynamic_cast<TStructNode*>(APage->StructNode()) : nullptr;
    if (AScope == TMortarScope::Page) {
        if (shown)
            shown->LoadAllSheetsByLazy();
        // With -1 as structure row the flag is not consulted, and top rows keep Parent -1.
        if (APage)
            fillPage(APage, -1, true, out);
        return out;
    }
    // Norm items go under their bill except when the file rule's style is bcrs_ZHDJ, where they go
    // straight under the structure row. Without a file or rule the bill is used.
    const bool rationUnderBill =
        !(AFile && AFile->FileRule && AFile->FileRule->BudgetCalcRuleStyle == documents::bcrs_ZHDJ);
    for (TStructNode* s : StructNodesInOrder(AFile)) {
        TMortarRow head;
        head.Kind = TMortarRowKind::Struct;
        head.Node = s;
        if (AScope == TMortarScope::SameTrade) {
            // Same trade means an equal BidStr to the structure of the shown page; without a shown
            // page nothing is listed. The root has no parent and is left out.
            if (!shown || !s->ParentNode() || s->BidStr != shown->BidStr)
                continue;
            head.Text = s->Codeid + kGap + s->View->GetName();
        } else {
            if (s->Attrib != model::saPro)
                continue;
            auto* unit = dynamic_cast<TStructNode*>(s->ParentNode());
            const bool hasUnit = unit && unit->Attrib == model::saUnit;
            head.Text = (hasUnit ? unit->Codeid + kGap + unit->View->GetName() : kGap) + kGap + s->Codeid + kGap +
                        s->View->GetName();
        }
        // The heading is added before its contents so that its index can serve as their Parent. It
        // stays even when the structure turns out to hold no mortar.
        out.push_back(head);
        fillStruct(s, int(out.size()) - 1, rationUnderBill, out);
    }
    return out;
}

TMortarRules TMortarRules::Load(documents::TProjectFile* AFile) {
    TMortarRules r;
    model::TAttachFileList* list = AFile ? AFile->AttachFileList.get() : nullptr;
    auto read = [list](const QString& AName, text::TIniText& AIni) {
        // True means the text is attached, even if its stream cannot be read; in that case the
        // rules are simply empty. Without a file or list both flags stay false.
        const int i = list ? list->GetIndexByFileName(AName) : -1;
        if (i < 0)
            return false;
        AIni.Parse(list->GetFileStream(i).value_or(QByteArray()));
        return true;
    };
    r.HasDry = read(QStringLiteral("干混砂浆"), r.Dry);
    r.HasWet = read(QStringLiteral("湿拌砂浆"), r.Wet);
    return r;
}

namespace {
QStringList choices(const text::TIniText& AIni) {
    QStringList out;
    for (const QString& s : AIni.SectionNames())
        if (!s.trimmed().isEmpty())
            out << s;
    return out;
}
}  // namespace

QStringList TMortarRules::DryChoices() const { return choices(Dry); }
QStringList TMortarRules::WetChoices() const { return choices(Wet); }

// Keeps at most one of Dry and Wet set, which the later steps rely on when they test Dry first.
void ChooseMortar(TMortarRow& ARow, bool ADry, const QString& ASection) {
    (ADry ? ARow.Dry : ARow.Wet) = ASection;
    (ADry ? ARow.Wet : ARow.Dry).clear();
}

void ApplyMortarChoiceToSame(std::vector<TMortarRow>& ARows, int AIndex) {
    if (AIndex < 0 || AIndex >= int(ARows.size()))
        return;
    // A copy is needed, because the loops below write to the rows, including this one.
    const TMortarRow source = ARows[size_t(AIndex)];
    auto give = [](TMortarRow& ATo, const TMortarRow& AFrom) {
        ATo.Dry = AFrom.Dry;
        ATo.Wet = AFrom.Dry.isEmpty() ? AFrom.Wet : QString();
    };
    if (source.Kind == TMortarRowKind::Mortar) {
        // A row without a choice is not spread, so it cannot wipe choices made elsewhere.
        if (source.Dry.isEmpty() && source.Wet.isEmpty())
            return;
        for (TMortarRow& r : ARows)
            if (r.Kind == TMortarRowKind::Mortar && r.Text == source.Text)
                give(r, source);
        return;
    }
    if (source.Kind != TMortarRowKind::Ration)
        return;
    // For a norm item, each chosen mortar under it is given to mortars of the same text under
    // every norm item of the same text, itself included. If two of its mortars share a text with
    // choices A and B, the first one's A overwrites B before B's turn comes, so A wins everywhere.
    for (size_t m = 0; m < ARows.size(); ++m) {
        const TMortarRow mortar = ARows[m];
        if (mortar.Parent != AIndex || (mortar.Dry.isEmpty() && mortar.Wet.isEmpty()))
            continue;
        for (size_t r = 0; r < ARows.size(); ++r)
            if (ARows[r].Kind == TMortarRowKind::Ration && ARows[r].Text == source.Text)
                for (TMortarRow& c : ARows)
                    if (c.Parent == int(r) && c.Text == mortar.Text)
                        give(c, mortar);
    }
}

// Calculates the labour and machine lines as they would be after the exchange, without touching
// the nodes. AMissing reports that the rule text of the chosen kind is not attached; an unknown
// section in an attached text just yields no matching lines.
std::vector<TMortarPreviewRow> MortarPreview(const TMortarRow& ARow, const TMortarRules& ARules, bool* AMissing) {
    std::vector<TMortarPreviewRow> out;
    if (AMissing)
        *AMissing = false;
    if (ARow.Kind != TMortarRowKind::Mortar || !ARow.Node || (ARow.Dry.isEmpty() && ARow.Wet.isEmpty()))
        return out;
    const bool dry = !ARow.Dry.isEmpty();
    if (AMissing)
        *AMissing = dry ? !ARules.HasDry : !ARules.HasWet;
    const QStringList lines = dry ? ARules.Dry.SectionLines(ARow.Dry) : ARules.Wet.SectionLines(ARow.Wet);
    // The mortar quantity is parsed back from the row's text, and unreadable text counts as 0.
    const double h = rtl::StrToFloatDef(ARow.Amount, 0);
    TObjectNode* ration = ARow.Node->ParentNode();
    if (!ration)
        return out;
    // The norm item's own labour and machine lines; a machine's lines are its own business.
    for (int i = 0; i < ration->NodeCount(); ++i) {
        TObjectNode* n = ration->Nodes(i);
        const bool labour = n->Attrib == model::saRG;
        // Labour lines are always shown, machine lines only when they have children of their own.
        if (!labour && !(n->Attrib == model::saJX && n->HasChild()))
            continue;
        TMortarPreviewRow p;
        p.Code = n->View->GetCode();
        p.Name = n->View->GetName();
        p.Spec = n->View->SpecName;
        p.Amount = n->View->GetAmount();
        QString expression;
        bool found = false;
        // The first matching line wins. Labour also requires the part before "=" to be H; for
        // machines the code alone decides.
        for (const QString& l : lines)
            if ((!labour || l.section(QLatin1Char('='), 0, 0).trimmed() == QStringLiteral("H")) && lineCode(l) == p.Code) {
                expression = adjustment(l, p.Amount);
                found = true;
                break;
            }
        // Labour changes by a factor times the mortar quantity. With expression "-0.5*3", amount 3
        // and mortar quantity 2, the factor is -0.5, Adjust reads "-0.5*2" and Adjusted is 2 *
        // -0.5 + 3 = 2. Without a rule the factor is 0 and the amount stays.
        if (labour) {
            const int star = expression.lastIndexOf(QLatin1Char('*'));
            const double f = found && star > 0 ? rtl::StrToFloatDef(expression.left(star), 0) : 0;
            p.Adjust = rtl::FloatToStr(f) + QLatin1Char('*') + rtl::FloatToStr(h);
            p.Adjusted = h * f + p.Amount;
        } else {
            // A machine amount is multiplied: "*0.5" on 4 gives 2. Without a rule the machine
            // drops out: Adjust reads "-4", and the empty expression parses as 0, so Adjusted is
            // 0.
            p.Adjust = found ? expression : QLatin1Char('-') + rtl::FloatToStr(p.Amount);
            QString bare = expression;
            bare.remove(QLatin1Char('*'));
            p.Adjusted = rtl::StrToFloatDef(bare, 0) * p.Amount;
        }
        out.push_back(p);
    }
    return out;
}

int ApplyMortarConversion(documents::TProjectFile* AFile, const std::vector<TMortarRow>& ARows,
                          const TMortarRules& ARules, QStringList* AUnconverted) {
    int converted = 0;
    bool wasOn = false;
    {
        // The block limits the batch to the exchanges; the closing Calc must run after it has
        // ended. The automatic calculation state is read here for that decision.
        const TPricingBatch batch(AFile);
        wasOn = batch.WasAutoCalc();
        for (const TMortarRow& row : ARows) {
            TObjectNode* line = row.Node;
            if (row.Kind != TMortarRowKind::Mortar || !line || (row.Dry.isEmpty() && row.Wet.isEmpty()))
                continue;
            TObjectNode* parent = line->ParentNode();
            if (!parent)
                continue;
            // A line that replaced another gives way to it: that one is converted.
            TObjectNode* target = line;
            const bool replacing = line->IsAnalysis() && line->ExchangeMode == model::emtRepalce;
            if (replacing && line->IndexInParent() > 0)
                target = parent->Nodes(line->IndexInParent() - 1);
            const model::TObjView& v = *target->View;
            // Checked before anything is changed, so a rejected row leaves its norm item as it was
            // and is reported by its text.
            if (unsafe(v.GetCode()) || unsafe(v.GetName()) || unsafe(v.GetUnits())) {
                if (AUnconverted)
                    *AUnconverted << row.Text;
                continue;
            }
            // From here on only target may be used, since undoing the exchange can take the
            // replacing line away.
            if (replacing)
                parent->ExUndo(line);
            TObjectNode* ration = target->ParentNode();
            // A mortar may sit inside the breakdown of another line; the exchange items belong to
            // the norm item above, so analysis parents are climbed past.
            while (ration && ration->IsAnalysis())
                ration = ration->ParentNode();
            if (!ration || !ration->ExData)
                continue;
            if (target->ExchangeMode == model::emtRepalce) {
                TObjectNode* next = target->GetNextSibling2();
                if (next && next->ExchangeMode == model::emtRepalce)
                    target->ParentNode()->ExUndo(next);
            }
            const bool dry = !row.Dry.isEmpty();
            const QString title = dry ? row.Dry : row.Wet;
            model::TExchangeItem* kept = nullptr;
            bool masonry = false;
            // One pass deselects the other exchange items, so that a single conversion is in
            // force, and notes whether any existing title names 干混砌筑砂浆. The pass ends before an
            // item is added, so the new title does not count.
            for (int i = 0; i < ration->ExData->ItemCount(); ++i) {
                model::TExchangeItem* item = ration->ExData->Items(i);
                masonry = masonry || item->Title.contains(QStringLiteral("干混砌筑砂浆"));
                if (item->Title == row.Dry)
                    kept = item;
                else
                    item->Selected = false;
            }
            model::TExchangeItem* item = kept ? kept : ration->ExData->AddExChangeItem();
            item->Title = title;
            item->Selected = true;
            QStringList lines = dry ? ARules.Dry.SectionLines(row.Dry) : ARules.Wet.SectionLines(row.Wet);
            // The placeholders for code, name and unit of the replaced material are filled from
            // target, in this copy of the lines; the loaded rules stay reusable for the next row.
            for (QString& l : lines) {
                l.replace(QStringLiteral("%被替换材料编号%"), v.GetCode());
                l.replace(QStringLiteral("%被替换材料名称%"), v.GetName());
                l.replace(QStringLiteral("%被替换材料单位%"), v.GetUnits());
            }
            // Drops the lines whose text after the first "=" begins with "{99": "H={9901..." goes,
            // "H={8001..." stays.
            if (masonry && dry)
                lines.erase(std::remove_if(lines.begin(), lines.end(),
                                           [](const QString& l) { return l.section(QLatin1Char('='), 1).startsWith(QStringLiteral("{99")); }),
                            lines.end());
            item->ExchangeContent.Assign(lines);
            // The title, selection and content must all be set before the exchange is carried out.
            ration->ExData->DoExchangeItems();
            ++converted;
        }
    }
    // One recalculation covers all rows, and only if something was converted and automatic
    // calculation was on before the batch.
    if (converted > 0 && wasOn && AFile)
        AFile->Calc();
    return converted;
}

// Works in three passes: collect the nodes, match them to rows, then undo. The tree is changed
// only in the last pass, so the walk and the matching see it intact. Without a file or shown
// structure it returns 0.
int RevertMortarConversion(documents::TProjectFile* AFile, model::TSheetNode* APage,
                           const std::vector<TMortarRow>& ARows) {
    auto* shown = APage ? dynamic_cast<TStructNode*>(APage->StructNode()) : nullptr;
    if (!AFile || !shown)
        return 0;
    // The nodes from the shown page's first row to the end of the project, in tree order.
    std::vector<TObjectNode*> nodes;
    bool reached = false;
    for (TStructNode* s : StructNodesInOrder(AFile)) {
        reached = reached || s == shown;
        if (!reached)
            continue;
        s->LoadAllSheetsByLazy();
        // Only the shown structure begins partway, at APage; every later structure counts from its
        // first page.
        bool pageReached = s != shown;
        for (int p = 0; p < s->GetSheetCount(); ++p) {
            model::TSheetNode* page = s->GetSheetNodes(p);
            pageReached = pageReached || page == APage;
            if (!pageReached || !page)
                continue;
            for (TObjectNode* n = model::GetNextWithin(page, page); n; n = model::GetNextWithin(n, page))
                nodes.push_back(n);
        }
    }
    struct TUndo {
        TObjectNode* Node;
        TObjectNode* Parent;
        QString Converted, Original;
    };
    std::vector<TUndo> undo;
    for (const TMortarRow& row : ARows) {
        // Only mortar rows with a dry choice, an amount and a parent row that has a node are
        // considered.
        if (row.Kind != TMortarRowKind::Mortar || row.Amount.isEmpty() || row.Dry.isEmpty() || row.Parent < 0 ||
            row.Parent >= int(ARows.size()) || !ARows[size_t(row.Parent)].Node)
            continue;
        // Nodes are matched by the ID of the norm item and by a name plus specification equal to
        // the chosen section name, so the replacement is found even though the row's own node is
        // another one.
        const int id = ARows[size_t(row.Parent)].Node->ID;
        // The row's text after the code column: the material's name and 规格.
        const QString original = row.Text.mid(9).trimmed();
        for (TObjectNode* n : nodes)
            if (n->ParentNode() && n->ParentNode()->ID == id && n->View->GetName() + n->View->SpecName == row.Dry)
                undo.push_back({n, n->ParentNode(), row.Dry, original});
    }
    int undone = 0;
    for (const TUndo& u : undo) {
        // A node an earlier step took away is left alone.
        if (u.Node->ParentNode() != u.Parent || !u.Parent->ExData)
            continue;
        model::TExchangeItem* back = nullptr;
        for (int i = 0; i < u.Parent->ExData->ItemCount(); ++i) {
            // Both items are looked for in one pass: the converted one is deselected, the one
            // titled with the original material is kept for reselection.
            model::TExchangeItem* item = u.Parent->ExData->Items(i);
            if (item->Title == u.Converted)
                item->Selected = false;
            else if (item->Title == u.Original)
                back = item;
        }
        if (!back)
            continue;
        back->Selected = true;
        // The replacing line is undone first, and the original's item is then carried out on the
        // restored norm item.
        if (u.Node->IsAnalysis() && u.Node->ExchangeMode == model::emtRepalce)
            u.Parent->ExUndo(u.Node);
        u.Parent->ExData->DoExchangeItem(back);
        ++undone;
    }
    return undone;
}

}  // namespace qv::tools::editing
