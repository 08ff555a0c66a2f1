#pragma once
// The single wait window. While it shows, every other enabled window of the program is
// disabled; it shows a bar with a known maximum or a running indicator without one. Worker
// threads change its title or hide it only through the messages 2024 and 2025.

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;

namespace qv::app {

class TAnimate;

class TProgressForm : public QDialog {
    Q_OBJECT
public:
    TProgressForm();

    QFrame* pnl1;
    QLabel* lblTitle;
    QLabel* lbl1;
    QProgressBar* ProgressBar;
    TAnimate* ani1;  // the running picture

protected:
    bool event(QEvent* e) override;
};

// The window, null before the first ShowProgress.
TProgressForm* ProgressForm();
// Frees the window at exit.
void FreeProgressForm();

void ShowProgress(const QString& title, int maximum);
void HideProgress();
void UpdateProgress(int position);
void SetProgressTitle(const QString& title);
// For worker threads: block until the main thread has handled the message.
void PostProgressTitle(const QString& title);
void PostHideProgress();

// The names most callers use.
void ShowWaitForm(const QString& title, int maximum);
void HideWaitForm();
void SetWaitFormPosition(int position);
void SetWaitFormTitle(const QString& title);

}  // namespace qv::app
