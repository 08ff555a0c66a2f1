#include "documents/cost_table_stored_forms.h"

#include "platform/filer/filer.h"

namespace qv::documents {

qint32 CostTableReadCount(filer::TReader& AReader, qint64 AMinBytes) {
    const qint32 count = AReader.ReadInteger();
    if (count < 0 || count > AReader.BytesLeft() / AMinBytes)
        throw filer::EReadError("Stream read error: count beyond the data");
    return count;
}

// A string takes at least its tag and its length byte.
QStringList CostTableReadLines(filer::TReader& AReader) {
    QStringList lines;
    const qint32 count = CostTableReadCount(AReader, 2);
    for (qint32 i = 0; i < count; ++i)
        lines << AReader.ReadString();
    return lines;
}

void CostTableWriteLines(filer::TWriter& AWriter, const QStringList& ALines) {
    AWriter.WriteInteger(qint32(ALines.size()));
    for (const QString& line : ALines)
        AWriter.WriteString(line);
}

QString TCostTableFeeRow::GetValue() const {
    const qsizetype bar = fValue.indexOf(u'|');
    return (bar < 0 ? fValue : fValue.left(bar)).trimmed();
}

TCostTableFeeSchemes::TCostTableFeeSchemes() {
    TCostTableFeeScheme scheme;
    scheme.Name = QStringLiteral("默认方案");
    Schemes.push_back(std::move(scheme));
}

bool TCostTableFeeSchemes::ReadList(filer::TReader& r, int AVersion) {
    Schemes.clear();
    try {
        // A scheme holds at least a count and a name.
        const qint32 count = CostTableReadCount(r, 4);
        for (qint32 s = 0; s < count; ++s) {
            TCostTableFeeScheme scheme;
            // A row holds four strings and a count.
            const qint32 rows = CostTableReadCount(r, 9);
            for (qint32 i = 0; i < rows; ++i) {
                TCostTableFeeRow row;
                row.fInd = r.ReadString();
                row.fCol = r.ReadString();
                row.fName = r.ReadString();
                row.fValue = r.ReadString();
                row.fSelectedValue = CostTableReadLines(r);
                scheme.Rows.push_back(std::move(row));
            }
            scheme.Name = r.ReadString();
            if (AVersion >= 80)
                scheme.GroupID = r.ReadInteger();
            Schemes.push_back(std::move(scheme));
        }
        CurrentIndex = r.ReadInteger();
    } catch (const filer::EReadError&) {
        return false;
    }
    return true;
}

void TCostTableFeeSchemes::WriteList(filer::TWriter& w, int AVersion) const {
    w.WriteInteger(qint32(Schemes.size()));
    for (const TCostTableFeeScheme& scheme : Schemes) {
        w.WriteInteger(qint32(scheme.Rows.size()));
        for (const TCostTableFeeRow& row : scheme.Rows) {
            w.WriteString(row.fInd);
            w.WriteString(row.fCol);
            w.WriteString(row.fName);
            w.WriteString(row.fValue);
            CostTableWriteLines(w, row.fSelectedValue);
        }
        w.WriteString(scheme.Name);
        if (AVersion >= 80)
            w.WriteInteger(scheme.GroupID);
    }
    w.WriteInteger(CurrentIndex);
}

}  // namespace qv::documents
