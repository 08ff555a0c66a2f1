// The library's exported functions. Every one catches everything: an exception must never
// reach an outside caller, which may not even be C++.

#include "cipher/sealbox.h"

#include "cipher/file_cipher.h"
#include "cipher/settings.h"
#include "cipher/string_cipher.h"
#include "platform/text/codepage.h"

#include <QString>

#include <cstring>
#include <string>
#include <utility>

using namespace qv::sealbox;

namespace {

// Each thread owns its results; a result stays valid until that thread calls the same
// function again.
thread_local std::string tEncryptResult;
thread_local std::string tDecryptResult;

const char* Publish(std::string& slot, std::string&& value) {
    slot = std::move(value);
    return slot.c_str();
}

const char* EmptyResult(std::string& slot) noexcept {
    slot.clear();
    return slot.c_str();
}

std::string_view StringKey() {
    const QByteArray& key = CipherSettings().StringCipherKey;
    return std::string_view(key.constData(), static_cast<std::size_t>(key.size()));
}

// Paths arrive as code page 936 bytes (the system's ANSI code page); file names here are text.
QString PathFromBytes(const char* path) {
    return path ? qv::text::fromCp936(path, static_cast<qsizetype>(std::strlen(path))) : QString();
}

bool CipherFile(const char* source, const char* target, uint16_t key, TFileCipherDirection direction) {
    try {
        return TransformFile(PathFromBytes(source), PathFromBytes(target), key, CipherSettings(),
                             direction);
    } catch (...) {
        return false;
    }
}

}  // namespace

extern "C" {

SEALBOX_API const char* EncryptStr(const char* plain) {
    try {
        if (!plain || !*plain) return EmptyResult(tEncryptResult);
        // The input may be this thread's own earlier result: build the new one aside first.
        std::string result = EncipherString(plain, StringKey(), RandomStartValue());
        return Publish(tEncryptResult, std::move(result));
    } catch (...) {
        return EmptyResult(tEncryptResult);
    }
}

SEALBOX_API const char* DecryptStr(const char* cipher) {
    try {
        if (!cipher || !*cipher) return EmptyResult(tDecryptResult);
        std::optional<std::string> result = DecipherString(cipher, StringKey());
        if (!result) return EmptyResult(tDecryptResult);
        return Publish(tDecryptResult, std::move(*result));
    } catch (...) {
        return EmptyResult(tDecryptResult);
    }
}

SEALBOX_API bool EncryptFile_Wemb(const char* source, const char* target, uint16_t key) {
    return CipherFile(source, target, key, TFileCipherDirection::Encipher);
}

SEALBOX_API bool DecryptFile_Wemb(const char* source, const char* target, uint16_t key) {
    return CipherFile(source, target, key, TFileCipherDirection::Decipher);
}

}  // extern "C"
