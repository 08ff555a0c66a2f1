#pragma once
// "快速修改项目特征" without its window: the numbered list composed from a bill's features, the
// feature text split around that list into a head and a tail, the text rebuilt from them, a
// typed value stored into its feature and the value choices extended from "项目特征.txt".

#include <QString>
#include <QStringList>

namespace qv::model {
class TNameValues;
class TNameValuesList;
}  // namespace qv::model

namespace qv::tools::editing {

// One line per feature, "n、name ：value ;", an empty value shown as "无"; trimmed.
QString ComposeFeatureList(const model::TNameValuesList& AList);

struct TFeatureTextParts {
    QString Before;
    QString After;
};
// The head and the tail of a feature text around the composed list. A text that holds
// neither the list nor an empty line goes whole into the head, so that OK loses none of it.
TFeatureTextParts SplitFeatureText(const QString& AText, const QString& AComposed);
// The head, the list and the tail, each ended by a line feed (head and tail trimmed).
QString BuildFeatureText(const QString& ABefore, const QString& AComposed, const QString& AAfter);

// A typed value becomes the feature's value when it differs ignoring case; true when stored.
bool StoreFeatureValue(model::TNameValues& AFeature, const QString& AValue);
// The pick list of a feature: every file value not yet among the choices goes to the front, one
// after the other (the last file value ends first); the feature itself is left as it is.
QStringList AddFeatureValueChoices(const QStringList& AOwn, const QStringList& AFileValues);
// "项目特征.txt" in the enterprise-quota folder; empty without a folder.
QString FeatureChoicesFile(const QString& AEnterpriseQuotaDir);

}  // namespace qv::tools::editing
