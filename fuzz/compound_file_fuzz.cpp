// Compound files: open an image, read every storage and stream, and write the image again.

#include "fuzz/fuzz_support.h"
#include "platform/storage/compound_file.h"

using namespace qv::cfb;

namespace {

void ReadAll(Storage* s, int depth)
{
    if (!s || depth > 64) return;
    for (const ElementInfo& e : s->elements()) {
        if (e.kind == ElementKind::Storage) ReadAll(s->openStorage(e.name), depth + 1);
        else (void)s->readStream(e.name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto file = CompoundFile::fromBytes(qv::fuzz::Bytes(data, size));
    if (!file) return 0;
    ReadAll(file->root(), 0);
    (void)file->toBytes();
    return 0;
}
