#include "platform/archive/lh5_stream.h"

#include <lha_decoder.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace qv::archive {
namespace {

struct Input {
    const QByteArray* bytes;
    qsizetype pos = 0;
};

// The decoder asks for input through this; at the end of the bytes it gets nothing more,
// which ends the decoding.
size_t feed(void* buf, size_t len, void* user) {
    auto* in = static_cast<Input*>(user);
    const qsizetype left = in->bytes->size() - in->pos;
    const size_t n = std::min<size_t>(len, size_t(std::max<qsizetype>(left, 0)));
    if (n > 0) std::memcpy(buf, in->bytes->constData() + in->pos, n);
    in->pos += qsizetype(n);
    return n;
}

struct DecoderDeleter {
    void operator()(LHADecoder* d) const { lha_decoder_free(d); }
};

}  // namespace

bool DecodeLh5(const QByteArray& packed, qint64 unpackedSize, QByteArray& out) {
    out.clear();
    if (unpackedSize <= 0 || unpackedSize > kMaxLh5UnpackedSize) return false;
    char name[] = "-lh5-";
    LHADecoderType* type = lha_decoder_for_name(name);
    if (!type) return false;
    Input in{&packed};
    std::unique_ptr<LHADecoder, DecoderDeleter> decoder(
        lha_decoder_new(type, feed, &in, size_t(unpackedSize)));
    if (!decoder) return false;
    // The output grows with what really comes out, so a large announced size over a short
    // stream never reserves its memory up front.
    QByteArray result;
    uint8_t piece[8192];
    while (result.size() < unpackedSize) {
        const size_t want = size_t(std::min<qint64>(qint64(sizeof piece), unpackedSize - result.size()));
        const size_t got = lha_decoder_read(decoder.get(), piece, want);
        if (got == 0) return false;
        result.append(reinterpret_cast<const char*>(piece), qsizetype(got));
    }
    out = std::move(result);
    return true;
}

}  // namespace qv::archive
