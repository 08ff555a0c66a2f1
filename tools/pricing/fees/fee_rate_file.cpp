/*
 * Converts a scheme list to and from file bytes through an in-memory QBuffer, so that disk access
 * stays in the small-file helpers. Both directions return false with a text in error when they
 * fail.
 */
#include "tools/pricing/fees/fee_rate_file.h"

#include "documents/records/selected_fee.h"
#include "model/core/budget_exception.h"
#include "tools/pricing/fees/small_files.h"

#include <QBuffer>

namespace qv::tools::pricing {

bool ReadFeeRateFile(const QString& path, documents::TSelectedFeeList& list, QString& error) {
    QByteArray bytes;
    if (!ReadSmallFile(path, bytes, error))
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    documents::TSelectedFeeList scratch;
    try {
        if (!scratch.LoadfromStream(&buffer)) {
            // TSelectedFeeValue::Open compares error with DamagedFileText(path) to choose between
            // a warning and an error box, so this text must come from that same function.
            error = DamagedFileText(path);
            return false;
        }
    } catch (const model::TBudgetException& e) {
        error = e.Message();
        return false;
    }
    list.Assign(scratch);
    return true;
}

bool WriteFeeRateFile(const QString& path, const documents::TSelectedFeeList& list, QString& error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!list.SaveToStream(&buffer, kFeeRateFileVersion)) {
        error = QStringLiteral("保存文件失败：") + path;
        return false;
    }
    return WriteSmallFile(path, bytes, error);
}

}  // namespace qv::tools::pricing
