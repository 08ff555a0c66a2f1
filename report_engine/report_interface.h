#pragma once
// The report library's border: the report interface IReprotIntf that nrvReport's create
// functions hand out, the callback interfaces the host implements, and the exported
// functions. Both sides include this header and nothing else of the other side.
//
// Rules of the border:
// - Interfaces are reference counted (AddRef/Release); the last Release destroys the object
//   on the side that made it. Nothing allocated on one side is freed on the other.
// - Texts cross as zero-terminated UTF-8 (const char*); a null pointer is a nil text.
//   Texts that go back to the caller are handed to an IValueSink the caller supplies, which
//   copies them into the caller's own memory during the call.
// - Data packets (the data-set packet form of platform/dataset) cross as byte ranges.
// - Streams cross as IReportStream for the duration of one call; the library keeps none.
// - No exception crosses the border: failures are results and lines of the error list.

#include <cstdint>

namespace qv::report {

struct TGuid {
    uint32_t D1;
    uint16_t D2;
    uint16_t D3;
    uint8_t D4[8];
};

inline bool operator==(const TGuid& a, const TGuid& b) {
    if (a.D1 != b.D1 || a.D2 != b.D2 || a.D3 != b.D3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.D4[i] != b.D4[i]) return false;
    return true;
}

// {00000000-0000-0000-C000-000000000046}
constexpr TGuid IID_IUnknown = {0x00000000, 0x0000, 0x0000,
                                {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {8E369C5C-857A-49DF-BBB6-BAA6FAEAB5F4}
constexpr TGuid IID_IReprotIntf = {0x8E369C5C, 0x857A, 0x49DF,
                                   {0xBB, 0xB6, 0xBA, 0xA6, 0xFA, 0xEA, 0xB5, 0xF4}};
// {00027323-8D10-4DEE-B470-EFBA883D4444}
constexpr TGuid IID_IBackCallIntf = {0x00027323, 0x8D10, 0x4DEE,
                                     {0xB4, 0x70, 0xEF, 0xBA, 0x88, 0x3D, 0x44, 0x44}};
// {8B1E1634-C6D7-4719-8F48-2457EA92EC23}
constexpr TGuid IID_IBackCallIntf2 = {0x8B1E1634, 0xC6D7, 0x4719,
                                      {0x8F, 0x48, 0x24, 0x57, 0xEA, 0x92, 0xEC, 0x23}};
// {AF108EA2-6E8C-4806-8037-12E60C68021C}
constexpr TGuid IID_IBackCallIntf3 = {0xAF108EA2, 0x6E8C, 0x4806,
                                      {0x80, 0x37, 0x12, 0xE6, 0x0C, 0x68, 0x02, 0x1C}};

constexpr int32_t S_OK = 0;
constexpr int32_t E_NOINTERFACE = int32_t(0x80004002u);

// The reference-counted base of every interface here.
class IInterface {
public:
    virtual int32_t QueryInterface(const TGuid& iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IInterface() = default;  // destroyed through Release only
};

// Receives one value during a call; the receiver copies what it needs. Not counted: it
// lives on the caller's stack for the call.
class IValueSink {
public:
    virtual void SetNull() = 0;
    virtual void SetText(const char* utf8, int32_t size) = 0;
    virtual void SetNumber(double value) = 0;
    virtual void SetBoolean(bool value) = 0;

protected:
    ~IValueSink() = default;
};

// A value handed in (the variants of the interface): kind 0 unassigned, 1 null, 2 text
// (Text/TextSize, UTF-8), 3 number, 4 Boolean (Number 0 or 1).
struct TReportValue {
    int32_t Kind = 0;
    double Number = 0;
    const char* Text = nullptr;
    int32_t TextSize = 0;
};

// The stream objects of the interface; valid for one call.
class IReportStream {
public:
    virtual int64_t Read(void* buffer, int64_t size) = 0;         // bytes read, -1 on error
    virtual int64_t Write(const void* buffer, int64_t size) = 0;  // bytes written, -1 on error
    // origin 0 start, 1 current, 2 end; answers the new position, -1 on error.
    virtual int64_t Seek(int64_t offset, int32_t origin) = 0;

protected:
    ~IReportStream() = default;
};

using TWindowHandle = uintptr_t;

// Callbacks of the host. Out arguments are filled by the host.
class IBackCallIntf : public IInterface {
public:
    virtual bool GetValueByCode(const char* code, double* value) = 0;
    virtual bool GetNodeValueByCode(int32_t id, const char* code, double* value) = 0;

protected:
    ~IBackCallIntf() = default;
};

class IBackCallIntf2 : public IInterface {
public:
    virtual bool GetValueByCode(const char* code, double* value) = 0;
    virtual bool GetNodeValueByCode(int32_t id, const char* code, double* value) = 0;
    virtual void ShowProgress(int32_t position) = 0;
    virtual void HideProgress() = 0;
    virtual int32_t GetCallBackVersion() = 0;
    // Millimetres.
    virtual void GetPageMargins(bool* use, double* left, double* right, double* top,
                                double* bottom) = 0;
    // Alignment 1 left, 2 centre, 4 right; height in layout units of 18/5 per millimetre.
    virtual void GetPageFooter(bool* use, IValueSink* text, int32_t* alignment,
                               int32_t* height, IValueSink* fontName, int32_t* fontSize) = 0;
    // Font style bits 1 bold, 2 italic, 4 underline, 8 strike-out.
    virtual void GetPageFooterEx(bool* use, IValueSink* text, int32_t* alignment,
                                 int32_t* height, IValueSink* fontName, int32_t* fontSize,
                                 int32_t* fontStyle) = 0;
    // Layout units; the picture is Base64 text of a JPEG image; position 1 left, 4 right.
    virtual void GetPageLogo(bool* use, int32_t* margin, int32_t* top, int32_t* width,
                             int32_t* height, IValueSink* picture, int32_t* position) = 0;

protected:
    ~IBackCallIntf2() = default;
};

class IBackCallIntf3 : public IInterface {
public:
    virtual bool GetVariantByCode(const char* code, IValueSink* value) = 0;

protected:
    ~IBackCallIntf3() = default;
};

// The report object. Entries in their fixed order; see report_engine/host/report_object.h
// for what each does in this build.
class IReprotIntf : public IInterface {
public:
    virtual int32_t Reserved1() = 0;                                              // 1
    virtual void Reserved2() = 0;                                                 // 2
    virtual void NewReport() = 0;                                                 // 3
    virtual void EditDataScript() = 0;                                            // 4
    virtual bool LoadReportFromFile(const char* fileName) = 0;                    // 5
    virtual bool SaveReportToFile(const char* fileName) = 0;                      // 6
    virtual void SetMasterData(const void* data, int64_t size) = 0;              // 7
    virtual void LoadDataDesign(IReportStream* stream) = 0;                       // 8
    virtual bool LoadReportFromStream(IReportStream* stream) = 0;                 // 9
    virtual bool SaveReportToStream(IReportStream* stream) = 0;                   // 10
    virtual bool PrepareData(const char* dataSource, const char* x, const char* y,
                             const char* z) = 0;                                  // 11
    virtual bool PrepareDataEx(const char* dataSource, const char* indStr, const char* x,
                               const char* y, const char* z) = 0;                 // 12
    virtual void ExportExcel(const char* fileName) = 0;                           // 13
    virtual void LoadScriptFromFile(const char* fileName) = 0;                    // 14
    virtual void Preview() = 0;                                                   // 15
    virtual void PreviewEx(int32_t allow) = 0;                                    // 16
    virtual void Print() = 0;                                                     // 17
    virtual bool ShowPrintDialog() = 0;                                           // 18
    virtual bool Design() = 0;                                                    // 19
    virtual void AddVariable(const char* name, const TReportValue* value) = 0;    // 20
    virtual bool ExistsVariable(const char* name) = 0;                            // 21
    virtual void DeleteVariable(const char* name) = 0;                            // 22
    virtual void ClearVariable() = 0;                                             // 23
    // False (and nothing given to the sink) when unassigned.
    virtual bool GetVariable(const char* name, IValueSink* value) = 0;            // 24
    virtual void SetDataSetData(int32_t index, const void* data, int64_t size) = 0;  // 25
    virtual bool ExportExcelSheet(const char* fileName, const char* sheetName, int32_t flags,
                                  int32_t header) = 0;                            // 26
    virtual bool DesignReport() = 0;                                              // 27
    virtual bool PrintDialog() = 0;                                               // 28
    virtual void GetErrorText(IValueSink* text) = 0;                              // 29
    virtual bool PrepareDataSets(const char* title, const char* dataSource,
                                 const char* indStr, const char* x, const char* y,
                                 const char* z) = 0;                              // 30
    virtual void ExportExcelFile(const char* fileName, int32_t header) = 0;       // 31
    virtual void Reserved3(int32_t value) = 0;                                    // 32
    virtual void ResetDataSet(int32_t index) = 0;                                 // 33
    virtual void ResetDataDesigner() = 0;                                         // 34
    virtual void BeginBatch() = 0;                                                // 35
    virtual void EndBatch() = 0;                                                  // 36
    virtual bool SaveReportToStreamVer(IReportStream* stream, int32_t version) = 0;  // 37
    virtual int32_t GetReportVersion() = 0;                                       // 38
    virtual int32_t ExportPdfFile(const char* fileName, int32_t showProgress) = 0;   // 39
    virtual int32_t ExportPdfStream(IReportStream* stream, int32_t showProgress) = 0;  // 40
    virtual bool PrepareDataSetsEx(const char* title, const char* dataSource,
                                   const char* indStr, const char* x, const char* y,
                                   const char* z, int32_t pageOffset) = 0;        // 41
    virtual int32_t GetPageCount() = 0;                                           // 42
    virtual TWindowHandle PrepareReport(int32_t mode, TWindowHandle parent) = 0;  // 43
    virtual void SetPreviewBounds(int32_t left, int32_t top, int32_t width,
                                  int32_t height) = 0;                            // 44
    virtual void ClearFieldLables() = 0;                                          // 45
    virtual void AddFieldLable(const char* name, const char* caption, const char* format,
                               int32_t value, int32_t dataSet) = 0;               // 46
    virtual void SetAllFontName(const char* fontName) = 0;                        // 47
    virtual void PreviewPage(int32_t step) = 0;                                   // 48
    virtual int32_t GetPreviewPage() = 0;                                         // 49
    virtual int32_t SavePreparedToFile(const char* fileName) = 0;                 // 50
    virtual int32_t SavePreparedToStream(IReportStream* stream) = 0;              // 51
    virtual TWindowHandle ShowPreparedFile(const char* fileName, bool watermark,
                                           TWindowHandle parent) = 0;             // 52
    virtual bool PrintPreparedFile(const char* fileName, TWindowHandle parent,
                                   bool watermark, int32_t dialog) = 0;           // 53
    virtual void ExportExcelFileEx(const char* fileName, bool header,
                                   int32_t dialog) = 0;                           // 54

protected:
    ~IReprotIntf() = default;
};

constexpr int32_t kReportVersion = 29;

// Exported functions of nrvReport. *report receives a new reference the caller releases.
extern "C" {
using TCreateReport = void (*)(IReprotIntf** report, TWindowHandle application);
using TCreateReportEx = void (*)(IReprotIntf** report, TWindowHandle application,
                                 IBackCallIntf* callback);
using TCreateReportEx2 = void (*)(IReprotIntf** report, TWindowHandle application,
                                  IBackCallIntf2* callback);
using TCreateReportEx3 = void (*)(IReprotIntf** report, TWindowHandle application,
                                  IBackCallIntf3* callback);
using TSetCallBackObject = void (*)(IBackCallIntf* callback);
using TSetCallBackObject2 = void (*)(IBackCallIntf2* callback);
using TWebCreateReport = int32_t (*)(int32_t ignored);
}

}  // namespace qv::report
