#pragma once
// What the window benchmarks share: the application their offscreen grids need, and seconds
// between two clock readings.

#include "app/frame/paint_threads.h"
#include "app/frame/standard_icons.h"
#include "app/grid/budget_tree_list.h"

#include <QApplication>

#include <chrono>

namespace qv::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// One application for the program's run, offscreen unless told otherwise, painting as the
// program does.
inline QApplication& OffscreenApp() {
    static int argc = 1;
    static char name[] = "qv_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        app::LimitPaintThreads();
        app::KeepStandardIcons();
        return a;
    }();
    return *app;
}

// The resource summary page's grid: the 51 columns by id, as texts.
inline void AddSummaryColumns(app::TBudgetTreeList& AGrid) {
    for (int id = 0; id < 51; ++id) {
        app::TBudgetTreeListColumn* c = AGrid.AddColumn(app::TColumnKind::Text, QString::number(id));
        c->AbsoluteIndex = c->DataIndexOverride = id;
    }
}

}  // namespace qv::bench
