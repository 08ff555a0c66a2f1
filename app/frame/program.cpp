#include "app/frame/program.h"

#include "app/plugins/shipped_plugins.h"

#include "app/frame/first_start.h"
#include "app/windows/auto_save_thread.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/frame/document_hand_over.h"
#include "app/system/hooks.h"
#include "app/frame/main_dlg.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/system/qt_translations.h"
#include "app/windows/select_dialogs.h"
#include "app/system/settings_xml.h"
#include "app/system/skin_source.h"
#include "app/frame/splash.h"
#include "app/system/user_class.h"
#include "documents/files/version.h"
#include "platform/inet/inet.h"
#include "platform/registry/registry.h"
#include "platform/rtl/rtl.h"
#include "platform/storage/run_record.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMainWindow>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <thread>

namespace qv::app {

namespace {

const QString kEditionKey = QStringLiteral("Software\\nrvsoft\\quantiva\\sheel");

// The program's icon, drawn: a ledger sheet with a coin, in the colours of the default skin.
QIcon appIcon() {
    QIcon icon = QIcon::fromTheme(QStringLiteral("quantiva"));
    if (!icon.isNull())
        return icon;
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1F, 0x5F, 0xA8), 3));
    p.setBrush(QColor(0xF3, 0xF6, 0xFA));
    p.drawRoundedRect(QRectF(8, 4, 40, 54), 4, 4);
    p.setPen(QPen(QColor(0x9A, 0xAB, 0xBF), 2));
    for (int y = 16; y <= 44; y += 9)
        p.drawLine(14, y, 42, y);
    p.setPen(QPen(QColor(0xB2, 0x6A, 0x00), 2));
    p.setBrush(QColor(0xF5, 0xA6, 0x23));
    p.drawEllipse(QRectF(32, 34, 26, 26));
    p.end();
    return QIcon(pixmap);
}

// The first start's copy of the samples on a worker thread. Finish waits for the copy and
// writes the settings that name the copied files; it runs once, and a start that ends early
// or fails still waits for the copy.
class TSampleCopy {
public:
    TSampleCopy() = default;
    TSampleCopy(const TSampleCopy&) = delete;
    TSampleCopy& operator=(const TSampleCopy&) = delete;
    ~TSampleCopy() {
        try {
            Finish();
        } catch (...) {
            // A start that failed already reports its own error.
        }
    }
    void Start(TClientSystem& ASystem, const QString& ASamplesDir) {
        FSystem = &ASystem;
        FPlan = PlanSamples(ASystem, ASamplesDir);
        FWorker = std::thread([this] { CopySamples(FPlan); });
    }
    void Finish() {
        if (!FWorker.joinable())
            return;
        FWorker.join();
        FinishSamples(*FSystem, FPlan);
    }

private:
    TClientSystem* FSystem = nullptr;
    TSamplePlan FPlan;
    std::thread FWorker;
};

}  // namespace

TProgramHooks& ProgramHooks() {
    static TProgramHooks hooks;
    return hooks;
}

QString DefaultProgramDir() {
    const QString home = qEnvironmentVariable("QUANTIVA_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void WriteRegistryEntries(const QString& programFolderName, const QString& exePath) {
    registry::TRegistry machine(registry::TRootKey::HKEY_LOCAL_MACHINE);
    if (machine.OpenKey(kEditionKey, true))
        machine.WriteString(programFolderName, exePath);
    registry::TRegistry classes(registry::TRootKey::HKEY_CLASSES_ROOT);
    const QString verb = QStringLiteral("yss file\\Shell\\") +
                         rtl::Format(QStringLiteral("打开%s"), {QStringLiteral("TesmorPelvan云计价软件预算文件")}) +
                         QStringLiteral("(&R)\\command");
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("\\.yss"), QStringLiteral("yss file")},
        {QStringLiteral("\\.yss\\DefaultIcon"), exePath + QStringLiteral(",2")},
        {QStringLiteral("yss file"), QStringLiteral("TesmorPelvan云计价软件工程文件")},
        {QStringLiteral("yss file\\DefaultIcon"), exePath + QStringLiteral(",2")},
        {verb, exePath + QStringLiteral(" \"%1\"")},
    };
    for (const auto& [key, value] : values)
        if (classes.OpenKey(key, true))
            classes.WriteString(QString(), value);
    // Failures (no rights) end the work silently.
}

TProgram::TProgram(QString programDir, QString exeDir, QString exePath)
    : FProgramDir(std::move(programDir)), FExeDir(std::move(exeDir)), FExePath(std::move(exePath)) {}

TProgram::~TProgram() {
    if (FStarted)
        Finish();
}

void TProgram::setStatus(const QString& text) {
    FStatusLog << text;
    if (FSplash)
        FSplash->SetStatus(text);
}

bool TProgram::Start(const QStringList& arguments) {
    FStarted = true;
    // 1. The system object's unit.
    QDir().mkpath(FProgramDir);
    // This run's record, and what runs that were killed left behind: their temporaries beside
    // the user's files and their private work folders. Their lines in the backup list stay,
    // to be offered.
    FRunRecord = cfb::TRunRecord::Start(RunRecordFolder(FProgramDir));
    cfb::TRunRecord::CleanEndedRuns(RunRecordFolder(FProgramDir));
    cfb::CleanEndedWorkFolders(QDir::tempPath());
    FSystem = std::make_unique<TClientSystem>(FProgramDir, FExeDir);
    SetClientSystem(FSystem.get());
    const bool firstStart = IsFirstStart(*FSystem);
    FSystem->LoadSetting();
    FSystem->LoadSystemXml();
    // A new user finds the sample libraries and project made at build time beside the program.
    // The files are copied on a worker while the splash comes up; the settings that name them
    // follow once the copy is done, before the main window and the libraries are made.
    TSampleCopy samples;
    if (firstStart)
        samples.Start(*FSystem, FExeDir + QStringLiteral("/samples"));
    FLog = std::make_unique<TBudgetError>(FProgramDir, FSystem->GetTempDir());
    SetBudgetError(FLog.get());
    FInet = FSystem->FUseProxy ? inet::CreateInetEx(0, FSystem->GetServerAddress(), FSystem->FProxy)
                               : inet::CreateInet(0, FSystem->GetServerAddress());
    InstallShippedPlugins(FExeDir + QStringLiteral("/工具"), FSystem->GetToolDir());
    if (ProgramHooks().CreatePluginList)
        ProgramHooks().CreatePluginList(FSystem->GetToolDir());
    FreeUserClass();

    // 2. The application icon.
    QApplication::setWindowIcon(appIcon());

    // 3. A document given on the command line.
    const QString document = arguments.value(1);
    if (!document.isEmpty() && QFileInfo(document).isFile()) {
        if (!handOverDocument(document)) {
            samples.Finish();
            return false;
        }
        FDocument = document;
    }

    // 4. to 19.
    FSplash = std::make_unique<TSplashDlg>();
    QElapsedTimer shown;
    shown.start();
    auto freeSplash = [&] {
        FSplash.reset();
        FSplashLifetimeMs = shown.elapsed();
    };
    try {
        unpackHome();
        FSplash->LoadPicture(FSystem->GetHomeDir() + QStringLiteral("/start.jpg"));
        FSplash->show();
        QCoreApplication::processEvents();
        if (!FSystem->FCloseNet) {
            setStatus(QStringLiteral("校验网络状态..."));
            FInet->SetServer(FSystem->FServerHost, FSystem->FServerPort, FSystem->FUseProxy,
                             FSystem->FProxy);
        }
        setStatus(QStringLiteral("初始化应用..."));
        samples.Finish();
        if (ProgramHooks().CreateMainWindow) {
            FMainWindow = ProgramHooks().CreateMainWindow(FDocument);
        } else {
            auto* window = new QMainWindow;
            window->setWindowTitle(QStringLiteral("quantiva"));
            FStandInMainWindow.reset(window);
            FMainWindow = window;
        }
        hooks::MainWindow = [this] { return FMainWindow; };
        if (ProgramHooks().CreateHelpWindow)
            ProgramHooks().CreateHelpWindow();

        setStatus(QStringLiteral("初始化应用... 换肤"));
        // Our own default package is written when the skins folder lacks it.
        const QString defaultSkin = FSystem->GetSkinsDir() + QStringLiteral("/默认皮肤.nrvface");
        if (!QFileInfo::exists(defaultSkin)) {
            try {
                WriteDefaultSkinPackage(defaultSkin);
            } catch (const ESkinError& e) {
                WriteDebugLog(e.Message());
            }
        }
        FSkin = std::make_unique<TSkinSourceDlg>(*FSystem);
        SetSkinSource(FSkin.get());
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
            FSkin->ApplyToApplication(*app);

        CreateUserClass(FSystem->FUserName, FSystem->GetEnterpriseQuotaDir());
        if (ProgramHooks().CreateShareData)
            ProgramHooks().CreateShareData();

        setStatus(QStringLiteral("起始页面..."));
        try {
            if (ProgramHooks().CreateStartPage)
                ProgramHooks().CreateStartPage();
        } catch (...) {
            // The start page is not essential; start-up goes on with that window.
        }

        setStatus(QStringLiteral("附加工具..."));
        if (ProgramHooks().LoadPlugins)
            ProgramHooks().LoadPlugins();
        setStatus(QStringLiteral("加载数据库..."));
        if (ProgramHooks().LoadLibraryIndex)
            ProgramHooks().LoadLibraryIndex();

        // 16. The registry thread; it frees itself, and exit waits for it.
        const QString folderName = FSystem->GetProgramFolderName();
        const QString exePath = FExePath;
        FRegThread = QThread::create([folderName, exePath] { WriteRegistryEntries(folderName, exePath); });
        FRegThread->start();

        if (ProgramHooks().SetJobTimerEnabled)
            ProgramHooks().SetJobTimerEnabled(true);

        // The splash's minimum builds the first window's document instead of only waiting.
        if (ProgramHooks().PrepareStartDocument)
            ProgramHooks().PrepareStartDocument();
        const qint64 elapsed = shown.elapsed();
        if (elapsed < kMinSplashMs)
            QThread::msleep(static_cast<unsigned long>(kMinSplashMs - elapsed));
    } catch (...) {
        freeSplash();
        throw;
    }
    freeSplash();
    return true;
}

bool TProgram::handOverDocument(const QString& path) {
    documents::TVersion version;
    if (!version.LoadfromStroageFile(path)) {
        ShowMessage(TMessageKind::mkWarning, QStringLiteral("打开"),
                    QStringLiteral("文件格式不正确，无法打开-") + path);
        WriteDebugLog(QStringLiteral("A1-") + path);
        return false;
    }
    const QString tag = version.InstallDirName;
    if (tag.isEmpty())
        WriteDebugLog(QStringLiteral("A2-") + path);
    // Another edition's program is known only from our own registry (never a path read from
    // the document).
    QString registered;
    if (!tag.isEmpty() && tag.compare(FSystem->GetProgramFolderName(), Qt::CaseInsensitive) != 0) {
        registry::TRegistry reg(registry::TRootKey::HKEY_LOCAL_MACHINE);
        if (reg.OpenKeyReadOnly(kEditionKey))
            registered = reg.ReadString(tag);
    }
    if (DecideHandOver(tag, FSystem->GetProgramFolderName(), registered, FExePath) == THandOver::OpenHere)
        return true;
    if (QProcess::startDetached(registered, {path}))
        return false;
    // The other edition would not start: the document is still opened here.
    WriteDebugLog(QStringLiteral("A3-") + registered);
    return true;
}

void TProgram::unpackHome() {
    // Shipped beside the program; a copy in the program folder takes precedence.
    QString archive = FProgramDir + QStringLiteral("/home.rar");
    if (!QFileInfo::exists(archive) && QFileInfo::exists(FExeDir + QStringLiteral("/home.rar")))
        archive = FExeDir + QStringLiteral("/home.rar");
    WriteDebugLog(QStringLiteral("home file ") + archive);
    if (QFileInfo::exists(archive)) {
        if (!inet::UnRarFile(archive, FSystem->GetHomeDir()))
            WriteDebugLog(rtl::Format(QStringLiteral("B1-%s"), {archive}));
    } else {
        WriteDebugLog(rtl::Format(QStringLiteral("B2-%s"), {archive}));
    }
}

int TProgram::Run(QApplication& app) {
    if (FMainWindow)
        FMainWindow->showMaximized();
    return app.exec();
}

void TProgram::WaitForRegistryThread() {
    if (FRegThread) {
        FRegThread->wait();
        delete FRegThread;
        FRegThread = nullptr;
    }
}

int TProgram::Finish() {
    if (!FStarted)
        return 0;
    FStarted = false;
    // 1. The start page first, also after a loop that ended with an exception.
    if (ProgramHooks().FinalizeStartPage)
        ProgramHooks().FinalizeStartPage();
    // 2. The forms: the main window with every document window, the rest, the data module.
    if (ProgramHooks().DestroyForms)
        ProgramHooks().DestroyForms();
    FreeProgressForm();
    FreeDataBaseIntroDlg();
    FStandInMainWindow.reset();
    FMainWindow = nullptr;
    hooks::MainWindow = nullptr;
    // 3. Finalisation in the reverse order of initialisation.
    WaitForRegistryThread();
    SetSkinSource(nullptr);
    FSkin.reset();
    SetClientSystem(nullptr);
    FSystem.reset();  // drops this run's lines of "baks" and deletes the temporary files of the run
    FRunRecord.reset();
    SetBudgetError(nullptr);
    FLog.reset();
    if (ProgramHooks().FreePluginList)
        ProgramHooks().FreePluginList();
    FInet.reset();
    FreeUserClass();
    return 0;
}

int RunProgram(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("quantiva"));
    QApplication::setOrganizationName(QStringLiteral("quantiva"));
    LoadQtTranslations(app);
    TProgram program(DefaultProgramDir(), QCoreApplication::applicationDirPath(),
                     QCoreApplication::applicationFilePath());
    int code = 0;
    try {
        if (program.Start(QCoreApplication::arguments()))
            code = program.Run(app);
    } catch (const ESettingsError& e) {
        ShowError(e.Message());
    } catch (const std::exception& e) {
        WriteDebugLog(QString::fromUtf8(e.what()));
    }
    program.Finish();
    Q_UNUSED(code);
    return 0;
}

}  // namespace qv::app
