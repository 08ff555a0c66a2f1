/*
 * Edits the TUnData items of a sheet's lines and settles the result at the end. The constructor
 * gathers the lines that have items and takes a snapshot of each; edits then go straight into the
 * nodes' live data, with fCurrent naming the line being edited. markChanged ticks that line.
 * Finish must close the session: it either reloads the snapshots or, for ticked lines, revokes the
 * effect of the old items and applies the edited ones.
 */
#include "tools/editing/bills/set_un_node.h"

#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/content/un_data.h"
#include "model/content/un_data_links.h"
#include "model/core/budget_utils.h"
#include "model/core/model_types.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "platform/rtl/rtl.h"

#include <QBuffer>

#include <algorithm>

namespace qv::tools::editing {

using model::TObjectNode;
using model::TUnData;
using model::TUnDataItem;

namespace {

constexpr int kSnapshotVersion = 139;

// Snapshots are plain stream bytes; loadItems reads them back. Finish relies on a load replacing
// the items present, not adding to them.
QByteArray saveItems(TUnData& AData) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AData.SaveToStream(&buffer, kSnapshotVersion);
    return bytes;
}

void loadItems(TUnData& AData, const QByteArray& ABytes) {
    QByteArray copy = ABytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    AData.LoadfromStream(&buffer);
}

// Pre-order, so lines come in tree order; an analysis node is left out together with everything
// below it.
void collectLines(TObjectNode* AParent, std::vector<TObjectNode*>& AOut) {
    for (int i = 0; i < AParent->NodeCount(); ++i) {
        TObjectNode* c = AParent->Nodes(i);
        if (c->IsAnalysis())
            continue;
        AOut.push_back(c);
        collectLines(c, AOut);
    }
}

// An empty number cell reads as "0"; false for a text that is no number.
bool numberOf(const QString& AText, double& AValue) {
    const QString t = AText.trimmed();
    return rtl::TryStrToFloat(t.isEmpty() ? QStringLiteral("0") : t, AValue);
}

// Reads back what boolText writes. Any text other than "true" in some letter case or exactly "1"
// is false.
bool truthOf(const QString& AText) {
    return AText.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || AText == QLatin1String("1");
}

QString boolText(bool AValue) { return AValue ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

// Lines without items are left out, so LineIndexOf gives -1 for them. The snapshots have to be
// taken here, before any edit reaches the live data.
TSetUnNode::TSetUnNode(TObjectNode* AOwner, model::TSheetNode* ASheet) : fSheet(ASheet) {
    std::vector<TObjectNode*> lines;
    if (fSheet)
        collectLines(fSheet, lines);
    for (TObjectNode* n : lines)
        if (n->UnData.Peek() && n->UnData->GetItemCount() > 0)
            fLines.push_back({n, false, saveItems(*n->UnData)});
    if (!fLines.empty())
        fCurrent = 0;
    // The owner's line becomes current if it has items; otherwise the first line stays, and with
    // no lines at all fCurrent is not set here.
    if (const int owner = LineIndexOf(AOwner); owner >= 0)
        fCurrent = owner;
}

int TSetUnNode::LineIndexOf(const TObjectNode* ANode) const {
    for (size_t i = 0; i < fLines.size(); ++i)
        if (fLines[i].Node == ANode)
            return int(i);
    return -1;
}

// Null when no line is current; Item and ItemCount pass this on as null and 0.
TUnData* TSetUnNode::CurrentData() const {
    return fCurrent >= 0 ? fLines[size_t(fCurrent)].Node->UnData.get() : nullptr;
}

TUnDataItem* TSetUnNode::Item(int ARow) const {
    TUnData* d = CurrentData();
    return d ? d->GetItem(ARow) : nullptr;
}

int TSetUnNode::ItemCount() const {
    TUnData* d = CurrentData();
    return d ? d->GetItemCount() : 0;
}

QString TSetUnNode::CellText(const TUnDataItem& I, int AColumn) {
    switch (AColumn) {
    case ucSelected: return boolText(I.Selected);
    case ucLinkNo: return QString::number(I.UnId);
    case ucCode: return I.Code;
    case ucName: return I.Name;
    case ucExpression: return I.AmountExp;
    case ucCoefficient: return rtl::FormatFloat(QStringLiteral("#.###"), double(I.Coefficient));
    case ucPosition: return I.PostCode;
    case ucBillCode: return I.BillCode;
    case ucOverHeight: return rtl::FormatFloat(QStringLiteral("#.###"), I.SuperHigh);
    case ucExchange: return boolText(I.HasExchange);
    case ucXParam: return I.XParam;
    case ucYParam: return I.YParam;
    case ucZParam: return I.ZParam;
    case ucNote: return I.Note;
    default: return QString();
    }
}

// fChanged makes Finish do its work at all, Checked makes it handle this line. Both are needed for
// an edit to take effect.
void TSetUnNode::markChanged() {
    fChanged = true;
    if (fCurrent >= 0)
        fLines[size_t(fCurrent)].Checked = true;
}

// Writes one cell into the live item and returns true only if a value really changed. A missing
// row or a text that does not parse as the number needed leaves the field alone.
bool TSetUnNode::EditCell(int ARow, int AColumn, const QString& AText) {
    TUnDataItem* I = Item(ARow);
    if (!I)
        return false;
    bool changed = false;
    // For plain text fields: stored as typed, untrimmed, and compared exactly.
    auto text = [&](QString& AField) {
        if (AField != AText) {
            AField = AText;
            changed = true;
        }
    };
    double number = 0;
    switch (AColumn) {
    case ucSelected:
        if (I->Selected != truthOf(AText)) {
            I->Selected = truthOf(AText);
            changed = true;
        }
        break;
    case ucLinkNo: {
        qint32 v = 0;
        // An empty cell reads as 0. The parse has to succeed before v is compared, so "abc" does
        // not turn the number into 0.
        if (rtl::TryStrToInt(AText.trimmed().isEmpty() ? QStringLiteral("0") : AText.trimmed(), v) && v != I->UnId) {
            I->UnId = v;
            changed = true;
        }
        break;
    }
    case ucCode:
        if (!rtl::SameText(I->Code, AText)) {
            I->Code = AText;
            changed = true;
        }
        break;
    case ucName: text(I->Name); break;
    case ucExpression: text(I->AmountExp); break;
    case ucCoefficient:
        // numberOf fills number, so it must stand first in the condition. FloatEquals keeps mere
        // rounding between float and double from counting as an edit.
        if (numberOf(AText, number) && !model::FloatEquals(number, double(I->Coefficient))) {
            I->Coefficient = float(number);
            changed = true;
        }
        break;
    case ucPosition: text(I->PostCode); break;
    case ucBillCode: break;  // shown from the item, never stored
    case ucOverHeight:
        if (numberOf(AText, number) && !model::FloatEquals(number, I->SuperHigh)) {
            I->SuperHigh = number;
            // The height is also handed on as the X parameter, in the form it was typed. Typing
            // "2.5" over a height of 0 sets SuperHigh to 2.5, XParam to "2.5" and, below,
            // HasExchange to true; typing "0" afterwards turns all three back to 0, "0" and false.
            I->XParam = AText;
            changed = true;
        }
        // A height other than "0" means a conversion.
        if (const bool exchange = AText.trimmed() != QLatin1String("0"); exchange != I->HasExchange) {
            I->HasExchange = exchange;
            changed = true;
        }
        break;
    case ucExchange:
        if (I->HasExchange != truthOf(AText)) {
            I->HasExchange = truthOf(AText);
            changed = true;
        }
        break;
    case ucXParam: text(I->XParam); break;
    case ucYParam: text(I->YParam); break;
    case ucZParam: text(I->ZParam); break;
    case ucNote: text(I->Note); break;
    default: break;
    }
    if (changed)
        markChanged();
    return changed;
}

void TSetUnNode::SetScript(int ARow, const QStringList& ALines) {
    if (TUnDataItem* I = Item(ARow)) {
        // The new lines replace the script as a whole; without the clearing they would be appended
        // to the old one.
        I->ExchangeScript.Clear();
        for (const QString& l : ALines)
            I->ExchangeScript.Add(l);
    }
}

// Returns the result of the record's AddItem, or -1 without a current line. UnId starts at -1, so
// even entering 0 as the link number counts as a change.
int TSetUnNode::AddItem() {
    TUnData* d = CurrentData();
    if (!d)
        return -1;
    auto item = std::make_unique<TUnDataItem>();
    item->UnId = -1;
    return d->AddItem(std::move(item));
}

void TSetUnNode::DeleteItem(int ARow) {
    TUnData* d = CurrentData();
    if (!d || !d->GetItem(ARow))
        return;
    // The record keeps its items in order: it is refilled without the deleted one.
    std::vector<std::unique_ptr<TUnDataItem>> keep;
    for (int i = 0; i < d->GetItemCount(); ++i)
        if (i != ARow) {
            // Copies are made because ClearItems drops the originals, so all copying has to be
            // done before it. Deleting row 1 of three refills the record with the former rows 0
            // and 2.
            auto copy = std::make_unique<TUnDataItem>();
            copy->Assign(*d->GetItem(i));
            keep.push_back(std::move(copy));
        }
    d->ClearItems();
    for (auto& item : keep)
        d->AddItem(std::move(item));
    markChanged();
}

// The first position found among the current line's items stands for the line; empty if none has
// one.
QString TSetUnNode::StartPosition() const {
    for (int i = 0; i < ItemCount(); ++i)
        if (!Item(i)->PostCode.isEmpty())
            return Item(i)->PostCode;
    return QString();
}

// Gives one position to every item of the current line, overwriting differing ones. A text with
// "(" is refused with a warning and changes nothing.
bool TSetUnNode::SetPosition(const QString& APosition) {
    if (APosition.contains(QLatin1Char('('))) {
        app::ShowWarning(QStringLiteral("不支持集合变量。"));
        return false;
    }
    for (int i = 0; i < ItemCount(); ++i)
        Item(i)->PostCode = APosition;
    markChanged();
    return true;
}

// The search starts at the parent, so ALine itself is never taken for the bill. The result is the
// nearest bill's name and IndContent on separate lines, or empty without such an ancestor.
QString TSetUnNode::BillText(TObjectNode* ALine) {
    TObjectNode* bill = ALine ? ALine->ParentNode() : nullptr;
    while (bill && bill->Attrib != model::saBill)
        bill = bill->ParentNode();
    if (!bill)
        return QString();
    return bill->View->GetName() + QLatin1Char('\n') + QString(bill->View->IndContent);
}

// Returns true when edits were applied. Targets whose amount fell to 0 are appended to AEmptied,
// which is not cleared here.
bool TSetUnNode::Finish(bool AOk, documents::TProjectFile* AFile, const QString& ADefaultPosition,
                        std::vector<TObjectNode*>& AEmptied) {
    // Edits were made in the live data, so a cancel has to put every line back, not just the
    // ticked ones.
    if (!AOk || !fChanged) {
        for (const TLine& l : fLines)
            loadItems(*l.Node->UnData, l.Snapshot);
        return false;
    }
    if (AFile && AFile->FileRule)
        AFile->FileRule->DefaultUnDataBid = ADefaultPosition;
    const QString fallback = AFile && AFile->FileRule ? AFile->FileRule->DefaultUnDataBid : QString();
    for (const TLine& l : fLines) {
        TUnData& data = *l.Node->UnData;
        if (!l.Checked) {
            // Unticked lines keep what they added: their items must still say what that was.
            loadItems(data, l.Snapshot);
            continue;
        }
        // Revoking needs the items as they were when applied, since the edited ones may name other
        // targets or amounts. So the edited state is set aside, the old items are loaded and
        // revoked, and only then does the edited state return to be applied.
        const QByteArray edited = saveItems(data);
        loadItems(data, l.Snapshot);
        model::RevokeUnDataItems(data, l.Node);
        // Runs while the old items are still loaded, after the revoke and before the new apply. A
        // target listed here may therefore get an amount again from the edited items. Several
        // items can share a target, hence the search for duplicates.
        for (int i = 0; i < data.GetItemCount(); ++i) {
            const TUnDataItem& item = *data.GetItem(i);
            const QString position = item.PostCode.isEmpty() ? fallback : item.PostCode;
            TObjectNode* target = model::FindUnDataTarget(l.Node, model::UnDataLinkNo(item), position);
            if (target && target->View && model::FloatEquals(target->View->GetAmount(), 0) &&
                std::find(AEmptied.begin(), AEmptied.end(), target) == AEmptied.end())
                AEmptied.push_back(target);
        }
        loadItems(data, edited);
        model::ApplyUnDataItems(data, l.Node);
    }
    return true;
}

}  // namespace qv::tools::editing
