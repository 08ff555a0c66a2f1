#pragma once
// The options of the submenu "工程参数(&R)": one table over the file rule's and the
// calculation options' Booleans (the option, whether choosing it marks the document modified,
// the step that follows), and the handlers that the main window's actions run on the active
// document window.

#include <QString>

namespace qv::documents {
class TBaseFile;
}

namespace qv::app {

class TMainDlg;

enum class TOptionStep {
    None,
    Numbering,      // tender check, then the rows are numbered again
    LockTender,     // checked means unlocked; unlocking asks first
    BillAmountPos,  // asks, then the bills' quantity expressions are evaluated again
    AutoRowHeight,  // the bill grid wraps or stops wrapping
    AutoCalc,       // a project switched on calculates at once
    AmountVar,      // refused while unsaved (switching on), then every variable's users recalc
};

struct TProjectOption {
    const char* Action;
    // The option's place in the document; null when the document has none (a library has no
    // calculation options).
    bool* (*Field)(documents::TBaseFile& file);
    bool MarksModified;
    TOptionStep Step;
};

// Every option action in menu order.
const TProjectOption* ProjectOptions(int* count);
const TProjectOption* FindProjectOption(const QString& action);

// Enabled for the document kind: kinds 1, 3 and 4 for "工程自动计算", projects otherwise.
bool ProjectOptionEnabled(const TProjectOption& option, int documentKind);
// The check mark: the option's value (its inverse for the tender lock).
bool ProjectOptionChecked(const TProjectOption& option, documents::TBaseFile& file);

// Fills the handlers of the option actions, "刷新序号" and the submenu's own action.
void InstallProjectOptionActions(TMainDlg& main);

}  // namespace qv::app
