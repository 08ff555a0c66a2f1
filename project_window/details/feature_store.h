#pragma once
// The remembered values of a bill feature in "项目特征.txt" (the enterprise-quota folder's
// feature value library), for one feature of a bill: stored values offered first, typed
// values remembered.

#include <QString>

namespace qv::model {
class TNameValues;
}

namespace qv::project_window::details {

// The candidates an entry typed by the user carries as its object.
void* TypedValueMark();
// The value becomes one of the feature's candidates, marked as typed; nothing for an empty
// value or one it already has.
void AddTypedFeatureValue(model::TNameValues& AFeature, const QString& AValue);
// The stored values the feature does not offer yet go to the top of its candidates, in stored
// order, so that the last stored value ends up first.
void LoadFeatureValuesFromFile(const QString& AFileName, model::TNameValues& AFeature);
// The typed candidates the store does not hold yet are appended to the feature's section;
// false when the file cannot be written.
bool SaveFeatureValuesToFile(const QString& AFileName, const model::TNameValues& AFeature);

}  // namespace qv::project_window::details
