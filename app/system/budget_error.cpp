/*
 * Appends time-stamped lines to one log file and can show the same text to the user in a message
 * box. The free WriteDebugLog forwards to the instance registered with SetBudgetError, so callers
 * need no reference to it. gLogMutex covers the size check, the rollover and the write as one
 * step.
 */
#include "app/system/budget_error.h"

#include "app/windows/message_boxes.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace qv::app {

namespace {
// Not owned here: whoever registers the log must reset this before deleting it.
TBudgetError* gBudgetError = nullptr;
QMutex gLogMutex;
}  // namespace

TBudgetError* BudgetError() {
    return gBudgetError;
}

void SetBudgetError(TBudgetError* log) {
    gBudgetError = log;
}

void WriteDebugLog(const QString& text) {
    if (gBudgetError)
        gBudgetError->WriteDebugLog(text);
}

TBudgetError::TBudgetError(const QString& programDir, const QString& tempDir)
    : FLogFile(programDir + QStringLiteral("/debug.log")), FTempDir(tempDir) {}

void TBudgetError::WriteDebugLog(const QString& text) const {
    try {
        const QByteArray line =
            text::toCp936(rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), rtl::Now()) +
                          QStringLiteral("   ") + text) +
            "\n";
        // Taken before the size check: two threads that both saw an oversized log would otherwise
        // both move it.
        QMutexLocker lock(&gLogMutex);
        const QFileInfo info(FLogFile);
        bool append = true;
        if (info.exists() && info.size() > kMaxLogBytes) {
            const QString copy = FTempDir + QStringLiteral("/debug.log");
            QDir().mkpath(FTempDir);
            // QFile::copy refuses to overwrite, so the previous copy goes first; the temp folder
            // thus keeps one old log.
            QFile::remove(copy);
            QFile::copy(FLogFile, copy);
            QFile::remove(FLogFile);
            append = false;
        }
        QFile f(FLogFile);
        if (f.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(line);
    } catch (...) {
        // The log is the last resort for reporting; it must never become a fault itself.
    }
}

void TBudgetError::LogAndShowError(const QString& text) const {
    WriteDebugLog(text);
    ShowMessage(TMessageKind::mkError, QStringLiteral("错误"), text);
}

void TBudgetError::LogAndShowWarning(const QString& text) const {
    WriteDebugLog(text);
    ShowMessage(TMessageKind::mkWarning, QStringLiteral("警告"), text);
}

}  // namespace qv::app
