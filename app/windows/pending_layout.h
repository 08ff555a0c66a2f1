#pragma once
// Laying out a window that was just shown before it is first painted. A window built and
// filled while hidden shows with its layouts and its views' rows still to be placed; its first
// paint places the rows, which shows scroll bars and moves panels, and the window is laid out
// and painted again, a second and a third time. Placed first, most of it is painted once.

class QWidget;

namespace qv::app {

// Runs the layout passes that wait in the event queue, of every window (one round: those
// they ask for in turn wait for the loop or the next round).
void RunPendingLayouts();

// Places what waits in a shown window: its layouts, the rows of its shown views, and the
// layout passes that placing the rows starts. Nothing is painted here.
void LayOutShownWindow(QWidget* AWindow);

}  // namespace qv::app
