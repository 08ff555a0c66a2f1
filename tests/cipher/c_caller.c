/* An outside caller written in C: no Qt application, only the public header and dlopen.
   c_caller LIBRARY encrypt-str TEXT        prints the cipher text
   c_caller LIBRARY decrypt-str CIPHER      prints the plain text
   c_caller LIBRARY encrypt-file SRC DST KEY  prints 1 or 0 */
#include "cipher/sealbox.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef const char* (*str_fn)(const char*);
typedef bool (*file_fn)(const char*, const char*, uint16_t);

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    if (strcmp(argv[2], "encrypt-str") == 0 || strcmp(argv[2], "decrypt-str") == 0) {
        str_fn fn = (str_fn)dlsym(lib, argv[2][0] == 'e' ? "EncryptStr" : "DecryptStr");
        if (!fn) return 4;
        printf("%s", fn(argv[3]));
    } else if (strcmp(argv[2], "encrypt-file") == 0 && argc == 6) {
        file_fn fn = (file_fn)dlsym(lib, "EncryptFile_Wemb");
        if (!fn) return 4;
        printf("%d", fn(argv[3], argv[4], (uint16_t)strtoul(argv[5], NULL, 10)) ? 1 : 0);
    } else {
        return 2;
    }
    dlclose(lib);
    return 0;
}
