// The exported functions of nrvReport: the only symbols the library shows.

#include "report_engine/host/library_state.h"
#include "report_engine/host/report_object.h"
#include "report_engine/loader/report_library.h"
#include "report_engine/ui/library_dialogs.h"

using namespace qv::report;

namespace {

TReportOpr* create(IReprotIntf** report, TWindowHandle application) {
    auto* object = new TReportOpr(application);
    object->AddRef();
    if (report) {
        *report = object;
    } else {
        object->Release();
        return nullptr;
    }
    return object;
}

// A create function with a callback fills its own slot, empties the other two, and the new
// engine host takes copies of all three.
void createWithCallback(IReprotIntf** report, TWindowHandle application, IBackCallIntf* first,
                        IBackCallIntf2* second, IBackCallIntf3* third) {
    Library().Slot1 = first;
    Library().Slot2 = second;
    Library().Slot3 = third;
    if (TReportOpr* object = create(report, application)) object->TakeCallbacksFromSlots();
}

}  // namespace

#define QV_EXPORT extern "C" __attribute__((visibility("default")))

QV_EXPORT void CreateReport(IReprotIntf** report, TWindowHandle application) {
    create(report, application);
}

QV_EXPORT void CreateReportEx(IReprotIntf** report, TWindowHandle application,
                              IBackCallIntf* callback) {
    createWithCallback(report, application, callback, nullptr, nullptr);
}

QV_EXPORT void CreateReportEx2(IReprotIntf** report, TWindowHandle application,
                               IBackCallIntf2* callback) {
    createWithCallback(report, application, nullptr, callback, nullptr);
}

QV_EXPORT void CreateReportEx3(IReprotIntf** report, TWindowHandle application,
                               IBackCallIntf3* callback) {
    createWithCallback(report, application, nullptr, nullptr, callback);
}

QV_EXPORT void SetCallBackObject(IBackCallIntf* callback) { Library().Slot1 = callback; }

QV_EXPORT void SetCallBackObject2(IBackCallIntf2* callback) { Library().Slot2 = callback; }

QV_EXPORT int32_t WebCreateReport(int32_t) { return 99; }

// The library's own dialog answerers: a host that answers its dialogs itself (tests of the
// program, which load the library like the program does) installs them here.
QV_EXPORT TLibraryDialogs* LibraryDialogHooks() { return &LibraryDialogs(); }

// The loader binds these names to the pointer types of the interface header.
#include <type_traits>
static_assert(std::is_same_v<decltype(&CreateReport), TCreateReport>);
static_assert(std::is_same_v<decltype(&CreateReportEx), TCreateReportEx>);
static_assert(std::is_same_v<decltype(&CreateReportEx2), TCreateReportEx2>);
static_assert(std::is_same_v<decltype(&CreateReportEx3), TCreateReportEx3>);
static_assert(std::is_same_v<decltype(&SetCallBackObject), TSetCallBackObject>);
static_assert(std::is_same_v<decltype(&SetCallBackObject2), TSetCallBackObject2>);
static_assert(std::is_same_v<decltype(&WebCreateReport), TWebCreateReport>);
static_assert(std::is_same_v<decltype(&LibraryDialogHooks), TLibraryDialogHooks>);
