#pragma once
// "修改名称" without its widgets: names and 规格型号 taken from words of a bill's
// features, the coupling of name and 规格型号 under the option "主材名称空格后为规格型号",
// the rename of a resource line through a replaced copy, and the step to the previous or next
// main material or equipment of the page.

#include <QString>

namespace qv::model {
class TObjectNode;
}

namespace qv::tools::editing {

// The memo text: the bill's name, a line break and its features; empty without a bill.
QString BillFeaturesText(const model::TObjectNode* ABill);

struct TNameAndSpec {
    QString Name, Spec;
    bool HasSpec = false;  // the 规格型号 is to be set too
};
// A memo selection for the name: trimmed; with the option and a blank, the name up to and
// including the first blank and the 规格型号 after it.
TNameAndSpec NameFromSelection(const QString& ASelection, bool ASplitAtBlank);
// The coupling: the 规格型号 from a name (trimmed text from its first blank on), a name
// from a 规格型号 (the part before the first blank, a blank, the 规格型号).
QString SpecOfName(const QString& AName);
QString NameWithSpec(const QString& AName, const QString& ASpec);
// The name a line takes: with the option and a blank, the trimmed part before the first
// blank; else the text as typed.
QString LineNameOf(const QString& AEdit, bool ASplitAtBlank);

// Renames the line through a changed copy that replaces it; the line that stands in the tree
// afterwards (the copy, or ALine when nothing changed or the replace failed). AChanged tells
// whether it was replaced.
model::TObjectNode* ApplyBasicName(model::TObjectNode* ALine, const QString& AName, const QString& ASpec,
                                   bool ASplitAtBlank, bool* AChanged = nullptr);

// The previous or next main material or equipment in pre-order within the page; null when
// none.
model::TObjectNode* SteppedMainMaterial(model::TObjectNode* AFrom, bool AForward);

// Text mode: the name and 规格型号 handed back on OK.
void TextModeResult(const QString& AGivenName, const QString& AEditName, const QString& AEditSpec, bool AChecked,
                    QString& AName, QString& ASpec);

}  // namespace qv::tools::editing
