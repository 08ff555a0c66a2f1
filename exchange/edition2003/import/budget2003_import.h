#pragma once
// The conversion of a loaded 2003 project into a project loaded from one of our templates:
// project information, one trade project per budget job with its divisions, bills, norm
// items and resource lines, the measures page, the fee rates of each unit, the fee lists as
// cost tables and the market prices of the resource summary. GUI-free: the wizard gives it
// the fee-code keys, a library lookup and a progress sink.

#include <QString>
#include <functional>
#include <memory>

namespace qv::documents {
class TProjectFile;
class TDynamicData;
}  // namespace qv::documents
namespace qv::model {
class TObjectNode;
class TStructNode;
class TSheetNode;
}  // namespace qv::model
namespace qv::edition2003 {
class TOrvikBudget;
class TOrvikObject;
class TOrvikTasks;
}  // namespace qv::edition2003

namespace qv::exchange {

// The column keys under which the rates are written into a unit's dynamic fee data, as the
// parameter page's edits hold them.
struct TFeeCodeKeys {
    QString GF = QStringLiteral("t4");
    QString GLF = QStringLiteral("t1");
    QString LR = QStringLiteral("t2");
    QString FXF = QStringLiteral("t3");
    QString SJ = QStringLiteral("t8");
    QString HJBH = QStringLiteral("t10");
    QString AQSG = QStringLiteral("t12");
    QString LSSS = QStringLiteral("t13");
    QString WMSG = QStringLiteral("t11");
    QString YJSG = QStringLiteral("t15");
    QString SDGQ = QStringLiteral("t16");
    QString ECBY = QStringLiteral("t17");
    QString YWCGC = QStringLiteral("t18");
    QString JYSYF = QStringLiteral("t19");
};

// The rate inside a fee expression: the number before the first "%", times the factor that
// follows it ("([人工费]+[机械费])*15%*0.8)" gives 12); "0" without a "%" or without an
// operator before the number.
QString ExtractRate(const QString& AExpression);

// A norm code as it is set on an imported norm item: a trailing conversion mark "换" of a
// code longer than 3 bytes (code page 936) is dropped.
QString ImportedRationCode(const QString& ACode);

// An explanation line of the 2003 norm codes: "18-n" with n below 37 (no number counts as
// 37), or a code containing "-说明".
bool IsExplanationCode(const QString& ACode);

// The template bid string of a 2003 specialty.
QString SpecialtyBidStr(int ASpecialty);

class TBudget2003Import {
public:
    using TProgress = std::function<void(const QString& AText, int APosition)>;
    // A library hit for a norm code (nullptr when nothing was found or chosen).
    using TFindLibraryNode = std::function<std::unique_ptr<model::TObjectNode>(const QString& ACode,
                                                                                const QString& ASpecialty)>;
    // A child of a parent that could not be imported: "parent:child".
    using TChildFailed = std::function<void(const QString& AText)>;

    TBudget2003Import(documents::TProjectFile& AFile, edition2003::TOrvikBudget& ABudget);

    TFeeCodeKeys Keys;
    TProgress OnProgress;
    TFindLibraryNode FindLibraryNode;
    TChildFailed OnChildFailed;
    // A line for the message list: the name of a fee list that found no free table code.
    std::function<void(const QString& AText)> OnMessage;

    // Steps 2 to 8 of an import into the loaded template: the automatic calculation is off
    // during the conversion, on for the one calculation at its end, then back as it was (on
    // every way out).
    void Run();

    // The parts, each callable on its own.
    void ImportProjectInfo();
    void ImportJobs();
    void ImportCostTables();
    void MatchResources();
    void ImportUnitRates(edition2003::TOrvikTasks* AJob, model::TStructNode* AUnit);
    // The fee-code row of a division's management, profit and risk rates in the unit's
    // dynamic fee data ("a", "b", ...): a used row with the same three rates, else the next.
    QString DivisionFeeCode(edition2003::TOrvikObject* ADivision, model::TStructNode* AUnit);
    void ImportMeasureRates(edition2003::TOrvikObject* AGroup, model::TStructNode* ATarget);

    const QString& SpecialtyCode() const { return FSpecialtyCode; }
    int BillCounter() const { return FBillCounter; }

private:
    void progress(const QString& AText, int APosition);
    void importDivisions(edition2003::TOrvikObject* AJob, model::TSheetNode* APage, model::TStructNode* AUnit);
    void importBills(edition2003::TOrvikObject* ADivision, model::TObjectNode* ANode);
    void importTechnicalMeasures(edition2003::TOrvikObject* AMeasures, model::TSheetNode* APage);
    void importBill(edition2003::TOrvikObject* AItem, model::TObjectNode* ANode, bool ADataCode, bool ANumbered);
    void importRations(edition2003::TOrvikObject* AParent, model::TObjectNode* ANode);
    void importRation(edition2003::TOrvikObject* AItem, model::TObjectNode* ANode);
    void importResources(edition2003::TOrvikObject* ARation, model::TObjectNode* ANode);
    std::unique_ptr<model::TObjectNode> libraryNorm(const QString& ACode);
    documents::TDynamicData* dynamicData(model::TStructNode* ANode) const;
    int jobCount() const;

    documents::TProjectFile& FFile;
    edition2003::TOrvikBudget& FBudget;
    QString FSpecialtyCode;
    QString FDivisionFeeCodeText;
    int FBillCounter = 1;
};

}  // namespace qv::exchange
