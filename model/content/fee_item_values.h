#pragma once
// The settings of one fee item (one column of a fee record): what the node calculation reads
// of it and what the fee grid shows. The fee layer's item keeps its settings in this one
// value, so that a copy of an item takes every setting at once.

#include <QString>

namespace qv::model {

struct TFeeItemValues {
    QString Code;           // the value's name (变量)
    QString Caption;        // 名称
    int Width = 0;          // column width in characters
    bool HasShowColumn = false;
    int Style = 0;          // kept in one byte
    QString Expression;     // may contain the word "费率", standing for Rate
    QString IndStr;         // marked-fee marks "1", "2", "3"
    int Point = 0;          // decimal places of the value
    QString Note;
    bool OnlyRead = false;
    QString NodeType;       // kinds (TAttrib codes as text) that sum their children weighted
    bool Visible = false;
    int ColIndex = 99;
    QString Rate;
    QString EffectiveExpression;  // Expression with "费率" replaced by Rate
    QString SumNodeType;    // kinds that sum their children plainly
    int Color = 16777215;   // white
    QString Alias;          // second name the value is published under
};

}  // namespace qv::model
