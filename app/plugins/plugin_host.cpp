/*
 * Implements the host object that plug-ins query for user, server and folder values, read afresh
 * from the program's state on each call. A null target is ignored, and a missing user or client
 * system gives an empty string.
 */
#include "app/plugins/plugin_host.h"

#include "app/frame/main_dlg.h"
#include "app/system/client_system.h"
#include "app/system/user_class.h"

namespace qv::app {

// The constructor is private, so hosts come from here, with the count already at 1.
TPluginHost* TPluginHost::Create() { return new TPluginHost(); }

model::HResult TPluginHost::QueryInterface(const model::TGUID& iid, void** obj) {
    if (iid == IPluginHost::IID || iid == model::IInterface::IID) {
        // The pointer handed out carries its own reference, which the receiver must Release.
        AddRef();
        *obj = static_cast<IPluginHost*>(this);
        return model::S_OK;
    }
    *obj = nullptr;
    return model::E_NOINTERFACE;
}

int32_t TPluginHost::AddRef() { return ++FRefCount; }

int32_t TPluginHost::Release() {
    // Kept in a local because the object, and its counter, may be gone before the return.
    const int32_t left = --FRefCount;
    if (left == 0)
        delete this;
    return left;
}

void TPluginHost::GetUserName(QString* AValue) {
    if (AValue)
        *AValue = UserClass() ? UserClass()->FUserName : QString();
}

void TPluginHost::GetServerHost(QString* AValue) {
    if (AValue)
        *AValue = ClientSystem() ? ClientSystem()->FServerHost : QString();
}

void TPluginHost::GetPricePackSetting(QString* AValue) {
    if (AValue)
        *AValue = ClientSystem() ? ClientSystem()->FMarketSetting : QString();
}

void TPluginHost::GetMyPricePackDir(QString* AValue) {
    if (AValue)
        *AValue = ClientSystem() ? ClientSystem()->GetDataBaseDir() + QStringLiteral("/企业定额/我的价格包")
                                 : QString();
}

int32_t TPluginHost::GetDataVersion() { return TMainDlg::kFileFormatVersion; }

void TPluginHost::GetEnterpriseQuotaDir(QString* AValue) {
    if (AValue)
        *AValue = ClientSystem() ? ClientSystem()->GetEnterpriseQuotaDir() : QString();
}

}  // namespace qv::app
