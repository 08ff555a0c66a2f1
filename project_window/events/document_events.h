#pragma once
// The project document's remaining requests to its window, answered without a widget so that
// those the calculation thread sends touch nothing of the window: client-system values,
// "$" user constants, the calculation log, the debug log, the resource view refresh and the
// template copies of the selected structure node.

#include "documents/files/project_childwin_intf.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {

// The values of the client settings the document may ask for.
struct TClientValues {
    QString AccountCode, RecHost, WebHost, CompanyName, SoftName, SoftVersion;
};
// Answers the six codes (letter case ignored); any other code leaves AValue as it is.
bool ClientSystemValue(const QString& ACode, const TClientValues& AValues, QVariant& AValue);
// A code "$name" names a user constant of the "code=value" lines: AValue and AFound are set
// when it exists; otherwise nothing changes.
bool UserConstantValue(const QString& ACode, const QStringList& AConstants, QString& AValue, bool& AFound);
// One line of calc.log: date and time, id, code, name (a page's name for a page), unit and
// 1 inside a recalculation pass, joined by blanks.
QString CalcLogLine(const QDateTime& AWhen, const model::TObjectNode* ANode, bool ARecalculating);
// Appends a line (CR LF, code page 936) to the file; false when it cannot be written.
bool AppendCalcLog(const QString& APath, const QString& ALine);

class TProjectDocumentEvents : public documents::IProjectChildwin {
public:
    // The window's parts these handlers use; each runs on the GUI thread unless noted.
    std::function<bool()> HasAdminRights;               // any thread: a plain flag
    std::function<model::TObjectNode*()> SelectedStructNode;
    std::function<void()> ReleaseViews;                 // before a template copy over it
    std::function<void(model::TObjectNode*)> ShowStructNode;
    std::function<void()> FreshResourceView;
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
    QString CalcLogPath;

    // Assigns the document's events handled here (not the report-template conversion, which
    // the report pages answer).
    void Bind(documents::TProjectFile& AFile);
    void Unbind(documents::TProjectFile& AFile);

    // ---- IProjectChildwin -----------------------------------------------------------------
    void ProFileGetClientSystem(const QString& ACode, QVariant& AValue) override;
    void ProFileGetValueByCode(const QString& ACode, QString& AValue, bool& AFound) override;
    void ProFileReportStreamToVersion(documents::TReportItem*, int, QIODevice*) override {}

    void ProFileWriteCalcLog(void* ASender, const QString& ALog);

private:
    documents::TProjectFile* FFile = nullptr;
};

}  // namespace qv::project_window
