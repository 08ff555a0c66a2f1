#pragma once
// The progress of a long Excel export and the user's cancel: the writers step it at every
// page boundary they pass and stop writing rows once it was cancelled, still ending the
// worksheet and workbook properly (a shorter but complete workbook).

#include <QString>

namespace qv::rpt {

class TExcelProgress {
public:
    virtual ~TExcelProgress() = default;
    virtual void Start(int maximum, const QString& message) = 0;
    // One page further; false once the user cancelled.
    virtual bool Step() = 0;
    virtual void Finish() = 0;
};

// One writer's run: started with the page count, finished on every path.
class TExcelProgressRun {
public:
    TExcelProgressRun(TExcelProgress* progress, int maximum, const QString& message) : progress_(progress) {
        if (progress_) progress_->Start(maximum, message);
    }
    ~TExcelProgressRun() {
        if (progress_) progress_->Finish();
    }
    TExcelProgressRun(const TExcelProgressRun&) = delete;
    TExcelProgressRun& operator=(const TExcelProgressRun&) = delete;
    // Steps; true while the export goes on.
    bool Step() {
        if (progress_ && !cancelled_ && !progress_->Step()) cancelled_ = true;
        return !cancelled_;
    }
    bool Cancelled() const { return cancelled_; }

private:
    TExcelProgress* progress_;
    bool cancelled_ = false;
};

inline const char* const kExcelProgressMessage = "生成excel文件...";

}  // namespace qv::rpt
