#pragma once
// Reading the members of a record's JSON object: each call takes one member into a field,
// converting numbers and texts both ways through the runtime library ("." always). A missing
// member or an unconvertible value gives false, and the field keeps its value.

#include "model/content/rare_values.h"

#include <QJsonObject>
#include <QString>

namespace qv::model {

class TJsonFieldReader {
public:
    explicit TJsonFieldReader(const QJsonObject& AObject) : fObject(AObject) {}

    bool Text(const char* AKey, QString& AField) const;
    bool Text(const char* AKey, TNodeText& AField) const {
        QString text = AField;
        if (!Text(AKey, text))
            return false;
        AField = text;
        return true;
    }
    bool Int(const char* AKey, int& AField) const;
    bool Number(const char* AKey, double& AField) const;
    bool Bool(const char* AKey, bool& AField) const;
    // An integer member into a one-byte enumeration field.
    template <class E>
    bool Enum(const char* AKey, E& AField) const {
        int v = 0;
        if (!Int(AKey, v) || v < 0 || v > 255)
            return false;
        AField = E(v);
        return true;
    }

private:
    const QJsonObject& fObject;
};

}  // namespace qv::model
