/*
 * Wraps the run of a plug-in library in three steps: load it, call it behind an exception barrier,
 * and unload it at scope end. Failures end as a message to the user and a false result.
 */
#include "app/plugins/plugin_call.h"

#include "app/plugins/plugin_list.h"
#include "app/system/budget_error.h"
#include "app/windows/message_boxes.h"
#include "platform/rtl/rtl.h"

#include <exception>

namespace qv::app {

bool LoadPluginForRun(TPluginItem& AItem) {
    if (!AItem.LoadPluginLibrary()) {
        ShowError(QStringLiteral("加载附加工具-") + AItem.Name + QStringLiteral("出错。"));
        return false;
    }
    // With the limit at 56, version 56 runs and 57 is refused; other styles skip the test.
    if ((AItem.Style == 0 || AItem.Style == 2) && AItem.InterfaceVer > kPluginInterfaceLimit) {
        AItem.UnloadPluginLibrary();
        ShowWarning(rtl::Format(QStringLiteral("软件版本太低请更新的软件,只支持%d以下版本的插件接口。"),
                                {kPluginInterfaceLimit}));
        return false;
    }
    return true;
}

bool GuardPluginCall(const TPluginItem& AItem, const std::function<void()>& ACall) {
    QString what;
    try {
        ACall();
        return true;
    } catch (const std::exception& e) {
        what = QString::fromLocal8Bit(e.what());
    } catch (...) {
        what = QStringLiteral("未知异常");
    }
    WriteDebugLog(QStringLiteral("插件%1运行出错: %2").arg(AItem.Name, what));
    ShowError(QStringLiteral("附加工具-") + AItem.Name + QStringLiteral("运行出错：") + what);
    return false;
}

// Function pointers resolved from the library are invalid from here on.
TPluginUnloader::~TPluginUnloader() { FItem.UnloadPluginLibrary(); }

}  // namespace qv::app
