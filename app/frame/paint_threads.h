#pragma once
// How the program's painting uses threads.

namespace qv::app {

// Qt's raster painter hands every batch of spans longer than a few dozen rows to the global
// thread pool in pieces and waits for them: a toolbar's bevel, a frame's edge, a scroll bar. On
// the GUI thread each such line costs several thread wake-ups and a wait, more than drawing it
// there. One pool thread takes a batch with one wake-up. The program's own work runs in its own
// pools and is not limited by this.
void LimitPaintThreads();

}  // namespace qv::app
