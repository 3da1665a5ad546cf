#include "levelkit/statepack.h"

#include <lzo/lzo1x.h>

#include <cstdint>
#include <cstring>

namespace {

// Runs are written as two varints (equal bytes skipped, differing bytes that
// follow) and the XOR of the differing bytes.
void putVarint(std::string& out, size_t v) {
    while (v >= 0x80) {
        out.push_back(char(0x80 | (v & 0x7f)));
        v >>= 7;
    }
    out.push_back(char(v));
}

bool getVarint(const unsigned char* p, size_t n, size_t& at, size_t& v) {
    v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (at >= n) return false;
        unsigned char b = p[at++];
        v |= size_t(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

bool lzoReady() {
    static const bool ok = lzo_init() == LZO_E_OK;
    return ok;
}

thread_local std::vector<unsigned char> scratch;
thread_local std::vector<unsigned char> work;

}  // namespace

std::string packState(const StateBytes& w, const StateBytes& base) {
    std::string runs;
    runs.reserve(256);
    const size_t n = w.size();
    size_t i = 0;
    while (i < n) {
        size_t z = i;
        // Most of the state equals the start: skip it a word at a time.
        while (z + 8 <= n) {
            uint64_t a, b;
            std::memcpy(&a, w.data() + z, 8);
            std::memcpy(&b, base.data() + z, 8);
            if (a != b) break;
            z += 8;
        }
        while (z < n && w[z] == base[z]) z++;
        if (z == n) break;
        size_t l = z;
        // A lone equal byte inside a changed stretch costs less as part of it.
        while (l < n && (w[l] != base[l] || (l + 1 < n && w[l + 1] != base[l + 1]))) l++;
        putVarint(runs, z - i);
        putVarint(runs, l - z);
        for (size_t k = z; k < l; k++) runs.push_back(char(w[k] ^ base[k]));
        i = l;
    }
    // First byte: 0 runs as they are, 1 compressed (then the runs' length).
    if (runs.size() > 64 && lzoReady()) {
        scratch.resize(runs.size() + runs.size() / 16 + 64 + 3);
        work.resize(LZO1X_1_MEM_COMPRESS);
        lzo_uint outLen = 0;
        if (lzo1x_1_compress(reinterpret_cast<const unsigned char*>(runs.data()), runs.size(), scratch.data(),
                             &outLen, work.data()) == LZO_E_OK &&
            outLen + 8 < runs.size()) {
            std::string out;
            out.reserve(outLen + 6);
            out.push_back(1);
            putVarint(out, runs.size());
            out.append(reinterpret_cast<const char*>(scratch.data()), outLen);
            return out;
        }
    }
    std::string out;
    out.reserve(runs.size() + 1);
    out.push_back(0);
    out += runs;
    return out;
}

namespace {

bool applyRuns(const std::string& packed, StateBytes& w) {
    if (packed.empty()) return true;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(packed.data());
    size_t n = packed.size(), at = 1;
    if (p[0] > 1) return false;
    if (p[0] == 1) {
        size_t runsLen = 0;
        if (!getVarint(p, n, at, runsLen) || runsLen > (size_t(1) << 26)) return false;
        scratch.resize(runsLen);
        lzo_uint outLen = runsLen;
        if (lzo1x_decompress_safe(p + at, n - at, scratch.data(), &outLen, nullptr) != LZO_E_OK ||
            outLen != runsLen)
            return false;
        p = scratch.data();
        n = runsLen;
        at = 0;
    }
    size_t i = 0;
    while (at < n) {
        size_t skip, len;
        if (!getVarint(p, n, at, skip) || !getVarint(p, n, at, len)) return false;
        if (skip > w.size() - i || len > w.size() - i - skip || len > n - at) return false;
        i += skip;
        for (size_t k = 0; k < len; k++) w[i + k] ^= p[at + k];
        i += len;
        at += len;
    }
    return true;
}

}  // namespace

bool unpackState(const std::string& packed, const StateBytes& base, StateBytes& w) {
    w = base;
    if (applyRuns(packed, w)) return true;
    w = base;
    return false;
}
