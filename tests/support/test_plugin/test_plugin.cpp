// The test plug-in: one export per call form; each records its arguments in the log.

#include "tests/support/test_plugin/test_plugin.h"

#include "app/plugins/plugin_abi.h"
#include "documents/files/base_file_intf.h"
#include "documents/records/price_pack.h"
#include "model/core/search_custom_node_list.h"
#include "model/interfaces/node_interfaces.h"

#include <QStringList>
#include <stdexcept>

// C linkage keeps the exported names unmangled, so they can be resolved by plain strings such as
// "QvTestPluginLog"; default visibility exports them even in a build that hides symbols.
#define QV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The log and the answers below live in the loaded library, so whoever holds the same loaded copy
// shares them.
QString gLog;
int32_t gResult = 0;
int32_t gModified = 0;
bool gTemplate = false;
QString gFileName;

// Hexadecimal without a prefix, the same form as TTestPluginRecorder::Ptr, so that a test can
// compare the texts; null gives "0".
QString ptr(const void* p) { return QString::number(reinterpret_cast<quintptr>(p), 16); }

// The line feed ends an entry, and the recorder splits on it, so a line must not contain one.
void record(const QString& line) { gLog += line + QLatin1Char('\n'); }

}  // namespace

// Hands out the live string, not a copy: later calls extend it and a reset empties it.
QV_EXPORT const QString* QvTestPluginLog() { return &gLog; }

QV_EXPORT void QvTestPluginReset() {
    gLog.clear();
    gResult = 0;
    gModified = 0;
    gTemplate = false;
    gFileName.clear();
}

// The answers stay in force until the next call here or a reset; a null file name counts as empty.
QV_EXPORT void QvTestPluginAnswer(int32_t AResult, int32_t AModified, bool ATemplate, const QString* AFileName) {
    gResult = AResult;
    gModified = AModified;
    gTemplate = ATemplate;
    gFileName = AFileName ? *AFileName : QString();
}

QV_EXPORT void LoadPluginDll2(void* AppHandle) { record(QStringLiteral("plain app=%1").arg(ptr(AppHandle))); }

QV_EXPORT void LoadPluginDll4(void* AppHandle, qv::app::IPluginHost* Host) {
    QString user, server, packs, mine, quota;
    Host->GetUserName(&user);
    Host->GetServerHost(&server);
    Host->GetPricePackSetting(&packs);
    Host->GetMyPricePackDir(&mine);
    Host->GetEnterpriseQuotaDir(&quota);
    record(QStringLiteral("host app=%1 user=%2 server=%3 packs=%4 mine=%5 version=%6 quota=%7")
               .arg(ptr(AppHandle), user, server, packs, mine)
               .arg(Host->GetDataVersion())
               .arg(quota));
}

QV_EXPORT bool LoadPluginDll3(void*, qv::documents::IProjectFile* File, QString* FileName) {
    // Logged before the assignment below, since the line reports the name as the caller passed it.
    record(QStringLiteral("template type=%1 name=%2").arg(File->GetFileType()).arg(FileName->isEmpty() ? "empty" : "set"));
    *FileName = gFileName;
    return gTemplate;
}

QV_EXPORT void LoadPluginDllEx(void*, qv::documents::IProjectFile* File, int32_t* Modified) {
    // The cast to IInterface matters, because a base class pointer can have another address; the
    // recorder's Ptr casts the same way. The incoming Modified is logged before it is overwritten.
    record(QStringLiteral("open file=%1 modified=%2").arg(ptr(static_cast<qv::model::IInterface*>(File))).arg(*Modified));
    *Modified = gModified;
}

QV_EXPORT void LoadPluginDll(void*, qv::documents::IProjectFile* File) {
    record(QStringLiteral("bare file=%1").arg(ptr(static_cast<qv::model::IInterface*>(File))));
}

QV_EXPORT void LoadPluginDllPricePack(void*, qv::app::IPluginHost* Host, qv::documents::IPricePackManage* Manager) {
    record(QStringLiteral("pricepack version=%1 pack=%2").arg(Host->GetDataVersion()).arg(Manager->NewPricePack() ? 1 : 0));
}

QV_EXPORT int32_t RunNodes(void*, qv::documents::IProjectFile* File, qv::model::ISheetNode* Sheet,
                           qv::model::ISearchCustomNodeList* Nodes) {
    // Pointers go in list order, separated by spaces; a call without a sheet logs "0" for it.
    QStringList nodes;
    for (int32_t i = 0; i < Nodes->GetCount(); ++i)
        nodes << ptr(static_cast<qv::model::IInterface*>(Nodes->GetObject(i)));
    record(QStringLiteral("nodes file=%1 sheet=%2 [%3]")
               .arg(ptr(static_cast<qv::model::IInterface*>(File)),
                    Sheet ? ptr(static_cast<qv::model::IInterface*>(Sheet)) : QStringLiteral("0"), nodes.join(u' ')));
    return gResult;
}

// Leaves by exception without adding a log line.
QV_EXPORT void Throws(void*) { throw std::runtime_error("test plug-in failed"); }
