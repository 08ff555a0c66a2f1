// The exported functions of nrvReport: the only symbols the library shows.

#include "report_engine/host/library_state.h"
#include "report_engine/host/report_object.h"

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

}  // namespace

#define QV_EXPORT extern "C" __attribute__((visibility("default")))

QV_EXPORT void CreateReport(IReprotIntf** report, TWindowHandle application) {
    create(report, application);
}

QV_EXPORT void CreateReportEx(IReprotIntf** report, TWindowHandle application,
                              IBackCallIntf* callback) {
    Library().Slot1 = callback;
    Library().Slot2.reset();
    Library().Slot3.reset();
    if (TReportOpr* object = create(report, application)) object->TakeCallbacksFromSlots();
}

QV_EXPORT void CreateReportEx2(IReprotIntf** report, TWindowHandle application,
                               IBackCallIntf2* callback) {
    Library().Slot2 = callback;
    Library().Slot1.reset();
    Library().Slot3.reset();
    if (TReportOpr* object = create(report, application)) object->TakeCallbacksFromSlots();
}

QV_EXPORT void CreateReportEx3(IReprotIntf** report, TWindowHandle application,
                               IBackCallIntf3* callback) {
    Library().Slot3 = callback;
    Library().Slot1.reset();
    Library().Slot2.reset();
    if (TReportOpr* object = create(report, application)) object->TakeCallbacksFromSlots();
}

QV_EXPORT void SetCallBackObject(IBackCallIntf* callback) { Library().Slot1 = callback; }

QV_EXPORT void SetCallBackObject2(IBackCallIntf2* callback) { Library().Slot2 = callback; }

QV_EXPORT int32_t WebCreateReport(int32_t) { return 99; }
