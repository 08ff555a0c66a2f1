/*
 * Converts lock lines between text and fields and keeps them as a named attachment of the project
 * file. ReadLockList yields raw lines that ParseLockLine takes apart; FormatLockLine builds lines
 * in the same field order for WriteLockList. Readers tolerate missing or unreadable fields by
 * falling back to 0, false or an empty key, so a damaged line raises no error.
 */
#include "tools/pricing/adjust/lock_list.h"

#include "documents/files/base_file.h"
#include "model/storage/attach_file_list.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QBuffer>

namespace qv::tools::pricing {

const char* const kDreamLockList = "造价调控锁定工料文件";
const char* const kRateLockList = "人材机调整锁定工料文件";
const char* const kPriceLockList = "人材机单价调整锁定工料文件";

bool LockFlagOf(const QString& AText) {
    const QString t = AText.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    double v = 0;
    return rtl::TryStrToFloat(t, v) && v != 0;
}

double LockNumberOf(const QString& AText) {
    double v = 0;
    return rtl::TryStrToFloat(AText.trimmed(), v) ? v : 0;
}

// For "K1,12.5,15,0,-1" this gives key K1, upper 15, no lower limit and locked; field 1, the real
// price, is not read back. Missing fields come out of value() as empty text and so count as 0 or
// unlocked.
TLockLine ParseLockLine(const QString& ALine) {
    TLockLine l;
    const int comma = ALine.indexOf(u',');
    if (comma < 0)
        return l;
    l.Key = ALine.left(comma);
    const QStringList f = ALine.split(u',');
    l.UpperText = f.value(2);
    l.LowerText = f.value(3);
    l.Upper = LockNumberOf(l.UpperText);
    l.Lower = LockNumberOf(l.LowerText);
    l.Locked = LockFlagOf(f.value(4));
    return l;
}

// The key is written without quoting, so it must not contain a comma: parsing would cut it there
// and shift the later fields.
QString FormatLockLine(const QString& AKey, double ARealPrice, double AUpper, double ALower, bool ALocked) {
    const QString f = QStringLiteral("0.##");
    return AKey + u',' + rtl::FormatFloat(f, ARealPrice) + u',' + rtl::FormatFloat(f, AUpper) + u',' +
           rtl::FormatFloat(f, ALower) + u',' + (ALocked ? QStringLiteral("-1") : QStringLiteral("0"));
}

QStringList ReadLockList(documents::TBaseFile& AFile, const QString& AName) {
    model::TAttachFileList* list = AFile.AttachFileList.get();
    if (!list)
        return {};
    const int at = list->GetIndexByFileName(AName);
    if (at < 0)
        return {};
    const std::optional<QByteArray> bytes = list->GetFileStream(at);
    if (!bytes)
        return {};
    QStringList lines = text::fromCp936(*bytes).split(QStringLiteral("\r\n"));
    // The text ends with a line end: no line follows the last one.
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

bool WriteLockList(documents::TBaseFile& AFile, const QString& AName, const QStringList& ALines) {
    model::TAttachFileList* list = AFile.AttachFileList.get();
    if (!list)
        return false;
    // Removes every attachment of this name, looking the index up again after each deletion. The
    // break keeps a refused deletion from looping forever.
    for (int at = list->GetIndexByFileName(AName); at >= 0; at = list->GetIndexByFileName(AName))
        if (!list->DeleteFile(at))
            break;
    QByteArray bytes;
    for (const QString& l : ALines)
        bytes += text::toCp936(l) + "\r\n";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return list->AddFileByStream(AName, true, &buffer) >= 0;
}

// Lines without a comma contribute an empty key, so key i still belongs to line i.
QStringList LockKeys(const QStringList& ALines) {
    QStringList keys;
    keys.reserve(ALines.size());
    for (const QString& l : ALines)
        keys << ParseLockLine(l).Key;
    return keys;
}

}  // namespace qv::tools::pricing
