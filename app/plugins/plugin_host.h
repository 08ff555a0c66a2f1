#pragma once
// The host interface handed to style 5 and 7 plug-ins: the signed-in user, the server and
// the folders of the settings. Reference counted; it lives as long as a reference is held.

#include "app/plugins/plugin_abi.h"

#include <atomic>

namespace qv::app {

class TPluginHost final : public IPluginHost {
public:
    // A new host with one reference (the caller's); Release it when done.
    static TPluginHost* Create();

    model::HResult QueryInterface(const model::TGUID& iid, void** obj) override;
    int32_t AddRef() override;
    int32_t Release() override;

    void GetUserName(QString* AValue) override;
    void GetServerHost(QString* AValue) override;
    void GetPricePackSetting(QString* AValue) override;
    void GetMyPricePackDir(QString* AValue) override;
    int32_t GetDataVersion() override;
    void GetEnterpriseQuotaDir(QString* AValue) override;

private:
    TPluginHost() = default;
    ~TPluginHost() = default;
    std::atomic<int32_t> FRefCount{1};
};

}  // namespace qv::app
