#pragma once
// The program's side of the report library: loads nrvReport from a full path (never by a
// bare name through the search path, so a library planted elsewhere cannot load), binds the
// seven exports by name, and adapts Qt values and devices to the border's value sinks and
// streams.

#include "report_engine/report_interface.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;
class QLibrary;

namespace qv::report {

struct TLibraryDialogs;  // report_engine/ui/library_dialogs.h
extern "C" {
using TLibraryDialogHooks = TLibraryDialogs* (*)();
}

class TReportLibrary {
public:
    TReportLibrary();
    ~TReportLibrary();  // unloads; every interface reference must be released before
    TReportLibrary(const TReportLibrary&) = delete;
    TReportLibrary& operator=(const TReportLibrary&) = delete;

    // libnrvReport.so in the folder of the running program.
    static QString DefaultPath();

    // Refuses a path that is not absolute or not an existing file, and a library that
    // lacks any of the seven exports.
    bool Load(const QString& absolutePath, QString* error = nullptr);
    void Unload();
    bool IsLoaded() const { return createReport_ != nullptr; }

    TCreateReport CreateReport() const { return createReport_; }
    TCreateReportEx CreateReportEx() const { return createReportEx_; }
    TCreateReportEx2 CreateReportEx2() const { return createReportEx2_; }
    TCreateReportEx3 CreateReportEx3() const { return createReportEx3_; }
    TSetCallBackObject SetCallBackObject() const { return setCallBackObject_; }
    TSetCallBackObject2 SetCallBackObject2() const { return setCallBackObject2_; }
    TWebCreateReport WebCreateReport() const { return webCreateReport_; }
    // The library's dialog answerers (optional: null when the library has none).
    TLibraryDialogHooks LibraryDialogHooks() const { return libraryDialogHooks_; }

private:
    void clear();
    std::unique_ptr<QLibrary> library_;
    TCreateReport createReport_ = nullptr;
    TCreateReportEx createReportEx_ = nullptr;
    TCreateReportEx2 createReportEx2_ = nullptr;
    TCreateReportEx3 createReportEx3_ = nullptr;
    TSetCallBackObject setCallBackObject_ = nullptr;
    TSetCallBackObject2 setCallBackObject2_ = nullptr;
    TWebCreateReport webCreateReport_ = nullptr;
    TLibraryDialogHooks libraryDialogHooks_ = nullptr;
};

// Collects a value handed back across the border.
class TValueHolder final : public IValueSink {
public:
    enum TKind { vkUnassigned, vkNull, vkText, vkNumber, vkBoolean };
    void SetNull() override { kind = vkNull; }
    void SetText(const char* utf8, int32_t size) override;
    void SetNumber(double value) override;
    void SetBoolean(bool value) override;

    TKind kind = vkUnassigned;
    QString text;
    double number = 0;
};

// A Qt device as a border stream (for the duration of one call).
class TDeviceStream final : public IReportStream {
public:
    explicit TDeviceStream(QIODevice* device) : device_(device) {}
    int64_t Read(void* buffer, int64_t size) override;
    int64_t Write(const void* buffer, int64_t size) override;
    int64_t Seek(int64_t offset, int32_t origin) override;

private:
    QIODevice* device_;
};

// A text value to hand in; keep the object alive while the call runs.
class TTextValue {
public:
    explicit TTextValue(const QString& text);
    const TReportValue* get() const { return &value_; }

private:
    QByteArray bytes_;
    TReportValue value_;
};

}  // namespace qv::report
