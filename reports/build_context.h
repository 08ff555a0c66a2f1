#pragma once
// What every data-set builder shares: the context of one build (engine, data set, data
// source, structure node, stored report), the column declaration to the data set and to the
// engine, the spare columns, the row-kind filter, the exclusion filter, the code lists of a
// data source and the caption lookup of column labels.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>

namespace qv::report {
class IReprotIntf;
}
namespace qv::dataset {
class TClientDataSet;
class TRecordRef;
enum TFieldType : int;
}  // namespace qv::dataset
namespace qv::documents {
class TDataSourceItem;
class TReportItem;
}  // namespace qv::documents
namespace qv::model {
class TObjectNode;
class TStructNode;
class TObjView;
}  // namespace qv::model

namespace qv::reports {

// What a build needs of the program around it; the defaults do nothing.
class TBuildHost {
public:
    virtual ~TBuildHost() = default;
    virtual void ProcessMessages() {}
    virtual void SetWaitTitle(const QString& /*ATitle*/) {}
};

struct TBuildContext {
    report::IReprotIntf* Engine = nullptr;  // null: columns get no engine labels
    dataset::TClientDataSet* Set = nullptr;
    documents::TDataSourceItem* Source = nullptr;
    model::TStructNode* Node = nullptr;
    documents::TReportItem* Report = nullptr;
    TBuildHost* Host = nullptr;

    // The message loop and the wait title run at a bounded rate, not after every row.
    void Pump();
    void WaitTitle(const QString& ATitle);

private:
    QElapsedTimer fPumpClock;
    QElapsedTimer fTitleClock;
};

// Closes the set and clears its fields, indexes and index name: the first step of a build.
void ResetDataSet(dataset::TClientDataSet& ASet);
// One column: the field definition, then its label on the engine under the set's Tag
// (caption = name when empty).
void AddColumn(TBuildContext& AContext, const QString& AName, dataset::TFieldType AType, int ASize,
               int AFlag, const QString& ACaption = QString());
// The ten spare columns every report data set carries.
void AddSpareFields(TBuildContext& AContext);

// Shorthands of AddColumn by field kind.
void TextColumn(TBuildContext& C, const QString& AName, int ASize, int AFlag = 0,
                const QString& ACaption = QString());
void IntColumn(TBuildContext& C, const QString& AName, int AFlag = 1);
void FloatColumn(TBuildContext& C, const QString& AName, int AFlag = 1,
                 const QString& ACaption = QString());
void BoolColumn(TBuildContext& C, const QString& AName, int AFlag = 1);
void MemoColumn(TBuildContext& C, const QString& AName, int ASize, int AFlag = 0);

// The type choices a kind starts with, one "code|caption" line each (empty for kinds
// without choices).
QStringList DefaultTypeChoices(int AKind);

// The row-kind filter of a data source: with type choices a node is taken only when its
// kind number is among the checked codes (nothing checked takes nothing).
class TTypeFilter {
public:
    explicit TTypeFilter(const documents::TDataSourceItem& ASource);
    bool HasChoices() const { return fHasChoices; }
    bool IsChecked(const QString& ACode) const { return fChecked.contains(ACode); }
    bool Accepts(int AKind) const { return !fHasChoices || fChecked.contains(QString::number(AKind)); }
    // Kinds 7, 14, 16: "1" (打印行) checked with choices keeps printed rows only.
    bool PrintedOnly() const { return fHasChoices && fChecked.contains(QStringLiteral("1")); }

private:
    bool fHasChoices = false;
    QStringList fChecked;
};

// Deletes the rows that match the data source's exclusion condition, in one pass. A text
// that does not parse raises dataset::EDatabaseError naming it.
void ApplyExcludeFilter(const documents::TDataSourceItem& ASource, dataset::TClientDataSet& ASet);

// The exclusion filter for a set that grows while it is filtered again and again: each
// application tests only the records appended since the last one (the kept ones passed
// already), so that a walk that filters after every node stays linear. A text that does not
// parse raises dataset::EDatabaseError when the filter is made.
class TExcludeFilterFrom {
public:
    explicit TExcludeFilterFrom(const documents::TDataSourceItem& ASource);
    void Apply(dataset::TClientDataSet& ASet);

private:
    std::function<bool(const dataset::TRecordRef&)> fMatches;
    int fTested = 0;
};

// The codes of a data source (split at "\", empty parts dropped).
QStringList SplitCodes(const QString& ACode);
// The structure node of a code id: the report node, the root, then each child of the root
// followed by that child's own children; null when none matches (letter case ignored).
model::TStructNode* FindStructNodeByCodeid(model::TStructNode* ANode, const QString& ACodeid);
struct TCodeTarget {
    model::TStructNode* Node = nullptr;
    QString Code;
};
// "U1.FF" names structure node U1 and code FF; a bare code (or an unknown code id) stays
// on the report's node.
TCodeTarget ResolveCode(model::TStructNode* ANode, const QString& ACode);
// The first page of the node (pages in order) that holds the code, as the node found there.
model::TObjectNode* FindPageObject(model::TStructNode* ANode, const QString& ACode);
// The report node and the structure nodes below it (until the first node whose kind is not
// greater than the report node's), their lazy pages loaded.
QList<model::TStructNode*> NodeAndBelow(model::TStructNode* ANode);

// The start nodes of the data source's codes: without IncChildNode each code on its
// structure node ("U1.P1" form resolved), with it each whole code on the report node and
// every structure node below it. False when the source has no codes.
bool ForEachNamedPage(TBuildContext& AContext,
                      const std::function<void(model::TObjectNode*, model::TStructNode*)>& AVisit);

// Caption of a column label: kind 1 the project's main column set, 2 the node's fee
// record, 3 the project's resource column set; the name when nothing gives one.
QString GetFieldCaption(model::TStructNode* ANode, const QString& AName, int AKind);

// A view value by caption as a number (0 when absent or no number).
double ViewNumber(model::TObjView* AView, const QString& AName);

// The same value with the caption resolved once, for a column asked on every row: the
// node's name=value line of that name first, then the field or the total (part times
// quantity) the caption stands for.
class TViewValue {
public:
    explicit TViewValue(const QString& AName);
    double operator()(const model::TObjView& AView) const;

private:
    enum TKind { vkNone, vkField, vkTotal, vkComposite };
    QString fName;
    QString fPart;  // a total's part line
    double model::TObjView::*fField = nullptr;
    TKind fKind = vkNone;
};
// A text read as a number; 0 when it is none.
double TextNumber(const QString& AText);

}  // namespace qv::reports
