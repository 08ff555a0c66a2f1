#include "platform/report/fonts.h"

#include <QImage>

namespace qv::rpt {

void InstallFontSubstitutions() {
    struct { const char* from; const char* to; } map[] = {
        {"宋体", "AR PL UMing CN"}, {"新宋体", "AR PL UMing CN"}, {"仿宋", "AR PL UMing CN"},
        {"仿宋_GB2312", "AR PL UMing CN"}, {"SimSun", "AR PL UMing CN"},
        {"楷体", "AR PL UKai CN"}, {"楷体_GB2312", "AR PL UKai CN"}, {"KaiTi", "AR PL UKai CN"},
        {"黑体", "WenQuanYi Zen Hei"}, {"SimHei", "WenQuanYi Zen Hei"},
        {"微软雅黑", "WenQuanYi Zen Hei"}, {"Microsoft YaHei", "WenQuanYi Zen Hei"},
    };
    for (const auto& m : map) {
        const QString from = QString::fromUtf8(m.from);
        if (!QFont::substitutes(from).contains(QString::fromUtf8(m.to)))
            QFont::insertSubstitution(from, QString::fromUtf8(m.to));
    }
}

QFont StyleFont(const TTextStyle& style, double unitsPerInch, double dpi) {
    QFont f(style.FontName.isEmpty() ? QStringLiteral("宋体") : style.FontName);
    // A point of the style is unitsPerInch / 72 units; the painter maps units to the device.
    f.setPointSizeF(std::max(0.5, style.FontSize) * unitsPerInch / dpi);
    f.setBold(style.FontStyle & 1);
    f.setItalic(style.FontStyle & 2);
    f.setUnderline(style.FontStyle & 4);
    f.setStrikeOut(style.FontStyle & 8);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    // Device pixels of the font are path units (above), so the spacing is in path units.
    if (style.CharSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, style.CharSpacing);
    return f;
}

double TextWidth(const QFontMetricsF& metrics, const TTextStyle& style, const QString& line) {
    const double w = metrics.horizontalAdvance(line);
    return line.size() > 1 ? w + double(style.CharSpacing) * double(line.size() - 1) : w;
}

const QFontMetricsF& TFontMetricsCache::Metrics(const TTextStyle& style) {
    const QString key = style.FontName + QLatin1Char('|') + QString::number(style.FontSize) +
                        QLatin1Char('|') + QString::number(style.FontStyle) + QLatin1Char('|') +
                        QString::number(style.CharSpacing);
    auto it = cache_.find(key);
    if (it != cache_.end()) return **it;
    // A 72-dpi device: the font's size in points is its size in units there.
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(2835);  // 72 dpi
        img.setDotsPerMeterY(2835);
        return img;
    }();
    auto m = std::make_shared<QFontMetricsF>(StyleFont(style, unitsPerInch_, device.logicalDpiY()), &device);
    cache_.insert(key, m);
    return *m;
}

}  // namespace qv::rpt
