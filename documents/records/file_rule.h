#pragma once
// The file rule (template-level settings of every document: library pages, pricing mode,
// decimal places, tender settings, passwords, pick-list texts, behaviour flags) and the
// calculation options (per-project switches). Both are passive records stored as the
// document streams "r" and "o".

#include "documents/files/document_interfaces.h"
#include "model/storage/budget_stroage.h"
#include "model/core/model_types.h"
#include "model/core/the_string_list.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

namespace qv::filer {
class TReader;
class TWriter;
}  // namespace qv::filer

namespace qv::documents {

// One page of the library view.
struct TCheckOrName {
    bool Shown = true;
    uint8_t Kind = 0;  // a TAttrib: 7 bill page, 8 ration page, 9 resource page, 0 neither
    QString Name;
    bool operator==(const TCheckOrName&) const = default;
};

// One tender extension library. The file name is kept as the file gave it; the libraries
// are loaded elsewhere, from the program's own plug-in folder by bare file name.
struct TTenderDllPlugin {
    QString FileName;
    QString Caption;
    bool operator==(const TTenderDllPlugin&) const = default;
};

class TFileRule : public model::TBudgetStroage, public virtual IFileRule {
public:
    static constexpr int PageCount = 5;
    static constexpr int KindCount = model::AttribCount;

    TFileRule();

    // Fields in stream order. Passwords hold a salted hash once written; a clear value from
    // an older file stays until the next write replaces it by its hash.
    QString AdminPasswd;
    model::TtheStringList ReservedStrings;
    QByteArray ReservedBlock1;
    QByteArray ReservedBlock2;
    bool MultiProject = true;
    model::TtheStringList LibraryRemark;
    model::TtheStringList TemplateRemark;
    QString EditPasswd;
    std::array<TCheckOrName, PageCount> PageNames;
    bool HasAutoCalc = false;
    model::TtheStringList IndStrList;            // > 18
    bool LockTenderProject = true;               // > 20
    TBudgetCalcRuleStyle BudgetCalcRuleStyle = bcrs_ZHDJ;  // > 27
    int ViewWidth = 260;                         // > 35
    bool ShowBudgetfee = true;
    bool ShowBillIndstr = true;
    bool ShowAmountExp = true;
    QString BudgetDataBaseIndstr;                // > 36
    QString DefaultUnDataBid;                    // > 50
    bool AllowChangeRationPrice = true;
    bool ShowMainBasic = false;                  // > 54
    int FloatRateExclusions = 0;                 // > 63, bit set
    int TenderType = 3;                          // > 66
    bool IsLibraryFile = false;                  // > 69
    bool IsChangeNameByExchange = false;         // > 74
    bool IsUseBudgetAmountvarCode = false;
    int CarryMode = 0;                           // > 76
    std::array<int, KindCount> PricePos;
    std::array<int, KindCount> TotalPos;
    std::array<int, KindCount> AmountPos;
    bool UseAmountPos = false;
    bool SameBasicSamePrice = false;
    bool ShowFeeCodeDlg = true;                  // > 77
    model::TtheStringList BasicClassNames;       // > 85
    model::TtheStringList ABCDText;              // > 86
    bool JsExchange = false;                     // > 89
    bool ReservedFlag1 = false;                  // > 96
    bool ShowRationSpilt = false;                // > 101
    bool HideStructTotal = false;                // > 106
    bool LockRationMainBasic = true;             // > 120
    QList<TTenderDllPlugin> TenderDlls;          // > 123; 12 to 123: the first file name only
    int TaxMethod = 0;                           // > 134
    bool ReservedFlag2 = false;                  // > 134

    // nullptr outside 0..4.
    TCheckOrName* GetCheckOrName(int Index);
    // The material categories offered for resources (分类).
    const model::TtheStringList& MaterialCategories() const { return BasicClassNames; }
    // The resource tools' name for the main-material tables switch.
    bool ShowMainBasicTables() const { return ShowMainBasic; }

    // Record stream. Every read failure, a too new version among them, raises
    // TBudgetException "文件格式损坏,无法打开"; the fields read before it keep their values.
    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;

    // IFileRule. A kind outside 0..14 has no decimal places: the getters give -1 (which
    // leaves a value unrounded), the setters ignore it.
    bool GetHasAutoCalc() override { return HasAutoCalc; }
    void SetHasAutoCalc(bool value) override { HasAutoCalc = value; }
    bool GetMultiProject() override { return MultiProject; }
    void SetMultiProject(bool value) override { MultiProject = value; }
    TBudgetCalcRuleStyle GetBudgetCalcRuleStyle() override { return BudgetCalcRuleStyle; }
    bool GetShowMainBasic() override { return ShowMainBasic; }
    int32_t GetTenderType() override { return TenderType; }
    void SetTenderType(int32_t value) { TenderType = value; }
    void SetCarryMode(int32_t value) override { CarryMode = value; }
    int32_t GetCarryMode() override { return CarryMode; }
    void SetPricePos(uint8_t Kind, int32_t Value) override { setPos(PricePos, Kind, Value); }
    int32_t GetPricePos(uint8_t Kind) override { return pos(PricePos, Kind); }
    void SetTotalPos(uint8_t Kind, int32_t Value) override { setPos(TotalPos, Kind, Value); }
    int32_t GetTotalPos(uint8_t Kind) override { return pos(TotalPos, Kind); }
    void SetUseAmountPos(bool value) override { UseAmountPos = value; }
    bool GetUseAmountPos() override { return UseAmountPos; }
    void SetAmountPos(uint8_t Kind, int32_t Value) override { setPos(AmountPos, Kind, Value); }
    int32_t GetAmountPos(uint8_t Kind) override { return pos(AmountPos, Kind); }
    QString GetBudgetDataBaseIndstr() override { return BudgetDataBaseIndstr; }
    int32_t GetTaxMethod() override { return TaxMethod; }

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;

private:
    static int pos(const std::array<int, KindCount>& a, uint8_t kind) {
        return kind < KindCount ? a[kind] : -1;
    }
    static void setPos(std::array<int, KindCount>& a, uint8_t kind, int value) {
        if (kind < KindCount)
            a[kind] = value;
    }
    void ReadFields(filer::TReader& reader, int v);
};

class TFileCalcOption : public model::TBudgetStroage, public virtual IFileCalcOption {
public:
    bool BillAutoincIdx = true;
    bool ShowExchangeDlg = true;
    bool UnitExchange = false;
    bool OneUnitExchange = false;
    bool AddRationAmountQ = true;
    bool BillAmountPos = true;
    bool UnData = true;                      // > 6
    bool AutoRowHeight = false;              // > 11
    bool OnlyShowAnswer = false;             // > 13
    bool LockBill = false;                   // > 15
    bool ShowPartLineNo = false;             // > 21
    bool ShowBillLineNo = true;
    bool ShowRationLineNo = false;
    bool ProInRoot = false;
    bool PartAllowPart = true;               // > 36
    bool PartAllowBill = true;
    bool PartAllowRation = true;
    bool SheetAllowAddPart = true;           // > 41
    bool SheetAllowAddBill = true;
    bool SheetAllowAddRation = true;
    bool BillZyDlg = false;                  // > 43
    bool SaveNameIndUnits = false;           // > 51
    bool ExchangeRightVisible = true;        // > 52
    bool BillIndOnlyValue = false;           // > 56
    bool BillFixPriceAdjustAmount = false;
    bool ExchangeBill = true;                // > 90; true whenever read from below 96
    bool ZcAmount = false;                   // > 94
    bool RationLockBill = true;              // > 95
    bool RationAmountPos = false;            // > 107
    bool LockLineNo = false;                 // > 111
    bool BasicNameSplit = true;              // > 115
    // "主材名称空格后为规格型号": the text after a name's first blank is its 规格型号.
    bool SpecAfterBlank() const { return BasicNameSplit; }
    // Whether the unit-price panel beside the resource lines shows.
    bool ShowExchangePrice() const { return ExchangeRightVisible; }
    void SetSpecAfterBlank(bool AValue) { BasicNameSplit = AValue; }

    // The fields without a leading version.
    void ReadOptions(filer::TReader& Reader, int Version);
    void WriteOptions(filer::TWriter& Writer, int Version) const;

    // A too new version raises TBudgetException "无法打开高版本文件,请升级你的主程序。", a
    // damaged stream "文件格式损坏,无法打开".
    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;

    // IFileCalcOption
    void SetBillAutoincIdx(bool value) override { BillAutoincIdx = value; }
    bool GetBillAutoincIdx() override { return BillAutoincIdx; }
    bool GetOneUnitExchange() override { return OneUnitExchange; }

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;
};

}  // namespace qv::documents
