/*
 * Computes mark texts from plain strings, holding no state. A picked list line is cut to its value
 * before PickIndStr adds it to an edit's text; ApplyIndStr later turns a row's mark into the new
 * one.
 */
#include "tools/editing/bills/batch_ind_str.h"

namespace qv::tools::editing {

QString IndStrLineValue(const QString& ALine) {
    const qsizetype bar = ALine.indexOf(QLatin1Char('|'));
    return (bar < 0 ? ALine : ALine.left(bar)).trimmed();
}

QString PickIndStr(const QString& AEditText, const QString& ALine) {
    const QString value = IndStrLineValue(ALine);
    if (value.isEmpty() || AEditText.contains(value))
        return AEditText;
    return AEditText + value;
}

QString ApplyIndStr(const QString& AMark, const QString& AText, TIndStrMode AMode) {
    switch (AMode) {
    case TIndStrMode::Clear: return QString();
    case TIndStrMode::Append: return AMark + AText.trimmed();
    case TIndStrMode::Over: return AText.trimmed();
    case TIndStrMode::Remove: {
        // indexOf finds an empty text at 0, so an empty AText is sent to the "not found" path
        // explicitly.
        const qsizetype at = AText.isEmpty() ? -1 : AMark.indexOf(AText);
        if (at < 0)
            return AMark;
        QString out = AMark;
        out.remove(at, AText.size());
        return out;
    }
    }
    return AMark;
}

}  // namespace qv::tools::editing
