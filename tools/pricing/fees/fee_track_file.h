#pragma once
// The fee-tracking list in memory and in .fygz files: a file is read into a scratch list and
// put in place only when it was read whole, so a damaged or too new file changes nothing.

#include <QByteArray>
#include <QString>

namespace qv::documents {
class TFeeTrack;
}

namespace qv::tools::pricing {

// The list in its .fygz form, and the list put back from it.
QByteArray FeeTrackSnapshot(const documents::TFeeTrack& ATrack);
void RestoreFeeTrack(documents::TFeeTrack& ATrack, const QByteArray& ASnapshot);

// Reads APath into ATrack; false with the reason in AError (the list unchanged).
bool ReadFeeTrackFile(const QString& APath, documents::TFeeTrack& ATrack, QString& AError);
// Writes the list at version 139 through a temporary file renamed over APath.
bool WriteFeeTrackFile(const QString& APath, const documents::TFeeTrack& ATrack, QString& AError);

}  // namespace qv::tools::pricing
