#pragma once
// What the project document asks of the window that edits it: client-system values, values
// by code and report templates converted to an older report version. The project window
// implements this interface; BindProjectChildwin routes the document's events to it.

#include <QString>
#include <QVariant>

class QIODevice;

namespace qv::documents {

class TProjectFile;
class TReportItem;

class IProjectChildwin {
public:
    virtual ~IProjectChildwin() = default;
    // Client-system values by code, letter case ignored: "acco_code", "GetRecHost",
    // "GetWebHost", "acco_companyname", "acco_softname", "acco_softver". Any other code
    // leaves AValue as it is.
    virtual void ProFileGetClientSystem(const QString& ACode, QVariant& AValue) = 0;
    // Values by code for the document's GetStrByCode and GetValueByCode.
    virtual void ProFileGetValueByCode(const QString& ACode, QString& AValue, bool& AFound) = 0;
    // Appends the item's template written at report-template version Atover to AStream, or
    // leaves AStream empty (the document then stores the template as it is).
    virtual void ProFileReportStreamToVersion(TReportItem* AItem, int Atover,
                                              QIODevice* AStream) = 0;
};

// Assigns the document's OnGetClientSystem, OnGetValueByCode and OnReportStreamToVersion to
// the window; nullptr clears them. The window must outlive the binding.
void BindProjectChildwin(TProjectFile& AFile, IProjectChildwin* AWindow);

}  // namespace qv::documents
