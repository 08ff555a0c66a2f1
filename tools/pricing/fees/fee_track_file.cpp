/*
 * Turns a fee-tracking list into bytes and back, and uses the same form for files. Writing stores
 * a snapshot; reading loads a scratch list, then carries it into the caller's list by taking its
 * snapshot and restoring that.
 */
#include "tools/pricing/fees/fee_track_file.h"

#include "documents/calc/fee_track.h"
#include "model/core/budget_exception.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

namespace qv::tools::pricing {

namespace {

// A list of a few named expressions: far below this; a larger file is not one.
constexpr qint64 kMaxFeeTrackFile = 16 * 1024 * 1024;

}  // namespace

QByteArray FeeTrackSnapshot(const documents::TFeeTrack& ATrack) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ATrack.SaveToStream(&buffer);
    return bytes;
}

void RestoreFeeTrack(documents::TFeeTrack& ATrack, const QByteArray& ASnapshot) {
    // QBuffer needs a non-const array; this copy shares its data with ASnapshot until one of them
    // is changed.
    QByteArray bytes = ASnapshot;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ATrack.LoadfromStream(&buffer);
}

bool ReadFeeTrackFile(const QString& APath, documents::TFeeTrack& ATrack, QString& AError) {
    QFile f(APath);
    if (!f.open(QIODevice::ReadOnly)) {
        AError = QStringLiteral("无法打开文件：") + APath;
        return false;
    }
    // Tested before readAll, so an oversized file is not brought into memory; a file of exactly
    // 16777216 bytes still passes.
    if (f.size() > kMaxFeeTrackFile) {
        AError = QStringLiteral("费用跟踪文件已损坏：") + APath;
        return false;
    }
    QByteArray bytes = f.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    documents::TFeeTrack scratch;
    try {
        if (!scratch.LoadfromStream(&buffer)) {
            AError = QStringLiteral("费用跟踪文件已损坏：") + APath;
            return false;
        }
    } catch (const model::TBudgetException& e) {
        AError = e.Message();
        return false;
    }
    RestoreFeeTrack(ATrack, FeeTrackSnapshot(scratch));
    return true;
}

bool WriteFeeTrackFile(const QString& APath, const documents::TFeeTrack& ATrack, QString& AError) {
    QSaveFile f(APath);
    // QSaveFile replaces APath only in commit, so a failed open or write leaves an earlier file as
    // it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(FeeTrackSnapshot(ATrack)) < 0 || !f.commit()) {
        AError = QStringLiteral("保存文件失败：") + APath;
        return false;
    }
    return true;
}

}  // namespace qv::tools::pricing
