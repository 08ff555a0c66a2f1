#pragma once
// A bill's features (项目特征) without widgets: the feature text written from the selected
// pairs, the values taken back from the text, and the feature value library
// "项目特征.txt" in the enterprise-quota folder (one section per feature name with "count"
// and the keys "0" .. count - 1).

#include <QString>
#include <QStringList>

namespace qv::model {
class TNameValuesList;
}

namespace qv::project_window::info {

// "%d、%s" lines of the selected pairs that have a name or a value.
QStringList FeatureTextLines(const model::TNameValuesList& AList, bool AOnlyValue);
// The memo's lines become the values of the selected pairs whose value is not empty.
void FeatureValuesFromText(model::TNameValuesList& AList, const QStringList& ALines);

// The library's values of a feature name; empty when the file or the section is missing.
QStringList ReadFeatureValueLibrary(const QString& AFileName, const QString& AName);
// Adds the values the library does not have yet; false when the file cannot be written.
bool WriteFeatureValueLibrary(const QString& AFileName, const QString& AName, const QStringList& AValues);
// The pick list of a pair: library values not yet among its own candidates go in front.
QStringList FeaturePickList(const QStringList& AOwn, const QStringList& ALibrary);

}  // namespace qv::project_window::info
