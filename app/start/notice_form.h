#pragma once
// Pop-up notices: short messages that must not interrupt the user (a missing backup folder, a
// newer program version) slide in at the lower right of the work area, stay 15 seconds and slide
// out again, without taking the focus. Several may be open at once; each slides on its own.

#include <QRgb>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QTimer;

namespace qv::app {

// The horizontal gradient of a notice's background: pixel i of a row of AWidth pixels takes,
// per channel, start + i * (end - start) / width in integer arithmetic. Colours as 0xRRGGBB.
std::vector<QRgb> NoticeGradientRow(QRgb AStart, QRgb AEnd, int AWidth);
// The gradient's end colour for a notice kind (0 error, 2 warning, any other information).
QRgb NoticeGradientEnd(int AKind);
// The pixels a slide moves at one tick of its step counter.
inline int NoticeSlideStep(int ACount) { return ACount * 3 / 11 + 1; }

class TMsgForm : public QWidget {
    Q_OBJECT
public:
    explicit TMsgForm(QWidget* parent = nullptr);
    ~TMsgForm() override;

    // Text and kind set, the window grown to a text that needs more lines, shown without
    // activation just below the work area's bottom at its right, the 15-second display armed.
    void ShowNotice(const QString& AText, int AKind);
    int Kind() const { return FKind; }
    bool SlidingIn() const;
    bool SlidingOut() const;
    // A click on the message or the window: the notice slides out from where it is.
    void StartSlideOut();

    QLabel* lblMsg;
    QLabel* imgKind;  // the kind's picture
    QLabel* lblIcon;
    QTimer* tmrIn;
    QTimer* tmrShow;
    QTimer* tmrOut;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    QRect workArea() const;

private:
    void slideInTick();
    void slideOutTick();

    QString FText;
    int FKind = 1;
    int FCount = 0;
};

// The notice of the version announcements: a link line "不再提醒" (or "进入点击" with an address).
class TMsgUpdateForm : public TMsgForm {
    Q_OBJECT
public:
    explicit TMsgUpdateForm(QWidget* parent = nullptr);
    void SetUrl(const QString& AUrl);
    // With an address the address opens and the notice stays; without one the offered
    // version becomes the installed one (not announced again) and the notice slides out.
    void LinkClicked();

    QLabel* lblGo;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    QString FUrl;
};

TMsgForm* ShowMsgNotice(const QString& AText, int AKind);
TMsgForm* ShowWarningNotice(const QString& AText);
TMsgUpdateForm* ShowUpdateNotice(const QString& AText, int AKind, const QString& AUrl);
// The notices open now, oldest first.
std::vector<TMsgForm*> OpenNotices();
// At the program's end: every notice still open is freed.
void FreeOpenNotices();

}  // namespace qv::app
