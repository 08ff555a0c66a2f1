#pragma once
// The calculation rule "计算规则": the project's style, file style, calculation switches and
// the seven digit counts with which amounts are rounded.

#include "exchange/edition2003/reader/field_factory.h"

namespace qv::edition2003 {

struct TOrvikprecision {
    qint32 QuantityDigits = 3;
    qint32 BillValueDigits = 5;
    qint32 BillTotalDigits = 5;
    qint32 PriceDigits = 3;
    qint32 ConsumptionDigits = 7;
    qint32 TopTotalDigits = 0;
    qint32 TopValueDigits = 2;
    // The n-th digit count, 1 QuantityDigits .. 7 TopValueDigits.
    qint32 Digits(int n) const;
};

class TOrvikRule : public TOrvikFieldFactory {
public:
    explicit TOrvikRule(TOrvikFieldFactory* owner = nullptr);

    bool fPwdProtect;
    quint8 fProjectStyle;
    bool fUseunifyfee, fSuperHighByArea, fAzExceedBySelected;
    quint8 fAreaStyle;
    qint32 fprecision;
    quint8 ffilestyle;
    bool fReadOnly, fAllowComponent, fOsIncludeXsFee, ShowCoefficient, RuleFlag1,
        ShowIdentityName;
    TOrvikprecision Precision;
    bool SuperHighActive;
    QString RuleText;
    qint32 RuleNumber;
    bool RuleFlag2, RuleFlag3, RuleFlag4, RuleFlag5;
    Extended RuleValue;
    bool ConvertBillUnits, RuleFlag6;

    // The stored open password is kept only for this check and never shown or logged.
    bool PasswordMatches(const QString& candidate) const { return candidate == fPassword; }

    // Every read starts from the defaults, so a second load never inherits the first's values.
    void Clear() override;
    bool ReadFields(TOrvikReader& reader, qint32& version, bool skipIdentity) override;

private:
    QString fPassword;
};

}  // namespace qv::edition2003
