#pragma once
// A hint to the processor that memory will be read soon. The walks over many lines read each
// line's separate blocks (node, view, texts) one after another; asked for a few dozen lines
// ahead, they arrive together instead of one cache miss after another.

namespace qv::rtl {

// Kept by the compiler even where nothing reads the memory afterwards in its view (it drops a
// bare builtin's loop as code without effect).
inline void Prefetch(const void* AAddress) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(AAddress)));
#else
    __builtin_prefetch(AAddress);
#endif
}

// Every cache line of an object of ASize bytes at AAddress.
inline void PrefetchBlock(const void* AAddress, unsigned long ASize) {
    const char* at = static_cast<const char*>(AAddress);
    for (unsigned long offset = 0; offset < ASize; offset += 64)
        Prefetch(at + offset);
}

}  // namespace qv::rtl
