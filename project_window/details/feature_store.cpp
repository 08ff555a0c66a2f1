/*
 * Moves a feature's candidate values between the model and the library file. The object slot of a
 * candidate holds a mark for typed values, which is how the save tells them from loaded ones.
 */
#include "project_window/details/feature_store.h"

#include "model/core/name_values.h"
#include "documents/records/bill_features.h"

namespace qv::project_window::details {

// A tag for comparison only; it points at nothing and must not be dereferenced.
void* TypedValueMark() { return reinterpret_cast<void*>(quintptr(1)); }

void AddTypedFeatureValue(model::TNameValues& f, const QString& value) {
    if (value.isEmpty() || f.Values.IndexOf(value) >= 0)
        return;
    f.Values.AddObject(value, TypedValueMark());
}

void LoadFeatureValuesFromFile(const QString& file, model::TNameValues& f) {
    for (const QString& v : documents::ReadFeatureValueLibrary(file, f.name))
        if (f.Values.IndexOf(v) < 0)
            f.Values.Insert(0, v);
}

bool SaveFeatureValuesToFile(const QString& file, const model::TNameValues& f) {
    QStringList typed;
    for (int i = 0; i < f.Values.Count(); ++i)
        if (f.Values.Objects(i) == TypedValueMark())
            typed << f.Values.Strings(i);
    return documents::WriteFeatureValueLibrary(file, f.name, typed);
}

}  // namespace qv::project_window::details
