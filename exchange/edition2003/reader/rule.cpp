#include "exchange/edition2003/reader/rule.h"

namespace qv::edition2003 {

qint32 TOrvikprecision::Digits(int n) const {
    switch (n) {
        case 1: return QuantityDigits;
        case 2: return BillValueDigits;
        case 3: return BillTotalDigits;
        case 4: return PriceDigits;
        case 5: return ConsumptionDigits;
        case 6: return TopTotalDigits;
        case 7: return TopValueDigits;
        default: return -1;
    }
}

TOrvikRule::TOrvikRule(TOrvikFieldFactory* owner) : TOrvikFieldFactory(owner) {
    fFactoryName = QStringLiteral("计算规则");
    fFactoryType = 2;
    Clear();
}

void TOrvikRule::Clear() {
    fPwdProtect = false;
    fPassword.clear();
    fProjectStyle = 1;
    fUseunifyfee = true;
    fSuperHighByArea = true;
    fAzExceedBySelected = false;
    fAreaStyle = 0;
    fprecision = 8;
    ffilestyle = 0;
    fReadOnly = false;
    fAllowComponent = false;
    fOsIncludeXsFee = true;
    ShowCoefficient = true;
    RuleFlag1 = false;
    ShowIdentityName = false;
    Precision = TOrvikprecision{3, 3, 3, 3, 5, 0, 2};
    SuperHighActive = true;
    RuleText.clear();
    RuleNumber = 0;
    RuleFlag2 = RuleFlag3 = false;
    RuleFlag4 = true;
    RuleFlag5 = false;
    RuleValue = 0;
    ConvertBillUnits = false;
    RuleFlag6 = true;
}

bool TOrvikRule::ReadFields(TOrvikReader& r, qint32& version, bool skipIdentity) {
    if (!TOrvikFieldFactory::ReadFields(r, version, skipIdentity)) return false;
    const qint32 v = version;
    fPwdProtect = r.ReadBoolean();
    fPassword = r.ReadString();
    fProjectStyle = quint8(r.ReadInteger());
    if (v < 11) r.ReadInteger();
    fUseunifyfee = r.ReadBoolean();
    if (v < 4) r.ReadBoolean();
    fSuperHighByArea = r.ReadBoolean();
    fAzExceedBySelected = r.ReadBoolean();
    fAreaStyle = quint8(r.ReadInteger());
    fprecision = r.ReadInteger();
    ffilestyle = quint8(r.ReadInteger());
    fReadOnly = r.ReadBoolean();
    if (v < 12) r.ReadBoolean();
    fAllowComponent = r.ReadBoolean();
    if (v < 16) r.ReadBoolean();
    if (v > 2) fOsIncludeXsFee = r.ReadBoolean();
    if (v > 3 && v < 12) r.ReadBoolean();
    if (v > 6 && v < 12)
        for (int i = 0; i < 4; ++i) r.ReadInteger();
    if (v > 7) ShowCoefficient = r.ReadBoolean();
    if (v > 9) RuleFlag1 = r.ReadBoolean();
    if (v == 14 || v == 15) {
        const qint32 n = r.ReadCount();
        for (qint32 i = 0; i < n; ++i) r.ReadString();
    }
    if (v > 16) ShowIdentityName = r.ReadBoolean();
    if (v > 17) {
        Precision.QuantityDigits = r.ReadInteger();
        Precision.BillValueDigits = r.ReadInteger();
        Precision.BillTotalDigits = r.ReadInteger();
        Precision.PriceDigits = r.ReadInteger();
        Precision.ConsumptionDigits = r.ReadInteger();
        if (v > 34) {
            Precision.TopTotalDigits = r.ReadInteger();
            Precision.TopValueDigits = r.ReadInteger();
        }
    }
    if (v > 21) SuperHighActive = r.ReadBoolean();
    if (v > 22) RuleText = r.ReadString();
    if (v > 23) {
        RuleNumber = r.ReadInteger();
        RuleFlag2 = r.ReadBoolean();
    }
    if (v > 26) {
        RuleFlag3 = r.ReadBoolean();
        RuleFlag4 = r.ReadBoolean();
    }
    if (v > 29) RuleFlag5 = r.ReadBoolean();
    if (v > 30) RuleValue = r.ReadExtended();
    if (v >= 32) {
        ConvertBillUnits = r.ReadBoolean();
        RuleFlag6 = r.ReadBoolean();
    } else {
        RuleFlag6 = false;
    }
    return true;
}

}  // namespace qv::edition2003
