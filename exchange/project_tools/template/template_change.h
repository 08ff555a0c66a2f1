#pragma once
// Re-applying a template to a project without its window: the new project is the template
// with the old project's structure copied in, every node given its template node's pages and,
// as chosen, its information, fee data, cost tables, reports and resource script; a change
// from the composite to the plain unit-price mode dissolves the bills. The tax conversion is
// the same run with two more steps (tax_conversion.h). The old project is only read.

#include <QString>
#include <QStringList>
#include <functional>

namespace qv::documents {
class TBudgetDataBase;
class TProjectFile;
}  // namespace qv::documents
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::exchange {

struct TTemplateChangeOptions {
    bool Info = true;         // 工程信息
    bool Fee = true;          // 取费设置
    bool CostTable = true;    // 费用表
    bool Report = true;       // 报表
    bool BasicScript = true;  // 工料机脚本
    bool KeepRates = false;   // 保留费率 (replacement only)
    bool Conversion = false;  // 营业税转增值税: the tax and other-items steps
    bool BasicTaxRate = true;       // 从工料机库中更换税率
    bool ReserveOtherCost = false;  // 保留其他项目数据
};

class TTemplateChange {
public:
    TTemplateChange(documents::TProjectFile& AOld, documents::TProjectFile& ANew);

    // Progress position and the hint line of the conversion ("更新提示：...").
    std::function<void(int)> OnProgress;
    std::function<void(const QString&)> OnHint;
    // Where the conversion looks up tax rates: the resource library file first, the open
    // library database when that file does not exist.
    QString LibraryFile;
    documents::TBudgetDataBase* DataBase = nullptr;

    int Maximum(const TTemplateChangeOptions& AOptions) const { return AOptions.Conversion ? 1300 : 1100; }
    // One whole update; false (with Errors) when the template does not load. Every run starts
    // again from the template and the old project.
    bool Run(const QString& ATemplate, const TTemplateChangeOptions& AOptions);

    QStringList Errors;     // "打开模板出错", the lost trade signs
    QStringList KeptBills;  // bills a child of which their parent would not take

    // The template node of a node of the new project: by attribute for the whole and unit
    // projects, by attribute and bid string otherwise.
    model::TStructNode* FindTemplateNodeByAttrib(int AAttrib) const;
    model::TStructNode* FindTemplateNodeByBidStr(int AAttrib, const QString& ABidStr) const;
    // A quantity expression with every stand-alone "Q" (not part of a name, a function or a
    // "[...]" reference) replaced by AValue.
    static QString ReplaceBillQuantity(const QString& AExpression, const QString& AValue);

private:
    bool loadTemplate(const QString& ATemplate);
    void takeTradeLibraryIndexes();
    void replacePages(model::TStructNode* ANode, model::TStructNode* ATemplate);
    void copyInformation(model::TStructNode* ANode, model::TStructNode* ATemplate);
    void copyRootInfoValues();
    void replaceFeeData(model::TStructNode* ANode, model::TStructNode* ATemplate, bool AKeepRates);
    void dissolveBills(model::TStructNode* ANode);
    void step(int APosition, const QString& AHint = {});

    documents::TProjectFile& FOld;
    documents::TProjectFile& FNew;
    double FPosition = 0;
};

}  // namespace qv::exchange
