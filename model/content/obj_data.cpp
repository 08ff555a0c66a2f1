/*
 * Holds the behaviour of a line's basic data: editing its texts, copying and clearing it, working
 * out its quantity per unit of the parent, and storing it as a binary stream or JSON. Text changes
 * go through the owner node's edit bracket, while Assign, the clearing methods and the loaders
 * write the fields directly. Saving and loading must keep the same field order and version limits.
 */
#include "model/content/obj_data.h"

#include "model/storage/json_fields.h"
#include "model/nodes/object_node.h"
#include "model/content/obj_view.h"
#include "model/core/shared_texts.h"
#include "platform/filer/filer.h"

#include <QJsonObject>
#include <QJsonValue>

#include <bit>
#include <cstdint>

namespace qv::model {

namespace {
// Only A to Z are folded, by adding 32 ('A' 65 becomes 'a' 97); other characters, accented letters
// included, must match exactly.
QChar FoldLatin(QChar c) {
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
}
}  // namespace

bool SameLatinText(const QString& a, const QString& b) {
    // Equal lengths are also what keeps b[i] in range in the loop.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (FoldLatin(a[i]) != FoldLatin(b[i]))
            return false;
    return true;
}

void TObjData::SetText(QString& AField, const QString& AValue) {
    // A value that differs only in Latin letter case counts as no change: setting "c30" over "C30"
    // keeps "C30" and opens no edit.
    if (SameLatinText(AField, AValue))
        return;
    if (!Owner) {
        AField = AValue;
        return;
    }
    // The assignment has to stand between BeginEdit and EndEdit, so that the owner is told before
    // the old text is gone and again once the new one is in place.
    Owner->BeginEdit(Owner);
    AField = AValue;
    Owner->EndEdit(Owner);
}

// The owner is not taken from ASource: the record stays tied to its own node, whose ExchangeMode
// and parent UnitAmount reads.
void TObjData::Assign(const TObjData& ASource) {
    TObjectNode* owner = Owner;
    Dataid = ASource.Dataid;
    FastCode = ASource.FastCode;
    Code = ASource.Code;
    Name = ASource.Name;
    SimpleName = ASource.SimpleName;
    Specname = ASource.Specname;
    Units = ASource.Units;
    UnitsRate = ASource.UnitsRate;
    IndStr = ASource.IndStr;
    Amount = ASource.Amount;
    Price = ASource.Price;
    BudgetPrice = ASource.BudgetPrice;
    Rgf = ASource.Rgf;
    Clf = ASource.Clf;
    Jxf = ASource.Jxf;
    Zcf = ASource.Zcf;
    Sbf = ASource.Sbf;
    Qtf = ASource.Qtf;
    Glf = ASource.Glf;
    Lrf = ASource.Lrf;
    Fxf = ASource.Fxf;
    ProTaxPrice = ASource.ProTaxPrice;
    Owner = owner;
}

// Dataid and Amount keep their values. UnitsRate goes back to 1, the value IsFresh expects, not to
// 0.
void TObjData::ClearValue() {
    FastCode.clear();
    Code.clear();
    Name.clear();
    SimpleName.clear();
    Specname.clear();
    Units.clear();
    IndStr.clear();
    UnitsRate = 1;
    Price = BudgetPrice = 0;
    Rgf = Clf = Jxf = Zcf = Sbf = Qtf = 0;
}

bool TObjData::IsFresh() const {
    // Compares the bits, not the value: -0.0 equals 0 but has its sign bit set, so a record
    // holding it is not fresh.
    auto zero = [](double AValue) { return std::bit_cast<uint64_t>(AValue) == 0; };
    return Dataid == -1 && FastCode.isEmpty() && Code.isEmpty() && Name.isEmpty() &&
           SimpleName.isEmpty() && Specname.isEmpty() && Units.isEmpty() && UnitsRate == 1 &&
           IndStr.isEmpty() && zero(Amount) && zero(Price) && zero(BudgetPrice) && zero(Rgf) &&
           zero(Clf) && zero(Jxf) && zero(Zcf) && zero(Sbf) && zero(Qtf) && zero(Glf) &&
           zero(Lrf) && zero(Fxf) && zero(ProTaxPrice);
}

// Unlike ClearValue this leaves BudgetPrice and the texts alone.
void TObjData::ClearPrices() {
    Price = 0;
    Rgf = Clf = Jxf = Zcf = Sbf = Qtf = 0;
}

// Gives 0 without an owner and for deleted or replaced lines. The plain Amount is returned for
// script-calculated lines, lines without a parent and kinds outside saRG..saSB; otherwise it is
// scaled by the parent's rate for the kind.
double TObjData::UnitAmount(int AAttrib) const {
    if (!Owner)
        return 0;
    const TExchangeModeType mode = Owner->ExchangeMode;
    if (mode == emtDelete || mode == emtByRepalce || mode == emtByRepalceTong)
        return 0;
    TObjectNode* parent = Owner->ParentNode();
    if (Owner->CalcType == cat_Script || !parent || AAttrib < saRG || AAttrib > saSB)
        return Amount;
    const TObjView& v = *parent->View;
    // Indexed by AAttrib - saRG, so the order must follow the kind codes from saRG to saSB. With
    // Amount 2 and a parent ClRate of 1.5, saCL gives 3.
    const double rates[] = {v.RgRate, v.ClRate, v.JxRate, v.ZcRate, v.SbRate};
    return Amount * rates[AAttrib - saRG];
}

void TObjData::SavetoWriter(filer::TWriter& AWriter, int AVer) const {
    AWriter.WriteInteger(Dataid);
    AWriter.WriteFloat(Amount);
    // A record with a Dataid of 0 or more is stored as that id and its amount alone;
    // LoadfromReader stops at the same point.
    if (Dataid >= 0)
        return;
    for (const QString* s : {&FastCode, &Code, &Name, &SimpleName, &Specname, &Units})
        AWriter.WriteString(*s);
    AWriter.WriteInteger(UnitsRate);
    AWriter.WriteString(IndStr);
    for (double d : {Price, BudgetPrice, Rgf, Clf, Jxf, Zcf, Sbf, Qtf})
        AWriter.WriteFloat(d);
    // The limits must equal those in LoadfromReader, or later reads shift. Version 118 ends with
    // Qtf, 119 adds the next three values, and 135 also adds ProTaxPrice.
    if (AVer > 118) {
        AWriter.WriteFloat(Glf);
        AWriter.WriteFloat(Lrf);
        AWriter.WriteFloat(Fxf);
    }
    if (AVer > 134)
        AWriter.WriteFloat(ProTaxPrice);
}

bool TObjData::LoadfromReader(filer::TReader& AReader, int AVer) {
    try {
        Dataid = AReader.ReadInteger();
        Amount = AReader.ReadFloat();
        // The remaining fields are left as they were, since the stream holds none for such a
        // record.
        if (Dataid >= 0)
            return true;
        for (QString* s : {&FastCode, &Code, &Name, &SimpleName, &Specname, &Units})
            *s = SharedText(AReader.ReadString());
        UnitsRate = AReader.ReadInteger();
        IndStr = SharedText(AReader.ReadString());
        for (double* d : {&Price, &BudgetPrice, &Rgf, &Clf, &Jxf, &Zcf, &Sbf, &Qtf})
            *d = AReader.ReadFloat();
        // For an older version the values not in the stream keep what the record held before the
        // call.
        if (AVer > 118) {
            Glf = AReader.ReadFloat();
            Lrf = AReader.ReadFloat();
            Fxf = AReader.ReadFloat();
        }
        if (AVer > 134)
            ProTaxPrice = AReader.ReadFloat();
        return true;
    } catch (const filer::EReadError&) {
        // Fields read before the error stay changed, so after false the record may be partly
        // loaded.
        return false;
    }
}

// Dataid, Glf, Lrf, Fxf and ProTaxPrice are not written, so a record read back from JSON keeps its
// own values for them.
void TObjData::SavetoJSONObject(QJsonObject& AObject) const {
    AObject.insert(QStringLiteral("fastcode"), FastCode);
    AObject.insert(QStringLiteral("code"), Code);
    AObject.insert(QStringLiteral("name"), Name);
    AObject.insert(QStringLiteral("simplename"), SimpleName);
    AObject.insert(QStringLiteral("specname"), Specname);
    AObject.insert(QStringLiteral("units"), Units);
    AObject.insert(QStringLiteral("unitsrate"), UnitsRate);
    AObject.insert(QStringLiteral("indstr"), IndStr);
    AObject.insert(QStringLiteral("amount"), Amount);
    AObject.insert(QStringLiteral("price"), Price);
    AObject.insert(QStringLiteral("budgetprice"), BudgetPrice);
    AObject.insert(QStringLiteral("rgf"), Rgf);
    AObject.insert(QStringLiteral("clf"), Clf);
    AObject.insert(QStringLiteral("jxf"), Jxf);
    AObject.insert(QStringLiteral("zcf"), Zcf);
    AObject.insert(QStringLiteral("sbf"), Sbf);
    AObject.insert(QStringLiteral("qtf"), Qtf);
}

bool TObjData::LoadfromJSONObject(const QJsonObject& AObject) {
    TJsonFieldReader r(AObject);
    // The chain stops at the first read that returns false: fields before it are already set,
    // those after it stay untouched. The keys must match the ones SavetoJSONObject writes.
    return r.Text("fastcode", FastCode) && r.Text("code", Code) && r.Text("name", Name) &&
           r.Text("simplename", SimpleName) && r.Text("specname", Specname) &&
           r.Text("units", Units) && r.Int("unitsrate", UnitsRate) &&
           r.Text("indstr", IndStr) && r.Number("amount", Amount) &&
           r.Number("price", Price) && r.Number("budgetprice", BudgetPrice) &&
           r.Number("rgf", Rgf) && r.Number("clf", Clf) && r.Number("jxf", Jxf) &&
           r.Number("zcf", Zcf) && r.Number("sbf", Sbf) && r.Number("qtf", Qtf);
}

}  // namespace qv::model
