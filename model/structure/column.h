#pragma once
// One column of a column set, with its stream form.

#include "model/core/model_fwd.h"

#include <QString>
#include <cstdint>

namespace qv::model {

enum TColumnStyle : uint8_t {
    csString = 0,
    csFloat = 1,
    csBoolean = 2,
    csExpression = 3,
    csinteger = 4,
    csBudgetIndStr = 5,
    csBudgetName = 6,
};

enum TAlignment : uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

struct TColumn {
    QString fCode;
    QString fCaption;
    TColumnStyle fColumnStyle = csString;
    qint32 fColumnSize = 0;
    bool fVisible = false;
    qint32 fPoint = 0;
    qint32 fColor = 0;
    char fValueCol = 0;
    qint32 fColIndex = 0;
    TAlignment fAlignment = taLeftJustify;
    bool fOnlyRead = false;
    bool fTabStop = false;
    QString fBidNoShow;     // stored above version 25
    qint32 fTag = 0;        // above 67
    QString fEnableAttrib;  // above 86
    bool fHasTotal = false; // above 93

    bool operator==(const TColumn&) const = default;
};

void WriteColumn(const TColumn& Column, filer::TWriter& Writer, int Version);
// False on any read error; the column keeps what was read so far. fHasTotal is false when
// the version is below 94.
bool ReadColumn(TColumn& Column, filer::TReader& Reader, int Version);
void CopyColumn(TColumn& Dest, const TColumn& Source);

}  // namespace qv::model
