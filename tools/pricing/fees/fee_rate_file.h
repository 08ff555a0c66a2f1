#pragma once
// Fee-rate tables (.flb): a scheme list at version 139. A file is read into a scratch list
// and put in place only when it was read whole, so a damaged or too new file leaves the
// owner's schemes as they were.

#include <QString>

namespace qv::documents {
class TSelectedFeeList;
}

namespace qv::tools::pricing {

inline constexpr int kFeeRateFileVersion = 139;

// False with the reason in AError: the refusal of a too new file, or the damaged file named.
bool ReadFeeRateFile(const QString& APath, documents::TSelectedFeeList& AList, QString& AError);
bool WriteFeeRateFile(const QString& APath, const documents::TSelectedFeeList& AList, QString& AError);

}  // namespace qv::tools::pricing
