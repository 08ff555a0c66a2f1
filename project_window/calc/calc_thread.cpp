/*
 * Calculates a document either on a worker thread behind a wait window or directly on the GUI
 * thread, and refuses both while a worker run is under way. StartDocumentCalculation puts the
 * window into its calculating state and hands the file to the thread. The thread runs the current
 * work function and answers with signals only. The handler of Finished then undoes the
 * preparation, refreshes the window and reports a failure, so each change made before the start
 * needs its counterpart there.
 */
#include "project_window/calc/calc_thread.h"

#include "app/windows/base_childwin.h"
#include "app/system/budget_error.h"
#include "app/windows/child_document.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "documents/files/base_file.h"
#include "documents/records/file_rule.h"
#include "documents/files/version.h"
#include "model/structure/struct_root.h"
#include "project_window/project_childwin.h"
#include "tools/editing/resources/summary/basic_item_source_dlg.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <mutex>

namespace qv::project_window {

namespace {
// Guards the replaceable work function, which SetWork writes on one thread while run() reads it on
// another.
std::mutex gWorkLock;
// Empty until SetWork stores something. The caller must hold gWorkLock for as long as it uses the
// reference.
TMyCalcThread::TWork& work() {
    static TMyCalcThread::TWork w;
    return w;
}
// A plain counter without a lock: it is raised in StartDocumentCalculation and lowered in the
// finished handler, both on the GUI thread. The worker must not touch it.
int gRunning = 0;

QString stamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// Gives null for a null window and for a document that is not a TFileDocument; callers take null
// as "nothing to calculate".
documents::TBaseFile* fileOf(app::TBaseChildwin* w) {
    auto* doc = w ? dynamic_cast<app::TFileDocument*>(w->Document()) : nullptr;
    return doc ? doc->File() : nullptr;
}
}  // namespace

// The file is borrowed, so it has to outlive the run.
TMyCalcThread::TMyCalcThread(documents::TBaseFile* AFile, bool ARebuild, QObject* parent)
    : QThread(parent), FFile(AFile), FRebuild(ARebuild) {}

void TMyCalcThread::DefaultWork(documents::TBaseFile* file, bool rebuild,
                                const std::function<void(const QString&)>& title) {
    // Either branch comes before Calc, and each title is sent ahead of its step so that the wait
    // window names the step in progress.
    if (rebuild) {
        title(QStringLiteral("计算工料机"));
        file->StructRoot()->RebuildBasicLists();
    } else {
        title(QStringLiteral("软加载"));
        file->StructRoot()->LoadAllSheetsByLazy();
    }
    title(QStringLiteral("计算中..."));
    file->Calc();
}

void TMyCalcThread::SetWork(TWork AWork) {
    std::lock_guard<std::mutex> lock(gWorkLock);
    work() = std::move(AWork);
}

void TMyCalcThread::run() {
    TWork w;
    {
        std::lock_guard<std::mutex> lock(gWorkLock);
        // Works on a copy, so the lock is not held during a long calculation and a later SetWork
        // affects only threads that have not reached this point.
        w = work() ? work() : TWork(&TMyCalcThread::DefaultWork);
    }
    // Signals of this object reach the GUI thread queued: nothing here waits for it.
    auto title = [this](const QString& text) { emit Title(text); };
    // An exception that left run() would end the program. Both catch branches turn it into
    // Finished, which the GUI side needs to lower gRunning.
    try {
        w(FFile, FRebuild, title);
        emit Title(QStringLiteral("计算完成"));
        emit Finished(true, QString());
    } catch (const std::exception& e) {
        emit Finished(false, QString::fromUtf8(e.what()));
    } catch (...) {
        emit Finished(false, QStringLiteral("计算出错"));
    }
}

bool CalculationRunning() { return gRunning > 0; }

bool StartDocumentCalculation(app::TBaseChildwin* window, bool rebuild) {
    documents::TBaseFile* file = fileOf(window);
    // Refuses before anything is changed, so false leaves the window as it was.
    if (!file || CalculationRunning())
        return false;
    // These values are read before the lines below overwrite them; the finished handler gets them
    // by copy.
    const int oldMode = window->Document()->Version().StatusMod;
    const bool oldAuto = file->FileRule->HasAutoCalc;
    const bool library = file->FileType == model::ftRation || file->FileType == model::ftBasic;
    app::ShowWaitForm(QStringLiteral("计算开始"), 0);
    // Set before the thread starts, so that the thread is the only one touching the document.
    window->SetFileStatusMod(documents::fstCalc);
    window->UpdateChildwin();
    window->calculating = true;
    // A stopped timer cannot start an auto-save while the worker is changing the document.
    window->tmrautosave->stop();
    if (library)
        file->FileRule->HasAutoCalc = true;
    auto* project = qobject_cast<TProjectChildwin*>(window);
    if (project) {
        // Collecting the summaries again: the source view lets go of this window's summary.
        if (rebuild)
            tools::editing::DropBasicItemSource(project);
        // Paired with EndBackgroundCalc in the finished handler.
        project->BeginBackgroundCalc();
    }
    app::WriteDebugLog(QStringLiteral("start ") + stamp() + QStringLiteral("..."));
    ++gRunning;
    // Has no parent; the finished handler deletes it.
    auto* thread = new TMyCalcThread(file, rebuild);
    QPointer<app::TBaseChildwin> guard(window);
    QObject::connect(thread, &TMyCalcThread::Title, window,
                     [](const QString& t) { app::SetWaitFormTitle(t); });
    QObject::connect(thread, &TMyCalcThread::Finished, window,
                     [guard, file, oldMode, oldAuto, library, thread](bool ok, const QString& error) {
        --gRunning;
        // Finished is emitted from inside run(), so the thread may still be ending. Destroying a
        // running QThread aborts the program, hence the wait before deleteLater.
        thread->wait();
        thread->deleteLater();
        if (library)
            file->FileRule->HasAutoCalc = oldAuto;
        app::TBaseChildwin* w = guard.data();
        if (!w) {
            app::HideWaitForm();
            return;
        }
        w->calculating = false;
        app::WriteDebugLog(QStringLiteral("end ") + stamp() + QStringLiteral("..."));
        if (!ok) {
            // The failure leaves the document as it was before the calculation began.
            w->SetFileStatusMod(oldMode);
            app::WriteDebugLog(QStringLiteral("计算出错: ") + error);
        }
        app::SetWaitFormTitle(QStringLiteral("界面数据刷新"));
        if (auto* p = qobject_cast<TProjectChildwin*>(w))
            p->EndBackgroundCalc();
        w->UpdateChildwin();
        w->tmrautosave->start();
        app::HideWaitForm();
        if (!ok) {
            QPointer<app::TBaseChildwin> again(w);
            // The zero timer fires after this handler has returned to the event loop. With the
            // window as context, the message is dropped if the window is gone by then.
            QTimer::singleShot(0, w, [error] {
                app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("计算"),
                                 QStringLiteral("计算出错：") + error);
            });
        }
    });
    thread->start();
    return true;
}

// Blocks the caller until the calculation ends. A failure is logged and shown, and the window is
// then not refreshed; on success a project window refills its data before the general update.
bool CalculateInPlace(app::TBaseChildwin* window) {
    documents::TBaseFile* file = fileOf(window);
    if (!file || CalculationRunning())
        return false;
    try {
        file->Calc();
    } catch (const std::exception& e) {
        app::WriteDebugLog(QStringLiteral("计算出错: ") + QString::fromUtf8(e.what()));
        app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("计算"),
                         QStringLiteral("计算出错：") + QString::fromUtf8(e.what()));
        return false;
    }
    if (auto* p = qobject_cast<TProjectChildwin*>(window))
        p->RefillAfterCalc();
    window->UpdateChildwin();
    return true;
}

}  // namespace qv::project_window
