/*
 * Works on the conversion data of a ration without any widgets. A notation list of name=value
 * lines, split into groups by lines containing two slashes, decides which resources can be
 * exchanged and for what. Rows and candidates are read from the ration's node tree, and the
 * choices made on them become replacement lines. ApplyExchangeResult runs those lines as a
 * temporary item, after taking back the earlier conversions with the data that SaveExchangeData
 * stored beforehand. Main-material edits go another way: they are written straight to the nodes
 * and the summary list.
 */
#include "tools/editing/conversions/exchange_calc.h"

#include "documents/files/base_file.h"
#include "documents/records/file_rule.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/nodes/node_services.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/dialog_helpers.h"

#include <QBuffer>
#include <QSet>

namespace qv::tools::editing {

using model::TObjectNode;

namespace {

// A line without an equals sign has an empty name, so MaterialIndexOf, which refuses empty codes,
// can never find it.
QString nameOf(const QString& line) {
    const int i = line.indexOf(QLatin1Char('='));
    return i < 0 ? QString() : line.left(i);
}

// For "T1=C20 20\x" this gives "C20 20"; without a backslash the whole value is kept.
QString valueCut(const QString& line) {
    const int i = line.indexOf(QLatin1Char('='));
    QString value = i < 0 ? QString() : line.mid(i + 1);
    const int b = value.indexOf(QLatin1Char('\\'));
    return b < 0 ? value : value.left(b);
}

// Every descendant in pre-order.
template <class F>
void eachDescendant(TObjectNode* ARoot, F f) {
    // The successor is looked up from n after f has returned, so f must leave n in the tree.
    for (TObjectNode* n = model::GetNextWithin(ARoot, ARoot); n; n = model::GetNextWithin(n, ARoot))
        f(n);
}

QString dataCode(TObjectNode* n) { return n->Data() ? n->Data()->Code : QString(); }

}  // namespace

// The two slashes count anywhere in the line, not just at its start.
bool IsGroupLine(const QString& line) { return line.contains(QStringLiteral("//")); }

// The blank after the name is what CodePart later cuts at to get the code back.
QString MaterialEntry(const QString& line) { return nameOf(line) + QLatin1Char(' ') + valueCut(line); }

// Searches upward for the group line, then collects downward. In the list a, //g1, b, c, //g2, d,
// index 3 finds the group line at 1, starts at 2 and returns b and c. An index outside the list
// gives an empty result.
QStringList MaterialGroup(const QStringList& list, int index) {
    QStringList out;
    if (index < 0 || index >= list.size())
        return out;
    int start = 1;
    for (int i = index; i >= 0; --i)
        if (IsGroupLine(list[i])) {
            start = i + 1;
            break;
        }
    for (int i = start; i < list.size() && !IsGroupLine(list[i]); ++i)
        out << list[i];
    return out;
}

int MaterialIndexOf(const QStringList& list, const QString& code) {
    if (code.isEmpty())
        return -1;
    for (int i = 0; i < list.size(); ++i)
        if (nameOf(list[i]).compare(code, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList MaterialPickList(const QStringList& list, const QString& code) {
    QStringList out{QString()};
    const int index = MaterialIndexOf(list, code);
    // Covers both -1 for an unknown code and 0 for the first line, which lies before the default
    // start of a group.
    if (index <= 0)
        return out;
    for (const QString& line : MaterialGroup(list, index))
        if (!line.trimmed().isEmpty())
            out << MaterialEntry(line);
    return out;
}

QString CodePart(const QString& text) {
    const int i = text.indexOf(QLatin1Char(' '));
    return i < 0 ? text : text.left(i);
}

// ExchangeEditsChanged compares the rate fields with this very text, so a field filled in another
// format would count as edited.
QString RateText(double rate) { return rtl::FloatToStr(rate); }

// Walks all descendants, not just direct children, and keeps basic nodes whose library code is in
// the list. Nodes in the modes emtDelete and emtByRepalce give no row.
std::vector<TExchangeMaterialRow> ExchangeMaterialRows(TObjectNode* ration, const QStringList& list) {
    std::vector<TExchangeMaterialRow> rows;
    QSet<QString> seen;
    eachDescendant(ration, [&](TObjectNode* n) {
        if (n->NodeType != model::ntBasic || n->ExchangeMode == model::emtDelete ||
            n->ExchangeMode == model::emtByRepalce)
            return;
        const QString code = dataCode(n);
        if (MaterialIndexOf(list, code) < 0)
            return;
        model::TObjView* v = n->View.get();
        // The key is built from the displayed values of the view, while Current below comes from
        // the library record. Of several nodes with the same key, the first in pre-order supplies
        // the row.
        const QString key = QStringList{v->GetCode(), v->GetName(), v->SpecName, v->GetUnits(),
                                        rtl::FloatToStr(v->GetDePrice())}
                                .join(QLatin1Char(' '));
        if (seen.contains(key))
            return;
        seen.insert(key);
        TExchangeMaterialRow row;
        row.Node = n;
        // Not null here: without a record dataCode is empty, and an empty code has already been
        // turned away above.
        const model::TObjData* d = n->Data();
        row.Current = QStringList{d->Code, d->Name, d->Specname}.join(QLatin1Char(' '));
        TObjectNode* next = n->GetNextSibling2();
        // A replacement stands as the next sibling of the node it replaces. If its code is not in
        // the list, Choice stays empty and the row yields no replacement lines.
        if (next && next->ExchangeMode == model::emtRepalce) {
            const int i = MaterialIndexOf(list, dataCode(next));
            if (i >= 0)
                row.Choice = MaterialEntry(list[i]);
        } else {
            // The material's own entry is preselected; as long as it stays so, both codes are
            // equal and ExchangeReplacementLines skips the row.
            row.Choice = MaterialEntry(list[MaterialIndexOf(list, code)]);
        }
        rows.push_back(row);
    });
    return rows;
}

QStringList ExchangeReplacementLines(const std::vector<TExchangeMaterialRow>& rows) {
    QStringList lines;
    for (const TExchangeMaterialRow& r : rows) {
        const QString choice = r.Choice.trimmed();
        if (choice.isEmpty())
            continue;
        const QString from = CodePart(r.Current), to = CodePart(choice);
        if (from == to)
            continue;
        lines << QStringLiteral("//%1替换成%2").arg(r.Current.trimmed(), choice);
        // Current "T1 C20" with choice "T2 C30" gives T={T1}\{T2}, so only the codes go into the
        // rule and the full texts into the line above it.
        lines << QStringLiteral("T={%1}\\{%2}").arg(from, to);
    }
    return lines;
}

// With N = 10 and the option on, a new "25" becomes "(25)/10". A text equal to the stored one is
// left alone, so confirming twice does not divide twice.
QString ExchangeExpressionFor(const QString& T, const QString& stored, int N, bool unitExchange) {
    const QString n = QString::number(N);
    if (!unitExchange || N == 1 || T == stored)
        return T;
    if (T.startsWith(QLatin1Char('(')) && T.indexOf(QStringLiteral(")/") + n, 1) > 0)
        return T;
    // The comparison is in upper case, so q/10 counts as already written per unit as well.
    if (T.toUpper().contains(QStringLiteral("Q/") + n))
        return T;
    return QStringLiteral("(%1)/%2").arg(T).arg(N);
}

void ApplyExchangeRates(TObjectNode* ration, const QString& rg, const QString& cl, const QString& jx,
                        const QString& overall) {
    model::TObjExData* ex = ration->ExData.get();
    ex->SetrgRate(NumberOr(rg, ex->GetrgRate()));
    ex->SetclRate(NumberOr(cl, ex->GetclRate()));
    ex->SetjxRate(NumberOr(jx, ex->GetjxRate()));
    // An overall text that is no number counts as 1. The common rate is set after the three single
    // ones, so the order matters when both are given.
    const double x = NumberOr(overall, 1);
    if (!model::FloatEquals(x, 1))
        ex->SetRCJRate(x, x, x);
}

// Compares texts, not values: an overall "1.0" counts as an edit although it equals 1.
bool ExchangeEditsChanged(TObjectNode* ration, const QString& expression, const QString& overall, const QString& rg,
                          const QString& cl, const QString& jx) {
    model::TObjExData* ex = ration->ExData.get();
    return expression != ration->View->AmountExpression || overall != QLatin1String("1") ||
           rg != RateText(ex->GetrgRate()) || cl != RateText(ex->GetclRate()) || jx != RateText(ex->GetjxRate());
}

TObjectNode* ExchangeCandidate(TObjectNode* ration, const QStringList& list) {
    TObjectNode* best = nullptr;
    double largest = 0;
    eachDescendant(ration, [&](TObjectNode* n) {
        if (n->NodeType != model::ntBasic || n->ExchangeMode == model::emtDelete ||
            n->ExchangeMode == model::emtByRepalce || n->ExchangeMode == model::emtByRepalceTong)
            return;
        if (MaterialIndexOf(list, dataCode(n)) < 0)
            return;
        const double amount = n->View->GetAmount();
        // The strict comparison keeps the first node in pre-order on equal amounts; starting from
        // 0, nodes with zero or negative amounts never qualify.
        if (amount > 0 && amount > largest) {
            largest = amount;
            best = n;
        }
    });
    return best;
}

// An empty result means the expression has not changed. Otherwise the division is always added, so
// "30" with N = 10 gives "(30)/10", and N = 1 still gives "(30)/1".
QString Exchange2ExpressionFor(const QString& T, const QString& stored, int N) {
    if (T.compare(stored, Qt::CaseInsensitive) == 0)
        return QString();
    return QStringLiteral("(%1)/%2").arg(T).arg(N);
}

// Nothing chosen, or the candidate itself apart from letter case and outer blanks, gives no lines.
QStringList Exchange2ReplacementLines(const QString& candidate, const QString& chosen) {
    const QString from = candidate.trimmed(), to = chosen.trimmed();
    if (to.isEmpty() || to.compare(from, Qt::CaseInsensitive) == 0)
        return {};
    return {QStringLiteral("//%1替换成%2").arg(from, to), QStringLiteral("T={%1}\\{%2}").arg(from, to)};
}

namespace {
// At most three decimals, without trailing zeros: 2.5 stays 2.5 and 2 has no decimal point.
QString number(double v) { return rtl::FormatFloat(QStringLiteral("0.###"), v); }
}  // namespace

std::vector<TMainMaterialRow> MainMaterialRows(TObjectNode* ration) {
    std::vector<TMainMaterialRow> rows;
    for (int i = 0; i < ration->NodeCount(); ++i) {
        TObjectNode* n = ration->Nodes(i);
        if (n->Attrib != model::saZC && n->Attrib != model::saSB)
            continue;
        model::TObjView* v = n->View.get();
        // The values follow the field order of TMainMaterialRow: Content is the node's own amount
        // and Amount the collected one.
        rows.push_back({n, false, v->GetCode(), v->GetName(), v->GetUnits(), number(v->Price),
                        number(v->GetAmount()), number(v->GetCollectAmount())});
    }
    return rows;
}

bool MainMaterialRowDiffers(const TMainMaterialRow& r) {
    model::TObjView* v = r.Node->View.get();
    // A text that is no number falls back to the present value and so does not count as a
    // difference.
    auto differs = [](const QString& text, double value) {
        return !model::FloatEquals(NumberOr(text, value), value);
    };
    return r.Name.compare(v->GetName(), Qt::CaseInsensitive) != 0 ||
           r.Units.compare(v->GetUnits(), Qt::CaseInsensitive) != 0 || differs(r.Price, v->Price) ||
           differs(r.Content, v->GetAmount()) || differs(r.Amount, v->GetCollectAmount());
}

void ApplyMainMaterialRow(TObjectNode* ration, TMainMaterialRow& r) {
    TObjectNode* N = r.Node;
    model::TObjView* v = N->View.get();
    if (r.Code.compare(v->GetCode(), Qt::CaseInsensitive) != 0 ||
        r.Name.compare(v->GetName(), Qt::CaseInsensitive) != 0 ||
        r.Units.compare(v->GetUnits(), Qt::CaseInsensitive) != 0) {
        // New texts go into a copy, which then takes the node's place; the original's texts are
        // not touched. Ownership of the copy passes to the parent, so only the raw pointer remains
        // for use here.
        std::unique_ptr<TObjectNode> clone = N->Clone();
        clone->View->SetCode(r.Code);
        clone->View->SetName(r.Name);
        clone->View->SetUnits(r.Units);
        TObjectNode* raw = clone.get();
        bool placed = false;
        if (N->ExchangeMode == model::emtNew || N->ExchangeMode == model::emtRepalce) {
            N->ParentNode()->ExReplace(N, std::move(clone), model::emtRepalce);
            placed = raw->ParentNode() != nullptr;
        } else {
            placed = N->ParentNode()->ReplaceNode(N, std::move(clone));
        }
        // If the copy was not placed, the row keeps its old node and the price and quantity below
        // are written there.
        if (placed)
            N = raw;
        r.Node = N;
        // Has to be read again, since v still points to the view of the node that was replaced.
        v = N->View.get();
    }
    const double price = NumberOr(r.Price, v->Price);
    if (!model::FloatEquals(price, v->Price))
        if (model::TBasicList* list = model::SummaryOf(ration->StructNode())) {
            const int index = list->FindItemByObjectNode(N);
            if (model::TBasicItem* item = index >= 0 ? list->GetItems(index) : nullptr)
                item->SetNewPrice(price);
        }
    const double amount = NumberOr(r.Amount, v->GetCollectAmount());
    const double content = NumberOr(r.Content, v->GetAmount());
    // A changed amount wins over a changed content. It is stored per unit of the ration: amount 25
    // for a ration amount of 10 gives the expression 2.5. For a ration amount of 0 it is stored
    // undivided, which avoids a division by zero.
    if (!model::FloatEquals(amount, v->GetCollectAmount())) {
        const double rationAmount = ration->View->GetAmount();
        v->SetAmountExpression(rtl::FloatToStr(rationAmount == 0 ? amount : amount / rationAmount));
    } else if (!model::FloatEquals(content, v->GetAmount())) {
        v->SetAmountExpression(rtl::FloatToStr(content));
    }
}

QByteArray SaveExchangeData(TObjectNode* ration) {
    QByteArray bytes;
    if (!ration || !ration->ExData)
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ration->ExData->SavetoStream(&buffer);
    return bytes;
}

void RestoreExchangeData(TObjectNode* ration, const QByteArray& saved) {
    // Empty data is what SaveExchangeData returns when there was nothing to save, so it leaves the
    // present data unchanged.
    if (!ration || !ration->ExData || saved.isEmpty())
        return;
    QByteArray bytes = saved;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ration->ExData->LoadfromStream(&buffer);
}

void ApplyExchangeResult(TObjectNode* ration, const QByteArray& saved, const QStringList& lines) {
    if (!ration || !ration->ExData)
        return;
    auto* file = dynamic_cast<documents::TBaseFile*>(ration->BaseFile());
    {
        // One calculation at the end, whatever happens on the way.
        const bool autoCalc = file && file->FileRule->HasAutoCalc;
        // The destructor puts the flag back when the block is left, by an exception too, and so
        // before Calc() runs below.
        struct TRestore {
            documents::TBaseFile* File;
            bool On;
            ~TRestore() {
                if (File)
                    File->FileRule->HasAutoCalc = On;
            }
        } restore{file, autoCalc};
        if (file)
            file->FileRule->HasAutoCalc = false;
        // The undo has to see the items as they were before the window, so the saved data is
        // loaded just for that step. The present data, with the user's new selection, is then put
        // back and applied; undoing with it would miss items that were deselected meanwhile.
        const QByteArray now = SaveExchangeData(ration);
        RestoreExchangeData(ration, saved);
        ration->ExData->UndoExchangeItmes();
        RestoreExchangeData(ration, now);
        ration->ExData->DoExchangeItems();
        if (!lines.isEmpty()) {
            model::TExchangeItem* temp = ration->ExData->AddExChangeItem();
            temp->ExchangeContent.Assign(lines);
            temp->Selected = true;
            ration->ExData->DoExchangeItem(temp);
            // The item serves this one run only; left in place, it would become part of the
            // ration's conversion data.
            ration->ExData->DeleteExChangeItem(ration->ExData->IndexOf(temp));
        }
    }
    if (auto* unit = dynamic_cast<model::TStructNode*>(ration->StructNode()))
        unit->Calc();
}

}  // namespace qv::tools::editing
