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

namespace qv::documents {

// "%d、%s" lines of the selected pairs that have a name or a value.
QStringList FeatureTextLines(const model::TNameValuesList& AList, bool AOnlyValue);
// The memo's lines become the values of the selected pairs whose value is not empty.
void FeatureValuesFromText(model::TNameValuesList& AList, const QStringList& ALines);

// A feature name the INI text can hold as a section: no "[", "]" or line break.
bool FeatureNameStorable(const QString& AName);
// The library's non-empty values of a feature name in stored order; empty when the file or
// the section is missing or the name cannot be a section.
QStringList ReadFeatureValueLibrary(const QString& AFileName, const QString& AName);
// The section rewritten: the stored values, then the given ones it does not hold yet, every
// empty entry dropped, "count" matching. Names that cannot be a section and values with a line
// break are left out; false when the file cannot be written.
bool WriteFeatureValueLibrary(const QString& AFileName, const QString& AName, const QStringList& AValues);
// The pick list of a pair: library values not yet among its own candidates go in front.
QStringList FeaturePickList(const QStringList& AOwn, const QStringList& ALibrary);

}  // namespace qv::documents
