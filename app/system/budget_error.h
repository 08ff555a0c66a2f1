#pragma once
// The debug log: "debug.log" in the program folder, one line per call ("yyyy-mm-dd hh:mm:ss",
// three blanks, the text) in code page 936. A log grown past 102400 bytes is moved to the
// temp folder and begun again. Writing the log never raises; calls from several threads do
// not interleave.

#include <QString>

namespace qv::app {

class TBudgetError {
public:
    TBudgetError(const QString& programDir, const QString& tempDir);

    void WriteDebugLog(const QString& text) const;
    // Log, then tell the user (captions "错误" and "警告").
    void LogAndShowError(const QString& text) const;
    void LogAndShowWarning(const QString& text) const;

    QString LogFileName() const { return FLogFile; }
    static constexpr qint64 kMaxLogBytes = 102400;

private:
    QString FLogFile;
    QString FTempDir;
};

// The one debug log of the run (null before start-up and after exit).
TBudgetError* BudgetError();
void SetBudgetError(TBudgetError* log);
// Writes through the run's log when there is one; a no-op otherwise.
void WriteDebugLog(const QString& text);

}  // namespace qv::app
