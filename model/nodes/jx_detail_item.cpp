#include "model/nodes/jx_detail_item.h"

#include "model/nodes/basic_node.h"
#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/quantity_evaluation.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

#include <cmath>

namespace qv::model {

void TJXDetailItem::Assign(const TJXDetailItem& s) {
    Text1 = s.Text1;
    Text2 = s.Text2;
    A = s.A, B = s.B, C = s.C, D = s.D, V = s.V;
    H = s.H, I = s.I;
    J = s.J, K = s.K, L = s.L;
    M = s.M, N = s.N, O = s.O;
    P = s.P, Q = s.Q, R = s.R;
    S = s.S;
}

void TJXDetailItem::UpdateJ() { J = M == 0 ? 0 : RoundFloat(2, double(N) / M); }

void TJXDetailItem::SetM(int AValue) {
    if (AValue == M)
        return;
    M = AValue;
    UpdateJ();
}

void TJXDetailItem::SetN(int AValue) {
    if (AValue == N)
        return;
    N = AValue;
    UpdateJ();
}

void TJXDetailItem::SetValue(const QString& AName, const QVariant& AValue) {
    if (AName.isEmpty() || !AValue.isValid() || AValue.isNull())
        return;
    const double f = AValue.typeId() == QMetaType::QString
                         ? rtl::StrToFloatDef(AValue.toString(), 0)
                         : AValue.toDouble();
    // Integer variables take the nearest integer, halves to even (the current rounding mode).
    const int n = int(std::nearbyint(f));
    switch (AName.toUpper()[0].unicode()) {
    case 'A': A = f; break;
    case 'B': B = f; break;
    case 'C': C = f; break;
    case 'D': D = f; break;
    case 'J': J = f; break;
    case 'K': K = f; break;
    case 'L': L = f; break;
    case 'P': P = f; break;
    case 'Q': Q = f; break;
    case 'R': R = f; break;
    case 'V': V = f; break;
    case 'H': H = n; break;
    case 'I': I = n; break;
    case 'M': M = n; break;
    case 'N': N = n; break;
    case 'O': O = n; break;
    case 'S': S = n; break;
    default: break;
    }
}

bool TJXDetailItem::GetStrByCode(const QString& ACode, QString& AValue) {
    if (ACode.isEmpty())
        return false;
    double f = 0;
    switch (ACode.toUpper()[0].unicode()) {
    case 'A': f = A; break;
    case 'B': f = B; break;
    case 'C': f = C; break;
    case 'D': f = D; break;
    case 'V': f = V; break;
    case 'J': f = J; break;
    case 'K': f = K; break;
    case 'L': f = L; break;
    case 'P': f = P; break;
    case 'Q': f = Q; break;
    case 'R': f = R; break;
    case 'H': f = H; break;
    case 'I': f = I; break;
    case 'M': f = M; break;
    case 'N': f = N; break;
    case 'O': f = O; break;
    case 'S': f = S; break;
    default: return false;
    }
    AValue = DecimalText(f);
    return true;
}

bool TJXDetailItem::GetValueByCode(const QString& ACode, double& AValue) {
    QString text;
    if (!GetStrByCode(ACode, text))
        return false;
    AValue = rtl::StrToFloatDef(text, 0);
    return true;
}

ICalcNode* TJXDetailItem::GetParentCalcObject() { return Owner; }

void TJXDetailItem::Recalc() {
    TModelDocument* doc = Owner ? Owner->BaseFile() : nullptr;
    if (!doc || doc->FileType != ftBasic)
        return;
    const QStringList lines = KindHost(doc).MachineDetailFormulas();
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString name = line.left(eq).trimmed();
        const QString expression = line.mid(eq + 1).trimmed();
        if (name.isEmpty() || expression.isEmpty())
            continue;
        // The letters are this detail's; every other name goes to the owning node and its
        // parents through the document's parser.
        const QString text = ReplaceNameTokens(expression, [&](const QString& n, QString& r) {
            if (!GetStrByCode(n, r))
                return false;
            r = u'(' + r + u')';
            return true;
        });
        double value = 0;
        SetValue(name, doc->EvalExpression(text, Owner, value) ? value : 0.0);
    }
}

void TJXDetailItem::CalcWithNode() {
    Calculate();
    if (Owner)
        Owner->Calculate();
}

void TJXDetailItem::SavetoWriter(filer::TWriter& w, int AVer) const {
    w.WriteString(Text1);
    w.WriteString(Text2);
    for (double f : {A, B, C, D})
        w.WriteFloat(f);
    if (AVer < 11)
        w.WriteString(QString());
    for (double f : {J, K, L})
        w.WriteFloat(f);
    for (int i : {M, N, O})
        w.WriteInteger(i);
    for (double f : {P, Q, R})
        w.WriteFloat(f);
    w.WriteInteger(S);
    if (AVer > 10) {
        w.WriteInteger(H);
        w.WriteInteger(I);
    }
    if (AVer > 17)
        w.WriteFloat(V);
}

bool TJXDetailItem::LoadfromReader(filer::TReader& r, int AVer) {
    try {
        Text1 = r.ReadString();
        Text2 = r.ReadString();
        for (double* f : {&A, &B, &C, &D})
            *f = r.ReadFloat();
        if (AVer < 11)
            r.ReadString();
        for (double* f : {&J, &K, &L})
            *f = r.ReadFloat();
        for (int* i : {&M, &N, &O})
            *i = r.ReadInteger();
        for (double* f : {&P, &Q, &R})
            *f = r.ReadFloat();
        S = r.ReadInteger();
        if (AVer > 10) {
            H = r.ReadInteger();
            I = r.ReadInteger();
        }
        if (AVer > 17)
            V = r.ReadFloat();
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

}  // namespace qv::model
