#include "report_engine/loader/report_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QLibrary>

namespace qv::report {

TReportLibrary::TReportLibrary() = default;

TReportLibrary::~TReportLibrary() { Unload(); }

QString TReportLibrary::DefaultPath() {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("libnrvReport.so"));
}

void TReportLibrary::clear() {
    createReport_ = nullptr;
    createReportEx_ = nullptr;
    createReportEx2_ = nullptr;
    createReportEx3_ = nullptr;
    setCallBackObject_ = nullptr;
    setCallBackObject2_ = nullptr;
    webCreateReport_ = nullptr;
    libraryDialogHooks_ = nullptr;
}

bool TReportLibrary::Load(const QString& absolutePath, QString* error) {
    Unload();
    const QFileInfo info(absolutePath);
    if (absolutePath.isEmpty() || !QDir::isAbsolutePath(absolutePath)) {
        if (error) *error = QStringLiteral("报表库的路径必须是完整路径：%1").arg(absolutePath);
        return false;
    }
    if (!info.isFile()) {
        if (error) *error = QStringLiteral("找不到报表库%1。").arg(absolutePath);
        return false;
    }
    library_ = std::make_unique<QLibrary>(info.absoluteFilePath());
    if (!library_->load()) {
        if (error) *error = QStringLiteral("报表库%1不能加载：%2").arg(absolutePath, library_->errorString());
        library_.reset();
        return false;
    }
    auto bind = [this](const char* name) { return library_->resolve(name); };
    createReport_ = reinterpret_cast<TCreateReport>(bind("CreateReport"));
    createReportEx_ = reinterpret_cast<TCreateReportEx>(bind("CreateReportEx"));
    createReportEx2_ = reinterpret_cast<TCreateReportEx2>(bind("CreateReportEx2"));
    createReportEx3_ = reinterpret_cast<TCreateReportEx3>(bind("CreateReportEx3"));
    setCallBackObject_ = reinterpret_cast<TSetCallBackObject>(bind("SetCallBackObject"));
    setCallBackObject2_ = reinterpret_cast<TSetCallBackObject2>(bind("SetCallBackObject2"));
    webCreateReport_ = reinterpret_cast<TWebCreateReport>(bind("WebCreateReport"));
    libraryDialogHooks_ = reinterpret_cast<TLibraryDialogHooks>(bind("LibraryDialogHooks"));
    if (!createReport_ || !createReportEx_ || !createReportEx2_ || !createReportEx3_ ||
        !setCallBackObject_ || !setCallBackObject2_ || !webCreateReport_) {
        if (error) *error = QStringLiteral("%1不是有效的报表库。").arg(absolutePath);
        Unload();
        return false;
    }
    return true;
}

void TReportLibrary::Unload() {
    clear();
    if (library_) {
        library_->unload();
        library_.reset();
    }
}

void TValueHolder::SetText(const char* utf8, int32_t size) {
    kind = vkText;
    text = utf8 ? QString::fromUtf8(utf8, size) : QString();
}

void TValueHolder::SetNumber(double value) {
    kind = vkNumber;
    number = value;
}

void TValueHolder::SetBoolean(bool value) {
    kind = vkBoolean;
    number = value ? 1 : 0;
}

int64_t TDeviceStream::Read(void* buffer, int64_t size) {
    return device_ ? device_->read(static_cast<char*>(buffer), size) : -1;
}

int64_t TDeviceStream::Write(const void* buffer, int64_t size) {
    return device_ ? device_->write(static_cast<const char*>(buffer), size) : -1;
}

int64_t TDeviceStream::Seek(int64_t offset, int32_t origin) {
    if (!device_) return -1;
    int64_t target = offset;
    if (origin == 1) target += device_->pos();
    else if (origin == 2) target += device_->size();
    if (target < 0 || !device_->seek(target)) return -1;
    return device_->pos();
}

TTextValue::TTextValue(const QString& text) : bytes_(text.toUtf8()) {
    value_.Kind = 2;
    value_.Text = bytes_.constData();
    value_.TextSize = int32_t(bytes_.size());
}

}  // namespace qv::report
