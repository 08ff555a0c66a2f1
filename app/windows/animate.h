#pragma once
// The wait window's running picture: a block that steps along a track, one step a frame, from
// the first frame to the stop frame and round again while it plays.

#include <QBasicTimer>
#include <QWidget>

namespace qv::app {

class TAnimate : public QWidget {
public:
    explicit TAnimate(QWidget* AParent = nullptr);

    // Starts again from the first frame.
    void Play();
    void Stop();
    bool Active() const { return FActive; }
    int Frame() const { return FFrame; }
    int StopFrame() const { return FStopFrame; }
    void SetStopFrame(int AFrame);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void timerEvent(QTimerEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;

private:
    // A hidden picture does not step: nobody sees it, and the next show plays it again.
    void followVisibility();

    QBasicTimer FTimer;
    bool FActive = false;
    int FFrame = 1;
    int FStopFrame = 12;
};

}  // namespace qv::app
