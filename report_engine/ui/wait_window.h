#pragma once
// The library's wait window "请稍候...": frameless, application-modal, always on top, with
// a title, a progress bar (Max > 0) or an animation (Max = 0). One window per process:
// a second ShowWaitProgress only updates it.

#include <QString>

class QWidget;

namespace qv::report {

void ShowWaitProgress(const QString& title, int max);
void SetWaitPosition(int value);
void SetWaitTitle(const QString& text);
void HideWaitProgress();
// The window while it shows (tests look at it); null otherwise.
QWidget* WaitWindow();

}  // namespace qv::report
