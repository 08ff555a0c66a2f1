#pragma once
// What a new user finds on the first start: the sample libraries with their library index in
// the library folder (when it has no index yet), the project template in the template folder
// with its tab in system.xml (when system.xml names no tab yet), the standard report files in
// the folder "增加报表" opens, and the sample project in the project folder and the recent-file
// list. Nothing that exists is overwritten.

#include <QString>

#include <utility>
#include <vector>

namespace qv::app {

class TClientSystem;

// True when the program folder has no settings file yet: the start is a first one.
bool IsFirstStart(const TClientSystem& ASystem);

// Copies the samples of ASamplesDir (the folder "samples" beside the executable). Gives back
// the sample project's path in the project folder when it is there, else an empty text; it
// goes to the recent-file list when the list is empty.
QString InstallSamples(TClientSystem& ASystem, const QString& ASamplesDir);

// InstallSamples in three steps, so that the copying can run on a worker thread while the
// program starts: PlanSamples and FinishSamples use the system object (GUI thread), CopySamples
// touches files only. Plan, copy and finish give what InstallSamples gives.
struct TSamplePlan {
    bool HasSamples = false;
    // The libraries and their index: single files, each copied only when its target does
    // not exist.
    std::vector<std::pair<QString, QString>> Files;
    // Folders copied file by file, keeping the relative paths, never replacing a file.
    std::vector<std::pair<QString, QString>> Trees;
    bool AddTemplateTab = false;
    QString Project;        // the sample project in the project folder
    QString ProjectSource;  // what is copied there; empty when the project folder is missing
};
TSamplePlan PlanSamples(TClientSystem& ASystem, const QString& ASamplesDir);
void CopySamples(const TSamplePlan& APlan);
QString FinishSamples(TClientSystem& ASystem, const TSamplePlan& APlan);

// The sample project in the project folder; empty when it is not there.
QString SampleProjectPath(const TClientSystem& ASystem);
// What the main window opens when it is first shown: the document of the command line, else
// the sample project while the recent-file list holds nothing else.
QString StartupDocument(const TClientSystem& ASystem, const QString& ACommandLineDocument);

}  // namespace qv::app
