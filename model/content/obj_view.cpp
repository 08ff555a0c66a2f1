/*
 * Holds the values a node shows and calculates with, and answers from the node's library data
 * where a value of its own is empty or zero. The text setters compare first and store a real
 * change between the owner's BeginEdit and EndEdit, while filling, copying and loading write the
 * fields directly. Amounts are scaled by the rates in the parent's view, level by level up the
 * tree. The binary record depends on the version and on whether the view stores its own values;
 * the JSON form is one flat object.
 */
#include "model/content/obj_view.h"

#include "model/core/budget_utils.h"
#include "model/storage/json_fields.h"
#include "model/core/model_document.h"
#include "model/content/obj_data.h"
#include "model/nodes/object_node.h"
#include "model/content/quantity_evaluation.h"
#include "model/core/shared_texts.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

#include <QJsonObject>
#include <QJsonValue>

namespace qv::model {

// Takes the leading digits 0 to 9 of a unit as its rate: "100m2" gives 100, "m3" gives 1. A text
// of digits alone has no unit behind the number and gives 1, as does a number too large for int.
int ParseUnitsRate(const QString& AUnits) {
    qsizetype n = 0;
    while (n < AUnits.size() && AUnits[n] >= u'0' && AUnits[n] <= u'9')
        ++n;
    if (n == 0 || n == AUnits.size())
        return 1;
    bool ok = false;
    const int value = AUnits.left(n).toInt(&ok);
    return ok ? value : 1;
}

TObjView::TObjView() { InitView(); }

TObjView::~TObjView() = default;

// ---- values by name -----------------------------------------------------------------------

bool TObjView::GetValueByName(const QString& AName, QVariant& AValue) {
    return GetViewValueByName(*this, AName, AValue);
}

bool TObjView::SetValueByName(const QString& AName, const QVariant& AValue) {
    return SetViewValueByName(*this, AName, AValue);
}

// ---- getters ------------------------------------------------------------------------------

QString TObjView::GetCode() const {
    // Works on a copy, so that the exchange mark is shown but never gets into the stored Code.
    QString code = Code;
    if (code.isEmpty() && Owner)
        code = Owner->OwnDataValues().Code;
    // The mark is added only for a saRation node of origin OtFile that has an exchange and shows
    // it. The endsWith test keeps a code that already carries the mark from getting a second one.
    if (Owner && Owner->Attrib == saRation && Owner->Origin == OtFile &&
        Owner->GetShowExchangeMark() && Owner->GetHasExchange() && !code.endsWith(ExchangeMarkText))
        code += ExchangeMarkText;
    return code;
}

QString TObjView::GetName() const {
    // The condition is "empty and has an owner": without an owner the own empty text is the
    // answer. The other text getters follow the same pattern.
    return Name.isEmpty() && Owner ? Owner->OwnDataValues().Name : Name;
}

QString TObjView::GetSimpleName() const {
    return SimpleName.isEmpty() && Owner ? Owner->OwnDataValues().SimpleName : SimpleName.Text();
}

QString TObjView::GetUnits() const {
    return Units.isEmpty() && Owner ? Owner->OwnDataValues().Units : Units;
}

QString TObjView::GetFastCode() const {
    return FastCode.isEmpty() && Owner ? Owner->OwnDataValues().FastCode : FastCode.Text();
}

QString TObjView::GetIndStr() const {
    return IndStr.isEmpty() && Owner ? Owner->OwnDataValues().IndStr : IndStr.Text();
}

// Joins code, name and specification with single blanks: "A1", "Pipe" and "DN50" give "A1 Pipe
// DN50". Without a code there is no leading blank. The specification is the view's own text,
// without falling back to the library data.
QString TObjView::GetTreeName() const {
    const QString code = GetCode();
    QString result = code.isEmpty() ? GetName() : code + u' ' + GetName();
    if (!SpecName.isEmpty())
        result += u' ' + SpecName;
    return result;
}

// Reading can change the view: from saRoot to saPart a zero amount is stored as 1 together with a
// rate of 1, without edit hooks. For saBill only the rate is set and the answer stays 0. Other
// kinds keep their zero.
double TObjView::GetAmount() {
    if (Amount == 0 && Owner) {
        if (Owner->Attrib >= saRoot && Owner->Attrib <= saPart) {
            Amount = 1;
            AmountRate = 1;
        } else if (Owner->Attrib == saBill) {
            AmountRate = 1;
        }
    }
    return Amount;
}

double TObjView::GetDePrice() const {
    // Reads DataValues, whereas GetPriceOrDataPrice reads OwnDataValues, and tests for an exact 0
    // instead of using FloatEquals; the two are not interchangeable.
    return DePrice == 0 && Owner ? Owner->DataValues().Price : DePrice;
}

double TObjView::GetPriceOrDataPrice() const {
    return FloatEquals(Price, 0) && Owner ? Owner->OwnDataValues().Price : Price;
}

double TObjView::GetOsPrice() const {
    if (!Owner)
        return 0;
    // Read through: lists of hits and checks read this one value of every line, and tables
    // built for each line's values would cost more than the reads.
    const int i = DynamicValues.IndexOfNameOnce(u"综合单价");
    // A missing line and a text that is no number both count as 0.
    return i < 0 ? 0 : rtl::StrToFloatDef(DynamicValues.ValueFromIndex(i), 0);
}

QString TObjView::GetDynamicValue(const QString& AName) const {
    const int i = DynamicValues.IndexOfName(AName);
    return i < 0 ? QString() : DynamicValues.ValueFromIndex(i);
}

// ---- setters ------------------------------------------------------------------------------

void TObjView::BeginEdit() {
    // Without an owner there are no hooks to run, and the setters that use this pair simply store
    // the value.
    if (Owner)
        Owner->BeginEdit(Owner);
}

void TObjView::EndEdit() {
    if (Owner)
        Owner->EndEdit(Owner);
}

void TObjView::ClearOwnerGLJGUID() {
    if (Owner)
        Owner->GLJGUID.clear();
}

namespace {
// A changed text stored between ABegin and AEnd (the owner's edit hooks).
template <class TField, class TBegin, class TEnd>
void EditField(TField& AField, const QString& AValue, bool ALatinCase, TBegin ABegin, TEnd AEnd) {
    // With ALatinCase, "dn50" over "DN50" is no change: no hook runs and the old spelling stays.
    if (ALatinCase ? SameLatinText(AField, AValue) : AField == AValue)
        return;
    // The begin hook runs while the field still has its old value, the end hook once the new one
    // is in place.
    ABegin();
    AField = AValue;
    AEnd();
}
}  // namespace

void TObjView::EditText(QString& AField, const QString& AValue, bool ALatinCase,
                        bool AClearGLJGUID) {
    // The GLJGUID is cleared between the store and EndEdit, so the end hook meets the owner with
    // both changes made. An unchanged text leaves the GLJGUID alone.
    EditField(AField, AValue, ALatinCase, [this] { BeginEdit(); }, [this, AClearGLJGUID] {
        if (AClearGLJGUID)
            ClearOwnerGLJGUID();
        EndEdit();
    });
}

void TObjView::EditText(TNodeText& AField, const QString& AValue, bool ALatinCase,
                        bool AClearGLJGUID) {
    EditField(AField, AValue, ALatinCase, [this] { BeginEdit(); }, [this, AClearGLJGUID] {
        if (AClearGLJGUID)
            ClearOwnerGLJGUID();
        EndEdit();
    });
}

void TObjView::SetFastCode(const QString& AValue) { EditText(FastCode, AValue, true, false); }

void TObjView::SetSimpleName(const QString& AValue) { EditText(SimpleName, AValue, true, false); }

// A new code or specification clears the owner's GLJGUID, as a new name or unit does; fast code,
// simple name and content leave it.
void TObjView::SetCode(const QString& AValue) { EditText(Code, AValue, true, true); }

void TObjView::SetSpecName(const QString& AValue) { EditText(SpecName, AValue, true, true); }

// Compared exactly, so a change of letter case alone is stored too.
void TObjView::SetIndContent(const QString& AValue) { EditText(IndContent, AValue, false, false); }

// Compares exactly and does not use EditText, because the owner has to hear of the new name after
// the store and before the edit ends.
void TObjView::SetName(const QString& AValue) {
    if (Name == AValue)
        return;
    BeginEdit();
    Name = AValue;
    if (Owner)
        Owner->ViewNameChanged(AValue);
    ClearOwnerGLJGUID();
    EndEdit();
}

void TObjView::SetUnits(const QString& AValue) {
    if (Units == AValue)
        return;
    BeginEdit();
    // Only a saRation node takes its rate from the unit: changing "m2" to "100m2" sets UnitsRate
    // to 100, changing it back sets 1. Both fields change within one edit.
    if (Owner && Owner->Attrib == saRation)
        UnitsRate = ParseUnitsRate(AValue);
    Units = AValue;
    ClearOwnerGLJGUID();
    EndEdit();
}

void TObjView::SetIndStr(const QString& AValue) {
    // Unlike the other text setters, this one ignores the value when there is no owner.
    if (!Owner || SameLatinText(IndStr, AValue))
        return;
    BeginEdit();
    IndStr = AValue;
    EndEdit();
}

// Stores a price part without edit hooks; the owner is marked as changed only when its origin is
// OtTemp. A value that FloatEquals takes as equal is not stored.
void TObjView::SetPart(double& AField, double AValue) {
    if (FloatEquals(AField, AValue))
        return;
    AField = AValue;
    if (Owner && Owner->Origin == OtTemp)
        Owner->MarkChanged(Owner);
}

// Stores the expression, has the amount evaluated again and may start a calculation, all before
// EndEdit, so the results belong to the same edit.
void TObjView::SetAmountExpression(const QString& AValue) {
    if (SameLatinText(AmountExpression, AValue))
        return;
    BeginEdit();
    AmountExpression = AValue;
    if (Owner)
        if (TModelDocument* doc = Owner->BaseFile()) {
            // Gets only the owner, not the text, so the new expression must already be in the
            // field.
            doc->ReevaluateAmount(Owner);
            // The unit is looked up only when it calculates on its own.
            if (doc->HasAutoCalc() && !doc->Calcing)
                if (TObjectNode* structNode = Owner->StructNode())
                    doc->RunCalcList(structNode);
        }
    EndEdit();
}

void TObjView::SetNameOutUndo(const QString& AValue) {
    // Without a document there is no flag to set, and the name is then left as it is.
    TModelDocument* doc = Owner ? Owner->BaseFile() : nullptr;
    if (!doc)
        return;
    // The guard lives to the end of the method, so Undoing is true for the whole of SetName, its
    // edit hooks included.
    TFlagGuard undoing(doc->Undoing, true);
    SetName(AValue);
}

// ---- filling, copying, comparing ----------------------------------------------------------

void TObjView::InitView() {
    // Zeroes prices and fees only; texts, amount, rates and the user columns keep their values.
    Price = Rgf = Clf = Jxf = Zcf = Sbf = Qtf = 0;
    Zgf = 0;
    DePrice = DeRgf = DeClf = DeJxf = DeZcf = DeSbf = DeQtf = 0;
    Glf = Lrf = Fxf = 0;
}

namespace {
// Fills gaps only: a text the view already has wins over the one from the library.
template <class TField>
void FillText(TField& AField, const QString& AFrom) {
    if (AField.isEmpty())
        AField = AFrom;
}
void FillZero(double& AField, double AFrom) {
    if (FloatEquals(AField, 0))
        AField = AFrom;
}
}  // namespace

// Completes the view from the library data, then does the same for the whole subtree. Values
// already present stay, except for the tax price below. The order matters: the expression is made
// from the amount, and the tax price has to come after the fills.
void TObjView::InitViewByData(int ATaxMethod) {
    if (!Owner)
        return;
    const TObjData& d = Owner->DataValues();
    FillText(FastCode, d.FastCode);
    FillText(Code, d.Code);
    FillText(Name, d.Name);
    FillText(SimpleName, d.SimpleName);
    FillText(SpecName, d.Specname);
    FillText(Units, d.Units);
    FillText(IndStr, d.IndStr);
    // A rate of 1 counts as not set: it takes the library's rate, while a rate of 10 stays.
    if (UnitsRate == 1)
        UnitsRate = d.UnitsRate;
    // The library price fills both DePrice and Price, each for itself: with 12.5 in the data and a
    // Price of 13, DePrice becomes 12.5 and Price stays 13.
    FillZero(DePrice, d.Price);
    FillZero(DeRgf, d.Rgf);
    FillZero(DeClf, d.Clf);
    FillZero(DeJxf, d.Jxf);
    FillZero(DeZcf, d.Zcf);
    FillZero(DeSbf, d.Sbf);
    FillZero(DeQtf, d.Qtf);
    FillZero(Glf, d.Glf);
    FillZero(Lrf, d.Lrf);
    FillZero(Fxf, d.Fxf);
    FillZero(Price, d.Price);
    FillZero(Rgf, d.Rgf);
    FillZero(Clf, d.Clf);
    FillZero(Jxf, d.Jxf);
    FillZero(Zcf, d.Zcf);
    FillZero(Sbf, d.Sbf);
    FillZero(Qtf, d.Qtf);
    if (Amount == 0)
        Amount = d.Amount;
    // Reached with 0 only when the data has no amount either; a part or bill then counts once.
    if (Amount == 0 && (Owner->Attrib == saPart || Owner->Attrib == saBill))
        Amount = 1;
    // Gives an amount its text, so 2.5 becomes "2.5". A zero amount leaves the expression empty.
    if (AmountExpression.isEmpty() && Amount != 0)
        AmountExpression = rtl::FloatToStr(Amount);
    // Tax method 1 replaces the price even where the view had one, provided the data has a
    // ProTaxPrice other than 0.
    if (ATaxMethod == 1 && Owner->Attrib >= saBasic && Owner->Attrib <= saSB &&
        d.ProTaxPrice != 0) {
        Price = d.ProTaxPrice;
        // The order must follow the kinds saRG to saSB, as the kind is the index: saJX is the
        // third and picks Jxf. A kind below saRG changes Price alone.
        double* parts[] = {&Rgf, &Clf, &Jxf, &Zcf, &Sbf};
        if (Owner->Attrib >= saRG)
            *parts[Owner->Attrib - saRG] = d.ProTaxPrice;
    }
    // Child views are filled with the same tax method, after their parent.
    for (int i = 0; i < Owner->NodeCount(); ++i)
        Owner->Nodes(i)->View->InitViewByData(ATaxMethod);
}

// Copies the fields directly, so no setter, edit hook or evaluation runs. Owner stays that of the
// target and is marked as changed once, at the end. A new field of the view has to be added here
// by hand.
void TObjView::Assign(const TObjView& ASource) {
    Viewid = ASource.Viewid;
    FastCode = ASource.FastCode;
    Code = ASource.Code;
    Name = ASource.Name;
    SimpleName = ASource.SimpleName;
    SpecName = ASource.SpecName;
    Units = ASource.Units;
    AmountExpression = ASource.AmountExpression;
    Amount = ASource.Amount;
    UnitsRate = ASource.UnitsRate;
    IndStr = ASource.IndStr;
    IndContent = ASource.IndContent;
    Price = ASource.Price;
    Rgf = ASource.Rgf;
    Clf = ASource.Clf;
    Jxf = ASource.Jxf;
    Zcf = ASource.Zcf;
    Sbf = ASource.Sbf;
    Qtf = ASource.Qtf;
    Zgf = ASource.Zgf;
    DePrice = ASource.DePrice;
    DeRgf = ASource.DeRgf;
    DeClf = ASource.DeClf;
    DeJxf = ASource.DeJxf;
    DeZcf = ASource.DeZcf;
    DeSbf = ASource.DeSbf;
    DeQtf = ASource.DeQtf;
    Glf = ASource.Glf;
    Lrf = ASource.Lrf;
    Fxf = ASource.Fxf;
    A_dj = ASource.A_dj;
    B_dj = ASource.B_dj;
    C_dj = ASource.C_dj;
    D_dj = ASource.D_dj;
    E_dj = ASource.E_dj;
    A_Wb = ASource.A_Wb;
    B_Wb = ASource.B_Wb;
    C_Wb = ASource.C_Wb;
    D_Wb = ASource.D_Wb;
    E_Wb = ASource.E_Wb;
    A_XZ = ASource.A_XZ;
    B_XZ = ASource.B_XZ;
    C_XZ = ASource.C_XZ;
    RgRate = ASource.RgRate;
    ClRate = ASource.ClRate;
    JxRate = ASource.JxRate;
    ZcRate = ASource.ZcRate;
    SbRate = ASource.SbRate;
    QtRate = ASource.QtRate;
    AmountRate = ASource.AmountRate;
    DynamicValues.Assign(ASource.DynamicValues);
    if (Owner)
        Owner->MarkChanged(Owner);
}

// Compares numbers with FloatEquals and texts without regard to Latin letter case, so small
// differences of that sort do not make two views differ. Viewid plays no part in the result.
bool TObjView::IsSameValues(const TObjView& o) const {
    const double mine[] = {Price, Rgf, Clf, Jxf, Zcf, Sbf, Qtf, Zgf, DePrice, DeRgf,
                           DeClf, DeJxf, DeZcf, DeSbf, DeQtf, Glf, Lrf, Fxf, A_dj, B_dj,
                           C_dj, Amount, RgRate, ClRate, JxRate, ZcRate, SbRate, QtRate,
                           AmountRate};
    // Paired with the array above by position: a value added to one must be added at the same
    // place in the other, as the loop takes its length from the first.
    const double theirs[] = {o.Price, o.Rgf, o.Clf, o.Jxf, o.Zcf, o.Sbf, o.Qtf, o.Zgf,
                             o.DePrice, o.DeRgf, o.DeClf, o.DeJxf, o.DeZcf, o.DeSbf,
                             o.DeQtf, o.Glf, o.Lrf, o.Fxf, o.A_dj, o.B_dj, o.C_dj, o.Amount,
                             o.RgRate, o.ClRate, o.JxRate, o.ZcRate, o.SbRate, o.QtRate,
                             o.AmountRate};
    for (size_t i = 0; i < std::size(mine); ++i)
        if (!FloatEquals(mine[i], theirs[i]))
            return false;
    // Holds addresses, so the texts are compared without being copied.
    const QString* a[] = {&FastCode.Text(), &Code, &Name, &SimpleName.Text(), &SpecName,
                          &Units, &AmountExpression, &IndStr.Text(), &IndContent.Text(),
                          &A_Wb.Text(), &B_Wb.Text(), &C_Wb.Text()};
    const QString* b[] = {&o.FastCode.Text(), &o.Code, &o.Name, &o.SimpleName.Text(),
                          &o.SpecName, &o.Units, &o.AmountExpression, &o.IndStr.Text(),
                          &o.IndContent.Text(), &o.A_Wb.Text(), &o.B_Wb.Text(), &o.C_Wb.Text()};
    for (size_t i = 0; i < std::size(a); ++i)
        if (!SameLatinText(*a[i], *b[i]))
            return false;
    return UnitsRate == o.UnitsRate && A_XZ == o.A_XZ && B_XZ == o.B_XZ && C_XZ == o.C_XZ;
}

namespace {
// The rate of a parent's view that scales its lines of the resource kind AAttrib.
double TObjView::*RateField(int AAttrib) {
    // Returns a pointer to member, so that one choice of the kind can be applied to the view of
    // every level. Callers test IsResourceKind first, which leaves only saSB for the default
    // branch.
    switch (AAttrib) {
    case saRG: return &TObjView::RgRate;
    case saCL: return &TObjView::ClRate;
    case saJX: return &TObjView::JxRate;
    case saZC: return &TObjView::ZcRate;
    default: return &TObjView::SbRate;
    }
}

bool IsResourceKind(int AAttrib) { return AAttrib >= saRG && AAttrib <= saSB; }

// UnitAmount with the kind's rate field chosen by the caller: the summary asks for a line's
// collected amount at every filing, and this runs at every level above the line.
inline double UnitAmountOf(TObjView& AView, bool ARated, double TObjView::*ARate) {
    const TObjectNode* owner = AView.Owner;
    if (!owner)
        return 0;
    const TExchangeModeType mode = owner->ExchangeMode;
    // A deleted or replaced line counts as nothing; in GetCollectAmountTo this one zero makes the
    // whole product 0.
    if (mode == emtDelete || mode == emtByRepalce || mode == emtByRepalceTong)
        return 0;
    const TObjectNode* parent = owner->ParentNode();
    // Without a rate ARate is nullptr, so this return has to come before the line that uses it.
    // Script lines and nodes without a parent are not scaled either.
    if (owner->CalcType == cat_Script || !parent || !ARated)
        return AView.GetAmount();
    // The rate is the parent's, not the line's own: an amount of 2 under a parent with RgRate 1.2
    // gives 2.4 for a saRG line.
    return AView.GetAmount() * (parent->View.get()->*ARate);
}
}  // namespace

double TObjView::UnitAmount(int AAttrib) {
    // Only the one rate of the kind is read: this runs at every level above every filed line.
    const bool rated = IsResourceKind(AAttrib);
    return UnitAmountOf(*this, rated, rated ? RateField(AAttrib) : nullptr);
}

// Multiplies the unit amounts from the line upwards. The walk ends before AStop or before the
// first node from saRoot to saBill; with AStop null only the latter ends it, or the top of the
// tree. A saRG line of 2 under a node of 3 with RgRate 1.1, itself below a bill with RgRate 1,
// gives 2 * 1.1 = 2.2, then 3 * 1 * 2.2 = 6.6.
double TObjView::GetCollectAmountTo(const TObjectNode* AStop) {
    if (!Owner)
        return 0;
    // The kind of the starting line picks the rate at every level, whatever kind the nodes above
    // are.
    const int attrib = Owner->Attrib;
    const bool rated = IsResourceKind(attrib);
    double TObjView::*const rate = rated ? RateField(attrib) : nullptr;
    double r = UnitAmountOf(*this, rated, rate);
    for (TObjectNode* p = Owner->ParentNode();
         p && p != AStop && !(p->Attrib >= saRoot && p->Attrib <= saBill); p = p->ParentNode())
        r = UnitAmountOf(*p->View, rated, rate) * r;
    return r;
}

// ---- stored form ----------------------------------------------------------------------------

bool TObjView::StoresOwnValues(int AVer) const {
    // Saving and loading both ask this, and must get the same answer for a record. Viewid
    // therefore comes first in the record, and a node of origin OtTemp needs its Owner and Origin
    // in place before loading.
    return Viewid < 0 || (AVer > 51 && Owner && Owner->Origin == OtTemp);
}

// Writes up to three groups: own values, user columns and the parts added by later versions. The
// fields have no names, so each order and version test must match LoadfromReader exactly.
void TObjView::SavetoWriter(filer::TWriter& w, int AVer) {
    w.WriteInteger(Viewid);
    const bool own = StoresOwnValues(AVer);
    // A view with an id of 0 or more has its user columns stored from version 16 on, even when its
    // own values are not.
    const bool userColumns = Viewid < 0 || AVer > 15;
    if (own) {
        const QString* texts[] = {&FastCode.Text(), &Code, &Name, &SimpleName.Text(), &SpecName,
                                  &Units};
        for (const QString* s : texts)
            w.WriteString(*s);
        // A copy is converted for versions below 121, so saving in an older form does not alter
        // the expression in the view.
        QString expression = AmountExpression;
        if (AVer < 121 && Owner && !expression.isEmpty() && Owner->PostionMode == pmtSheetPage &&
            (Owner->Attrib == saPart || Owner->Attrib == saBill || Owner->Attrib == saRation ||
             Owner->Attrib == saZC)) {
            TObjectNode* structNode = Owner->StructNode();
            TModelDocument* doc = structNode ? structNode->BaseFile() : nullptr;
            if (doc && doc->IsUseBudgetAmountvarCode())
                expression = doc->AmountExpressionForVersion(Owner, expression, AVer);
        }
        w.WriteString(expression);
        w.WriteFloat(Amount);
        w.WriteInteger(UnitsRate);
        w.WriteString(IndStr);
        w.WriteString(IndContent);
        for (double d : {Price, Rgf, Clf, Jxf, Zcf, Sbf, Qtf})
            w.WriteFloat(d);
        for (double d : {DePrice, DeRgf, DeClf, DeJxf, DeZcf, DeSbf, DeQtf})
            w.WriteFloat(d);
    }
    if (userColumns) {
        for (double d : {A_dj, B_dj, C_dj, D_dj, E_dj})
            w.WriteFloat(d);
        for (const TNodeText* s : {&A_Wb, &B_Wb, &C_Wb, &D_Wb, &E_Wb})
            w.WriteString(*s);
        // From version 84 on the price follows the user columns. For a view that does not store
        // its own values this is its only price in the record; for the others it repeats the one
        // above.
        if (AVer > 83)
            w.WriteFloat(Price);
    }
    if (own) {
        for (double d : {RgRate, ClRate, JxRate, ZcRate, SbRate, QtRate})
            w.WriteFloat(d);
        w.WriteFloat(AmountRate);
        if (AVer > 8)
            w.WriteFloat(Zgf);
    }
    if (AVer > 15) {
        w.WriteBoolean(A_XZ);
        w.WriteBoolean(B_XZ);
        w.WriteBoolean(C_XZ);
    }
    if (AVer > 66)
        TtheStringList::SavetoWriter(DynamicValues, w, AVer);
    // From version 119 on these three are stored for every view, whether or not it stores its own
    // values.
    if (AVer > 118) {
        w.WriteFloat(Glf);
        w.WriteFloat(Lrf);
        w.WriteFloat(Fxf);
    }
}

// Fields are set as they are read, so after a false result the view may be partly filled. Fields
// that the version does not store keep the values they had.
bool TObjView::LoadfromReader(filer::TReader& r, int AVer) {
    try {
        Viewid = r.ReadInteger();
        // Can be asked only now, as the answer depends on the Viewid just read.
        const bool own = StoresOwnValues(AVer);
        const bool userColumns = Viewid < 0 || AVer > 15;
        if (own) {
            FastCode = SharedText(r.ReadString());
            Code = SharedText(r.ReadString());
            Name = SharedText(r.ReadString());
            SimpleName = SharedText(r.ReadString());
            SpecName = SharedText(r.ReadString());
            Units = SharedText(r.ReadString());
            AmountExpression = r.ReadString();
            Amount = r.ReadFloat();
            UnitsRate = r.ReadInteger();
            IndStr = SharedText(r.ReadString());
            IndContent = SharedProse(r.ReadString());
            for (double* d : {&Price, &Rgf, &Clf, &Jxf, &Zcf, &Sbf, &Qtf})
                *d = r.ReadFloat();
            for (double* d : {&DePrice, &DeRgf, &DeClf, &DeJxf, &DeZcf, &DeSbf, &DeQtf})
                *d = r.ReadFloat();
        }
        if (userColumns) {
            for (double* d : {&A_dj, &B_dj, &C_dj, &D_dj, &E_dj})
                *d = r.ReadFloat();
            for (TNodeText* s : {&A_Wb, &B_Wb, &C_Wb, &D_Wb, &E_Wb})
                *s = r.ReadString();
            if (AVer > 83)
                Price = r.ReadFloat();
        }
        if (own) {
            for (double* d : {&RgRate, &ClRate, &JxRate, &ZcRate, &SbRate, &QtRate})
                *d = r.ReadFloat();
            AmountRate = r.ReadFloat();
            if (AVer > 8)
                Zgf = r.ReadFloat();
        }
        if (AVer > 15) {
            A_XZ = r.ReadBoolean();
            B_XZ = r.ReadBoolean();
            C_XZ = r.ReadBoolean();
        }
        // The version test stands first because an older record has no such list, and reading one
        // would consume the fields of whatever follows.
        if (AVer > 66 && !DynamicValues.LoadfromReader(r, AVer))
            return false;
        if (AVer > 118) {
            Glf = r.ReadFloat();
            Lrf = r.ReadFloat();
            Fxf = r.ReadFloat();
        }
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

// ---- JSON form --------------------------------------------------------------------------------

void TObjView::SavetoJSONObject(QJsonObject& o) {
    // These names are the stored format, and LoadfromJSONObject asks for the same ones letter by
    // letter, "spcename", "Indcontent" and "decgf" included.
    auto put = [&o](const char* key, const QJsonValue& value) {
        o.insert(QLatin1String(key), value);
    };
    put("fastcode", FastCode.Text());
    put("code", Code);
    put("name", Name);
    put("simplename", SimpleName.Text());
    put("spcename", SpecName);
    put("units", Units);
    put("amountexpression", AmountExpression);
    put("amount", Amount);
    put("unitsrate", UnitsRate);
    put("indstr", IndStr.Text());
    put("Indcontent", IndContent.Text());
    put("price", Price);
    put("rgf", Rgf);
    put("clf", Clf);
    put("jxf", Jxf);
    put("zcf", Zcf);
    put("sbf", Sbf);
    put("qtf", Qtf);
    put("zgf", Zgf);
    put("deprice", DePrice);
    put("dergf", DeRgf);
    put("decgf", DeClf);
    put("dejgf", DeJxf);
    put("dezcf", DeZcf);
    put("desbf", DeSbf);
    put("deqtf", DeQtf);
    put("a_dj", A_dj);
    put("b_dj", B_dj);
    put("c_dj", C_dj);
    put("d_dj", D_dj);
    put("e_dj", E_dj);
    put("a_wb", A_Wb.Text());
    put("b_wb", B_Wb.Text());
    put("c_wb", C_Wb.Text());
    put("d_wb", D_Wb.Text());
    put("e_wb", E_Wb.Text());
    put("a_xz", A_XZ);
    put("b_xz", B_XZ);
    put("c_xz", C_XZ);
    put("rgrate", RgRate);
    put("clrate", ClRate);
    put("jxrate", JxRate);
    put("zcrate", ZcRate);
    put("sbrate", SbRate);
    put("qtrate", QtRate);
    put("amountrate", AmountRate);
    // The total is worked out for the output and not read back. A basic node gives Amount * Price,
    // 3 * 12.5 = 37.5; other nodes look it up by name and give 0 when it is not found.
    double total = 0;
    if (Owner && Owner->NodeType == ntBasic) {
        total = Amount * Price;
    } else {
        QVariant value;
        if (GetValueByName(QStringLiteral("综合合价"), value))
            total = value.toDouble();
    }
    put("total", total);
    // A dynamic line never overwrites one of the fixed members above.
    for (int i = 0; i < DynamicValues.Count(); ++i) {
        const QString name = DynamicValues.Names(i);
        // Lines without a name are skipped. The test covers the whole object, so members the
        // caller put in earlier are kept too, and of two lines with the same name the first wins.
        if (!name.isEmpty() && !o.contains(name))
            o.insert(name, DynamicValues.ValueFromIndex(i));
    }
}

bool TObjView::LoadfromJSONObject(const QJsonObject& o) {
    TJsonFieldReader r(o);
    // Stops at the first member the reader refuses; the fields before it already have their new
    // values. They are written directly, so no edit hook or evaluation runs.
    return r.Text("fastcode", FastCode) && r.Text("code", Code) && r.Text("name", Name) &&
           r.Text("simplename", SimpleName) && r.Text("spcename", SpecName) &&
           r.Text("units", Units) && r.Text("amountexpression", AmountExpression) &&
           r.Number("amount", Amount) && r.Int("unitsrate", UnitsRate) &&
           r.Text("indstr", IndStr) && r.Text("Indcontent", IndContent) &&
           r.Number("price", Price) && r.Number("rgf", Rgf) && r.Number("clf", Clf) &&
           r.Number("jxf", Jxf) && r.Number("zcf", Zcf) && r.Number("sbf", Sbf) &&
           r.Number("qtf", Qtf) && r.Number("zgf", Zgf) && r.Number("deprice", DePrice) &&
           r.Number("dergf", DeRgf) && r.Number("decgf", DeClf) &&
           r.Number("dejgf", DeJxf) && r.Number("dezcf", DeZcf) &&
           r.Number("desbf", DeSbf) && r.Number("deqtf", DeQtf) && r.Number("a_dj", A_dj) &&
           r.Number("b_dj", B_dj) && r.Number("c_dj", C_dj) && r.Number("d_dj", D_dj) &&
           r.Number("e_dj", E_dj) && r.Text("a_wb", A_Wb) && r.Text("b_wb", B_Wb) &&
           r.Text("c_wb", C_Wb) && r.Text("d_wb", D_Wb) && r.Text("e_wb", E_Wb) &&
           r.Bool("a_xz", A_XZ) && r.Bool("b_xz", B_XZ) && r.Bool("c_xz", C_XZ) &&
           r.Number("rgrate", RgRate) && r.Number("clrate", ClRate) &&
           r.Number("jxrate", JxRate) && r.Number("zcrate", ZcRate) &&
           r.Number("sbrate", SbRate) && r.Number("qtrate", QtRate) &&
           r.Number("amountrate", AmountRate);
}

}  // namespace qv::model
