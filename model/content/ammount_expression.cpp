/*
 * Holds the table of lines that details a node's quantity, evaluates it, and carries the result to
 * the node that owns it. Calculate runs the lines from top to bottom, where each may use the codes
 * of lines above it, and rounds their sum into Total. The owner's quantity expression reads Total
 * under the name GCLMX, so a changed Total makes Calculate evaluate that expression again.
 * CurrentLine is the state shared between Calculate and GetStrByCode: it is negative at rest and
 * limits the name lookup while lines are evaluated. The rest moves the table through streams, the
 * clipboard and the node part that creates it on demand.
 */
#include "model/content/ammount_expression.h"

#include "model/nodes/bill_node.h"
#include "model/storage/budget_clipboard.h"
#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/content/quantity_evaluation.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

#include <QBuffer>
#include <bit>
#include <QIODevice>

namespace qv::model {

// The table owns the line; the returned pointer holds until that line is deleted or the table is
// cleared by Assign or a load.
TAmmountExpressionItem* TAmmountExpression::AddItem() {
    auto line = std::make_unique<TAmmountExpressionItem>();
    line->Index = GetItemCount() + 1;
    fItems.push_back(std::move(line));
    return fItems.back().get();
}

// A position outside the table appends. With three lines, InsertItem(1) gives the new line Index 2
// and moves the old ones on to 3 and 4, while InsertItem(3) adds a fourth at the end.
TAmmountExpressionItem* TAmmountExpression::InsertItem(int AIndex) {
    if (AIndex < 0 || AIndex >= GetItemCount())
        return AddItem();
    auto it = fItems.insert(fItems.begin() + AIndex, std::make_unique<TAmmountExpressionItem>());
    Renumber();
    return it->get();
}

void TAmmountExpression::DeleteItem(int AIndex) {
    if (AIndex < 0 || AIndex >= GetItemCount())
        return;
    fItems.erase(fItems.begin() + AIndex);
    Renumber();
}

void TAmmountExpression::Renumber() {
    for (size_t i = 0; i < fItems.size(); ++i)
        fItems[i]->Index = int(i) + 1;
}

TAmmountExpressionItem* TAmmountExpression::GetItems(int AIndex) const {
    return AIndex >= 0 && AIndex < GetItemCount() ? fItems[size_t(AIndex)].get() : nullptr;
}

// Finds the line by identity, not by content. The answer counts from 0, while the Index field
// counts from 1.
int TAmmountExpression::IndexOf(const TAmmountExpressionItem* ALine) const {
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].get() == ALine)
            return int(i);
    return -1;
}

// Lines are copied one by one, so the two tables share none. Node, CurrentLine and CalcItemIndex
// stay those of the target. Without the test for itself, the clear would empty the source too.
void TAmmountExpression::Assign(const TAmmountExpression* ASource) {
    if (!ASource || ASource == this)
        return;
    fItems.clear();
    for (const auto& line : ASource->fItems)
        fItems.push_back(std::make_unique<TAmmountExpressionItem>(*line));
    Total = ASource->Total;
    Decimals = ASource->Decimals;
}

// Total is compared by its bits, so a minus zero does not pass for a plain zero and a table
// holding one is kept.
bool TAmmountExpression::IsFresh() const {
    static const TAmmountExpression fresh;
    return fItems.empty() && std::bit_cast<quint64>(Total) == std::bit_cast<quint64>(fresh.Total) &&
           Decimals == fresh.Decimals && CurrentLine == fresh.CurrentLine &&
           CalcItemIndex == fresh.CalcItemIndex;
}

bool TAmmountExpression::GetStrByCode(const QString& ACode, QString& AValue) {
    // During a calculation only the lines above the current one answer, the nearest first.
    const int last = CurrentLine < 0 ? GetItemCount() - 1 : CurrentLine - 1;
    auto answer = [&](int i) {
        if (!SameLatinText(fItems[size_t(i)]->Code, ACode))
            return false;
        AValue = DecimalText(fItems[size_t(i)]->Value);
        return true;
    };
    if (CurrentLine < 0) {
        for (int i = 0; i <= last; ++i)
            if (answer(i))
                return true;
    } else {
        for (int i = last; i >= 0; --i)
            if (answer(i))
                return true;
    }
    return false;
}

// Reads the value back from its text, so it carries the precision of that text. Text that is no
// number gives 0 and still counts as found.
bool TAmmountExpression::GetValueByCode(const QString& ACode, double& AValue) {
    QString text;
    if (!GetStrByCode(ACode, text))
        return false;
    AValue = rtl::StrToFloatDef(text, 0);
    return true;
}

ICalcNode* TAmmountExpression::GetParentCalcObject() { return Node; }

void TAmmountExpression::Calculate() {
    TModelDocument* doc = Node ? Node->BaseFile() : nullptr;
    if (!doc)
        return;
    double sum = 0;
    {
        // While this flag is set, TObjectNode::GetStrByCode may also answer a name with the
        // quantity of another line that has it as variable code.
        TFlagGuard evaluating(AmountEvaluating(), true);
        // The codes of the lines are put in before the parser reads the text.
        struct TReset {
            TModelDocument* Doc;
            bool LateNames;
            int& Line;
            // Runs on an exception too: a CurrentLine left at some k would keep later lookups
            // confined to the lines above k.
            ~TReset() {
                Doc->SetParserLateNames(LateNames);
                Line = -1;
            }
        } reset{doc, doc->ParserLateNames(), CurrentLine};
        doc->SetParserLateNames(false);
        for (int k = 0; k < GetItemCount(); ++k) {
            // Set before the names are replaced, because GetStrByCode takes its limit from it.
            CurrentLine = k;
            TAmmountExpressionItem& line = *fItems[size_t(k)];
            if (line.Expression.isEmpty()) {
                line.Value = 0;
            } else {
                // Codes of the lines above are put in; every other name goes to the owner.
                const QString text = ReplaceNameTokens(line.Expression, [&](const QString& n, QString& r) {
                    if (!GetStrByCode(n, r))
                        return false;
                    // The parentheses keep the value a single operand: with A at -2, 5-A becomes
                    // 5-(-2).
                    r = u'(' + r + u')';
                    return true;
                });
                double value = 0;
                // Lines keep one decimal more than the total. With Decimals 2, two lines of 1.004
                // add up to 2.008 and give 2.01, where rounding each to two places first would
                // give 2.00. An expression that fails counts as 0.
                line.Value = doc->EvalExpression(text, Node, value) ? RoundFloat(Decimals + 1, value) : 0;
            }
            // A NoSum line stays out of the total, but its value still serves the lines below.
            if (!line.NoSum)
                sum += line.Value;
        }
    }
    const double t = RoundFloat(Decimals, sum);
    TObjView& v = *Node->View;
    const bool linking =
        doc->IsProject() && doc->BillFixPriceAdjustAmount() && Node->Attrib == saBill;
    // What the details change on the owner goes through its undo record, so that undo and the
    // tree stay in step.
    bool editing = false;
    auto beginEdit = [&] {
        if (!editing)
            Node->BeginEdit(Node);
        editing = true;
    };
    if (linking && !v.AmountExpression.contains(QStringLiteral("[GCLMX]"), Qt::CaseInsensitive) &&
        FloatEquals(t, Total)) {
        beginEdit();
        // Makes Total differ from t on purpose, so that the next block runs and evaluates the new
        // expression. With t at 10 and UnitsRate 100, Total becomes 9 and the expression
        // ([GCLMX])/100.
        Total = t - 1;
        v.AmountExpression = v.UnitsRate < 2 ? QStringLiteral("[GCLMX]")
                                             : rtl::Format(QStringLiteral("(%s)/%d"),
                                                           {QStringLiteral("[GCLMX]"), v.UnitsRate});
    }
    if (!FloatEquals(t, Total)) {
        const bool named =
            v.AmountExpression.contains(QStringLiteral("GCLMX"), Qt::CaseInsensitive);
        if (named)
            beginEdit();
        // Stored before the evaluation below, since the owner answers GCLMX with this field.
        Total = t;
        if (named) {
            // A copy, because the text is written back after SetAmount so that the quantity stays
            // tied to GCLMX.
            const QString expression = v.AmountExpression;
            if (linking) {
                // The bill's quantity follows the details with its unit price kept: the lines
                // below it are rescaled.
                double value = 0;
                if (doc->EvalExpression(expression, Node, value)) {
                    // Zero goes through EvaluateAmount instead of SetAmount; a failed evaluation
                    // leaves the quantity as it was.
                    if (value != 0) {
                        if (auto* bill = dynamic_cast<TBillNode*>(Node))
                            bill->SetAmount(value);
                        v.AmountExpression = expression;
                    } else {
                        EvaluateAmount(v, expression);
                    }
                }
            } else {
                EvaluateAmount(v, expression);
            }
            Node->MarkChanged(Node);
            if (TObjectNode* structNode = Node->StructNode();
                structNode && doc->HasAutoCalc() && !doc->Calcing)
                doc->RunCalcList(structNode);
        }
    }
    if (editing)
        Node->EndEdit(Node);
}

bool TAmmountExpression::CopyToClipboard() {
    TModelDocument* doc = Node ? Node->BaseFile() : nullptr;
    IClipboardBackend* backend = doc ? doc->ClipboardBackend() : nullptr;
    if (!backend)
        return false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(&buffer, CurrentFileVersion);
    return backend->SetData(AmountExpressionClipboardFormat, buffer.data());
}

// Replaces the whole table, Total and Decimals included; carrying the result to the owner is left
// to Calculate.
bool TAmmountExpression::PasteFromClipboard() {
    TModelDocument* doc = Node ? Node->BaseFile() : nullptr;
    IClipboardBackend* backend = doc ? doc->ClipboardBackend() : nullptr;
    QByteArray bytes;
    if (!backend || !backend->GetData(AmountExpressionClipboardFormat, bytes))
        return false;
    // The buffer works on bytes without a copy, so bytes has to outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // A too new table raises and leaves this one as it was.
    return LoadfromStream(&buffer);
}

bool TAmmountExpression::CanPaste() const {
    TModelDocument* doc = Node ? Node->BaseFile() : nullptr;
    IClipboardBackend* backend = doc ? doc->ClipboardBackend() : nullptr;
    return backend && backend->HasData(AmountExpressionClipboardFormat);
}

// The order of the writes is the format, and LoadfromReader must follow it field by field. Index
// is present from version 43 on; for older data the reader numbers the lines itself.
void TAmmountExpression::SavetoWriter(filer::TWriter& w, int AVer) const {
    w.WriteInteger(GetItemCount());
    for (const auto& line : fItems) {
        w.WriteString(line->Code);
        w.WriteInteger(line->ItemType);
        w.WriteString(line->Content);
        w.WriteString(line->Expression);
        w.WriteFloat(line->Value);
        w.WriteBoolean(line->NoSum);
        w.WriteString(line->Remark);
        if (AVer > 42)
            w.WriteInteger(line->Index);
    }
    w.WriteFloat(Total);
    w.WriteInteger(Decimals);
}

// Clears the table first, so a failure leaves it empty or partly filled. LoadfromStream avoids
// that by reading into a separate table.
bool TAmmountExpression::LoadfromReader(filer::TReader& r, int AVer) {
    fItems.clear();
    const int count = r.ReadInteger();
    // Each line takes at least seven bytes; a count beyond the bytes left is a broken record.
    if (count < 0 || count > r.BytesLeft() / 7 + 1)
        return false;
    for (int i = 0; i < count; ++i) {
        auto line = std::make_unique<TAmmountExpressionItem>();
        line->Code = r.ReadString();
        line->ItemType = r.ReadInteger();
        line->Content = r.ReadString();
        line->Expression = r.ReadString();
        line->Value = r.ReadFloat();
        line->NoSum = r.ReadBoolean();
        line->Remark = r.ReadString();
        line->Index = AVer > 42 ? r.ReadInteger() : i + 1;
        fItems.push_back(std::move(line));
    }
    Total = r.ReadFloat();
    Decimals = r.ReadInteger();
    return true;
}

// The version argument is ignored: stamp and layout both use CurrentFileVersion, so they agree.
bool TAmmountExpression::SaveToStream(QIODevice* AStream, int /*AVer*/) {
    filer::TWriter w(AStream);
    w.WriteInteger(CurrentFileVersion);
    SavetoWriter(w, CurrentFileVersion);
    // The writer buffers, and CopyToClipboard takes the bytes straight after this call.
    w.FlushBuffer();
    return true;
}

bool TAmmountExpression::LoadfromStream(QIODevice* AStream) {
    filer::TReader r(AStream);
    // Read aside first: a damaged table replaces nothing.
    TAmmountExpression read(Node);
    // A read error becomes false, while other exceptions pass to the caller. Assign comes last, so
    // this table is unchanged in both cases.
    try {
        const int v = ReadStreamVersion(r);
        if (!read.LoadfromReader(r, v))
            return false;
    } catch (const filer::EReadError&) {
        return false;
    }
    Assign(&read);
    return true;
}

// A part that was never created is written as a fresh table, so the reader finds a complete record
// and saving creates nothing.
void SaveAmountDetails(const TNodePart<TAmmountExpression>& ADetails, filer::TWriter& AWriter,
                       int AVer) {
    static const TAmmountExpression fresh;
    const TAmmountExpression* details = ADetails.Peek();
    (details ? *details : fresh).SavetoWriter(AWriter, AVer);
}

bool LoadAmountDetails(TNodePart<TAmmountExpression>& ADetails, filer::TReader& AReader, int AVer) {
    // Must be asked before the arrow access below, which creates the part. Only a part created by
    // this load is dropped again when it turns out fresh; one that existed stays in place.
    const bool had = ADetails.Peek() != nullptr;
    if (!ADetails->LoadfromReader(AReader, AVer))
        return false;
    if (!had && ADetails.Peek()->IsFresh())
        ADetails.Reset();
    return true;
}

// If the source has no details, an existing target is reset to fresh values but kept as an object,
// and a missing one is not created.
void AssignAmountDetails(TNodePart<TAmmountExpression>& ADetails,
                         const TNodePart<TAmmountExpression>& ASource) {
    if (const TAmmountExpression* source = ASource.Peek()) {
        ADetails->Assign(source);
    } else if (TAmmountExpression* own = ADetails.Peek()) {
        const TAmmountExpression fresh;
        own->Assign(&fresh);
    }
}

}  // namespace qv::model
