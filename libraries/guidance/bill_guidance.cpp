/*
 * Edits, refreshes, copies and imports the guidance records of a bill, each naming a ration by
 * code with its name, units and price. Ration data comes through a lookup callback that hands over
 * an owned node; takeRation copies from it and the node is freed. Code cells go through
 * EnterGuidanceCode, which may turn one typed range into several records, and the other columns
 * through ApplyGuidanceCell. Both report whether something changed. Records coded "*" are
 * headings, which refreshing and library index filling leave alone.
 */
#include "libraries/guidance/bill_guidance.h"

#include "model/content/obj_data.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QFile>

#include <cmath>

namespace qv::libraries {

using model::TBillNode;
using model::TBillZYItemRec;

namespace {

// The code that marks a heading record. The analysis import writes it and the refresh, price and
// library index functions test for it.
const QString kHeading = QStringLiteral("*");

// The ration's code, name, units and price copied into a record; false when none is found.
bool takeRation(TBillZYItemRec& ARecord, const TGuidanceLookup& ALookup, const QString& ACode, bool ATakeCode) {
    // An unset callback or an empty code counts as not found. The record is then left untouched,
    // which callers rely on to keep what was typed.
    std::unique_ptr<model::TObjectNode> found = ALookup && !ACode.isEmpty() ? ALookup(ACode) : nullptr;
    if (!found)
        return false;
    // The found ration's code can differ from the one asked for. Typed codes take it over; a
    // refresh keeps the record's own.
    if (ATakeCode)
        ARecord.fCode = found->Data()->Code;
    ARecord.fName = found->Data()->Name;
    ARecord.fUnits = found->Data()->Units;
    ARecord.Price = found->Data()->Price;
    return true;
}

// Gives null when no ration is found, so a range can pass over its gaps without making empty
// records.
std::unique_ptr<TBillZYItemRec> foundRecord(const TGuidanceLookup& ALookup, const QString& ACode) {
    auto rec = std::make_unique<TBillZYItemRec>();
    return takeRation(*rec, ALookup, ACode, true) ? std::move(rec) : nullptr;
}

}  // namespace

QStringList GuidanceColumnCaptions() {
    return {QStringLiteral("编号*"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("单价"),
            QStringLiteral("默认选择"), QStringLiteral("定额库索引")};
}

// The order must match GuidanceColumnCaptions. The words "True" and "False" are what
// ApplyGuidanceCell reads back for the selection column.
QStringList GuidanceRowTexts(const TBillZYItemRec& ARecord) {
    return {ARecord.fCode,
            ARecord.fName,
            ARecord.fUnits,
            rtl::FormatFloat(QStringLiteral("#.##"), ARecord.Price),
            ARecord.fSelected ? QStringLiteral("True") : QStringLiteral("False"),
            ARecord.LibIndex};
}

// Answers whether the price was altered: a heading with price 35.5 gets 0 and true, and a second
// call gives false. Infinite and NaN prices are reset for every record.
bool NormalizeGuidancePrice(TBillZYItemRec& ARecord) {
    const bool heading = ARecord.fCode == kHeading;
    if ((heading && ARecord.Price != 0) || !std::isfinite(ARecord.Price)) {
        ARecord.Price = 0;
        return true;
    }
    return false;
}

// Answers true only when the record was altered. The code column falls to the default branch,
// since a code needs the bill and the lookup of EnterGuidanceCode.
bool ApplyGuidanceCell(TBillZYItemRec& ARecord, int AColumn, const QString& AText) {
    // The comparison ignores letter case, so changing "m" to "M" is no change and the field stays
    // as it was.
    auto setText = [&AText](QString& field) {
        if (rtl::SameText(field, AText))
            return false;
        field = AText;
        return true;
    };
    switch (AColumn) {
    case gcName: return setText(ARecord.fName);
    case gcUnits: return setText(ARecord.fUnits);
    case gcPrice: {
        double value = 0;
        // Text equal to the present price or not readable as a number leaves the price alone.
        // Spaces around the number are allowed.
        if (rtl::SameText(AText, rtl::FloatToStr(ARecord.Price)) || !rtl::TryStrToFloat(rtl::Trim(AText), value))
            return false;
        ARecord.Price = value;
        return true;
    }
    case gcSelected: {
        // Any text other than "True", in whatever letter case, means not selected.
        const bool on = rtl::SameText(AText, QStringLiteral("True"));
        if (on == ARecord.fSelected)
            return false;
        ARecord.fSelected = on;
        return true;
    }
    case gcLibIndex:
        if (ARecord.LibIndex == AText)  // letter case counts here
            return false;
        ARecord.LibIndex = AText;
        return true;
    default: return false;
    }
}

QString GuidanceRangeWarning() {
    return QStringLiteral("格式出错，你可以这样写 1-1~20 表示1-1 到1-20的定额");
}

// Example: "1-1~20" has its dash at 1 and its tilde at 3, giving prefix "1-", first 1 and last 20;
// "5~8" gives an empty prefix, 5 and 8. On false the numbers may already be overwritten, while
// APrefix is set on success alone.
bool ParseGuidanceRange(const QString& AText, QString& APrefix, int& AFirst, int& ALast) {
    const int tilde = AText.indexOf(u'~');
    const int dash = AText.indexOf(u'-');
    if (tilde < 0)
        return false;
    // Without a dash (or with it after the tilde) the first number is what stands before the
    // tilde, as the text between "nothing" and the tilde.
    const int start = dash + 1;
    const QString first = tilde >= start ? AText.mid(start, tilde - start) : QString();
    if (!rtl::TryStrToInt(first, AFirst) || !rtl::TryStrToInt(AText.mid(tilde + 1), ALast))
        return false;
    APrefix = AText.left(dash + 1);
    return true;
}

// Handles a code cell in one of two ways: a text with a tilde inserts a record for each ration
// found in the range, any other text changes the edited record itself.
TCodeCellResult EnterGuidanceCode(TBillNode& ABill, int AIndex, const QString& AText, const TGuidanceLookup& ALookup) {
    TCodeCellResult result;
    TBillZYItemRec* rec = ABill.ZyItems(AIndex);
    if (!rec || rtl::SameText(rec->fCode, AText))
        return result;
    if (AText.contains(u'~')) {
        QString prefix;
        // The count is worked out in 64 bits because the difference of two ints can overflow.
        // 1~999 is accepted and 1~1000 is refused, with the record unchanged.
        int first = 0, last = 0;
        // A range of more than 999 codes is taken for a typing error, as the worksheet import
        // takes it, before thousands of lookups start.
        if (!ParseGuidanceRange(AText, prefix, first, last) || qint64(last) - qint64(first) + 1 > 999) {
            result.Warning = GuidanceRangeWarning();
            return result;
        }
        // The counter is wider than int so that stepping past a last value of the largest int
        // cannot overflow. For "1-1~3" with no ration 1-2, Inserted ends at 2.
        for (qint64 n = first; n <= last; ++n)
            if (std::unique_ptr<TBillZYItemRec> found = foundRecord(ALookup, prefix + QString::number(n))) {
                // The position is asked for anew each time, as an index taken before the loop
                // could go stale once records are inserted.
                ABill.InsertZY(ABill.ZyIndexOf(rec), std::move(found));
                ++result.Inserted;
            }
        // The range was a way of typing these codes: the edited record keeps no code of it.
        rec->fCode.clear();
        result.ClearCell = true;
        result.Changed = true;
        return result;
    }
    if (takeRation(*rec, ALookup, AText, true)) {
        // Selection and library index belonged to the ration that stood here before, so they are
        // reset with the new one.
        rec->fSelected = false;
        rec->LibIndex.clear();
    } else {
        // An unknown code is kept as typed, and name, units and price stay as they were.
        rec->fCode = AText;
    }
    result.Changed = true;
    return result;
}

// Brings name, units and price up to date and returns how many rations were found. Trimming
// affects the lookup and the heading test; the code in the record keeps its spaces.
int RefreshGuidance(TBillNode& ABill, const TGuidanceLookup& ALookup, bool ATrimCodes) {
    int found = 0;
    for (int i = 0; i < ABill.ZyItemCount(); ++i) {
        TBillZYItemRec* rec = ABill.ZyItems(i);
        const QString code = ATrimCodes ? rtl::Trim(rec->fCode) : rec->fCode;
        if (code == kHeading)
            continue;
        if (takeRation(*rec, ALookup, code, false))
            ++found;
    }
    return found;
}

int RefreshAllGuidance(model::TObjectNode* ARoot, const TGuidanceLookup& ALookup,
                       const std::function<void()>& AProcessEvents) {
    int found = 0;
    // The walk runs on past ARoot's last descendant, so each node's parents are climbed to see
    // whether it still lies under ARoot. The first one outside ends the loop.
    auto within = [ARoot](model::TObjectNode* n) {
        for (; n; n = n->ParentNode())
            if (n == ARoot)
                return true;
        return false;
    };
    for (model::TObjectNode* n = ARoot; n && within(n); n = n->GetNofxNext2()) {
        if (auto* bill = dynamic_cast<TBillNode*>(n)) {
            found += RefreshGuidance(*bill, ALookup, false);
            // Runs after each bill, including those without records. The walk continues from n
            // afterwards, so the handler must not remove that node.
            if (AProcessEvents)
                AProcessEvents();
        }
    }
    return found;
}

// Covers bills standing directly on the sheets directly under ARoot; deeper ones are not visited.
// The result also counts records that already had this text.
int FillGuidanceLibIndex(model::TObjectNode* ARoot, const QString& AIndexText) {
    int set = 0;
    for (int p = 0; ARoot && p < ARoot->NodeCount(); ++p) {
        auto* page = dynamic_cast<model::TSheetNode*>(ARoot->Nodes(p));
        for (int i = 0; page && i < page->NodeCount(); ++i)
            if (auto* bill = dynamic_cast<TBillNode*>(page->Nodes(i)))
                for (int z = 0; z < bill->ZyItemCount(); ++z)
                    if (bill->ZyItems(z)->fCode != kHeading) {
                        bill->ZyItems(z)->LibIndex = AIndexText;
                        ++set;
                    }
    }
    return set;
}

// Replaces the earlier contents with copies of the texts, so the source records may be freed
// afterwards. Price and library index are not taken along.
void TGuidanceBuffer::Copy(const std::vector<const TBillZYItemRec*>& ARecords) {
    FEntries.clear();
    for (const TBillZYItemRec* r : ARecords)
        if (r)
            FEntries.push_back({r->fCode, r->fName, r->fUnits, r->fSelected});
}

// The buffer is kept, so it can be pasted again; each paste makes new records that the bill takes
// over.
int TGuidanceBuffer::PasteInto(TBillNode& ABill) const {
    for (const TEntry& e : FEntries) {
        auto rec = std::make_unique<TBillZYItemRec>();
        rec->fCode = e.Code;
        rec->fName = e.Name;
        rec->fUnits = e.Units;
        rec->fSelected = e.Selected;
        ABill.AddZY(std::move(rec));
    }
    return int(FEntries.size());
}

// Example: "{1-1}Wall/m3/12.5" gives code 1-1, name Wall, units m3 and price 12.5. The result is
// never null.
std::unique_ptr<TBillZYItemRec> ParseGuidanceAnalysisLine(const QString& ALine) {
    auto rec = std::make_unique<TBillZYItemRec>();
    const int open = ALine.indexOf(u'{');
    const int close = ALine.indexOf(u'}');
    // A line without a proper pair of braces is a heading. Its first character is dropped, so
    // "#Walls" becomes "Walls".
    if (open < 0 || close < 0 || close < open) {
        rec->fCode = kHeading;
        rec->fName = rtl::Trim(ALine.mid(1));
        return rec;
    }
    // A slash at the end of the line leaves an empty last part, which is removed. split() returns
    // at least one part, so parts[0] exists.
    QStringList parts = ALine.split(u'/');
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    const QString& head = parts[0];
    const int o = head.indexOf(u'{');
    const int c = head.indexOf(u'}');
    if (c > o) {
        rec->fCode = head.mid(o + 1, c - o - 1);
        rec->fName = head.mid(c + 1);
    } else {  // the closing brace stands behind a slash
        rec->fCode = head.mid(o + 1);
    }
    if (parts.size() > 1)
        rec->fUnits = parts[1];
    // A missing or unreadable price gives 0.
    if (parts.size() > 2)
        rec->Price = rtl::StrToFloatDef(rtl::Trim(parts[2]), 0);
    return rec;
}

bool ReadGuidanceAnalysisFile(const QString& APath, std::vector<std::unique_ptr<TBillZYItemRec>>& ARecords,
                              QString& AError) {
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly)) {
        AError = QStringLiteral("无法打开文件：") + APath;
        return false;
    }
    const QString text = text::fromCp936(file.readAll());
    // Cleared only after the file has opened, so on failure the caller keeps its former records
    // along with the error text.
    ARecords.clear();
    for (QString line : text.split(u'\n')) {
        // Splitting at the line feed leaves the carriage return of Windows line ends, which would
        // otherwise end up in the last field and make blank lines look filled.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            ARecords.push_back(ParseGuidanceAnalysisLine(line));
    }
    return true;
}

}  // namespace qv::libraries
