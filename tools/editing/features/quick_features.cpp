#include "tools/editing/features/quick_features.h"

#include "model/core/name_values.h"
#include "platform/rtl/rtl.h"

#include <QDir>

namespace qv::tools::editing {

QString ComposeFeatureList(const model::TNameValuesList& AList) {
    QStringList lines;
    for (int i = 0; i < AList.ItemCount(); ++i) {
        const model::TNameValues* f = AList.Items(i);
        if (!f)
            continue;
        const QString value = rtl::Trim(f->ResultValue).isEmpty() ? QStringLiteral("无") : f->ResultValue;
        lines << QStringLiteral("%1、%2").arg(i + 1).arg(QStringLiteral("%1 ：%2 ;").arg(f->name, value));
    }
    return rtl::Trim(lines.join(QStringLiteral("\n")));
}

TFeatureTextParts SplitFeatureText(const QString& AText, const QString& AComposed) {
    TFeatureTextParts parts;
    const qsizetype at = AComposed.isEmpty() ? -1 : AText.indexOf(AComposed);
    if (at >= 0) {
        parts.Before = rtl::Trim(AText.left(at));
        parts.After = rtl::Trim(AText.mid(at + AComposed.size()));
    }
    if (parts.Before.isEmpty() && parts.After.isEmpty()) {
        const qsizetype pair = AText.indexOf(QStringLiteral("\n\n"));
        if (pair >= 0) {
            parts.Before = AText.left(pair + 1);
            parts.After = AText.mid(pair + 2);
        } else if (at < 0) {
            parts.Before = AText;
        }
    }
    return parts;
}

QString BuildFeatureText(const QString& ABefore, const QString& AComposed, const QString& AAfter) {
    const QString lf = QStringLiteral("\n");
    return rtl::Trim(ABefore) + lf + AComposed + lf + rtl::Trim(AAfter) + lf;
}

bool StoreFeatureValue(model::TNameValues& AFeature, const QString& AValue) {
    if (AValue.compare(AFeature.ResultValue, Qt::CaseInsensitive) == 0)
        return false;
    AFeature.ResultValue = AValue;
    return true;
}

QStringList AddFeatureValueChoices(const QStringList& AOwn, const QStringList& AFileValues) {
    QStringList out = AOwn;
    for (const QString& v : AFileValues)
        if (!v.isEmpty() && !out.contains(v))
            out.prepend(v);
    return out;
}

QString FeatureChoicesFile(const QString& AEnterpriseQuotaDir) {
    return AEnterpriseQuotaDir.isEmpty() ? QString() : QDir(AEnterpriseQuotaDir).filePath(QStringLiteral("项目特征.txt"));
}

}  // namespace qv::tools::editing
