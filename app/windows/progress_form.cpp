#include "app/windows/progress_form.h"

#include "app/system/hooks.h"
#include "app/windows/animate.h"
#include "platform/messages/messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

namespace qv::app {

namespace {

std::unique_ptr<TProgressForm> gForm;
// The same window as seen by worker threads, which only ask whether it exists.
std::atomic<TProgressForm*> gFormForThreads{nullptr};

// The windows the wait window disabled; reached from the message handler too.
QMutex gDisabledMutex;
QList<QPointer<QWidget>> gDisabled;

bool listedDisabled(const QWidget* w) {
    for (const QPointer<QWidget>& p : std::as_const(gDisabled))
        if (p == w)
            return true;
    return false;
}

// A window not yet shown takes no input, and disabling it walks all its widgets: a project
// window being built while its file loads has thousands. Such a window is disabled only when
// it is shown while the wait window is up.
class TShowWatcher : public QObject {
public:
    QList<QPointer<QWidget>> Watched;

    void Watch(QWidget* w) {
        for (const QPointer<QWidget>& p : std::as_const(Watched))
            if (p == w)
                return;
        Watched.append(w);
        w->installEventFilter(this);
    }
    void Release() {
        for (const QPointer<QWidget>& p : std::as_const(Watched))
            if (QWidget* w = p.data())
                w->removeEventFilter(this);
        Watched.clear();
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        if (AEvent->type() == QEvent::Show && AWatched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(AWatched);
            w->removeEventFilter(this);
            QMutexLocker lock(&gDisabledMutex);
            if (w->isWindow() && w->isEnabled() && !listedDisabled(w)) {
                gDisabled.append(w);
                w->setEnabled(false);
            }
        }
        return false;
    }
};

TShowWatcher& showWatcher() {
    static TShowWatcher* watcher = new TShowWatcher;
    return *watcher;
}

void serveMessages() {
    QCoreApplication::processEvents();
}

// The windows just disabled have only greyed. Painted now, they would flash grey for a wait far
// shorter than a glance and be painted again when they come back; their paint is held to the
// next time the loop is served, by then perhaps in their normal look again.
class THeldRepaints : public QObject {
public:
    explicit THeldRepaints(const QList<QPointer<QWidget>>& AWindows) : FWindows(AWindows) {
        for (const QPointer<QWidget>& w : std::as_const(FWindows))
            if (w)
                w->installEventFilter(this);
    }
    ~THeldRepaints() override {
        for (const QPointer<QWidget>& w : std::as_const(FWindows)) {
            if (!w)
                continue;
            w->removeEventFilter(this);
            // The repaint manager asks for no second paint until the first is done.
            if (FHeld.contains(w.data()))
                QCoreApplication::postEvent(w.data(), new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        }
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        if (AEvent->type() != QEvent::UpdateRequest)
            return false;
        FHeld.insert(AWatched);
        return true;
    }

private:
    QList<QPointer<QWidget>> FWindows;
    QSet<QObject*> FHeld;
};

// A document's road retitles the window for every stream it reads or writes, hundreds of
// times a second on a large project; painting each title and serving the loop each time
// took most of the road, and setting each one into the labels, which measure it, still cost
// a little for every stream. A title that follows the last shown one within a frame waits,
// and shows with the next one shown or when the loop runs.
constexpr qint64 kTitleFrameMs = 40;
QElapsedTimer gLastShown;
QString gWaitingTitle;
bool gTitleWaits = false;

void setTitles(const QString& title) {
    gTitleWaits = false;
    gForm->lblTitle->setText(title);
    gForm->lbl1->setText(title);
}

void setWaitingTitle() {
    if (!gTitleWaits)
        return;
    gTitleWaits = false;
    if (gForm)
        setTitles(gWaitingTitle);
}

void showNow() {
    setWaitingTitle();
    gForm->repaint();
    serveMessages();
    gLastShown.start();
}

bool withinFrame() { return gLastShown.isValid() && gLastShown.elapsed() < kTitleFrameMs; }

void showSoon() {
    if (withinFrame())
        return;
    showNow();
}

// Shows the title now, or within the frame when one was shown in the last.
void retitle(const QString& title) {
    if (!withinFrame()) {
        setTitles(title);
        showNow();
        return;
    }
    gWaitingTitle = title;
    if (!gTitleWaits) {
        gTitleWaits = true;
        QMetaObject::invokeMethod(gForm.get(), &setWaitingTitle, Qt::QueuedConnection);
    }
}

void centreOnMainWindow() {
    gForm->adjustSize();
    QRect area;
    if (QWidget* main = MainWindow(); main && main->isVisible())
        area = main->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        gForm->move(area.center() - gForm->rect().center());
}

}  // namespace

TProgressForm::TProgressForm() {
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("请稍候..."));
    // Not owned by the main window: disabling the main window must not disable this one.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pnl1 = new QFrame(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setFrameShape(QFrame::Box);
    outer->addWidget(pnl1);
    auto* layout = new QVBoxLayout(pnl1);
    lblTitle = new QLabel(pnl1);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lbl1 = new QLabel(pnl1);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    ProgressBar = new QProgressBar(pnl1);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ani1 = new TAnimate(pnl1);
    ani1->setObjectName(QStringLiteral("ani1"));
    ani1->SetStopFrame(12);
    layout->addWidget(lblTitle);
    layout->addWidget(lbl1);
    layout->addWidget(ProgressBar);
    layout->addWidget(ani1);
    setMinimumWidth(320);
}

bool TProgressForm::event(QEvent* e) {
    if (e->type() == messages::TMessageEvent::eventType()) {
        auto* m = static_cast<messages::TMessageEvent*>(e);
        if (m->Msg == messages::WM_PROGRESS_TITLE) {
            const QString title =
                m->LParam == 1 && m->WParam ? *reinterpret_cast<const QString*>(m->WParam) : QString();
            retitle(title);
            return true;
        }
        if (m->Msg == messages::WM_PROGRESS_HIDE) {
            HideProgress();
            serveMessages();
            return true;
        }
    }
    return QDialog::event(e);
}

TProgressForm* ProgressForm() {
    return gForm.get();
}

void FreeProgressForm() {
    HideProgress();
    gFormForThreads = nullptr;
    // A title waiting for the loop goes with the window.
    gTitleWaits = false;
    gForm.reset();
}

void ShowProgress(const QString& title, int maximum) {
    if (gForm)
        gForm->raise();
    else {
        gForm = std::make_unique<TProgressForm>();
        gFormForThreads = gForm.get();
    }
    setTitles(title);
    if (maximum > 0) {
        gForm->ani1->Stop();
        gForm->ani1->hide();
        gForm->lbl1->hide();
        gForm->lblTitle->show();
        gForm->ProgressBar->setRange(0, maximum);
        gForm->ProgressBar->setValue(0);
        gForm->ProgressBar->show();
    } else {
        gForm->ani1->show();
        gForm->ani1->Play();
        gForm->lbl1->show();
        gForm->ProgressBar->hide();
        gForm->lblTitle->hide();
    }
    centreOnMainWindow();
    gForm->show();
    QList<QPointer<QWidget>> disabledNow;
    {
        QMutexLocker lock(&gDisabledMutex);
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (w == gForm.get() || !w->isWindow() || !w->isEnabled())
                continue;
            const Qt::WindowType type = w->windowType();
            if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
                continue;
            if (listedDisabled(w))
                continue;
            if (!w->isVisible()) {
                showWatcher().Watch(w);
                continue;
            }
            gDisabled.append(w);
            disabledNow.append(w);
            w->setEnabled(false);
        }
    }
    // Painted first, then the loop served: the loop finds the window just shown painted
    // already and paints it no second time.
    gForm->repaint();
    {
        const THeldRepaints held(disabledNow);
        serveMessages();
    }
    gLastShown.start();
}

void HideProgress() {
    if (!gForm)
        return;
    {
        QMutexLocker lock(&gDisabledMutex);
        for (qsizetype i = gDisabled.size() - 1; i >= 0; --i) {
            // A window freed meanwhile is skipped.
            if (QWidget* w = gDisabled[i].data())
                w->setEnabled(true);
            gDisabled.removeAt(i);
        }
        showWatcher().Release();
    }
    gForm->hide();
    serveMessages();
}

void UpdateProgress(int position) {
    if (!gForm)
        return;
    gForm->ProgressBar->setValue(position);
    showSoon();
}

void SetProgressTitle(const QString& title) {
    if (!gForm)
        return;
    retitle(title);
}

void PostProgressTitle(const QString& title) {
    TProgressForm* form = gFormForThreads.load();
    if (!form)
        return;
    messages::SendMessage(form, messages::WM_PROGRESS_TITLE,
                          reinterpret_cast<quintptr>(&title), 1);
}

void PostHideProgress() {
    TProgressForm* form = gFormForThreads.load();
    if (!form)
        return;
    const QString empty;
    messages::SendMessage(form, messages::WM_PROGRESS_HIDE,
                          reinterpret_cast<quintptr>(&empty), 1);
}

void ShowWaitForm(const QString& title, int maximum) { ShowProgress(title, maximum); }
void HideWaitForm() { HideProgress(); }
void SetWaitFormPosition(int position) { UpdateProgress(position); }
void SetWaitFormTitle(const QString& title) { SetProgressTitle(title); }

}  // namespace qv::app
