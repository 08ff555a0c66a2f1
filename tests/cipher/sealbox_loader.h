#pragma once
// Loads a built libsealbox.so with dlopen and binds its four exports by name.

#include <QString>
#include <cstdint>

namespace qv::sealbox::test {

class TSealboxLibrary {
public:
    using TStrFn = const char* (*)(const char*);
    using TFileFn = bool (*)(const char*, const char*, std::uint16_t);

    // The library of this build tree.
    static QString BuiltPath();

    explicit TSealboxLibrary(const QString& path = BuiltPath());
    ~TSealboxLibrary();
    TSealboxLibrary(const TSealboxLibrary&) = delete;
    TSealboxLibrary& operator=(const TSealboxLibrary&) = delete;

    bool loaded() const { return fHandle && EncryptStr && DecryptStr && EncryptFile_Wemb && DecryptFile_Wemb; }
    const QString& error() const { return fError; }
    void* handle() const { return fHandle; }

    TStrFn EncryptStr = nullptr;
    TStrFn DecryptStr = nullptr;
    TFileFn EncryptFile_Wemb = nullptr;
    TFileFn DecryptFile_Wemb = nullptr;

private:
    void* fHandle = nullptr;
    QString fError;
};

}  // namespace qv::sealbox::test
