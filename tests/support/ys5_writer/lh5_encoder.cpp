/*
 * Compresses bytes into a bare -lh5- bit stream. The input is first turned as a whole into
 * literals and back references, then cut into blocks of a bounded number of symbols. Each block
 * gets Huffman tables built from its own symbol counts and written ahead of its data. All blocks
 * go through one bit writer without alignment between them, and padding comes only at the very
 * end. The stream holds no total length, so a reader must get that from elsewhere.
 */
#include "tests/support/ys5_writer/lh5_encoder.h"

#include <algorithm>
#include <array>
#include <vector>

namespace qv::testsupport::ys5 {
namespace {

constexpr int kCodes = 510;     // 256 literals and lengths 3..256
// Symbol 0 stands for an unused code and length + 2 for a used one. With at most 510 codes the
// longest length is 9, so the highest symbol used is 11.
constexpr int kTempCodes = 19;
// An offset is at most 8191, which has 13 bits, so bit lengths 0 to 13 need 14 symbols.
constexpr int kOffsetCodes = 14;
constexpr int kWindow = 8192;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 256;

class BitWriter {
public:
    // Highest bit first: put(5, 3) appends 1, 0, 1. Zero bits append nothing, and bits of the
    // value above the width are ignored.
    void put(unsigned value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            acc_ = (acc_ << 1) | ((value >> i) & 1u);
            if (++n_ == 8) {
                out_.append(char(acc_));
                acc_ = 0;
                n_ = 0;
            }
        }
    }
    // Adds the padding to the stream itself, so it is to be called once, after the last block.
    QByteArray finish() {
        // Padding so that the decoder's look-ahead finds bits at the end.
        put(0, 16);
        while (n_ != 0) put(0, 1);
        return out_;
    }

private:
    QByteArray out_;
    unsigned acc_ = 0;
    int n_ = 0;
};

struct Symbol {
    int code;         // 0..509
    unsigned offset;  // distance - 1, for a match
};

struct Table {
    std::vector<int> lengths;   // per symbol, 0 unused
    std::vector<unsigned> codes;
    // When this is 0 or more, the lengths are all zero and the symbol takes no bits in the data.
    int single = -1;            // the one symbol of a one-symbol table
};

int bitLength(unsigned v) {
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

// A complete prefix code over the used symbols: lengths k-1 and k.
Table makeTable(const std::vector<int>& freq) {
    Table t;
    t.lengths.assign(freq.size(), 0);
    t.codes.assign(freq.size(), 0);
    std::vector<int> used;
    for (size_t i = 0; i < freq.size(); ++i)
        if (freq[i] > 0) used.push_back(int(i));
    // With no used symbol, symbol 0 serves as the single one; this happens to the offset table of
    // a block without matches.
    if (used.size() <= 1) {
        t.single = used.empty() ? 0 : used[0];
        return t;
    }
    const int n = int(used.size());
    int k = 0;
    while ((1 << k) < n) ++k;
    // Example: 5 symbols give k = 3 and 3 short codes, so three of length 2 and two of length 3,
    // and 3/4 + 2/8 = 1 fills the code space.
    const int shortCount = (1 << k) - n;
    // The most frequent symbols get the short codes.
    std::vector<int> byFreq = used;
    // The stable sort settles equal counts by symbol number, so the output is the same on each
    // run.
    std::stable_sort(byFreq.begin(), byFreq.end(), [&](int a, int b) { return freq[a] > freq[b]; });
    for (int i = 0; i < n; ++i) t.lengths[size_t(byFreq[size_t(i)])] = i < shortCount ? k - 1 : k;
    // Canonical codes: by length, then by symbol.
    unsigned code = 0;
    int len = 0;
    for (int l = 1; l <= k; ++l) {
        for (size_t s = 0; s < freq.size(); ++s) {
            if (t.lengths[s] != l) continue;
            // The shift moves on to the longer length. For lengths 2, 2, 2, 3, 3 the codes are 00,
            // 01, 10, 110, 111, which a decoder can rebuild from the lengths alone.
            code <<= (l - len);
            len = l;
            t.codes[s] = code++;
        }
    }
    return t;
}

void putSymbol(BitWriter& w, const Table& t, int symbol) {
    if (t.single >= 0) return;
    w.put(t.codes[size_t(symbol)], t.lengths[size_t(symbol)]);
}

// Lengths from 7 up go on in unary after 111: 7 is 1110 and 9 is 111110.
void putLength(BitWriter& w, int len) {
    if (len < 7) {
        w.put(unsigned(len), 3);
        return;
    }
    w.put(7, 3);
    for (int i = 7; i < len; ++i) w.put(1, 1);
    w.put(0, 1);
}

// Lengths of a small table with its count first; `special` is the entry after which a
// 2-bit run of zeros follows (written as none).
void putSmallTable(BitWriter& w, const Table& t, int countBits, int special) {
    // A count of zero tells the reader that the one symbol follows in place of lengths.
    if (t.single >= 0) {
        w.put(0, countBits);
        w.put(unsigned(t.single), countBits);
        return;
    }
    int n = 0;
    for (size_t i = 0; i < t.lengths.size(); ++i)
        if (t.lengths[i] > 0) n = int(i) + 1;
    w.put(unsigned(n), countBits);
    for (int i = 0; i < n; ++i) {
        putLength(w, t.lengths[size_t(i)]);
        // Zero in these two bits means that no entries are skipped, so unused entries after this
        // one are written out as length 0.
        if (i == special) w.put(0, 2);
    }
}

void writeBlock(BitWriter& w, const std::vector<Symbol>& block) {
    std::vector<int> cfreq(kCodes, 0), pfreq(kOffsetCodes, 0);
    for (const Symbol& s : block) {
        ++cfreq[size_t(s.code)];
        if (s.code >= 256) ++pfreq[size_t(bitLength(s.offset))];
    }
    const Table c = makeTable(cfreq);
    const Table p = makeTable(pfreq);

    // The code lengths of c, each as a temporary symbol: 0 for an unused code, length + 2.
    int nc = 0;
    for (int i = 0; i < kCodes; ++i)
        if (c.lengths[size_t(i)] > 0) nc = i + 1;
    std::vector<int> tfreq(kTempCodes, 0);
    for (int i = 0; i < nc; ++i) {
        const int l = c.lengths[size_t(i)];
        ++tfreq[size_t(l == 0 ? 0 : l + 2)];
    }
    const Table temp = makeTable(tfreq);

    w.put(unsigned(block.size()), 16);
    if (c.single >= 0) {
        // With one code in the block no code lengths are sent, so a one-symbol table stands in for
        // the temporary one, followed by a zero count and the code itself.
        putSmallTable(w, Table{std::vector<int>(kTempCodes, 0), std::vector<unsigned>(kTempCodes, 0), 0}, 5, 2);
        w.put(0, 9);
        w.put(unsigned(c.single), 9);
    } else {
        putSmallTable(w, temp, 5, 2);
        w.put(unsigned(nc), 9);
        for (int i = 0; i < nc; ++i) {
            const int l = c.lengths[size_t(i)];
            putSymbol(w, temp, l == 0 ? 0 : l + 2);
        }
    }
    putSmallTable(w, p, 4, -1);
    for (const Symbol& s : block) {
        putSymbol(w, c, s.code);
        if (s.code < 256) continue;
        const int bits = bitLength(s.offset);
        putSymbol(w, p, bits);
        // The bit length already implies the top bit, so only the rest is written: offset 5 has 3
        // bits and adds 5 - 4 = 1 in two bits. Offsets 0 and 1 need none.
        if (bits > 1) w.put(s.offset - (1u << (bits - 1)), bits - 1);
    }
}

std::vector<Symbol> tokenize(const QByteArray& data, bool useMatches) {
    std::vector<Symbol> out;
    const int n = int(data.size());
    const auto* d = reinterpret_cast<const unsigned char*>(data.constData());
    // head holds the latest position for a hash and prev the one before it with the same hash; -1
    // ends a chain.
    std::vector<int> head(1 << 15, -1), prev(size_t(std::max(n, 1)), -1);
    auto hash = [&](int i) { return ((d[i] << 10) ^ (d[i + 1] << 5) ^ d[i + 2]) & 0x7FFF; };
    auto insert = [&](int i) {
        // The last two positions have no three bytes to hash.
        if (i + 2 >= n) return;
        const int h = hash(i);
        prev[size_t(i)] = head[size_t(h)];
        head[size_t(h)] = i;
    };
    int i = 0;
    while (i < n) {
        int bestLen = 0, bestDist = 0;
        if (useMatches && i + kMinMatch <= n) {
            int cand = head[size_t(hash(i))];
            // Candidates come nearest first, so the first one outside the window ends the search;
            // 32 steps bound the time on repetitive input.
            for (int chain = 0; cand >= 0 && chain < 32; ++chain, cand = prev[size_t(cand)]) {
                const int dist = i - cand;
                if (dist > kWindow) break;
                // A match may run into the bytes it produces: "aaaaaa" becomes one literal and a
                // match of length 5 at distance 1.
                int len = 0;
                while (len < kMaxMatch && i + len < n && d[cand + len] == d[i + len]) ++len;
                // Strictly longer, so the nearest of equally long matches wins.
                if (len > bestLen) {
                    bestLen = len;
                    bestDist = dist;
                }
            }
        }
        if (bestLen >= kMinMatch) {
            out.push_back({256 + bestLen - kMinMatch, unsigned(bestDist - 1)});
            // Positions inside the match are entered too, so later matches can start there.
            for (int k = 0; k < bestLen; ++k) insert(i + k);
            i += bestLen;
        } else {
            out.push_back({d[i], 0});
            insert(i);
            ++i;
        }
    }
    return out;
}

}  // namespace

QByteArray PackLh5(const QByteArray& data, int maxBlockSymbols, bool useMatches) {
    BitWriter w;
    const std::vector<Symbol> symbols = tokenize(data, useMatches);
    // The upper bound fits the 16-bit count of a block, and the lower one keeps the loop
    // advancing. Empty input gives no block, only two zero bytes of padding.
    const size_t per = size_t(std::clamp(maxBlockSymbols, 1, 65535));
    for (size_t at = 0; at < symbols.size(); at += per) {
        const size_t end = std::min(symbols.size(), at + per);
        writeBlock(w, std::vector<Symbol>(symbols.begin() + qsizetype(at), symbols.begin() + qsizetype(end)));
    }
    return w.finish();
}

}  // namespace qv::testsupport::ys5
