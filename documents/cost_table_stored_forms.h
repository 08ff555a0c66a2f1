#pragma once
// The fee schemes a cost table keeps inside its own record, held field by field in the list
// form of the fee-scheme list, so that a table read at one version writes them back correctly
// at another; they fill the table's cells (ApplyFeeScheme). Also the bounded count and string
// list readers of the table records.

#include "model/model_fwd.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qv::documents {

// A count read from a record, refused (EReadError) when the bytes left cannot hold that many
// entries of at least AMinBytes each.
qint32 CostTableReadCount(filer::TReader& AReader, qint64 AMinBytes);
// The string list form: a bounded count, then the strings.
QStringList CostTableReadLines(filer::TReader& AReader);
void CostTableWriteLines(filer::TWriter& AWriter, const QStringList& ALines);

// One row of a fee scheme: the marks it applies to (fInd), the column letter (fCol), a name
// and the value text, whose part before the first "|" is the value.
struct TCostTableFeeRow {
    QString fInd;
    QString fCol;
    QString fName;
    QString fValue;
    QStringList fSelectedValue;

    // fValue up to the first "|", trimmed.
    QString GetValue() const;
    bool operator==(const TCostTableFeeRow&) const = default;
};

struct TCostTableFeeScheme {
    QString Name;
    int GroupID = 0;  // stored from version 80
    std::vector<TCostTableFeeRow> Rows;

    bool operator==(const TCostTableFeeScheme&) const = default;
};

class TCostTableFeeSchemes {
public:
    // A new list holds one empty scheme, the default scheme.
    TCostTableFeeSchemes();
    std::vector<TCostTableFeeScheme> Schemes;
    int CurrentIndex = 0;

    // A scheme that fails to read ends the read with false.
    bool ReadList(filer::TReader& AReader, int AVersion);
    void WriteList(filer::TWriter& AWriter, int AVersion) const;
    bool operator==(const TCostTableFeeSchemes&) const = default;
};

}  // namespace qv::documents
