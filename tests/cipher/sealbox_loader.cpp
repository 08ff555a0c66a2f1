#include "sealbox_loader.h"

#include <QFile>

#include <dlfcn.h>

namespace qv::sealbox::test {

QString TSealboxLibrary::BuiltPath() {
    return QStringLiteral(QV_BINARY_DIR "/bin/libsealbox.so");
}

TSealboxLibrary::TSealboxLibrary(const QString& path) {
    fHandle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!fHandle) {
        fError = QString::fromLocal8Bit(dlerror());
        return;
    }
    EncryptStr = reinterpret_cast<TStrFn>(dlsym(fHandle, "EncryptStr"));
    DecryptStr = reinterpret_cast<TStrFn>(dlsym(fHandle, "DecryptStr"));
    EncryptFile_Wemb = reinterpret_cast<TFileFn>(dlsym(fHandle, "EncryptFile_Wemb"));
    DecryptFile_Wemb = reinterpret_cast<TFileFn>(dlsym(fHandle, "DecryptFile_Wemb"));
    if (!loaded()) fError = QStringLiteral("an export is missing");
}

TSealboxLibrary::~TSealboxLibrary() {
    if (fHandle) dlclose(fHandle);
}

}  // namespace qv::sealbox::test
