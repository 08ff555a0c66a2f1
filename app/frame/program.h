#pragma once
// The program's start and exit: the order in which the application-wide objects, windows and
// background work come into being, the hand-over of a document that belongs to another
// installed edition, the splash window, the registry thread, and the order in which
// everything ends.

#include "platform/storage/run_record.h"
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QApplication;
class QThread;
class QWidget;

namespace qv::inet {
class IInet;
}

namespace qv::app {

class TClientSystem;
class TBudgetError;
class TSkinSourceDlg;
class TSplashDlg;

// Steps that other parts of the frame fill in as they land. An empty hook is skipped, except
// CreateMainWindow, whose stand-in is a plain main window captioned "quantiva".
struct TProgramHooks {
    std::function<void(const QString& toolDir)> CreatePluginList;   // TPluginList
    std::function<void()> FreePluginList;
    // TMainDlg; it opens `document` (may be empty) when first shown.
    std::function<QWidget*(const QString& document)> CreateMainWindow;
    // Builds the window of what the main window opens when first shown, while the splash
    // waits out its minimum.
    std::function<void()> PrepareStartDocument;
    std::function<void()> CreateHelpWindow;                          // THelpDlg
    std::function<void()> CreateShareData;                           // TShareData
    std::function<void()> CreateStartPage;                           // + InitAfterCreate
    std::function<void()> FinalizeStartPage;                         // FinalizeWindow
    std::function<void()> LoadPlugins;                               // Load + BuildPluginMenus
    std::function<void()> LoadLibraryIndex;                          // LoadLibraryIndex(false)
    std::function<void(bool)> SetJobTimerEnabled;
    // Destroys the main window with its document windows, the other forms and the shared
    // data module.
    std::function<void()> DestroyForms;
};
TProgramHooks& ProgramHooks();

// The writable program folder: QUANTIVA_HOME, else the application data folder.
QString DefaultProgramDir();

class TProgram {
public:
    static constexpr int kMinSplashMs = 1200;

    TProgram(QString programDir, QString exeDir, QString exePath);
    ~TProgram();

    // Start-up steps 1 to 19; false when the program ends early (document hand-over).
    bool Start(const QStringList& arguments);
    // The message loop until the main window closes.
    int Run(QApplication& app);
    // Exit steps; returns the exit code 0.
    int Finish();

    // What the start-up did, for the callers and tests.
    QString CommandLineDocument() const { return FDocument; }
    QStringList SplashStatusLog() const { return FStatusLog; }
    qint64 SplashLifetimeMs() const { return FSplashLifetimeMs; }
    bool SplashCreated() const { return FSplashLifetimeMs >= 0; }
    QWidget* MainWindow() const { return FMainWindow; }
    inet::IInet* Inet() const { return FInet.get(); }
    // Waits for the registry thread (tests and exit).
    void WaitForRegistryThread();

private:
    bool handOverDocument(const QString& path);
    void unpackHome();
    void setStatus(const QString& text);

    QString FProgramDir, FExeDir, FExePath;
    QString FDocument;
    std::unique_ptr<cfb::TRunRecord> FRunRecord;
    std::unique_ptr<TClientSystem> FSystem;
    std::unique_ptr<TBudgetError> FLog;
    std::unique_ptr<inet::IInet> FInet;
    std::unique_ptr<TSkinSourceDlg> FSkin;
    std::unique_ptr<TSplashDlg> FSplash;
    std::unique_ptr<QWidget> FStandInMainWindow;
    QWidget* FMainWindow = nullptr;
    QThread* FRegThread = nullptr;
    QStringList FStatusLog;
    qint64 FSplashLifetimeMs = -1;
    bool FStarted = false;
};

// Writes the edition key and the .yss association (the registry thread's work).
void WriteRegistryEntries(const QString& programFolderName, const QString& exePath);

// The whole program: start, message loop, exit. The executable installs the program's hooks
// first (qv::InstallProgramHooks, app/wiring).
int RunProgram(QApplication& app);

}  // namespace qv::app
