/*
 * Turns notation lines into bare codes: "A1 = x" gives "A1", a line without "=" is taken whole,
 * and order and duplicates are kept.
 */
#include "documents/files/material_notation.h"

#include "documents/files/project_file.h"

namespace qv::documents {

QStringList MortarConversionCodes(const TProjectFile* AFile) {
    QStringList out;
    if (!AFile)
        return out;
    for (const QString& line : AFile->MaterialNotation) {
        if (line.contains(QStringLiteral("//")))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? line : line.left(eq)).trimmed();
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

}  // namespace qv::documents
