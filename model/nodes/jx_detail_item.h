#pragma once
// The shift-cost calculation a machine resource can carry: lettered cost parts,
// depreciation data, prices and coefficients. A resource library computes them from its
// formula list; the total of the cost parts counts in the machine fee of the owning node.

#include "model/calc/calc_node.h"
#include "model/core/model_fwd.h"

#include <QString>
#include <QVariant>

namespace qv::model {

class TBasicNode;

class TJXDetailItem : public TCalcNode {
public:
    TBasicNode* Owner = nullptr;  // not owned
    QString Text1, Text2;
    double A = 0, B = 0, C = 0, D = 0, V = 0;
    int H = 10, I = 8;
    double J = 8, K = 0, L = 3;
    int M = 0, N = 0, O = 1;
    double P = 0, Q = 2.6, R = 0;
    int S = 1;

    void Assign(const TJXDetailItem& ASource);
    double GetTotal() const { return A + B + C + D + V; }
    // J follows N / M (2 decimals), 0 when M is 0.
    void SetM(int AValue);
    void SetN(int AValue);
    // The letter is the first character of the upper-cased name; other letters are ignored.
    void SetValue(const QString& AName, const QVariant& AValue);

    void Calculate() override { Recalc(); }
    // Evaluates the resource library's formula lines; nothing outside a resource library.
    void Recalc() override;
    bool GetValueByCode(const QString& ACode, double& AValue) override;
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    ICalcNode* GetParentCalcObject() override;
    // Calculate, then the owning node's Calculate.
    void CalcWithNode();

    void SavetoWriter(filer::TWriter& AWriter, int AVer) const;
    bool LoadfromReader(filer::TReader& AReader, int AVer);

private:
    void UpdateJ();
};

}  // namespace qv::model
