#pragma once
// The full calculation of a document on its own thread. The thread only calculates: it posts
// the wait window's titles and one "finished" (done, or the failure text) to the GUI thread
// and makes no blocking call. Everything that touches windows happens on the GUI thread, in
// StartDocumentCalculation and in the finished handler.

#include <QString>
#include <QThread>

#include <functional>

namespace qv::documents {
class TBaseFile;
}
namespace qv::app {
class TBaseChildwin;
}

namespace qv::project_window {

class TMyCalcThread : public QThread {
    Q_OBJECT
public:
    // The work; the default rebuilds the resource summaries (or loads every page) and
    // calculates the whole document. A failure is an exception.
    using TWork = std::function<void(documents::TBaseFile* AFile, bool ARebuild,
                                     const std::function<void(const QString&)>& ATitle)>;

    TMyCalcThread(documents::TBaseFile* AFile, bool ARebuildResources, QObject* parent = nullptr);
    static void DefaultWork(documents::TBaseFile* AFile, bool ARebuild,
                            const std::function<void(const QString&)>& ATitle);
    // Tests replace the work (a calculation made to fail); empty puts the default back.
    static void SetWork(TWork AWork);

signals:
    void Title(const QString& title);
    // ok false: error holds the failure text.
    void Finished(bool ok, const QString& error);

protected:
    void run() override;

private:
    documents::TBaseFile* FFile;
    bool FRebuild;
};

// Starts the calculation of the window's document behind the wait window "计算开始": the
// status mode becomes "calculated" before the thread starts, the auto-save timer stops, and
// at the end the window is refreshed, the timer restarted and, after a failure, the status
// mode put back, the failure logged and shown once the wait window is gone. False when the
// window has no document to calculate.
bool StartDocumentCalculation(app::TBaseChildwin* AWindow, bool ARebuildResources);
// True while a calculation thread runs for some window.
bool CalculationRunning();
// Calculates on the GUI thread (F5): no wait window, no status change.
bool CalculateInPlace(app::TBaseChildwin* AWindow);

}  // namespace qv::project_window
