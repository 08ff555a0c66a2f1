#pragma once
// The sample project template: a priced bill-of-quantities template after the national rules
// (GB 50500-2013) with one single project of two unit projects, 建筑工程 and 装饰工程. It
// carries the fee schemes of both trades (chosen by the units' fee codes), each unit's cost
// tables down to 工程造价 and the sums of the single and the whole project, the column sets of
// the bill grid and the resource summary, the options a priced template sets, the information
// pages with a 编制说明, the index table on the template tree's root and the standard report
// set.

#include <QString>

namespace qv::documents {
class TProjectFile;
}

namespace qv::samples {

// Where the template lies below the output folder: the template folder "工程模板", its tab
// folder (a tab of the new-file dialog of its own) and the catalog folder.
inline constexpr const char* TemplateRootFolder = "工程模板";
inline constexpr const char* TemplateTabFolder = "清单计价";
inline constexpr const char* TemplateCatalogFolder = "房屋建筑与装饰工程";
inline constexpr const char* TemplateName = "示例清单计价模板.yss";
// The folder of report files that "增加报表" opens (the system's formula folder).
inline constexpr const char* ReportFolder = "方案文件";

// The rates of one trade, kept in the whole project's fee data (取费设置) in the row of the
// trade's fee code. Management fee and profit are fractions of 人工费 + 机械费; the cost-table
// rates are percentages of their bases.
struct TTradeRates {
    const char* Code;        // the fee code of the unit and the code of its fee scheme
    const char* Name;        // the unit's name
    const char* SchemeName;  // the fee scheme's name
    double Management;       // 管理费 = (人工费 + 机械费) × Management
    double Profit;           // 利润 = (人工费 + 机械费) × Profit
    double Safety;           // 安全文明施工费 = 分部分项工程费 × Safety %
    double Night;            // 夜间施工增加费 = 分部分项工程费 × Night %
    double Haulage;          // 二次搬运费 = 分部分项工程费 × Haulage %
    double Contracting;      // 总承包服务费 = 专业工程暂估价 × Contracting %
    double Fees;             // 规费 = (分部分项 + 措施项目 + 其他项目) × Fees %
    double Tax;              // 税金 = the sum before tax × Tax %
};
inline constexpr TTradeRates BuildingRates{"JZ", "建筑工程", "建筑工程取费", 0.25, 0.15, 3.5, 0, 0, 1.5, 3.2, 9};
inline constexpr TTradeRates DecorationRates{"ZS", "装饰工程", "装饰工程取费", 0.30, 0.20, 3.0, 0, 0, 1.5, 2.8, 9};
inline constexpr double TaxRate = 9;
// A second fee-rate scheme of the fee data: the building trade at other 管理费 and 利润 rates
// (the first scheme, "默认方案", holds the building rates above).
inline constexpr const char* SecondBuildingSchemeName = "建筑工程二类";
inline constexpr double SecondBuildingManagement = 0.20;
inline constexpr double SecondBuildingProfit = 0.12;

// The rate codes (column keys of the fee data). A formula reads a rate by its code; the unit's
// fee code names the row.
inline constexpr const char* ManagementRateCode = "TGLF";
inline constexpr const char* ProfitRateCode = "TLR";
inline constexpr const char* SafetyRateCode = "TAQWM";
inline constexpr const char* NightRateCode = "TYJSG";
inline constexpr const char* HaulageRateCode = "TECBY";
inline constexpr const char* ContractingRateCode = "TZCBFW";
inline constexpr const char* FeesRateCode = "TGF";
inline constexpr const char* TaxRateCode = "TSJ";

// Rows of the cost tables, 1-based, as their formulas and the reports address them.
// FF 单位工程费用汇总 (the same rows in the single and the whole project's tables):
inline constexpr int RowPartItems = 1;   // 分部分项工程费
inline constexpr int RowMeasures = 2;    // 措施项目费
inline constexpr int RowSafety = 3;      // 其中：安全文明施工费
inline constexpr int RowOthers = 4;      // 其他项目费
inline constexpr int RowFees = 5;        // 规费
inline constexpr int RowTax = 6;         // 税金
inline constexpr int RowTotal = 7;       // 工程造价 (the total row)
// F2 其他项目费:
inline constexpr int RowProvisionalSum = 1;       // 暂列金额
inline constexpr int RowSpecialtyEstimate = 2;    // 专业工程暂估价
inline constexpr int RowDayWork = 3;              // 计日工
inline constexpr int RowContractingService = 4;   // 总承包服务费
// Columns of every cost table: A 序号, B 名称, C 计算基础, D 计算式 (its value goes to G),
// E 费率(%) (the value of the hidden formula column H, the rate's code), G 金额.
inline constexpr char FormulaColumn = 'D';
inline constexpr char RateColumn = 'E';
inline constexpr char AmountColumn = 'G';
inline constexpr char RateFormulaColumn = 'H';

// Fills AFile as the template: structure, fees, cost tables, column sets, options,
// information pages and reports. ARationBid and ABillBid name the libraries the units use.
bool FillTemplate(documents::TProjectFile& AFile, const QString& ARationBid, const QString& ABillBid,
                  QString& AError);

// Writes the template at APath (folders made).
bool WriteTemplate(const QString& APath, const QString& ARationBid, const QString& ABillBid, QString& AError);

}  // namespace qv::samples
