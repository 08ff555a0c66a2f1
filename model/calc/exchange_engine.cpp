// The conversion language: the coefficients a conversion sets on its owner and the content
// lines of a conversion item run against the owner, forwards to apply and backwards to undo.

#include "model/content/obj_ex_data.h"

#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/content/quantity_evaluation.h"
#include "model/nodes/ration_node.h"
#include "model/core/search_custom_node_list.h"
#include "platform/rtl/rtl.h"

#include <QSet>
#include <QVarLengthArray>
#include <bit>
#include <memory>
#include <optional>

namespace qv::model {

// ---- the lines a content line names ----------------------------------------------------------

namespace {

// The lines of a condition, copied out of the document's located-node list, which the next
// search empties.
std::vector<TObjectNode*> LocatedLines(TObjectNode& AOwner, const QString& ACondition,
                                       bool AIncludeDeleted) {
    std::vector<TObjectNode*> lines;
    TModelDocument* doc = AOwner.BaseFile();
    if (!doc || !AOwner.LocateNodes(ACondition, AIncludeDeleted))
        return lines;
    if (TSearchCustomNodeList* list = doc->LocatedNodeList())
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* node = dynamic_cast<TObjectNode*>(list->GetObject2(i)))
                lines.push_back(node);
    return lines;
}

}  // namespace

// An item's content lines parsed: what a run needs of each line, kept for every run while
// the line is unchanged.
struct TExchangeProgram {
    struct TLine {
        TExchangeLetter Op = elNone;  // elNone: the line is no command
        QString Text;      // as written: the line passed down to child norm items
        QString Argument;  // as written, before the parameters are put in
        bool Dollar = false, Bracket = false;  // the argument holds "$" / "["
        // The first of $X, $Y, $Z (0, 1, 2) the argument names, 3 for none: the parameters
        // before it are put in nowhere (the text they would be looked for in is the argument).
        int FirstParam = 3;
        // The last text of numbers and operators only that the line evaluated, with the
        // document and the value: such a text names nothing, so it has that value again.
        mutable QString KnownText;
        mutable const TModelDocument* KnownDocument = nullptr;
        mutable double KnownValue = 0;
        mutable QString KnownValueText;  // the value written out, once asked for
        // What the few lines with parameters or a "\\" keep between runs, made on first
        // use: every run reads its line, so the line stays small.
        struct TKept {
            // The last parameters put into the argument and the text they gave: the same
            // parameters give the same text again.
            bool Substituted = false;
            QString KnownX, KnownY, KnownZ;
            int KnownUnitsRate = 0;
            QString KnownSubstitution;
            // The last argument split at its first "\\" and its two parts.
            bool Split = false, SplitFound = false;
            QString SplitText, SplitHead, SplitTail;
        };
        mutable std::unique_ptr<TKept> Kept;
        TKept& KeptValues() const {
            if (!Kept)
                Kept = std::make_unique<TKept>();
            return *Kept;
        }
    };
    QList<QString> Held;  // the content lines parsed (see SameLineData)
    std::vector<TLine> Lines;  // one for each content line
};

TExchangeLetter LetterOperation(QChar ALetter) {
    switch (ALetter.toUpper().unicode()) {
    case 'D': return elRCJ;
    case 'R': return elRg;
    case 'C': return elCl;
    case 'J': return elJx;
    case 'S': return elSb;
    case 'E': return elAmount;
    case 'A': return elAdd;
    case 'B': return elDelete;
    case 'T': return elReplace;
    case 'H': return elLineAmount;
    case 'M': return elName;
    case 'G': return elFactor;
    case 'W': return elLine;
    case 'X': return elX;
    case 'Y': return elY;
    case 'Z': return elZ;
    case 'V': return elView;
    default: return elNone;
    }
}

// ---- coefficients ------------------------------------------------------------------------------

namespace {

double* RateOfKind(TObjView& AView, int AKind) {
    switch (AKind) {
    case 10: return &AView.RgRate;
    case 11: return &AView.ClRate;
    case 12: return &AView.JxRate;
    case 13: return &AView.ZcRate;
    case 14: return &AView.SbRate;
    default: return nullptr;
    }
}

bool IsExchangeAdded(TExchangeModeType AMode) {
    return AMode == emtNew || AMode == emtRepalce || AMode == emtRepalceTong;
}

}  // namespace

double TObjExData::GetrgRate() { return Owner ? Owner->View->RgRate : 1; }
double TObjExData::GetclRate() { return Owner ? Owner->View->ClRate : 0; }
double TObjExData::GetjxRate() { return Owner ? Owner->View->JxRate : 1; }
double TObjExData::GetzcRate() { return Owner ? Owner->View->ZcRate : 1; }
double TObjExData::GetsbRate() { return Owner ? Owner->View->SbRate : 1; }
double TObjExData::GetqtRate() { return Owner ? Owner->View->QtRate : 1; }
double TObjExData::GetAmountRate() { return Owner ? Owner->View->AmountRate : 0; }

void TObjExData::SetqtRate(double ARate) {
    if (Owner)
        Owner->View->QtRate = ARate;
}

void TObjExData::AfterRateChange() {
    TModelDocument* doc = Owner->BaseFile();
    if (!doc)
        return;
    if (TObjectNode* structNode = Owner->StructNode(); structNode && doc->HasAutoCalc())
        doc->RunCalcList(structNode);
    Owner->FireAfterExchange(Owner, reAmount);
}

void TObjExData::SetRateOfKind(int AKind, double ARate) {
    double* rate = Owner ? RateOfKind(*Owner->View, AKind) : nullptr;
    if (!rate || FloatEquals(*rate, ARate))
        return;
    Owner->RemoveFromBasicList();
    *rate = ARate;
    Owner->AddToBasicList();
    Owner->MarkChanged(Owner);
    AfterRateChange();
}

void TObjExData::SetRCJRate(double ARg, double ACl, double AJX) {
    if (!Owner)
        return;
    TObjView& v = *Owner->View;
    if (FloatEquals(v.RgRate, ARg) && FloatEquals(v.ClRate, ACl) && FloatEquals(v.JxRate, AJX))
        return;
    Owner->RemoveFromBasicList();
    v.RgRate = ARg;
    v.ClRate = ACl;
    v.JxRate = AJX;
    Owner->AddToBasicList();
    Owner->MarkChanged(Owner);
    AfterRateChange();
}

void TObjExData::SetAmountRate(double ARate) {
    if (!Owner)
        return;
    TObjView& v = *Owner->View;
    if (v.Amount != 0 && FloatEquals(ARate, v.AmountRate))
        return;
    TModelDocument* doc = Owner->BaseFile();
    const bool links = !doc || (!doc->SurchargeGuard && !doc->Pasteing);
    Owner->RemoveFromBasicList();
    if (links)
        Owner->RevokeUnData();
    v.AmountRate = FloatEquals(1, ARate) ? 1.0 : ARate;
    const double own = Owner->OwnData()->Amount;
    if (IsExchangeAdded(Owner->ExchangeMode) && own == 0) {
        v.Amount = ARate;
        v.AmountRate = 1;
    } else {
        v.Amount = own * v.AmountRate;
    }
    if (v.AmountRate != 1) {
        if (Owner->ExchangeMode == emtNone)
            Owner->ExchangeMode = emtExchange;
    } else if (!IsExchangeAdded(Owner->ExchangeMode)) {
        Owner->ExchangeMode = emtNone;
    }
    Owner->AddToBasicList();
    if (links)
        Owner->ApplyUnData();
    Owner->MarkChanged(Owner);
    AfterRateChange();
}

// ---- the content lines -------------------------------------------------------------------------

namespace {

// A content line: its operation and its argument as written; false for a line that is no
// command (comments, short lines, lines without "=" as their second character).
bool ParseContentLine(const QString& ALine, TExchangeLetter& AOp, QString& AArgument) {
    const QString trimmed = rtl::Trim(ALine);
    if (trimmed.startsWith(QStringLiteral("//")) || trimmed.size() < 3 || trimmed[1] != u'=')
        return false;
    AOp = LetterOperation(trimmed[0]);
    if (AOp == elNone)
        return false;
    AArgument = ALine.mid(ALine.indexOf(u'=') + 1);
    return true;
}

// Whether a held copy of a line holds the same data: the copy keeps the data alive, so the
// same data is the same text, and a line changed since shows as new data.
bool SameLineData(const QString& ALine, const QString& AHeld) {
    return ALine.isSharedWith(AHeld) && ALine.constData() == AHeld.constData() &&
           ALine.size() == AHeld.size();
}

bool SameLineData(const TtheStringList& AContent, const QList<QString>& AHeld) {
    if (AContent.Count() != AHeld.size())
        return false;
    for (int i = 0; i < AContent.Count(); ++i)
        if (!SameLineData(AContent.StringAt(i), AHeld.at(i)))
            return false;
    return true;
}

const QString kParamNames[3] = {QStringLiteral("$X"), QStringLiteral("$Y"), QStringLiteral("$Z")};

// A content line parsed into ALine; false for a line that is no command.
bool ParseLine(const QString& AText, TExchangeProgram::TLine& ALine) {
    ALine.Text = AText;
    if (!ParseContentLine(AText, ALine.Op, ALine.Argument)) {
        ALine.Op = elNone;
        return false;
    }
    ALine.Dollar = ALine.Argument.contains(u'$');
    ALine.Bracket = ALine.Argument.contains(u'[');
    ALine.FirstParam = 3;
    if (ALine.Dollar)
        for (int k = 2; k >= 0; --k)
            if (ALine.Argument.contains(kParamNames[k], Qt::CaseInsensitive))
                ALine.FirstParam = k;
    return true;
}

bool PassesDown(TExchangeLetter AOp) {
    switch (AOp) {
    case elRCJ:
    case elRg:
    case elCl:
    case elJx:
    case elSb:
    case elAmount:
    case elReplace:
        return true;
    default:
        return false;
    }
}

QString ReplaceText(const QString& AText, const QString& AFind, const QString& AWith) {
    return rtl::StringReplace(AText, AFind, AWith, true, true);
}

// The text before and after the first "\"; false without one.
bool SplitFirst(const QString& AText, QString& AHead, QString& ATail) {
    const qsizetype at = AText.indexOf(u'\\');
    if (at < 0)
        return false;
    AHead = AText.left(at);
    ATail = AText.mid(at + 1);
    return true;
}

// Two texts one after the other, in one allocation.
QString Joined(QStringView AFirst, QStringView ASecond) {
    QString text;
    text.reserve(AFirst.size() + ASecond.size());
    text.append(AFirst).append(ASecond);
    return text;
}

QString RemoveFirst(const QString& AText, QStringView APart) {
    const qsizetype at = AText.indexOf(APart, 0, Qt::CaseInsensitive);
    if (at < 0 || APart.isEmpty())
        return AText;
    QString text = AText;
    text.remove(at, APart.size());
    return text;
}

// Every node of ARoot's subtree (ARoot included).
void CollectSubtree(TObjectNode* ARoot, QSet<const TObjectNode*>& ANodes) {
    ANodes.insert(ARoot);
    for (int i = 0; i < ARoot->NodeCount(); ++i)
        CollectSubtree(ARoot->Nodes(i), ANodes);
}

// The lines without those that lie below another line of the list (pre-order keeps an
// ancestor ahead of its descendants), so that removing one never leaves a freed line behind.
std::vector<TObjectNode*> OutermostLines(const std::vector<TObjectNode*>& ALines) {
    QSet<const TObjectNode*> listed(ALines.begin(), ALines.end());
    std::vector<TObjectNode*> result;
    for (TObjectNode* line : ALines) {
        bool inner = false;
        for (TObjectNode* p = line->ParentNode(); p && !inner; p = p->ParentNode())
            inner = listed.contains(p);
        if (!inner)
            result.push_back(line);
    }
    return result;
}

// Runs one content line against the owner of AData (the engine's per-line state).
class TLineRunner {
public:
    TLineRunner(TObjExData& AData, TExchangeItem& AItem, bool AUndo,
                const TExchangeProgram::TLine* ALine = nullptr)
        : d(AData), item(AItem), owner(*AData.Owner), undo(AUndo), line(ALine) {}

    void Run(TExchangeLetter AOp, const QString& AArgument);

private:
    bool Eval(const QString& AText, double& AValue);
    bool SplitArgument(const QString& AArgument, const QString*& AHead, const QString*& ATail);
    QString ValueText(double AValue);
    void Coefficient(TExchangeLetter AOp, QString AArgument);
    void LineAmounts(const QString& AArgument);
    void AddLine(const QString& AArgument);
    void DeleteLines(const QString& AArgument);
    void ReplaceLines(const QString& AArgument);
    void LineAmount(const QString& AArgument);
    void Name(const QString& AArgument);
    void Factor(const QString& AArgument);
    void OneLine(const QString& AArgument);
    void Param(TExchangeLetter AOp, const QString& AArgument);
    void ViewValue(const QString& AArgument);
    void AddLibraryLine(std::unique_ptr<TObjectNode> ALine, const QString& AQuantity);
    void RenameOwner(const QString& AText);
    std::unique_ptr<TObjectNode> LibraryLine(const QString& ALocator);

    TObjExData& d;
    TExchangeItem& item;
    TObjectNode& owner;
    bool undo;
    const TExchangeProgram::TLine* line;  // the parsed line run, when there is one
};

// Numbers, a decimal point, the four operations, brackets and spaces: a text that names no
// value, function or parameter.
bool NamesNothing(const QString& AText) {
    for (QChar c : AText)
        if (!(c.isDigit() && c.unicode() < 128) && !QStringView(u".+-*/() ").contains(c))
            return false;
    return !AText.isEmpty();
}

bool TLineRunner::Eval(const QString& AText, double& AValue) {
    const TModelDocument* doc = line ? owner.BaseFile() : nullptr;
    if (doc && line->KnownDocument == doc && line->KnownText == AText) {
        AValue = line->KnownValue;
        return true;
    }
    if (!owner.EvalExpression(AText, AValue))
        return false;
    if (doc && NamesNothing(AText)) {
        line->KnownText = AText;
        line->KnownDocument = doc;
        line->KnownValue = AValue;
        line->KnownValueText.clear();
    }
    return true;
}

// AArgument split at its first "\\" (SplitFirst); the parts of the run's line are kept for
// its next run with the same argument.
bool TLineRunner::SplitArgument(const QString& AArgument, const QString*& AHead,
                                const QString*& ATail) {
    thread_local QString head, tail;
    if (!line) {
        if (!SplitFirst(AArgument, head, tail))
            return false;
        AHead = &head;
        ATail = &tail;
        return true;
    }
    TExchangeProgram::TLine::TKept& kept = line->KeptValues();
    if (!kept.Split || kept.SplitText != AArgument) {
        kept.SplitFound = SplitFirst(AArgument, kept.SplitHead, kept.SplitTail);
        kept.SplitText = AArgument;
        kept.Split = true;
    }
    AHead = &kept.SplitHead;
    ATail = &kept.SplitTail;
    return kept.SplitFound;
}

// A value written with "." whatever the locale (rtl::FloatToStr); the line's known value is
// written once.
QString TLineRunner::ValueText(double AValue) {
    if (!line || !line->KnownDocument ||
        std::bit_cast<quint64>(AValue) != std::bit_cast<quint64>(line->KnownValue))
        return rtl::FloatToStr(AValue);
    if (line->KnownValueText.isNull())
        line->KnownValueText = rtl::FloatToStr(AValue);
    return line->KnownValueText;
}

void TLineRunner::Run(TExchangeLetter AOp, const QString& AArgument) {
    switch (AOp) {
    case elRCJ:
    case elRg:
    case elCl:
    case elJx:
    case elZc:
    case elSb: Coefficient(AOp, AArgument); break;
    case elAmount: LineAmounts(AArgument); break;
    case elAdd: AddLine(AArgument); break;
    case elDelete: DeleteLines(AArgument); break;
    case elReplace: ReplaceLines(AArgument); break;
    case elLineAmount: LineAmount(rtl::Trim(AArgument)); break;
    case elName: Name(AArgument); break;
    case elFactor: Factor(AArgument); break;
    case elLine: OneLine(AArgument); break;
    case elX:
    case elY:
    case elZ: Param(AOp, AArgument); break;
    case elView: ViewValue(AArgument); break;
    case elNone: break;
    }
}

void TLineRunner::Coefficient(TExchangeLetter AOp, QString AArgument) {
    // A line passed down from the parent leaves a child norm item's coefficients as they are:
    // the parent's own coefficients already carry it.
    if (d.PropagationMark) {
        AArgument = QStringLiteral("1");
        d.PropagationMark = false;
    }
    TObjView& v = *owner.View;
    if (undo && AArgument.isEmpty()) {
        switch (AOp) {
        case elRCJ: d.SetRCJRate(1, 1, 1); break;
        case elRg: d.SetrgRate(1); break;
        case elCl: d.SetclRate(1); break;
        case elJx: d.SetjxRate(1); break;
        case elZc: d.SetzcRate(1); break;
        case elSb: d.SetsbRate(1); break;
        default: break;
        }
        return;
    }
    double w = 0;
    if (!Eval(AArgument, w) || (undo && w == 0))
        return;
    auto scaled = [&](double ARate) { return undo ? ARate / w : w * ARate; };
    switch (AOp) {
    case elRCJ: d.SetRCJRate(scaled(v.RgRate), scaled(v.ClRate), scaled(v.JxRate)); break;
    case elRg: d.SetrgRate(scaled(v.RgRate)); break;
    case elCl: d.SetclRate(scaled(v.ClRate)); break;
    case elJx: d.SetjxRate(scaled(v.JxRate)); break;
    case elZc: d.SetzcRate(scaled(v.ZcRate)); break;
    case elSb: d.SetsbRate(scaled(v.SbRate)); break;
    default: break;
    }
}

void TLineRunner::LineAmounts(const QString& AArgument) {
    // A quantity line passed down from a bill does nothing in its norm items: the bill's own
    // condition search already reached every line below them, so each line takes the factor
    // once and gives it back once.
    if (d.PropagationMark) {
        d.PropagationMark = false;
        return;
    }
    const QString* condition = nullptr;
    const QString* expr = nullptr;
    if (!SplitArgument(AArgument, condition, expr))
        return;
    double w = 0;
    if (!Eval(*expr, w) || (undo && w == 0))
        return;
    for (TObjectNode* line : LocatedLines(owner, *condition, false))
        line->ExData->SetAmountRate(undo ? line->View->AmountRate / w : w);
}

std::unique_ptr<TObjectNode> TLineRunner::LibraryLine(const QString& ALocator) {
    TModelDocument* doc = owner.BaseFile();
    return doc ? KindHost(doc).SearchLibraryNode(ALocator, owner.Bid) : nullptr;
}

void TLineRunner::AddLibraryLine(std::unique_ptr<TObjectNode> ALine, const QString& AQuantity) {
    TModelDocument* doc = owner.BaseFile();
    if (ALine->Attrib == saRation && doc && doc->IsProject() && doc->OneUnitExchange())
        if (auto* ration = dynamic_cast<TRationNode*>(ALine.get()))
            ration->BranchOneUnit();
    double w = 0;
    if (!AQuantity.isEmpty() && Eval(AQuantity, w)) {
        ALine->View->AmountExpression = DecimalText(w);
        ALine->View->Amount = w;
        ALine->Data()->Amount = w;
    }
    owner.ExAdd(std::move(ALine), emtNew);
}

void TLineRunner::AddLine(const QString& AArgument) {
    QString locator = AArgument, quantity = QStringLiteral("1");
    SplitFirst(AArgument, locator, quantity);
    if (undo) {
        TObjectNode* line = owner.LocalNode2(locator, true);
        if (line && line != &owner && line->ParentNode())
            line->ParentNode()->ExDelete(line, emtDelete);
        return;
    }
    // The lookup hands over a copy of the library line, which becomes the added line.
    if (std::unique_ptr<TObjectNode> line = LibraryLine(locator))
        AddLibraryLine(std::move(line), quantity);
}

void TLineRunner::DeleteLines(const QString& AArgument) {
    if (!undo) {
        for (TObjectNode* line : OutermostLines(LocatedLines(owner, AArgument, false))) {
            TObjectNode* parent = line == &owner ? nullptr : line->ParentNode();
            if (!parent)
                continue;
            if (line->IsAnalysis())
                parent->ExDelete(line, emtDelete);
            else
                parent->DeleteChild(line);
        }
        return;
    }
    QString condition = AArgument, rest;
    SplitFirst(AArgument, condition, rest);
    std::vector<TObjectNode*> lines = LocatedLines(owner, condition, true);
    // Taking back one line may free a line that replaced it: only lines still in the tree go on.
    QSet<const TObjectNode*> alive;
    CollectSubtree(&owner, alive);
    for (TObjectNode* line : lines) {
        if (!alive.contains(line))
            continue;
        TObjectNode* parent = line == &owner ? nullptr : line->ParentNode();
        if (!parent)
            break;
        if (line->IsAnalysis()) {
            parent->ExUndo(line);
            alive.clear();
            CollectSubtree(&owner, alive);
        }
    }
}

void TLineRunner::ReplaceLines(const QString& AArgument) {
    QString condition, target;
    if (!SplitFirst(AArgument, condition, target))
        return;
    if (undo) {
        TObjectNode* line = owner.LocalNode2(condition, true);
        TObjectNode* parent = line && line != &owner ? line->ParentNode() : nullptr;
        if (parent && (line->ExchangeMode == emtDelete || line->ExchangeMode == emtByRepalce ||
                       line->ExchangeMode == emtByRepalceTong))
            parent->ExUndo(line);
        return;
    }
    std::unique_ptr<TObjectNode> replacement =
        target.contains(QStringLiteral("类型:")) ? owner.BuildNodeFromText(target)
                                                 : LibraryLine(target);
    if (!replacement)
        return;
    TObjectNode* line = owner.LocalNode2(condition, false);
    TObjectNode* parent = line && line != &owner ? line->ParentNode() : nullptr;
    if (!parent)
        return;
    std::unique_ptr<TObjectNode> copy = replacement->Clone();
    if (line->IsAnalysis())
        parent->ExReplace(line, std::move(copy), emtRepalce);
    else
        parent->ReplaceNode(line, std::move(copy));
}

void TLineRunner::LineAmount(const QString& AArgument) {
    QString locator, expr;
    if (!SplitFirst(AArgument, locator, expr))
        return;
    TObjectNode* line = owner.LocalNode2(locator, true);
    if (!line || !owner.BaseFile())
        return;
    if (undo) {
        line->View->SetAmountExpression(DecimalText(line->OwnData()->Amount));
        line->ExData->SetAmountRate(1);
        return;
    }
    QString text = expr;
    if (!expr.isEmpty() && QStringLiteral("*+-\\").contains(expr[0]))
        text = DecimalText(line->View->Amount) + expr;
    double w = 0;
    if (!Eval(text, w))
        return;
    // A line's library quantity is its own even when its record is shared in the data pool.
    const double base = line->OwnData()->Amount;
    if (FloatEquals(base, 0)) {
        // A coefficient of exactly 1 would be taken as unchanged.
        if (w == 1)
            line->View->AmountRate = 0;
        line->ExData->SetAmountRate(w);
    } else {
        line->ExData->SetAmountRate(w / base);
    }
}

void TLineRunner::RenameOwner(const QString& AText) {
    TModelDocument* doc = owner.BaseFile();
    std::optional<TFlagGuard> undoing;
    if (doc)
        undoing.emplace(doc->Undoing, true);
    TObjView& v = *owner.View;
    const QStringView rest = QStringView(AText).mid(1);
    if (AText.startsWith(u'+'))
        v.SetName(Joined(v.GetName(), rest));
    else if (AText.startsWith(u'&'))
        v.SetName(Joined(rest, v.GetName()));
    else if (AText.startsWith(u'-'))
        v.SetName(RemoveFirst(v.Name, rest));
    else if (AText.contains(QStringLiteral("[!名称]"), Qt::CaseInsensitive))
        v.SetName(ReplaceText(AText, QStringLiteral("[!名称]"), v.Name));
    else
        v.SetName(AText);
}

void TLineRunner::Name(const QString& AArgument) {
    if (!undo) {
        RenameOwner(AArgument);
        return;
    }
    TObjView& v = *owner.View;
    const QStringView rest = QStringView(AArgument).mid(1);
    if (AArgument.startsWith(u'&') || AArgument.startsWith(u'+'))
        v.SetName(RemoveFirst(v.Name, rest));
    else if (AArgument.startsWith(u'-'))
        v.SetName(Joined(v.GetName(), rest));
    else
        v.SetName(owner.Data()->Name);
}

void TLineRunner::Factor(const QString& AArgument) {
    double w = 0;
    if (!Eval(AArgument, w) || (undo && w == 0))
        return;
    TObjView& v = *owner.View;
    // A quantity typed without an expression is multiplied as its value.
    const QString current =
        v.AmountExpression.isEmpty() ? DecimalText(v.Amount) : v.AmountExpression;
    // The factor keeps its full value, written with "." whatever the locale.
    const QString factor = ValueText(w);
    QString text;
    text.reserve(current.size() + factor.size() + 3);
    text.append(u'(').append(current).append(undo ? u")/" : u")*").append(factor);
    v.SetAmountExpression(text);
}

void TLineRunner::OneLine(const QString& AArgument) {
    QString locator, line;
    if (!SplitFirst(AArgument, locator, line))
        return;
    TObjectNode* target = owner.LocalNode2(locator, true);
    if (!target)
        return;
    TExchangeItem temporary(target);
    temporary.ExchangeContent.Add(line);
    if (undo)
        target->ExData->UndoExchangeItem(&temporary);
    else
        target->ExData->DoExchangeItem(&temporary);
}

void TLineRunner::Param(TExchangeLetter AOp, const QString& AArgument) {
    QString& p = AOp == elX ? item.XParam : AOp == elY ? item.YParam : item.ZParam;
    if (undo) {
        p.clear();
        return;
    }
    double w = 0;
    if (!AArgument.contains(u'\\')) {
        p = Eval(AArgument, w) ? ValueText(w) : AArgument;
        return;
    }
    const QStringList parts = AArgument.split(u'\\');
    if (TObjectNode* line = owner.LocalNode2(parts[0], true)) {
        QString value;
        if (line->GetStrByCode(parts[1], value))
            p = value;
    } else if (parts.size() == 3) {
        p = Eval(parts[2], w) ? ValueText(w) : QString();
    } else {
        p.clear();
    }
}

void TLineRunner::ViewValue(const QString& AArgument) {
    QString locator, assignment = AArgument;
    SplitFirst(AArgument, locator, assignment);
    static const QString kLess = QStringLiteral("减少"), kMore = QStringLiteral("增加"),
                         kEqual = QStringLiteral("等于");
    const QString op = assignment.contains(kLess)   ? kLess
                       : assignment.contains(kMore) ? kMore
                       : assignment.contains(kEqual) ? kEqual
                                                     : QString();
    if (op.isEmpty())
        return;
    const qsizetype at = assignment.indexOf(op);
    const QString column = assignment.left(at);
    const QString value = assignment.mid(at + op.size());
    TObjectNode* target = locator.isEmpty() ? &owner : owner.LocalNode2(locator, true);
    if (!target)
        return;
    TObjView& v = *target->View;
    QVariant current;
    v.GetValueByName(column, current);
    const QString currentText = current.toString();
    const double currentNumber = rtl::StrToFloatDef(currentText, 0);
    const bool onLine = target != &owner;
    auto set = [&](const QVariant& AValue) { v.SetValueByName(column, AValue); };
    if (op == kEqual) {
        const qsizetype bar = value.indexOf(u'|');
        const QString head = bar < 0 ? value : value.left(bar);
        if (!undo)
            rtl::IsFloatStr(head) ? set(rtl::StrToFloatDef(head, 0)) : set(head);
        else if (rtl::IsFloatStr(head))
            set(0.0);
        else
            set(bar < 0 ? QString() : value.mid(bar + 1));
        return;
    }
    const bool adding = (op == kMore) != undo;
    if (rtl::IsFloatStr(value)) {
        const double amount = rtl::StrToFloatDef(value, 0);
        set(adding ? currentNumber + amount : currentNumber - amount);
        return;
    }
    const bool contained = currentText.contains(value, Qt::CaseInsensitive);
    if (adding && !contained)
        // Added in front on a located line, appended on the owner (taken back by appending).
        set(op == kMore && onLine ? value + currentText : currentText + value);
    else if (!adding && contained)
        set(RemoveFirst(currentText, value));
}

// A found text replaced; a text without it is left as it is (the same text the replacement
// would give).
void ReplaceIfPresent(QString& AText, const QString& AFind, const QString& AWith) {
    // Every occurrence, left to right, letter case ignored: as ReplaceText, in place.
    if (AText.contains(AFind, Qt::CaseInsensitive))
        AText.replace(AFind, AWith, Qt::CaseInsensitive);
}

QString SubstitutedParams(const TExchangeProgram::TLine& ALine, const TExchangeItem& AItem,
                          const TObjectNode& AOwner);

QString SubstituteParams(const TExchangeProgram::TLine& ALine, const TExchangeItem& AItem,
                         const TObjectNode& AOwner) {
    // Most lines name no parameter: without "$" or "[" nothing is replaced. A parameter's
    // value may itself name a later parameter or the norm quantity, so the replacements run
    // one after the other on the text so far.
    if (!ALine.Dollar && !ALine.Bracket)
        return ALine.Argument;
    // A parameter's value may bring in "[!定额量]" too: the norm quantity is part of the key.
    const int unitsRate = AOwner.View->UnitsRate;
    const int first = ALine.FirstParam;
    TExchangeProgram::TLine::TKept& kept = ALine.KeptValues();
    if (kept.Substituted && kept.KnownUnitsRate == unitsRate &&
        (first > 0 || kept.KnownX == AItem.XParam) && (first > 1 || kept.KnownY == AItem.YParam) &&
        (first > 2 || kept.KnownZ == AItem.ZParam))
        return kept.KnownSubstitution;
    kept.KnownSubstitution = SubstitutedParams(ALine, AItem, AOwner);
    kept.KnownX = AItem.XParam;
    kept.KnownY = AItem.YParam;
    kept.KnownZ = AItem.ZParam;
    kept.KnownUnitsRate = unitsRate;
    kept.Substituted = true;
    return kept.KnownSubstitution;
}

QString SubstitutedParams(const TExchangeProgram::TLine& ALine, const TExchangeItem& AItem,
                          const TObjectNode& AOwner) {
    QString text = ALine.Argument;
    if (ALine.Dollar) {
        const QString* values[3] = {&AItem.XParam, &AItem.YParam, &AItem.ZParam};
        for (int k = ALine.FirstParam; k < 3; ++k)
            ReplaceIfPresent(text, kParamNames[k], *values[k]);
    }
    if (!text.contains(u'['))
        return text;
    return ReplaceText(text, QStringLiteral("[!定额量]"), QString::number(AOwner.View->UnitsRate));
}

}  // namespace

std::shared_ptr<const TExchangeProgram> TExchangeItem::Program() {
    if (fProgram && SameLineData(ExchangeContent, fProgram->Held))
        return fProgram;
    auto program = std::make_shared<TExchangeProgram>();
    const int count = ExchangeContent.Count();
    program->Held.reserve(count);
    program->Lines.resize(size_t(count));
    for (int k = 0; k < count; ++k) {
        const QString& text = ExchangeContent.StringAt(k);
        program->Held.append(text);
        ParseLine(text, program->Lines[size_t(k)]);
    }
    fProgram = std::move(program);
    return fProgram;
}

// ---- running the items --------------------------------------------------------------------------

void TObjExData::Run(TExchangeItem* AItem, bool AUndo) {
    if (!AItem || !Owner || Owner->Attrib == saBlank || Owner->Attrib == saPart)
        return;
    AItem->Selected = true;
    const std::shared_ptr<const TExchangeProgram> program = AItem->Program();
    // Each line's texts lie apart in memory: they are asked for together.
    for (const TExchangeProgram::TLine& line : program->Lines)
        __builtin_prefetch(line.Argument.constData());
    const int count = AItem->ExchangeContent.Count();
    for (int k = 0; k < count; ++k) {
        // The content is read again for each line, as a line's events may change it; a line
        // that is no longer the one parsed is parsed again.
        const int index = AUndo ? count - 1 - k : k;
        const TExchangeProgram::TLine* parsed = nullptr;
        std::optional<TExchangeProgram::TLine> fresh;  // made only for a changed line
        {
            // Read before the line runs (the line may change the content); a line past the
            // end reads as empty.
            static const QString kNone;
            const TtheStringList& content = AItem->ExchangeContent;
            const QString& text = index < content.Count() ? content.StringAt(index) : kNone;
            if (size_t(index) < program->Lines.size() && SameLineData(text, program->Held.at(index)))
                parsed = &program->Lines[size_t(index)];
            else
                ParseLine(text, fresh.emplace());
        }
        const TExchangeProgram::TLine& line = parsed ? *parsed : *fresh;
        if (line.Op == elNone)
            continue;
        TLineRunner(*this, *AItem, AUndo, &line).Run(line.Op, SubstituteParams(line, *AItem, *Owner));
        if (!PassesDown(line.Op))
            continue;
        // The one line goes to every child norm item, marked as passed down.
        for (int i = 0; i < Owner->NodeCount(); ++i) {
            TObjectNode* child = Owner->Nodes(i);
            if (child->Attrib != saRation)
                continue;
            TExchangeItem passed(child);
            passed.Selected = true;
            passed.ExchangeContent.Add(line.Text);
            passed.XParam = AItem->XParam;
            passed.YParam = AItem->YParam;
            passed.ZParam = AItem->ZParam;
            child->ExData->PropagationMark = true;
            child->ExData->Run(&passed, AUndo);
            child->ExData->PropagationMark = false;
        }
    }
}

void TObjExData::DoExchangeItem(TExchangeItem* AItem) { Run(AItem, false); }
void TObjExData::UndoExchangeItem(TExchangeItem* AItem) { Run(AItem, true); }

void TObjExData::DoExchangeItem(IExchangeItem* AItem) {
    Run(GetImplementingObjectAs<TExchangeItem>(AItem), false);
}

void TObjExData::UndoExchangeItem(IExchangeItem* AItem) {
    Run(GetImplementingObjectAs<TExchangeItem>(AItem), true);
}

namespace {

// The lines of the owner are read by nearly every content line (each coefficient files them
// in the summary again, conditions test them): their nodes and views are asked for from
// memory together, instead of one after the other as the first line reaches them.
void FetchLines(TObjectNode& AOwner) {
    const int count = AOwner.NodeCount();
    for (int i = 0; i < count; ++i)
        __builtin_prefetch(AOwner.Nodes(i));
    for (int i = 0; i < count; ++i) {
        TObjectNode* line = AOwner.Nodes(i);
        __builtin_prefetch(line->View.get());
        __builtin_prefetch(line->FData.Peek());
    }
}

}  // namespace

void TObjExData::RunAll(bool AUndo) {
    if (!Owner)
        return;
    FetchLines(*Owner);
    TModelDocument* doc = Owner->BaseFile();
    // Items with parameter definitions first, the later of them ahead; then the others.
    // (A norm item holds a few items: they are listed without taking memory.)
    QVarLengthArray<TExchangeItem*, 8> order;
    for (auto it = fItems.rbegin(); it != fItems.rend(); ++it)
        if ((*it)->Selected && (*it)->HasParamDefs())
            order.push_back(it->get());
    for (const auto& item : fItems)
        if (item->Selected && !item->HasParamDefs())
            order.push_back(item.get());
    {
        std::optional<TAutoCalcOff> autoCalcOff;
        if (doc)
            autoCalcOff.emplace(doc);
        for (TExchangeItem* item : order) {
            PropagationMark = false;
            Run(item, AUndo);
            PropagationMark = false;
        }
    }
    Owner->MarkChanged(Owner);
    if (order.empty() || !doc)
        return;
    if (TObjectNode* structNode = Owner->StructNode(); structNode && doc->HasAutoCalc())
        doc->RunCalcList(structNode);
    Owner->FireAfterExchange(Owner, reAStarExchange);
}

void TObjExData::DoExchangeItems() { RunAll(false); }
void TObjExData::UndoExchangeItmes() { RunAll(true); }

}  // namespace qv::model
