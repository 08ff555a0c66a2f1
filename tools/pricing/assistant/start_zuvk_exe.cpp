/*
 * Puts one StartZuvkClient call on its own thread; the pointer Launch returns must not be used
 * after the thread has finished, because deleteLater then frees the object.
 */
#include "tools/pricing/assistant/start_zuvk_exe.h"

#include "tools/pricing/assistant/zuvk_link.h"

namespace qv::tools::pricing {

TStartZuvkExe::TStartZuvkExe(quint64 AMainHandle, QObject* AParent) : QThread(AParent), FMainHandle(AMainHandle) {}

TStartZuvkExe* TStartZuvkExe::Launch(quint64 AMainHandle) {
    auto* thread = new TStartZuvkExe(AMainHandle);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}

void TStartZuvkExe::run() { FResult = StartZuvkClient(FMainHandle, 0); }

}  // namespace qv::tools::pricing
