// A library that has only one of the report library's exports: the loader must refuse it.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) void CreateReport(void**, uintptr_t) {}
