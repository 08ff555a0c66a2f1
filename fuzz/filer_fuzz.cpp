// Filer values: every value of a stream read by its own tag, as the record readers do, and
// skipped, as readers of newer records do.

#include "fuzz/fuzz_support.h"
#include "platform/filer/filer.h"

#include <QBuffer>

using namespace qv::filer;

namespace {

void ReadValues(TReader& r, int depth)
{
    while (!r.AtEnd()) {
        switch (r.NextValue()) {
        // A list end inside a list returns to the caller's loop. At depth 0 no list is open, so a
        // stray end is consumed and reading goes on to the values after it.
        case vaNull: r.ReadListEnd(); if (depth > 0) return; break;
        // The limit of 32 keeps nested lists from exhausting the stack. Beyond it the list's start
        // is still consumed, and its items are read by the current loop.
        case vaList: r.ReadListBegin(); if (depth < 32) ReadValues(r, depth + 1); break;
        case vaInt8: case vaInt16: case vaInt32: case vaInt64: (void)r.ReadInt64(); break;
        case vaExtended: (void)r.ReadFloat(); break;
        case vaSingle: (void)r.ReadSingle(); break;
        case vaDate: (void)r.ReadDate(); break;
        case vaFalse: case vaTrue: (void)r.ReadBoolean(); break;
        case vaString: case vaLString: case vaWString: case vaUTF8String: (void)r.ReadString(); break;
        case vaBinary: (void)r.ReadBlock(); break;
        default: r.SkipValue(); break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = qv::fuzz::Bytes(data, size);
    // Each pass has its own buffer and reader, so skipping starts at the first byte even when
    // reading stopped early at an EReadError.
    for (int pass = 0; pass < 2; ++pass) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        TReader r(&buffer);
        try {
            if (pass == 0) ReadValues(r, 0);
            else
                while (!r.AtEnd()) r.SkipValue();
        } catch (const EReadError&) {
        }
    }
    return 0;
}
