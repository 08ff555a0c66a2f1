#pragma once
// The rules of a bill item's guidance (清单指引) in the bill library window, without the
// window: the cells of a guidance row, the code cell with its ranges, refreshing records from
// the ration libraries, the library index of every record, the copy buffer and the lines of
// another product's guidance analysis text.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace qv::model {
class TBillNode;
class TObjectNode;
struct TBillZYItemRec;
}  // namespace qv::model

namespace qv::libraries {

// Looks a ration code up in the ration libraries; a new node the caller owns, or none.
using TGuidanceLookup = std::function<std::unique_ptr<model::TObjectNode>(const QString& ACode)>;

enum TGuidanceColumn : int { gcCode, gcName, gcUnits, gcPrice, gcSelected, gcLibIndex, GuidanceColumnCount };

QStringList GuidanceColumnCaptions();
// The six cells of a record's row; the price with the format "#.##".
QStringList GuidanceRowTexts(const model::TBillZYItemRec& ARecord);
// A heading record carries no price, nor does a price that cannot be shown: true when the
// record's price had to become 0 for its row.
bool NormalizeGuidancePrice(model::TBillZYItemRec& ARecord);
// A typed cell of columns 1-5 stored by its rule; true when the record changed.
bool ApplyGuidanceCell(model::TBillZYItemRec& ARecord, int AColumn, const QString& AText);

// The parts of a range "prefix-first~last" (1-1~20): false when either number is no integer.
bool ParseGuidanceRange(const QString& AText, QString& APrefix, int& AFirst, int& ALast);
// Shown for a malformed range and for one of more than 999 codes.
QString GuidanceRangeWarning();

struct TCodeCellResult {
    bool Changed = false;    // the document is modified
    QString Warning;         // a malformed range: nothing changed
    int Inserted = 0;        // records a range put before the edited one
    bool ClearCell = false;  // a range: the edited row's code cell shows empty
};
// The code cell of the record at AIndex: a range inserts the rations found before the record,
// a single code takes the found ration or stays as typed.
TCodeCellResult EnterGuidanceCode(model::TBillNode& ABill, int AIndex, const QString& AText,
                                  const TGuidanceLookup& ALookup);

// Every record but headings takes the name, units and price of its ration when the libraries
// hold it; ATrimCodes looks the code up without surrounding blanks. The number of records
// found.
int RefreshGuidance(model::TBillNode& ABill, const TGuidanceLookup& ALookup, bool ATrimCodes);
// RefreshGuidance (untrimmed) for every bill item of the library.
int RefreshAllGuidance(model::TObjectNode* ARoot, const TGuidanceLookup& ALookup,
                       const std::function<void()>& AProcessEvents = {});
// The library index of every ration record of the bill items directly on a page (items
// inside divisions keep theirs). The number of records set.
int FillGuidanceLibIndex(model::TObjectNode* ARoot, const QString& AIndexText);

// The copied records of the window: code, name, units and default choice, in row order.
class TGuidanceBuffer {
public:
    void Copy(const std::vector<const model::TBillZYItemRec*>& ARecords);
    // Appends a new record per entry (price 0, no library index); the number appended.
    int PasteInto(model::TBillNode& ABill) const;
    bool IsEmpty() const { return FEntries.empty(); }

private:
    struct TEntry {
        QString Code, Name, Units;
        bool Selected = false;
    };
    std::vector<TEntry> FEntries;
};

// One line of a guidance analysis text: "{code}name/units/price", any other a heading.
std::unique_ptr<model::TBillZYItemRec> ParseGuidanceAnalysisLine(const QString& ALine);
// The records of a guidance analysis file (code page 936), empty lines left out; false with
// the message when the file cannot be read.
bool ReadGuidanceAnalysisFile(const QString& APath, std::vector<std::unique_ptr<model::TBillZYItemRec>>& ARecords,
                              QString& AError);

}  // namespace qv::libraries
