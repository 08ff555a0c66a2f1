#include "app/frame/first_start.h"

#include "app/system/client_system.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace qv::app {

namespace {

const char* const SampleLibraries[] = {"示例清单库.qds", "示例定额库.deks", "示例工料机库.cls"};
const char* const SampleProject = "示例工程.yss";
// The template's tab folder inside the template folder, shown as a tab of its own; the report
// files lie in the folder "增加报表" opens.
const char* const TemplateTab = "清单计价";
const char* const ReportFolder = "方案文件";

// Copies through a temporary file beside the target, renamed over nothing: an existing file
// is never replaced.
bool copyNew(const QString& from, const QString& to) {
    if (QFileInfo::exists(to) || !QFileInfo(from).isFile())
        return false;
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(from, part))
        return false;
    if (!QFile::rename(part, to)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

// Copies every file below AFrom that ATo lacks, keeping the relative paths.
void copyTreeNew(const QString& AFrom, const QString& ATo) {
    const QDir from(AFrom);
    if (!from.exists())
        return;
    QDirIterator it(AFrom, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(ATo).filePath(from.relativeFilePath(source));
        QDir().mkpath(QFileInfo(target).absolutePath());
        copyNew(source, target);
    }
}

}  // namespace

bool IsFirstStart(const TClientSystem& ASystem) { return !QFileInfo::exists(ASystem.SettingFileName()); }

TSamplePlan PlanSamples(TClientSystem& ASystem, const QString& ASamplesDir) {
    TSamplePlan plan;
    const QDir samples(ASamplesDir);
    if (!samples.exists())
        return plan;
    plan.HasSamples = true;
    // The folders as a first settings file names them.
    if (ASystem.FDataBaseSetting.isEmpty())
        ASystem.FDataBaseSetting = QStringLiteral("数据库");
    if (ASystem.FProjectSetting.isEmpty())
        ASystem.FProjectSetting = QStringLiteral("工程文件");
    ASystem.CreateFolders();

    const QDir database(ASystem.GetDataBaseDir());
    if (database.exists() && !QFileInfo::exists(database.filePath(QStringLiteral("dbi")))) {
        for (const char* name : SampleLibraries)
            plan.Files.emplace_back(samples.filePath(QString::fromUtf8(name)), database.filePath(QString::fromUtf8(name)));
        // The index last: a library folder with an index is one that holds its libraries.
        plan.Files.emplace_back(samples.filePath(QStringLiteral("dbi")), database.filePath(QStringLiteral("dbi")));
    }

    // The project template and its tab in system.xml, and the standard report files.
    const QString templates = samples.filePath(QStringLiteral("工程模板"));
    if (QFileInfo(templates).isDir() && !ASystem.GetTemplatesDir().isEmpty()) {
        plan.Trees.emplace_back(templates, ASystem.GetTemplatesDir());
        plan.AddTemplateTab = ASystem.FTemplateDirs.isEmpty();
    }
    if (!ASystem.GetFormulaDir().isEmpty())
        plan.Trees.emplace_back(samples.filePath(QString::fromUtf8(ReportFolder)), ASystem.GetFormulaDir());

    const QDir projects(ASystem.GetProjectDir());
    plan.Project = projects.filePath(QString::fromUtf8(SampleProject));
    if (projects.exists())
        plan.ProjectSource = samples.filePath(QString::fromUtf8(SampleProject));
    return plan;
}

void CopySamples(const TSamplePlan& APlan) {
    for (const auto& [from, to] : APlan.Files)
        copyNew(from, to);
    for (const auto& [from, to] : APlan.Trees)
        copyTreeNew(from, to);
    if (!APlan.ProjectSource.isEmpty())
        copyNew(APlan.ProjectSource, APlan.Project);
}

QString FinishSamples(TClientSystem& ASystem, const TSamplePlan& APlan) {
    if (!APlan.HasSamples)
        return {};
    if (APlan.AddTemplateTab && ASystem.FTemplateDirs.isEmpty()) {
        const QString tab = QString::fromUtf8(TemplateTab);
        ASystem.FTemplateDirs << TTemplateDir{tab, 2, tab};
        try {
            ASystem.SaveSystemXml(false);
        } catch (const std::exception&) {
            // The tab is there for this run; system.xml is written again on the next change.
        }
    }
    if (!QFileInfo(APlan.Project).isFile())
        return {};
    if (ASystem.FRecentFiles.isEmpty())
        ASystem.AddRecentFile(APlan.Project);
    return APlan.Project;
}

QString InstallSamples(TClientSystem& ASystem, const QString& ASamplesDir) {
    const TSamplePlan plan = PlanSamples(ASystem, ASamplesDir);
    CopySamples(plan);
    return FinishSamples(ASystem, plan);
}

QString SampleProjectPath(const TClientSystem& ASystem) {
    const QString project = QDir(ASystem.GetProjectDir()).filePath(QString::fromUtf8(SampleProject));
    return QFileInfo(project).isFile() ? project : QString();
}

QString StartupDocument(const TClientSystem& ASystem, const QString& ACommandLineDocument) {
    if (!ACommandLineDocument.isEmpty())
        return QFileInfo(ACommandLineDocument).isFile() ? ACommandLineDocument : QString();
    const QString sample = SampleProjectPath(ASystem);
    if (sample.isEmpty())
        return {};
    for (const QString& f : ASystem.FRecentFiles)
        if (QFileInfo(f).canonicalFilePath() != QFileInfo(sample).canonicalFilePath())
            return {};
    return sample;
}

}  // namespace qv::app
