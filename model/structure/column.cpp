/*
 * Writes and reads one column as a plain sequence of fields. Nothing in the stream names or counts
 * the fields, so both functions must keep the same order and the same version limits. Fields
 * introduced later sit at the end, each behind its own limit.
 */
#include "model/structure/column.h"

#include "platform/filer/filer.h"

namespace qv::model {

namespace {
// Each constant is the last version without the field, hence the strict comparisons: fTag is
// absent at 67 and present from 68.
constexpr int kBidNoShowVersion = 25;
constexpr int kTagVersion = 67;
constexpr int kEnableAttribVersion = 86;
constexpr int kHasTotalVersion = 93;
}  // namespace

void WriteColumn(const TColumn& Column, filer::TWriter& Writer, int Version) {
    Writer.WriteString(Column.fCode);
    Writer.WriteString(Column.fCaption);
    Writer.WriteInteger(Column.fColumnStyle);
    Writer.WriteInteger(Column.fColumnSize);
    Writer.WriteBoolean(Column.fVisible);
    Writer.WriteInteger(Column.fPoint);
    Writer.WriteInteger(Column.fColor);
    Writer.WriteChar(Column.fValueCol);
    Writer.WriteInteger(Column.fColIndex);
    Writer.WriteInteger(Column.fAlignment);
    Writer.WriteBoolean(Column.fOnlyRead);
    Writer.WriteBoolean(Column.fTabStop);
    // The limits rise, so a version holds a prefix of these four fields: version 80 has fBidNoShow
    // and fTag but not the last two.
    if (Version > kBidNoShowVersion)
        Writer.WriteString(Column.fBidNoShow);
    if (Version > kTagVersion)
        Writer.WriteInteger(Column.fTag);
    if (Version > kEnableAttribVersion)
        Writer.WriteString(Column.fEnableAttrib);
    if (Version > kHasTotalVersion)
        Writer.WriteBoolean(Column.fHasTotal);
}

bool ReadColumn(TColumn& Column, filer::TReader& Reader, int Version) {
    // Done before reading, so it holds even when the read fails. The other version-bound fields
    // keep the caller's values when they are not stored.
    if (Version <= kHasTotalVersion)
        Column.fHasTotal = false;
    try {
        Column.fCode = Reader.ReadString();
        Column.fCaption = Reader.ReadString();
        // The integer is cut to the low byte, the size of the enum: 258 would read as 2,
        // csBoolean.
        Column.fColumnStyle = TColumnStyle(uint8_t(Reader.ReadInteger()));
        Column.fColumnSize = Reader.ReadInteger();
        Column.fVisible = Reader.ReadBoolean();
        Column.fPoint = Reader.ReadInteger();
        Column.fColor = Reader.ReadInteger();
        Column.fValueCol = Reader.ReadChar();
        Column.fColIndex = Reader.ReadInteger();
        Column.fAlignment = TAlignment(uint8_t(Reader.ReadInteger()));
        Column.fOnlyRead = Reader.ReadBoolean();
        Column.fTabStop = Reader.ReadBoolean();
        if (Version > kBidNoShowVersion)
            Column.fBidNoShow = Reader.ReadString();
        if (Version > kTagVersion)
            Column.fTag = Reader.ReadInteger();
        if (Version > kEnableAttribVersion)
            Column.fEnableAttrib = Reader.ReadString();
        if (Version > kHasTotalVersion)
            Column.fHasTotal = Reader.ReadBoolean();
    } catch (const filer::EReadError&) {
        // The stream position is then somewhere inside the column, so the caller cannot go on with
        // the next one.
        return false;
    }
    return true;
}

void CopyColumn(TColumn& Dest, const TColumn& Source) { Dest = Source; }

}  // namespace qv::model
