#pragma once
// Fonts of reports: the program's Chinese face names mapped to the faces the system has,
// and font metrics in path units cached per style (measured once, used by every record).

#include "platform/report/prepared.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <memory>

namespace qv::rpt {

// "宋体", "楷体", "黑体" and their relatives resolve to the installed CJK faces.
void InstallFontSubstitutions();

// The font of a style for a device of dpi dots per inch on which one path unit is drawn as
// unitsPerInch / dpi device units (the painter scales the rest).
QFont StyleFont(const TTextStyle& style, double unitsPerInch, double dpi);

// The width a line takes when drawn in the style: font metrics leave the character
// spacing out, the painter puts it between the characters.
double TextWidth(const QFontMetricsF& metrics, const TTextStyle& style, const QString& line);

class TFontMetricsCache {
public:
    explicit TFontMetricsCache(double unitsPerMm) : unitsPerInch_(unitsPerMm * 25.4) {}
    // Metrics in path units.
    const QFontMetricsF& Metrics(const TTextStyle& style);

private:
    double unitsPerInch_;
    QHash<QString, std::shared_ptr<QFontMetricsF>> cache_;
};

}  // namespace qv::rpt
