#include "documents/records/file_rule.h"

#include "model/core/budget_exception.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/secret/secret.h"

namespace qv::documents {

namespace {

const char* const kDamagedMessage = "文件格式损坏,无法打开";

// A password goes to the stream only in protected form.
void protectPassword(QString& value) {
    if (!value.isEmpty() && !secret::isPasswordHash(value))
        value = secret::hashPassword(value);
}

// The file-name part of a library path as older files wrote it (either kind of separator).
QString fileNamePart(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(slash + 1);
}

// The whole remaining input of a stream, as a memory stream positioned at its start.
void copyRest(QIODevice* from, model::TtheMemoryStream& to) {
    to.SetBytes(from->readAll());
}

}  // namespace

// ---- TFileRule ---------------------------------------------------------------------------------

TFileRule::TFileRule() {
    TemplateRemark.Add(QStringLiteral("模板说明"));
    PageNames = {{{true, model::saBill, QStringLiteral("清单")},
                  {true, model::saRation, QStringLiteral("定额")},
                  {true, model::saBasic, QStringLiteral("工料机")},
                  {true, model::saRation, QStringLiteral("用户数据")},
                  {true, model::saNone, QStringLiteral("自定义")}}};
    PricePos.fill(9);
    TotalPos.fill(9);
    AmountPos.fill(9);
}

bool TFileRule::GetInterface(const TGUID& iid, void** obj) {
    if (iid == IFileRule::IID) {
        *obj = static_cast<IFileRule*>(this);
        return true;
    }
    return TBudgetStroage::GetInterface(iid, obj);
}

TCheckOrName* TFileRule::GetCheckOrName(int Index) {
    return Index >= 0 && Index < PageCount ? &PageNames[Index] : nullptr;
}

bool TFileRule::SaveToStream(QIODevice* AStream, int Aver) {
    protectPassword(AdminPasswd);
    protectPassword(EditPasswd);
    model::TFastMemoryStream memory;
    {
        filer::TWriter w(&memory);
        const int v = Aver;
        w.WriteInteger(v);
        w.WriteString(AdminPasswd);
        model::TtheStringList::SavetoWriter(ReservedStrings, w, v);
        w.WriteBlock(ReservedBlock1);
        w.WriteBlock(ReservedBlock2);
        w.WriteBoolean(MultiProject);
        model::TtheStringList::SavetoWriter(LibraryRemark, w, v);
        model::TtheStringList::SavetoWriter(TemplateRemark, w, v);
        w.WriteString(EditPasswd);
        if (v < 8) {
            for (int i = 0; i < 3; ++i) {
                w.WriteBoolean(PageNames[i].Shown);
                w.WriteString(PageNames[i].Name);
            }
        } else {
            const int count = v <= 13 ? 4 : PageCount;
            for (int i = 0; i < count; ++i) {
                w.WriteBoolean(PageNames[i].Shown);
                w.WriteString(PageNames[i].Name);
                w.WriteInteger(PageNames[i].Kind);
            }
        }
        w.WriteBoolean(HasAutoCalc);
        if (v >= 12 && v <= 123)
            w.WriteString(TenderDlls.isEmpty() ? QString() : TenderDlls.first().FileName);
        if (v > 18)
            model::TtheStringList::SavetoWriter(IndStrList, w, v);
        if (v > 20)
            w.WriteBoolean(LockTenderProject);
        if (v > 27)
            w.WriteInteger(BudgetCalcRuleStyle);
        if (v > 35) {
            w.WriteInteger(ViewWidth);
            w.WriteBoolean(ShowBudgetfee);
            w.WriteBoolean(ShowBillIndstr);
            w.WriteBoolean(ShowAmountExp);
        }
        if (v > 36)
            w.WriteString(BudgetDataBaseIndstr);
        if (v > 50) {
            w.WriteString(DefaultUnDataBid);
            w.WriteBoolean(AllowChangeRationPrice);
        }
        if (v > 54)
            w.WriteBoolean(ShowMainBasic);
        if (v > 63)
            w.WriteInteger(FloatRateExclusions);
        if (v > 66)
            w.WriteInteger(TenderType);
        if (v > 69)
            w.WriteBoolean(IsLibraryFile);
        if (v > 74) {
            w.WriteBoolean(IsChangeNameByExchange);
            w.WriteBoolean(IsUseBudgetAmountvarCode);
        }
        if (v > 76) {
            w.WriteInteger(CarryMode);
            for (int k = 0; k < KindCount; ++k) {
                w.WriteInteger(PricePos[k]);
                w.WriteInteger(TotalPos[k]);
                w.WriteInteger(AmountPos[k]);
            }
            w.WriteBoolean(UseAmountPos);
            w.WriteBoolean(SameBasicSamePrice);
        }
        if (v > 77)
            w.WriteBoolean(ShowFeeCodeDlg);
        if (v > 85)
            model::TtheStringList::SavetoWriter(BasicClassNames, w, v);
        if (v > 86)
            model::TtheStringList::SavetoWriter(ABCDText, w, v);
        if (v > 89)
            w.WriteBoolean(JsExchange);
        if (v > 96)
            w.WriteBoolean(ReservedFlag1);
        if (v > 101)
            w.WriteBoolean(ShowRationSpilt);
        if (v > 106)
            w.WriteBoolean(HideStructTotal);
        if (v > 120)
            w.WriteBoolean(LockRationMainBasic);
        if (v > 123) {
            w.WriteInteger(int(TenderDlls.size()));
            for (const TTenderDllPlugin& dll : TenderDlls) {
                w.WriteString(dll.Caption);
                w.WriteString(dll.FileName);
            }
        }
        if (v > 134) {
            w.WriteInteger(TaxMethod);
            w.WriteBoolean(ReservedFlag2);
        }
    }
    return AStream->write(memory.Bytes()) == memory.size();
}

void TFileRule::ReadFields(filer::TReader& r, int v) {
    AdminPasswd = r.ReadString();
    ReservedStrings.LoadfromReader(r, v);
    ReservedBlock1 = r.ReadBlock();
    ReservedBlock2 = r.ReadBlock();
    MultiProject = r.ReadBoolean();
    LibraryRemark.LoadfromReader(r, v);
    TemplateRemark.LoadfromReader(r, v);
    EditPasswd = r.ReadString();
    if (v < 8) {
        static const uint8_t kinds[] = {model::saBill, model::saRation, model::saBasic};
        for (int i = 0; i < 3; ++i) {
            PageNames[i].Shown = r.ReadBoolean();
            PageNames[i].Name = r.ReadString();
            PageNames[i].Kind = kinds[i];
        }
        PageNames[3].Shown = false;
    } else {
        const int count = v <= 13 ? 4 : PageCount;
        for (int i = 0; i < count; ++i) {
            PageNames[i].Shown = r.ReadBoolean();
            PageNames[i].Name = r.ReadString();
            PageNames[i].Kind = static_cast<uint8_t>(r.ReadInteger());
        }
    }
    HasAutoCalc = r.ReadBoolean();
    if (v >= 12 && v <= 123) {
        const QString path = r.ReadString();
        TenderDlls.append({path, fileNamePart(path)});
    }
    if (v > 18)
        IndStrList.LoadfromReader(r, v);
    if (v > 20)
        LockTenderProject = r.ReadBoolean();
    if (v > 27)
        BudgetCalcRuleStyle = static_cast<TBudgetCalcRuleStyle>(static_cast<uint8_t>(r.ReadInteger()));
    if (v > 35) {
        ViewWidth = r.ReadInteger();
        ShowBudgetfee = r.ReadBoolean();
        ShowBillIndstr = r.ReadBoolean();
        ShowAmountExp = r.ReadBoolean();
    }
    if (v > 36)
        BudgetDataBaseIndstr = r.ReadString();
    if (v > 50) {
        DefaultUnDataBid = r.ReadString();
        AllowChangeRationPrice = r.ReadBoolean();
    }
    if (v > 54)
        ShowMainBasic = r.ReadBoolean();
    if (v > 63)
        FloatRateExclusions = r.ReadInteger();
    if (v > 66)
        TenderType = r.ReadInteger();
    if (v > 69)
        IsLibraryFile = r.ReadBoolean();
    if (v > 74) {
        IsChangeNameByExchange = r.ReadBoolean();
        IsUseBudgetAmountvarCode = r.ReadBoolean();
    }
    if (v > 76) {
        CarryMode = r.ReadInteger();
        for (int k = 0; k < KindCount; ++k) {
            PricePos[k] = r.ReadInteger();
            TotalPos[k] = r.ReadInteger();
            AmountPos[k] = r.ReadInteger();
        }
        UseAmountPos = r.ReadBoolean();
        SameBasicSamePrice = r.ReadBoolean();
    }
    if (v > 77)
        ShowFeeCodeDlg = r.ReadBoolean();
    if (v > 85)
        BasicClassNames.LoadfromReader(r, v);
    if (v > 86)
        ABCDText.LoadfromReader(r, v);
    if (v > 89)
        JsExchange = r.ReadBoolean();
    if (v > 96)
        ReservedFlag1 = r.ReadBoolean();
    if (v > 101)
        ShowRationSpilt = r.ReadBoolean();
    if (v > 106)
        HideStructTotal = r.ReadBoolean();
    if (v > 120)
        LockRationMainBasic = r.ReadBoolean();
    if (v > 123) {
        TenderDlls.clear();
        const int count = r.ReadInteger();
        if (count < 0)
            throw filer::EReadError("negative count");
        // Entries are appended as they are read, so a damaged count ends at the data's end.
        for (int i = 0; i < count; ++i) {
            TTenderDllPlugin dll;
            dll.Caption = r.ReadString();
            dll.FileName = r.ReadString();
            TenderDlls.append(dll);
        }
    }
    if (v > 134) {
        TaxMethod = r.ReadInteger();
        ReservedFlag2 = r.ReadBoolean();
    }
}

bool TFileRule::LoadfromStream(QIODevice* AStream) {
    try {
        model::TFastMemoryStream memory;
        copyRest(AStream, memory);
        filer::TReader reader(&memory);
        ReadFields(reader, model::ReadStreamVersion(reader));
    } catch (...) {
        // Too new or damaged: the rule reports both alike.
        throw model::TBudgetException(kDamagedMessage);
    }
    return true;
}

// ---- TFileCalcOption ---------------------------------------------------------------------------

namespace {

struct TOptionField {
    bool TFileCalcOption::*Field;
    int Gate;  // stored when the version is above this
};

constexpr int kAlways = -1;

const TOptionField kOptionFields[] = {
    {&TFileCalcOption::BillAutoincIdx, kAlways},
    {&TFileCalcOption::ShowExchangeDlg, kAlways},
    {&TFileCalcOption::UnitExchange, kAlways},
    {&TFileCalcOption::OneUnitExchange, kAlways},
    {&TFileCalcOption::AddRationAmountQ, kAlways},
    {&TFileCalcOption::BillAmountPos, kAlways},
    {&TFileCalcOption::UnData, 6},
    {&TFileCalcOption::AutoRowHeight, 11},
    {&TFileCalcOption::OnlyShowAnswer, 13},
    {&TFileCalcOption::LockBill, 15},
    {&TFileCalcOption::ShowPartLineNo, 21},
    {&TFileCalcOption::ShowBillLineNo, 21},
    {&TFileCalcOption::ShowRationLineNo, 21},
    {&TFileCalcOption::ProInRoot, 21},
    {&TFileCalcOption::PartAllowPart, 36},
    {&TFileCalcOption::PartAllowBill, 36},
    {&TFileCalcOption::PartAllowRation, 36},
    {&TFileCalcOption::SheetAllowAddPart, 41},
    {&TFileCalcOption::SheetAllowAddBill, 41},
    {&TFileCalcOption::SheetAllowAddRation, 41},
    {&TFileCalcOption::BillZyDlg, 43},
    {&TFileCalcOption::SaveNameIndUnits, 51},
    {&TFileCalcOption::ExchangeRightVisible, 52},
    {&TFileCalcOption::BillIndOnlyValue, 56},
    {&TFileCalcOption::BillFixPriceAdjustAmount, 56},
    {&TFileCalcOption::ExchangeBill, 90},
    {&TFileCalcOption::ZcAmount, 94},
    {&TFileCalcOption::RationLockBill, 95},
    {&TFileCalcOption::RationAmountPos, 107},
    {&TFileCalcOption::LockLineNo, 111},
    {&TFileCalcOption::BasicNameSplit, 115},
};

}  // namespace

bool TFileCalcOption::GetInterface(const TGUID& iid, void** obj) {
    if (iid == IFileCalcOption::IID) {
        *obj = static_cast<IFileCalcOption*>(this);
        return true;
    }
    return TBudgetStroage::GetInterface(iid, obj);
}

void TFileCalcOption::ReadOptions(filer::TReader& Reader, int Version) {
    for (const TOptionField& f : kOptionFields)
        if (Version > f.Gate)
            this->*f.Field = Reader.ReadBoolean();
    // Files written before 96 do not carry a usable value of this switch: it is forced on.
    if (Version > 90 && Version < 96)
        ExchangeBill = true;
}

void TFileCalcOption::WriteOptions(filer::TWriter& Writer, int Version) const {
    for (const TOptionField& f : kOptionFields)
        if (Version > f.Gate)
            Writer.WriteBoolean(this->*f.Field);
}

bool TFileCalcOption::SaveToStream(QIODevice* AStream, int Aver) {
    filer::TWriter writer(AStream);
    writer.WriteInteger(Aver);
    WriteOptions(writer, Aver);
    writer.FlushBuffer();
    return true;
}

bool TFileCalcOption::LoadfromStream(QIODevice* AStream) {
    model::TFastMemoryStream memory;
    copyRest(AStream, memory);
    filer::TReader reader(&memory);
    try {
        ReadOptions(reader, model::ReadStreamVersion(reader));  // too new: the version message
    } catch (const filer::EReadError&) {
        throw model::TBudgetException(kDamagedMessage);
    }
    return true;
}

}  // namespace qv::documents
