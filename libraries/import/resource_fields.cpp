/*
 * Copies rows of a resource table into model nodes. A reader looks its column positions up once,
 * when it is built, and then uses them for each row; LoadBasicFields starts with LoadCommon, which
 * passes the user columns on to TUserColumns. The percentage script is independent of the table
 * and depends on the node kind alone.
 */
#include "libraries/import/resource_fields.h"

#include "model/nodes/basic_node.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"

namespace qv::libraries {

TUserColumns TUserColumns::Of(const TImportTable& ATable) {
    static const char* const dj[] = {"ZA_DJ", "ZB_DJ", "ZC_DJ", "ZD_DJ", "ZE_DJ"};
    static const char* const wb[] = {"ZA_WB", "ZB_WB", "ZC_WB", "ZD_WB", "ZE_WB"};
    TUserColumns c;
    for (int i = 0; i < 5; ++i) {
        c.dj[i] = ATable.Col(dj[i]);
        c.wb[i] = ATable.Col(wb[i]);
    }
    return c;
}

void TUserColumns::Load(const TImportTable& ATable, int ARow, model::TObjView& AView) const {
    double* prices[] = {&AView.A_dj, &AView.B_dj, &AView.C_dj, &AView.D_dj, &AView.E_dj};
    model::TNodeText* texts[] = {&AView.A_Wb, &AView.B_Wb, &AView.C_Wb, &AView.D_Wb, &AView.E_Wb};
    for (int i = 0; i < 5; ++i) {
        ATable.Real(ARow, dj[i], *prices[i]);
        // The text goes through a QString copy and is written back only when Text reports a value,
        // so otherwise the view keeps what it had.
        QString text = *texts[i];
        if (ATable.Text(ARow, wb[i], text))
            *texts[i] = text;
    }
}

// Only a reference to the table is kept, so the table must outlive this object.
TResourceFields::TResourceFields(const TImportTable& AClk)
    : fTable(AClk), fFast(AClk.Col("ZFASTCODE")), fInd(AClk.Col("ZINDSTR")),
      fCode(AClk.Col("ZCODE")), fName(AClk.Col("ZNAME")), fSimple(AClk.Col("ZSIMPLENAME")),
      fSpec(AClk.Col("ZSPECNAME")), fUnits(AClk.Col("ZUNITS")), fPrice(AClk.Col("ZPRICE")),
      fBudget(AClk.Col("ZBUDGETPRICE")), fDc(AClk.Col("ZDCH")), fDcxs(AClk.Col("ZDCXS")),
      fLx(AClk.Col("ZLX")), fUser(TUserColumns::Of(AClk)) {}

void TResourceFields::LoadCommon(int R, model::TObjectNode& N) const {
    model::TObjData& d = *N.OwnData();
    fTable.Text(R, fFast, d.FastCode);
    fTable.Text(R, fInd, d.IndStr);
    fTable.Text(R, fCode, d.Code);
    fTable.Text(R, fName, d.Name);
    fTable.Text(R, fSimple, d.SimpleName);
    fTable.Text(R, fSpec, d.Specname);
    fTable.Text(R, fUnits, d.Units);
    fTable.Real(R, fPrice, d.Price);
    fTable.Real(R, fBudget, d.BudgetPrice);
    fUser.Load(fTable, R, *N.View);
}

void TResourceFields::LoadBasicFields(int R, model::TBasicNode& N, bool AOtherAsMaterial) const {
    LoadCommon(R, N);
    if (QString dc; fTable.Text(R, fDc, dc))
        N.dcCode = dc;
    fTable.Real(R, fDcxs, N.dcxs);
    qint64 lx = 1;
    fTable.Int(R, fLx, lx);
    switch (lx) {
    case 0: N.Attrib = model::saRG; break;
    case 1: N.Attrib = model::saCL; break;
    case 2: N.Attrib = model::saJX; break;
    case 3: N.Attrib = model::saZC; break;
    // With AOtherAsMaterial false, a kind such as 7 leaves the Attrib the node had before the
    // call.
    default:
        if (AOtherAsMaterial)
            N.Attrib = model::saCL;
        break;
    }
}

// Both %1 marks of a line take the same fee name: saRG gives 人工费=[^人工费]/100, 定额人工费=[^定额人工费]/100,
// 单价=[!人工费] and 定额单价=[^定额人工费].
QStringList PercentScriptLines(model::TAttrib AKind) {
    const char* fee = nullptr;
    switch (AKind) {
    case model::saRG: fee = "人工费"; break;
    case model::saCL: fee = "材料费"; break;
    case model::saJX: fee = "机械费"; break;
    default: return {};
    }
    const QString f = QString::fromUtf8(fee);
    return {QStringLiteral("%1=[^%1]/100").arg(f), QStringLiteral("定额%1=[^定额%1]/100").arg(f),
            QStringLiteral("单价=[!%1]").arg(f), QStringLiteral("定额单价=[^定额%1]").arg(f)};
}

void SetPercentScript(model::TObjectNode& N, model::TAttrib AKind) {
    const QStringList lines = PercentScriptLines(AKind);
    // A kind without a script leaves CalcType and ScriptCode untouched.
    if (lines.isEmpty())
        return;
    N.CalcType = model::cat_Script;
    for (const QString& l : lines)
        N.ScriptCode.Add(l);
}

}  // namespace qv::libraries
