// Notes of the ration library in MHT form (a MIME multipart document) that others send: the
// document decoded as the notes browser decodes it, and the quoted-printable decoder alone.
// Decoding only shrinks a text, and a text that is no MIME document gives nothing.

#include "fuzz/fuzz_support.h"
#include "libraries/windows/mht_document.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20)) return 0;
    const QByteArray bytes = qv::fuzz::Bytes(data, size);
    const QByteArray plain = qv::libraries::DecodeQuotedPrintable(bytes);
    if (plain.size() > bytes.size()) std::abort();
    // A text without "=" has nothing to decode.
    if (!bytes.contains('=') && plain != bytes) std::abort();
    const qv::libraries::TMhtDocument doc = qv::libraries::DecodeMht(bytes);
    if (!doc.IsMime && (!doc.Html.isEmpty() || !doc.Parts.isEmpty())) std::abort();
    for (auto it = doc.Parts.cbegin(); it != doc.Parts.cend(); ++it) {
        if (it.key().isEmpty()) std::abort();
        // Every part is a piece of the document, at most as long as it once decoded.
        if (it.value().size() > bytes.size()) std::abort();
    }
    return 0;
}
