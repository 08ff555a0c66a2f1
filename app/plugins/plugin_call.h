#pragma once
// What every run of a plug-in library shares, in the main window and the project window:
// loading with the user's messages, the interface-version limit and calls that an exception
// from the library cannot break out of.

#include <functional>

namespace qv::app {

class TPluginItem;

// The newest plug-in interface version this program serves.
constexpr int kPluginInterfaceLimit = 56;

// Loads a library plug-in for one call: "加载附加工具-<name>出错。" when it does not load;
// for styles 0 and 2 an interface version above the limit is refused with a warning and
// the library is unloaded. False when the run stops here.
bool LoadPluginForRun(TPluginItem& AItem);
// Runs ACall; an exception out of it is logged and shown. False when one was thrown.
bool GuardPluginCall(const TPluginItem& AItem, const std::function<void()>& ACall);

// Unloads the item's library when the scope ends, also on the way out of an early return.
class TPluginUnloader {
public:
    explicit TPluginUnloader(TPluginItem& AItem) : FItem(AItem) {}
    ~TPluginUnloader();
    TPluginUnloader(const TPluginUnloader&) = delete;
    TPluginUnloader& operator=(const TPluginUnloader&) = delete;

private:
    TPluginItem& FItem;
};

}  // namespace qv::app
