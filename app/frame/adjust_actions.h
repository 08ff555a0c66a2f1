#pragma once
// The main window's adjustment road: "调整理想造价", "人材机含量调整" and "人材机单价调整"
// check that the active project is saved (and offer a calculation), run their dialog, and
// keep the result as a named copy beside the project's file or reload the file to drop it.

#include <QString>

#include <functional>

namespace qv::documents {
class TProjectFile;
}

namespace qv::app {

class TMainDlg;

// The dialogs, which live above the frame. Each answers 0 (keep the result), 1 (discard it:
// the file is read again) or another value (nothing changed).
struct TAdjustmentHooks {
    std::function<int(documents::TProjectFile&)> ShowDreamProjectDlg;
    std::function<int(documents::TProjectFile&)> ShowBasicNodeRateProjectDlg;
    std::function<int(documents::TProjectFile&, const QString& path)> ShowBasicNodePriceProjectDlg;
};
TAdjustmentHooks& AdjustmentHooks();

// The copy's path: base name, ATag ("-调价后(" ...), the total formatted "0", ")", a counter
// from 1 while such a file exists, then the extension; in the folder of APath.
QString AdjustedCopyPath(const QString& APath, const QString& ATag, double ATotal);

void InstallAdjustmentActions(TMainDlg& AMain);

}  // namespace qv::app
