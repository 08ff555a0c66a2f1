#pragma once
// The project window's answers to the report engine while a report is prepared, previewed,
// printed or exported: project values by code, values of a line by its id, the progress
// line, and the uniform page margins, footer and logo of the project's reports. The object
// is reference counted and owned by the window; the engine holds it only between the two
// calls that set and clear the callback.

#include "report_engine/report_interface.h"

#include <QHash>
#include <atomic>
#include <functional>

class QLabel;

namespace qv::documents {
class TReportList;
}
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window {

class TReportCallback final : public report::IBackCallIntf2 {
public:
    TReportCallback() = default;

    // The structure node whose values are answered (the report structure node, else the
    // selected one), the project's report list, and the progress line.
    std::function<model::TStructNode*()> ValueNode;
    std::function<documents::TReportList*()> Reports;
    QLabel* Progress = nullptr;

    // Node id (decimal text) to node, kept only between the setting and the clearing of the
    // callback: emptied before and after every engine operation.
    QHash<QString, model::TObjectNode*> FReportNodeCache;

    int32_t QueryInterface(const report::TGuid& iid, void** object) override;
    uint32_t AddRef() override { return ++fRefs; }
    uint32_t Release() override;

    bool GetValueByCode(const char* code, double* value) override;
    bool GetNodeValueByCode(int32_t id, const char* code, double* value) override;
    void ShowProgress(int32_t position) override;
    void HideProgress() override;
    int32_t GetCallBackVersion() override { return 2; }
    void GetPageMargins(bool* use, double* left, double* right, double* top, double* bottom) override;
    void GetPageFooter(bool* use, report::IValueSink* text, int32_t* alignment, int32_t* height,
                       report::IValueSink* fontName, int32_t* fontSize) override;
    void GetPageFooterEx(bool* use, report::IValueSink* text, int32_t* alignment, int32_t* height,
                         report::IValueSink* fontName, int32_t* fontSize, int32_t* fontStyle) override;
    void GetPageLogo(bool* use, int32_t* margin, int32_t* top, int32_t* width, int32_t* height,
                     report::IValueSink* picture, int32_t* position) override;

private:
    ~TReportCallback() = default;
    std::atomic<uint32_t> fRefs{1};
};

// The reference the window keeps: one count, released when the window goes.
struct TReportCallbackRef {
    TReportCallback* Object = new TReportCallback;
    ~TReportCallbackRef() { Object->Release(); }
};

}  // namespace qv::project_window
