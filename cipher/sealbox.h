#pragma once
// sealbox: reversible text and file ciphers for outside callers. Obfuscation, not protection:
// anyone holding this library (or its settings file) reads every text and file back.
//
// Texts are null-terminated byte strings taken as they come (callers pass code page 936);
// paths are code page 936 byte strings. A returned text belongs to the library and stays
// valid until the same thread calls the same function again; callers copy it and never free
// it. No call ever throws.
//
// The cipher constants may be set in "sealbox.ini" beside the library, one key=value a line:
//   StringCipherKey=QUANT IVA    (9 characters: capital letters and one blank; quote the
//                                  value, "...", to keep a blank at either end)
//   FileKeyMultiplier=40503      (0..65535, decimal or $hex)
//   FileKeyAddend=28411
// Lines starting with '#' or ';' and [section] lines are ignored; a missing or bad value keeps
// the built-in one.

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(__GNUC__)
#define SEALBOX_API __attribute__((visibility("default")))
#else
#define SEALBOX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Hexadecimal cipher text (2 + 2n upper-case digits); an empty text for an empty input.
SEALBOX_API const char* EncryptStr(const char* plain);
// The plain text; an empty text for an empty or malformed input.
SEALBOX_API const char* DecryptStr(const char* cipher);
// True when the target has been written; the target may be the source itself.
SEALBOX_API bool EncryptFile_Wemb(const char* source, const char* target, uint16_t key);
SEALBOX_API bool DecryptFile_Wemb(const char* source, const char* target, uint16_t key);

#ifdef __cplusplus
}
#endif
