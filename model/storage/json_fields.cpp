/*
 * Reads single JSON members into typed fields, testing the kind of value first and assigning only
 * after the conversion has succeeded. Int goes through Number and so also takes integers written
 * as text.
 */
#include "model/storage/json_fields.h"

#include "platform/rtl/rtl.h"

#include <QJsonValue>
#include <cmath>

namespace qv::model {

bool TJsonFieldReader::Text(const char* AKey, QString& AField) const {
    const QJsonValue v = fObject.value(QLatin1String(AKey));
    if (v.isString()) {
        AField = v.toString();
        return true;
    }
    if (v.isDouble()) {
        AField = rtl::FloatToStr(v.toDouble());
        return true;
    }
    return false;
}

bool TJsonFieldReader::Number(const char* AKey, double& AField) const {
    const QJsonValue v = fObject.value(QLatin1String(AKey));
    if (v.isDouble()) {
        AField = v.toDouble();
        return true;
    }
    double d = 0;
    if (v.isString() && rtl::TryStrToFloat(v.toString(), d)) {
        AField = d;
        return true;
    }
    return false;
}

bool TJsonFieldReader::Int(const char* AKey, int& AField) const {
    double d = 0;
    // The range is tested before the cast, because converting a double outside int is undefined.
    // 3.0 and "3" give 3, while 3.5 and 2147483648 are refused.
    if (!Number(AKey, d) || !std::isfinite(d) || d != std::trunc(d) || d < -2147483648.0 ||
        d > 2147483647.0)
        return false;
    AField = int(d);
    return true;
}

bool TJsonFieldReader::Bool(const char* AKey, bool& AField) const {
    const QJsonValue v = fObject.value(QLatin1String(AKey));
    // Only a JSON boolean counts: 1 and "true" give false.
    if (!v.isBool())
        return false;
    AField = v.toBool();
    return true;
}

}  // namespace qv::model
