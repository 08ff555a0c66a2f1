#pragma once
// The commands of the bottom tab "统筹工程量", held apart from the page: they join the window's
// action list when the window is built, the page is made only when it is first shown.

class QAction;

namespace qv::project_window::details {

// The page's commands; they exist from the window's start, the page only once it is made.
struct TAmountDetailActions {
    QAction* Add = nullptr;
    QAction* Insert = nullptr;
    QAction* Delete = nullptr;
    QAction* Copy = nullptr;
    QAction* Paste = nullptr;
    QAction* CopyOne = nullptr;
    QAction* PasteOne = nullptr;
    QAction* Clear = nullptr;
    QAction* Recalc = nullptr;
    QAction* Write = nullptr;
};

}  // namespace qv::project_window::details
