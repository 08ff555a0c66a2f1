// What a user waits for on a large project, through the real project window (the program's
// open routine making a `TProjectChildwin` over a real `TProjectFile`, offscreen) beside the
// document alone, in one run: open to a usable window, a calculation of the just-opened
// project (every page read, the summaries rebuilt, the whole calculation, the window
// refreshed) and the save after it. Each road is reported as the window's time over the
// document's, the document's calculation road over its `Calculate`, its save over writing the
// same streams with the same compression on one core, and the peak memory of each road read
// from the process (the peak is reset before each road). The larger size reports its figures
// over the smaller one's (growth_*), to be set against the ratio of their lines. While no
// project is open the program keeps a project window built ahead, which the open takes; the
// same open without it (as beside another open project) is reported too (open_cold_*).
//
// The window is the program's own main window, shown and painted before the first road as a
// user finds it. The machine's speed moves from minute to minute: the sizes take turns, each
// road runs five times (the opens five times in each run), and the fastest run of each is
// reported, with the peak of its first. The processor time the machine's host took for others
// during each size's runs is reported beside them (stolen_cpu_s): where it is large, the growth
// figures say more about the neighbours than about the program.
//
// The project carries what a user's project carries (a name, a 规格 (specs) and a remark on
// every node, a feature text and features on every bill, a few thousand resources, ten pages a
// unit), about 300 bytes a node on disk. Memory is reported in bytes a node, for each road and
// as the window's peak over its three roads against the document's calculation, with the file's
// own bytes a node beside them.

#include "bench_app.h"
#include "process_memory.h"
#include "raw_streams.h"
#include "synthetic_project.h"

#include "app/windows/auto_save_thread.h"
#include "app/windows/base_childwin.h"
#include "app/windows/child_document.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/windows/progress_form.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/registry/registry.h"
#include "platform/secret/secret.h"
#include "project_window/calc/calc_thread.h"
#include "project_window/project_childwin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

using namespace qv;
using qv::bench::Clock;
using qv::bench::PeakBytes;
using qv::bench::ResetPeak;
using qv::bench::Seconds;

namespace {

// Units of 6 000 resource lines, as in a large project of 34 units, in ten pages each (60 bills
// of ten lines to a page).
constexpr int kLinesPerUnit = 6000;
constexpr int kBillsPerPage = 60;

// The processors' time that the machine's host gave to others while this process waited for it,
// summed over every processor, in seconds: where it is large, the runs measured the neighbours too.
double StolenSeconds() {
    std::ifstream stat("/proc/stat");
    std::string cpu;
    double user, nice, system, idle, iowait, irq, softirq, steal = 0;
    stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
    return cpu == "cpu" ? steal / double(sysconf(_SC_CLK_TCK)) : 0;
}

// The program's folder, removed when the process ends.
QTemporaryDir& ProgramFolder() {
    static QTemporaryDir dir;
    return dir;
}

void Settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The program's folder, settings and message answers, and its main window, whose routines
// open project files in the project window.
struct TProgram {
    QTemporaryDir& Dir = ProgramFolder();
    std::unique_ptr<app::TClientSystem> System;
    std::unique_ptr<app::TMainDlg> Main;

    TProgram() {
        bench::OffscreenApp();
        // The offscreen platform says at every window brought forward that it cannot.
        qInstallMessageHandler([](QtMsgType AType, const QMessageLogContext&, const QString& AText) {
            if (!AText.contains(QLatin1String("does not support raise")) &&
                !AText.contains(QLatin1String("does not support propagateSizeHints")))
                fprintf(stderr, "%s\n", qPrintable(AText));
            if (AType == QtFatalMsg)
                abort();
        });
        const QString program = Dir.filePath(QStringLiteral("计价软件"));
        QDir().mkpath(program);
        QDir().mkpath(Dir.filePath(QStringLiteral("备份")));
        secret::setKeyFilePath(Dir.filePath(QStringLiteral("config/secret.key")));
        registry::setRegistryFolder(Dir.filePath(QStringLiteral("config/registry")));
        System = std::make_unique<app::TClientSystem>(program, program);
        System->FBackupSetting = Dir.filePath(QStringLiteral("备份"));
        app::SetClientSystem(System.get());
        // Nobody answers: every question takes its default.
        app::SetMessageAnswerer([](app::TMessageKind, const QString&, const QString&) { return false; });
        app::ChildDocumentFactory() = {};
        project_window::InstallProjectWindow();
        Main = std::make_unique<app::TMainDlg>();
        Main->resize(1600, 1000);
        Main->show();
        Settle();
        // The wait window is a widget: it goes before the process's own objects do.
        std::atexit([] { app::FreeProgressForm(); });
    }
    app::TDocumentRoutines& Routines() { return Main->Routines(); }
    QString Path(const QString& AName) const { return Dir.filePath(AName); }
};

// Kept to the end of the process as the application is: its windows go with the process.
TProgram& Program() {
    static TProgram* program = new TProgram;
    return *program;
}

// The synthetic project of ALines resource lines in units, calculated and saved; its path and
// node count.
struct TStoredProject {
    QString Path;
    int Nodes = 0;
    qint64 Bytes = 0;
};

TStoredProject StoreProject(int ALines) {
    TStoredProject stored;
    stored.Path = Program().Path(QStringLiteral("大型工程%1.yss").arg(ALines));
    bench::TSyntheticProject p(ALines, 2, 5, kBillsPerPage, false, kLinesPerUnit, bench::TSyntheticContent::Real);
    p.File.Calculate();
    if (!p.File.SavetofileEx(stored.Path, app::kBackupFileVersion, false, 0))
        return {};
    stored.Nodes = p.Nodes;
    stored.Bytes = QFileInfo(stored.Path).size();
    return stored;
}

// A fresh copy of the stored project for one road: each road's save writes over its own file.
QString CopyOf(const TStoredProject& AProject, const QString& AName) {
    const QString path = Program().Path(AName);
    QFile::remove(path);
    QFile::copy(AProject.Path, path);
    return path;
}

struct TRoad {
    double Seconds = 0;
    double Peak = 0;
};

template <typename F>
TRoad Timed(F AStep) {
    ResetPeak();
    const auto t0 = Clock::now();
    AStep();
    const auto t1 = Clock::now();
    return {bench::Seconds(t0, t1), PeakBytes()};
}

struct TFigures {
    TRoad OpenWindow, CalcWindow, SaveWindow, OpenWindowCold;
    TRoad OpenDocument, CalcDocument, SaveDocument;
    double Calculate = 0;  // the document's `Calc` inside its calculation road
    double WriteAndCompress = 0;
    double Nodes = 0;
};

// Runs of every road for one figure. With three, the growth of a road from one size to the
// other still moved by a tenth from one run of the benchmark to the next.
constexpr int kRuns = 5;
// The open is the shortest road by far, and a hiccup of the machine weighs most on it: in each
// run the window's open and the document's load run this many times each.
constexpr int kOpens = 5;

// The faster time with the earlier run's peak: a later run starts from a heap that the other
// size's roads have grown and left in pieces, and its peak says more about them than about it.
TRoad Faster(const TRoad& AEarlier, const TRoad& ALater) {
    return {std::min(AEarlier.Seconds, ALater.Seconds), AEarlier.Peak};
}

// The fastest of two runs of every road, with the earlier run's peaks.
TFigures Fastest(const TFigures& A, const TFigures& B) {
    TFigures f = A;
    for (auto road : {&TFigures::OpenWindow, &TFigures::CalcWindow, &TFigures::SaveWindow, &TFigures::OpenWindowCold,
                      &TFigures::OpenDocument, &TFigures::CalcDocument, &TFigures::SaveDocument})
        f.*road = Faster(A.*road, B.*road);
    f.Calculate = std::min(A.Calculate, B.Calculate);
    f.WriteAndCompress = std::min(A.WriteAndCompress, B.WriteAndCompress);
    return f;
}

// Opens the file to a usable window: its queued work done, the loop served and the grid painted.
project_window::TProjectChildwin* OpenedWindow(const QString& APath) {
    TProgram& program = Program();
    if (!program.Routines().OpenDocumentFile(APath, false, false))
        return nullptr;
    auto* w = qobject_cast<project_window::TProjectChildwin*>(program.Main->ActiveDocWidget());
    if (!w)
        return nullptr;
    w->ProcessQueued();
    Settle();
    w->lstBudgetNode->viewport()->repaint();
    return w;
}

void CloseWindows() {
    Program().Main->MdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();
}

bool WindowRoads(const TStoredProject& AProject, TFigures& AFigures) {
    TProgram& program = Program();
    const QString path = CopyOf(AProject, QStringLiteral("窗口%1.yss").arg(AProject.Nodes));
    project_window::TProjectChildwin* w = nullptr;
    for (int i = 0; i < kOpens; ++i) {
        // Closed, the window leaves the next open a window built ahead, as for a user.
        if (w)
            CloseWindows();
        for (int k = 0; k < 100 && !program.Routines().SpareProjectWindow(); ++k)
            Settle();
        const TRoad open = Timed([&] { w = OpenedWindow(path); });
        if (!w)
            return false;
        AFigures.OpenWindow = i == 0 ? open : Faster(AFigures.OpenWindow, open);
    }
    bool calculated = false;
    AFigures.CalcWindow = Timed([&] {
        if (!project_window::StartDocumentCalculation(w, true))
            return;
        while (project_window::CalculationRunning())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        w->ProcessQueued();
        Settle();
        w->lstBudgetNode->viewport()->repaint();
        calculated = true;
    });
    bool saved = false;
    AFigures.SaveWindow = Timed([&] {
        saved = program.Routines().SaveDocument(w);
        Settle();
    });
    w->SetModified(false);
    w->WaitForBackup();
    CloseWindows();
    QFile::remove(path);
    // The stored project opened again with no window built ahead.
    const QString cold = CopyOf(AProject, QStringLiteral("无备用窗口%1.yss").arg(AProject.Nodes));
    program.Routines().KeepSpareProjectWindow(false);
    AFigures.OpenWindowCold = Timed([&] { w = OpenedWindow(cold); });
    const bool coldOpened = w != nullptr;
    CloseWindows();
    program.Routines().KeepSpareProjectWindow(true);
    Settle();
    QFile::remove(cold);
    return calculated && saved && coldOpened;
}

bool DocumentRoads(const TStoredProject& AProject, TFigures& AFigures) {
    const QString path = CopyOf(AProject, QStringLiteral("文档%1.yss").arg(AProject.Nodes));
    bool ok = true;
    {
        std::unique_ptr<documents::TProjectFile> file;
        for (int i = 0; i < kOpens && ok; ++i) {
            file.reset();
            file = std::make_unique<documents::TProjectFile>();
            const TRoad open = Timed([&] { ok = file->Loadfromfile(path); });
            AFigures.OpenDocument = i == 0 ? open : Faster(AFigures.OpenDocument, open);
        }
        AFigures.CalcDocument = Timed([&] {
            // What the calculation thread does with the summaries rebuilt.
            file->StructRoot()->RebuildBasicLists();
            const auto t0 = Clock::now();
            file->Calc();
            AFigures.Calculate = bench::Seconds(t0, Clock::now());
        });
        AFigures.SaveDocument = Timed([&] {
            ok = ok && file->SavetofileEx(path, app::kBackupFileVersion, false, 0);
        });
    }
    // Writing the saved streams with the same compression on one core, and the file's bytes.
    const QList<QByteArray> plain = bench::CompressedStreamsOf(path);
    const QByteArray bytes = bench::ReadAll(path);
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(bench::CompressAll(plain));
    ok = ok && bench::RawWrite(bytes, Program().Path(QStringLiteral("原样.yss")));
    AFigures.WriteAndCompress = bench::Seconds(t0, Clock::now());
    QFile::remove(path);
    QFile::remove(Program().Path(QStringLiteral("原样.yss")));
    return ok;
}

double Ratio(double A, double B) { return B > 0 ? A / B : 0; }

// The project (34 units, 204 000 lines) and one of 540 000 lines.
constexpr int kSizes[] = {204000, 540000};

struct TSizeFigures {
    TFigures Figures;
    qint64 Bytes = 0;
    double Stolen = 0;  // over all runs of this size
    QString Error;
};

// Every size's figures, measured once for all sizes: the sizes take turns, so that a change in
// the machine's speed falls on all of them alike.
const std::map<int, TSizeFigures>& Runs() {
    static const std::map<int, TSizeFigures> runs = [] {
        std::map<int, TSizeFigures> out;
        std::map<int, TStoredProject> projects;
        for (int lines : kSizes) {
            projects[lines] = StoreProject(lines);
            if (projects[lines].Path.isEmpty())
                out[lines].Error = QStringLiteral("the project was not saved");
            out[lines].Bytes = projects[lines].Bytes;
        }
        for (int run = 0; run < kRuns; ++run)
            for (int lines : kSizes) {
                TSizeFigures& size = out[lines];
                if (!size.Error.isEmpty())
                    continue;
                TFigures r;
                const double stolen = StolenSeconds();
                // The document first: what the window leaves behind in the heap does not count there.
                if (!DocumentRoads(projects[lines], r))
                    size.Error = QStringLiteral("a road of the document failed");
                else if (!WindowRoads(projects[lines], r))
                    size.Error = QStringLiteral("a road through the window failed");
                size.Stolen += StolenSeconds() - stolen;
                size.Figures = run == 0 ? r : Fastest(size.Figures, r);
                size.Figures.Nodes = projects[lines].Nodes;
            }
        for (const auto& [lines, project] : projects)
            QFile::remove(project.Path);
        return out;
    }();
    return runs;
}

void BM_WindowRoads(benchmark::State& state) {
    const int lines = int(state.range(0));
    const TSizeFigures& size = Runs().at(lines);
    if (!size.Error.isEmpty()) {
        state.SkipWithError(qPrintable(size.Error));
        return;
    }
    const TFigures& f = size.Figures;
    for (auto _ : state)
        state.SetIterationTime(f.OpenWindow.Seconds + f.CalcWindow.Seconds + f.SaveWindow.Seconds);
    auto& c = state.counters;
    c["lines"] = lines;
    c["nodes"] = f.Nodes;
    c["megabytes"] = double(size.Bytes) / (1 << 20);
    c["stolen_cpu_s"] = size.Stolen;
    c["open_window_s"] = f.OpenWindow.Seconds;
    c["open_document_s"] = f.OpenDocument.Seconds;
    c["open_ratio"] = Ratio(f.OpenWindow.Seconds, f.OpenDocument.Seconds);
    c["open_cold_window_s"] = f.OpenWindowCold.Seconds;
    c["open_cold_ratio"] = Ratio(f.OpenWindowCold.Seconds, f.OpenDocument.Seconds);
    c["calc_window_s"] = f.CalcWindow.Seconds;
    c["calc_document_s"] = f.CalcDocument.Seconds;
    c["calculate_s"] = f.Calculate;
    c["calc_ratio"] = Ratio(f.CalcWindow.Seconds, f.CalcDocument.Seconds);
    c["calc_document_to_calculate"] = Ratio(f.CalcDocument.Seconds, f.Calculate);
    c["save_window_s"] = f.SaveWindow.Seconds;
    c["save_document_s"] = f.SaveDocument.Seconds;
    c["save_ratio"] = Ratio(f.SaveWindow.Seconds, f.SaveDocument.Seconds);
    c["save_document_to_write"] = Ratio(f.SaveDocument.Seconds, f.WriteAndCompress);
    c["calc_window_peak_mb"] = f.CalcWindow.Peak / (1 << 20);
    c["calc_document_peak_mb"] = f.CalcDocument.Peak / (1 << 20);
    c["save_window_peak_mb"] = f.SaveWindow.Peak / (1 << 20);
    c["save_document_peak_mb"] = f.SaveDocument.Peak / (1 << 20);
    const double windowPeak = std::max({f.OpenWindow.Peak, f.CalcWindow.Peak, f.SaveWindow.Peak});
    const double documentPeak = std::max({f.OpenDocument.Peak, f.CalcDocument.Peak, f.SaveDocument.Peak});
    c["window_peak_bytes_per_node"] = Ratio(windowPeak, f.Nodes);
    c["document_peak_bytes_per_node"] = Ratio(documentPeak, f.Nodes);
    c["file_bytes_per_node"] = Ratio(double(size.Bytes), f.Nodes);
    c["open_window_bytes_per_node"] = Ratio(f.OpenWindow.Peak, f.Nodes);
    c["calc_window_bytes_per_node"] = Ratio(f.CalcWindow.Peak, f.Nodes);
    c["save_window_bytes_per_node"] = Ratio(f.SaveWindow.Peak, f.Nodes);
    c["open_document_bytes_per_node"] = Ratio(f.OpenDocument.Peak, f.Nodes);
    c["calc_document_bytes_per_node"] = Ratio(f.CalcDocument.Peak, f.Nodes);
    c["save_document_bytes_per_node"] = Ratio(f.SaveDocument.Peak, f.Nodes);
    c["window_peak_to_calc_document"] = Ratio(windowPeak, f.CalcDocument.Peak);
    // Against the smaller size of this run, when it ran.
    const auto smaller = Runs().begin();
    if (smaller->first < lines && smaller->second.Error.isEmpty()) {
        const TFigures& s = smaller->second.Figures;
        c["lines_growth"] = Ratio(lines, smaller->first);
        c["growth_open_window"] = Ratio(f.OpenWindow.Seconds, s.OpenWindow.Seconds);
        c["growth_calc_window"] = Ratio(f.CalcWindow.Seconds, s.CalcWindow.Seconds);
        c["growth_save_window"] = Ratio(f.SaveWindow.Seconds, s.SaveWindow.Seconds);
        c["growth_window_peak"] =
            Ratio(windowPeak, std::max({s.OpenWindow.Peak, s.CalcWindow.Peak, s.SaveWindow.Peak}));
        c["growth_calc_document_peak"] = Ratio(f.CalcDocument.Peak, s.CalcDocument.Peak);
        c["growth_save_document"] = Ratio(f.SaveDocument.Seconds, s.SaveDocument.Seconds);
    }
}
BENCHMARK(BM_WindowRoads)->Arg(kSizes[0])->Arg(kSizes[1])->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
