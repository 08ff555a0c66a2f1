#pragma once
// Quantity evaluation: a line's quantity expression turned into its quantity, with the
// parent's quantity put in for "Q" and other lines' quantities for their variable codes,
// the rounding rules, and the bookkeeping around it (resource summary, linked sub-items,
// change marks, dependent lines). The expression itself is read by the document's parser
// (TModelDocument::EvalExpression). Also the vocabulary by which grids, reports and scripts
// read and write a line's values by their Chinese column captions.

#include <QString>
#include <QVariant>
#include <functional>

namespace qv::model {

class TObjectNode;
class TObjView;

// Set while a quantity or a quantity detail is evaluated; the node's code lookup consults it.
bool& AmountEvaluating();

// AText with every name token for which AReplace gives a replacement replaced by it. Numbers,
// [references], {comments}, quoted texts and function names (a name followed by "(") are
// never touched, so SQR(Q), XSQZ or a variable called QTY keep their names.
QString ReplaceNameTokens(const QString& AText,
                          const std::function<bool(const QString& AName, QString& AReplacement)>& AReplace);
// The names of AText that ReplaceNameTokens would offer for replacement, in order.
QStringList NameTokens(const QString& AText);

// The decimal text of a number: general format, at most 15 significant digits.
QString DecimalText(double AValue);

// The line of AStructNode whose VarCode is ACode (ignoring case): nearest before AFrom, then
// after it in its page, then in the other pages; analysis lines and AFrom never count.
TObjectNode* FindByVarCode(TObjectNode* AStructNode, const QString& ACode, TObjectNode* AFrom);

// The text handed to the parser for ANode's expression AExpression: "Q" as the parent's
// quantity and, with quantity variables on, variable codes as those lines' quantities.
QString SubstituteQuantities(TObjectNode* ANode, const QString& AExpression);

// Evaluates AExpression into AView's Amount (the view needs an owner).
void EvaluateAmount(TObjView& AView, const QString& AExpression);

// The named values of a line (column captions); false leaves AValue as it was.
bool GetViewValueByName(TObjView& AView, const QString& AName, QVariant& AValue);
// Writes a named value directly (no edit hooks, no evaluation); false for an unknown name.
bool SetViewValueByName(TObjView& AView, const QString& AName, const QVariant& AValue);

}  // namespace qv::model
