#pragma once
// "生成招标项目" and "生成组价文件": the checks before, the library and its exports, the save
// dialog of the regional file, and (for the tender file) the project saved again afterwards.

#include <QString>
#include <functional>

class QWidget;

namespace qv::app {
class TBaseChildwin;
}

namespace qv::exchange {

// What the two roads need around the window; the defaults come from the running program.
struct TTenderRoadContext {
    QString ExeDir;           // the executable's folder, where libraries lie
    QWidget* AppWnd = nullptr;  // handed to the library
    // Save-as of a never-saved project; true when it reached a file.
    std::function<bool(app::TBaseChildwin*)> SaveAs;
    // The save dialog of other files; empty on Cancel.
    std::function<QString(const QString& ext, const QString& filter, const QString& proposed,
                          const QString& folder)>
        AskSaveFile;
    std::function<void()> RebuildWindowList;
};
TTenderRoadContext DefaultTenderRoadContext();

// "[" + extension + "]" + the project file's base name.
QString ProposedTenderExportName(const QString& AExt, const QString& AProjectPath);

// The roads; false when they stopped (every stop is reported).
bool BuildTenderFile(app::TBaseChildwin* AWindow, const TTenderRoadContext& AContext);
bool ExportBidFile(app::TBaseChildwin* AWindow, const TTenderRoadContext& AContext);

}  // namespace qv::exchange
