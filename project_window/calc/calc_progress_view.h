#pragma once
// What the project window shows while its document calculates on the main thread: the wait
// window "计算分析数据..." for a calculation the user asked for (not for the automatic one after
// an edit, nor while the calculation thread owns the document), and the running picture of the
// status bar for every calculation. A calculation runs unit lists inside the whole-file run, each
// reporting its own begin and end: only the outermost pair shows and hides.

#include <QPointer>
#include <QWidget>

namespace qv::project_window {

class TProjectChildwin;

class TCalcProgressView {
public:
    explicit TCalcProgressView(TProjectChildwin& AWindow) : W(AWindow) {}

    void BeforeCalc(bool AAutoCalc);
    void AfterCalc(bool AAutoCalc);

private:
    TProjectChildwin& W;
    int FDepth = 0;
    // The wait window was shown here (another road's wait window is left to that road).
    bool FWaitOwned = false;
    // The outermost calculation is one the user asked for.
    bool FAsked = false;
    // The window the user worked in: the wait disabled it, and it is active again afterwards.
    QPointer<QWidget> FActiveBefore;
};

}  // namespace qv::project_window
