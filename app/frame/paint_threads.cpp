/*
 * Caps Qt's global thread pool at one thread.
 */
#include "app/frame/paint_threads.h"

#include <QThreadPool>

namespace qv::app {

// Applies process-wide, so other global-pool tasks queue too.
void LimitPaintThreads() {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

}  // namespace qv::app
