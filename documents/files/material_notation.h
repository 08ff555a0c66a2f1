#pragma once
// The project's conversion code list: the material codes of its material notation list
// ("材料写法", edited in the conversion window), which the mortar follow-up of a conversion
// reads.

#include <QStringList>

namespace qv::documents {

class TProjectFile;

// The names before "=" of the notation lines, trimmed; group lines (holding "//") and lines
// without a name are left out. Empty without a file.
QStringList MortarConversionCodes(const TProjectFile* AFile);

}  // namespace qv::documents
