/*
 * Takes prices from a table, read from a workbook sheet or from another project's resources, into
 * the resource items of a project. Both readers produce the same table form, in which columns
 * count from 1. RunPriceLoad builds a matcher once, looks up a row for each item and hands the
 * pair to LoadRowIntoItem, which settles the unit and then the tax. The flag that silences unit
 * questions lives in the run and is shared by all its items.
 */
#include "tools/pricing/packs/price_load.h"

#include "app/system/client_system.h"
#include "documents/files/base_file.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/core/budget_utils.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/rtl/rtl.h"
#include "platform/workbook/sheet_texts.h"
#include "platform/workbook/workbook_reader.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace qv::tools::pricing {

using model::TBasicItem;

namespace {

// Line breaks are dropped, not replaced by a blank, so a cell with "AB" above "CD" reads "ABCD".
// Matching sees this joined text.
QString cellText(QString AText) {
    AText.remove(u'\n');
    AText.remove(u'\r');
    return AText;
}

// Empty or unreadable text gives 0, which the matcher treats as a row without a price.
double priceOf(const QString& AText) { return rtl::StrToFloatDef(AText.trimmed(), 0); }

// Letter case is ignored by the match: keys are folded.
QString fold(const QString& AText) { return AText.trimmed().toCaseFolded(); }

void updateCheck(TBasicItem* AItem) {
    if (AItem->Owner())
        AItem->Owner()->UpdateCheckValue(AItem);
}

// Step 7: the price by the tax road or as the market price.
void setPrice(TBasicItem* AItem, double APrice, const TLoadOptions& o, documents::TBaseFile* AFile) {
    // Project mode stores the market price directly even when the tax option is on.
    if (!o.IncTaxPrice || o.ProjectMode) {
        AItem->SetNewPrice(APrice);
        return;
    }
    AItem->SetIncTaxPrice(APrice);
    // The rate must be filled in before the expression is built, or the tax would be divided out
    // at 0 percent.
    if (model::FloatEquals(AItem->TaxRate, 0))
        AItem->SetTaxRate(AItem->BusinessTaxRate);
    // Takes the tax out of the price: 113 at a rate of 13 gives 113/(1+0.13), which is 100. The
    // project file evaluates it; without a file, or when evaluation fails, the market price keeps
    // its old value.
    const QString expression = rtl::FloatToStr(AItem->IncTaxPrice) + QStringLiteral("/(1+") +
                               rtl::FloatToStr(AItem->TaxRate / 100) + u')';
    double value = 0;
    if (AFile && AFile->CalcExpression(expression, value, nullptr) && !model::FloatEquals(value, AItem->NewPrice))
        AItem->SetNewPrice(value);
}

}  // namespace

QString TPriceSourceTable::Cell(int ARow, int AColumn) const {
    // Column 0 means "none" in the column choice, so it reads as empty and callers need not test
    // for it. Column 3 is stored at index 2.
    if (ARow < 0 || ARow >= int(Rows.size()) || AColumn < 1)
        return {};
    return Rows[size_t(ARow)].value(AColumn - 1);
}

// The library counts columns from 0: column 1 is A and 27 is AA. Numbers below 1 give an empty
// name.
QString ExcelColumnName(int AColumn) { return AColumn >= 1 ? workbook::ColumnName(AColumn - 1) : QString(); }

bool ReadSheetTable(const QString& AFile, int ASheet, TPriceSourceTable& ATable, QStringList* ASheets, QString* AError) {
    // Emptied first, so a failed call does not leave an earlier sheet's rows behind.
    ATable = {};
    workbook::TWorkbookReader reader;
    if (!reader.Open(AFile)) {
        if (AError)
            *AError = reader.LastError();
        return false;
    }
    if (ASheets) {
        ASheets->clear();
        for (int i = 0; i < reader.SheetCount(); ++i)
            *ASheets << reader.Sheet(i).name;
    }
    workbook::TSheetTexts texts;
    workbook::TSheetTextLimits limits;
    // The grid shows every row's cells up to its last one.
    limits.maxSpannedCells = MaxShownCells;
    QString error;
    const bool ok = workbook::ReadSheetTexts(reader, ASheet, workbook::TSheetTextKind::Value, texts, error, limits);
    // Only an oversized sheet is refused at this point. Any other reading error still returns true
    // with the partial table, so a caller has to look at the error text as well as the result.
    if (texts.tooLarge) {
        if (AError)
            *AError = error;
        return false;
    }
    // Rows without a cell are empty rows of the grid.
    ATable.Rows.reserve(size_t(texts.lastRow + 1));
    for (size_t i = 0; i < texts.rows.size(); ++i) {
        // Pads the gaps so that a table index equals the reader's row number: after row 0, a row
        // numbered 3 first adds two empty rows and then lands at index 3. The numbers must be
        // ascending for this to hold.
        while (int(ATable.Rows.size()) < texts.rowNumbers[i])
            ATable.Rows.emplace_back();
        workbook::TTextRow row;
        for (const auto& [c, text] : texts.rows[i].cells())
            row.set(c, cellText(text));
        ATable.Rows.push_back(std::move(row));
    }
    for (int k = 1; k <= texts.columnCount; ++k)
        ATable.Captions << ExcelColumnName(k);
    // A reading error keeps the rows read so far.
    if (!ok && AError)
        *AError = error;
    return true;
}

bool ReadProjectTable(const QString& AFile, TPriceSourceTable& ATable, QString* AProjectName, QString* AError) {
    ATable = {};
    // Brand and remark are columns 6 and 7, which LoadRowIntoItem reads by those numbers in
    // project mode. Reordering the captions and rows requires a change there too.
    ATable.Captions = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                       QStringLiteral("价格"), QStringLiteral("品牌"), QStringLiteral("备注")};
    documents::TProjectFile file;
    bool loaded = false;
    try {
        loaded = file.Loadfromfile(AFile);
    } catch (const std::exception&) {
        // A thrown load error is reported the same way as a plain false, with one message for
        // both.
        loaded = false;
    }
    if (!loaded) {
        if (AError)
            *AError = QStringLiteral("打开工程文件失败.");
        return false;
    }
    model::TStructRoot* root = file.StructRoot();
    // A project without a root or view is named after its file. It is still a success, and without
    // a summary the table has captions but no rows.
    if (AProjectName)
        *AProjectName = root && root->View ? root->View->Name : QFileInfo(AFile).completeBaseName();
    if (model::TBasicList* list = root ? model::SummaryOf(root) : nullptr)
        for (int i = 0; i < list->GetItemCount(); ++i) {
            const TBasicItem* b = list->GetItems(i);
            if (model::FloatEquals(b->Amount, 0))
                continue;
            ATable.Rows.push_back({b->Code, b->Name, b->SpecName, b->Units,
                                   rtl::FloatToStr(model::RoundFloat(3, b->RealPrice)), b->Brand, b->Remark});
        }
    return true;
}

TPriceLoadMatcher::TPriceLoadMatcher(const TPriceSourceTable& ATable, const TLoadColumns& AColumns,
                                     const TLoadConditions& AConditions)
    : FColumns(AColumns), FConditions(AConditions) {
    // Only rows with a price can match; the first of a key wins.
    QHash<QString, int> first;
    for (int r = 0; r < int(ATable.Rows.size()); ++r) {
        // Skipping unpriced rows before keys are recorded lets a later priced row win over an
        // earlier blank one with the same key.
        if (priceOf(ATable.Cell(r, FColumns.Price)) == 0)
            continue;
        QString name = ATable.Cell(r, FColumns.Name), spec = ATable.Cell(r, FColumns.Spec);
        if (FColumns.NameAndSpec > 0) {
            const QString both = ATable.Cell(r, FColumns.NameAndSpec).trimmed();
            // Splits at the first blank: "钢筋 HRB400 12" gives the name "钢筋" and the spec "HRB400
            // 12". Without a blank the whole text is the spec and the name is empty. The combined
            // column overrides separate name and spec columns.
            const qsizetype blank = both.indexOf(u' ');
            name = blank < 0 ? QString() : both.left(blank);
            spec = blank < 0 ? both : both.mid(blank + 1);
        }
        const QString key = keyOf(ATable.Cell(r, FColumns.Code), name, spec, ATable.Cell(r, FColumns.Unit));
        if (!first.contains(key))
            first.insert(key, r);
    }
    // A hash yields its keys in no useful order; the sort below is what makes the binary search in
    // Find valid.
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        FSorted.push_back({it.key(), it.value()});
    std::sort(FSorted.begin(), FSorted.end());
}

QString TPriceLoadMatcher::keyOf(const QString& ACode, const QString& AName, const QString& ASpec,
                                 const QString& AUnit) const {
    QString key;
    // The separator is added even for a condition that is off, so neighbouring fields cannot run
    // together: code "AB" with unit "C" differs from "A" with "BC". With every condition off all
    // keys are equal, and each item matches the first priced row.
    const auto part = [&](bool on, const QString& text) {
        if (on)
            key += fold(text);
        key += QChar(0x1f);
    };
    part(FConditions.Code, ACode);
    part(FConditions.Unit, AUnit);
    part(FConditions.Name, AName);
    part(FConditions.Spec, ASpec);
    return key;
}

int TPriceLoadMatcher::Find(const TBasicItem& AItem) const {
    const QString key = keyOf(AItem.Code, AItem.Name, AItem.SpecName, AItem.Units);
    // Row numbers start at 0, so pairing the key with -1 puts the search just before its entry, if
    // there is one.
    const auto at = std::lower_bound(FSorted.begin(), FSorted.end(), std::pair<QString, int>(key, -1));
    return at != FSorted.end() && at->first == key ? at->second : -1;
}

bool LoadRowIntoItem(TBasicItem* AItem, const TPriceSourceTable& ATable, int ARow, const TLoadOptions& o,
                     documents::TBaseFile* AFile, const TAskUnit& AAsk, bool* ASkipAsk) {
    const TLoadColumns& c = o.Columns;
    // Written before the unit is looked at, so the remark stays even when the unit question is
    // cancelled. An empty cell clears an existing remark.
    if (c.Remark > 0) {
        const QString remark = ATable.Cell(ARow, c.Remark).trimmed();
        if (remark != AItem->Remark.trimmed()) {
            AItem->SetRemark(remark);
            updateCheck(AItem);
        }
    }
    const double p = priceOf(ATable.Cell(ARow, c.Price));
    const QString unit = ATable.Cell(ARow, c.Unit).trimmed(), units = AItem->Units.trimmed();
    if (units != unit) {
        bool decided = false;
        // The first fitting rate in list order decides. A rate says how many unitb make one unita:
        // with t, kg and 1000, a row price of 5000 per t becomes 5 per kg for the item.
        for (const app::TUnitExchangeRate& r : o.Rates) {
            if (r.unita == unit && r.unitb == AItem->Units) {
                // A rate of 0 decides and leaves the price as it is.
                setPrice(AItem, r.rate == 0 ? p : p / r.rate, o, AFile);
                decided = true;
                break;
            }
            // The same rate read backwards: a row price of 5 per kg becomes 5000 for an item
            // measured in t.
            if (r.unita == AItem->Units && r.unitb == unit) {
                setPrice(AItem, r.rate == 0 ? p : p * r.rate, o, AFile);
                decided = true;
                break;
            }
        }
        bool cancelled = false;
        if (!decided) {
            // Questions are switched off for the rest of the run, so the price goes in
            // unconverted.
            if (ASkipAsk && *ASkipAsk) {
                setPrice(AItem, p, o, AFile);
            } else {
                // The callback sets the price itself; its answer only tells whether the question
                // was confirmed. With no callback the price is stored as it is and the load counts
                // as cancelled.
                const bool ok = AAsk && AAsk(AItem, ATable.Cell(ARow, c.Name), unit, ASkipAsk, p);
                if (!AAsk)
                    AItem->SetNewPrice(p);
                cancelled = !ok;
            }
        }
        // A single load stops at a cancelled question; the run names its source regardless.
        if (cancelled && !ASkipAsk)
            return false;
        AItem->PriceSource = o.SourceName;
        return !cancelled;
    }
    // Reached only when the units agree, as the branch above always returns. Empty source cells
    // leave brand and remark alone.
    if (o.ProjectMode) {
        const QString brand = ATable.Cell(ARow, 6), memo = ATable.Cell(ARow, 7);
        if (o.Brand && !brand.isEmpty()) {
            AItem->Brand = brand;
            updateCheck(AItem);
        }
        if (o.Memo && !memo.isEmpty()) {
            AItem->SetRemark(memo);
            updateCheck(AItem);
        }
    }
    setPrice(AItem, p, o, AFile);
    AItem->PriceSource = o.SourceName;
    return true;
}

int RunPriceLoad(const std::vector<TBasicItem*>& AItems, const TPriceSourceTable& ATable, const TLoadOptions& AOptions,
                 documents::TBaseFile* AFile, const TAskUnit& AAsk, const std::function<bool()>& AStop) {
    const TPriceLoadMatcher matcher(ATable, AOptions.Columns, AOptions.Conditions);
    // The callback can set this through the pointer passed down, and from then on later items are
    // priced without a question.
    bool skip = false;
    int count = 0;
    for (TBasicItem* item : AItems) {
        // Stopping keeps the prices already loaded; nothing is rolled back.
        if (AStop && AStop())
            break;
        if (!item)
            continue;
        const int row = matcher.Find(*item);
        if (row < 0)
            continue;
        // Counts items with a matching row, including one whose unit question is then cancelled.
        ++count;
        LoadRowIntoItem(item, ATable, row, AOptions, AFile, AAsk, &skip);
    }
    return count;
}

// Kept rows are renumbered from 0, so a row index from the result is valid only with the result,
// not with the full table.
TPriceSourceTable FilterSourceTable(const TPriceSourceTable& ATable, const TLoadColumns& AColumns, const QString& AKey) {
    if (AKey.isEmpty())
        return ATable;
    TPriceSourceTable out;
    out.Captions = ATable.Captions;
    for (int r = 0; r < int(ATable.Rows.size()); ++r)
        for (int col : {AColumns.Unit, AColumns.Code, AColumns.Spec, AColumns.Name})
            if (col > 0 && ATable.Cell(r, col).trimmed().contains(AKey, Qt::CaseSensitive)) {
                out.Rows.push_back(ATable.Rows[size_t(r)]);
                // One hit is enough; going on would add the row once for each matching column.
                break;
            }
    return out;
}

}  // namespace qv::tools::pricing
