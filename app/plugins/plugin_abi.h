#pragma once
// What crosses the border to a plug-in library: the host interface the main window hands
// out and one C function type per call form. A plug-in function is only ever called through
// the type of its form, so a library built against this header and the program agree on
// every argument.

#include "model/interfaces/model_interfaces.h"

#include <QString>
#include <cstdint>

namespace qv::model {
class ISheetNode;
class ISearchCustomNodeList;
}  // namespace qv::model

namespace qv::documents {
class IProjectFile;
class IPricePackManage;
}  // namespace qv::documents

namespace qv::app {

// The main window's services to plug-ins; reference counted. Entries 3 to 8 in this order.
class IPluginHost : public model::IInterface {
public:
    static constexpr model::TGUID IID = model::TGUID::FromText("{9575CCBB-09FB-4ACB-B2AC-B358695C042B}");
    virtual void GetUserName(QString* AValue) = 0;             // 3 the signed-in user's name
    virtual void GetServerHost(QString* AValue) = 0;           // 4 the server host of the settings
    virtual void GetPricePackSetting(QString* AValue) = 0;     // 5 the price-pack folder as stored
    virtual void GetMyPricePackDir(QString* AValue) = 0;       // 6 the user's own price-pack folder
    virtual int32_t GetDataVersion() = 0;                      // 7 the data version
    virtual void GetEnterpriseQuotaDir(QString* AValue) = 0;   // 8 the enterprise-quota folder

protected:
    ~IPluginHost() = default;
};

}  // namespace qv::app

extern "C" {
// F(AppHandle): styles 0 and 2 without the open-project flag or a template.
typedef void (*TPluginPlainCall)(void* AppHandle);
// F(AppHandle, host): style 5.
typedef void (*TPluginHostCall)(void* AppHandle, qv::app::IPluginHost* Host);
// F(AppHandle, project, var FileName): Boolean: a project made from a template.
typedef bool (*TPluginTemplateCall)(void* AppHandle, qv::documents::IProjectFile* File, QString* FileName);
// F(AppHandle, project, var Modified): the open project.
typedef void (*TPluginOpenProjectCall)(void* AppHandle, qv::documents::IProjectFile* File, int32_t* Modified);
// "LoadPluginDll"(AppHandle, project): the open project when the named function is missing.
typedef void (*TPluginOpenProjectBareCall)(void* AppHandle, qv::documents::IProjectFile* File);
// F(AppHandle, host, price-pack manager): style 7.
typedef void (*TPluginPricePackCall)(void* AppHandle, qv::app::IPluginHost* Host,
                                     qv::documents::IPricePackManage* Manager);
// F(AppHandle, project, page, selected nodes): Integer: the project window's call styles 1
// (page and selected bill rows) and 2 (no page, selected resource items).
typedef int32_t (*TPluginNodeListCall)(void* AppHandle, qv::documents::IProjectFile* File,
                                       qv::model::ISheetNode* Sheet, qv::model::ISearchCustomNodeList* Nodes);
}
