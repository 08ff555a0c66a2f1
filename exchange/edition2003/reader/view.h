#pragma once
// The computed and displayed values of one object of a budget book: its own overrides as
// stored (name, units, quantity and fee expressions, bill texts, audit data) and the values
// the recalculation fills through the rounding setters.

#include "exchange/edition2003/reader/values.h"

#include <QString>
#include <array>

namespace qv::edition2003 {

class TOrvikObject;
class TOrvikRule;

class TOrvikView {
public:
    static constexpr int kValueCount = 26;
    static constexpr int kMeasureCount = 12;

    explicit TOrvikView(TOrvikObject* object) : Object(object) {}

    TOrvikObject* Object;

    // Stored fields.
    QString fname, funits, famountexpression;
    Extended fAmountValue = 0;
    std::array<QString, 8> FeeExpressions;  // 0 labour, 1 material, 2 machine, 3 management, 4 profit, 5 risk, 6, 7
    QByteArray Lines;
    QString fCalculateRule, fJobIdentity, fJobContent, fText1, fText2;
    bool ExpressionsApplyBelow = true;
    QString fIdentityPrefix, fIdentityName;
    QString AudioCode, AudioName, AudioUnits;
    Extended AudioPrice = 0, AudioAmount = 0, StoredAuditIncrease = 0, StoredAuditDecrease = 0;
    Extended fExtraValue = 0;
    bool AuditComputed = true;

    // Computed values.
    Extended Rgs = 0;
    Extended MaterialDiff = 0, LabourOuterDiff = 0, LabourInnerDiff = 0;
    Extended AuditIncrease = 0, AuditDecrease = 0;

    // Throws EOrvikReadError on a damaged record, which fails the object's load.
    void LoadFromReader(TOrvikReader& reader, qint32 version);

    Extended GetValue(int index) const;
    void SetValue(int index, Extended x);
    Extended GetMeasureValue(int index) const;
    void SetMeasureValue(int index, Extended x);
    Extended GetSeparateFee() const { return separateFee_; }
    void SetSeparateFee(Extended x);
    void Reset();

    Extended GetAmount() const;
    Extended GetUnitAmount() const;
    Extended GetCollectAmount() const;
    Extended GetPrice() const;
    void SetPrice(Extended x);
    Extended GetTotal(int index) const;
    Extended GetCompositeTotal(int index) const;
    Extended GetValueByName(const QString& name) const;
    bool HasOwnExpressions() const;
    QString GetFeeExpression(int index) const;
    QString GetCodeText() const;
    QString GetNameText() const;
    QString GetUnitsText() const;
    QString GetJobContent() const;
    QString GetCalculateRule() const;
    QString GetJobIdentity() const;
    Extended GetAuditIncrease() const { return AuditComputed ? AuditIncrease : StoredAuditIncrease; }
    Extended GetAuditDecrease() const { return AuditComputed ? AuditDecrease : StoredAuditDecrease; }
    void SetAmountExpression(const QString& text);
    // The bill suffix, from the suffixes the other bills of the book hold so far.
    QString NewBillSuffix() const;
    void UpdateBook();

private:
    const TOrvikRule& rule() const;
    int valueDigits() const;
    int totalDigits(bool priceTotal) const;

    std::array<Extended, kValueCount> values_{};
    std::array<Extended, kMeasureCount> measures_{};
    Extended separateFee_ = 0;
};

// Rounding of a quantity by its unit text: 3 decimals for "t" and "吨", 2 for the length,
// area, volume and weight units, else only the bias.
Extended RoundByUnits(const QString& units, Extended x);

}  // namespace qv::edition2003
