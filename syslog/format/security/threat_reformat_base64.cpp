// Base64 of captured packet bytes: the payload of the key=value threat text.
#include "syslog/format/security/threat_reformat_base64.hpp"

#include <algorithm>

#include "zr_syslog_threat_reformat.h"

namespace zr {
namespace {

// Turns up to 2001 captured bytes into one NUL-terminated Base64 text and hands back a pointer to
// a per-thread buffer. The exported function caps the input, because the encoder itself does not
// check the room in its output. The next call on the same thread overwrites the text, so a caller
// has to use or copy it before then.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The largest input the thread buffer holds the encoding of.
constexpr size_t kBase64MaxInput = 2001;
static_assert(base64_encoded_len(kBase64MaxInput) + 1 <= ZR_THREAT_BASE64_BUF_SIZE);
static_assert(base64_encoded_len(2000) == 2668);

thread_local char base64_buf[ZR_THREAT_BASE64_BUF_SIZE];

}  // namespace

size_t base64_encode(std::span<const uint8_t> data, char *out)
{
    char *p = out;
    size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const unsigned b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
        *p++ = kAlphabet[b0 >> 2];
        *p++ = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        *p++ = kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        *p++ = kAlphabet[b2 & 63];
    }
    const size_t rest = data.size() - i;
    // One byte left over gives two characters and "==", two give three and "=". The single byte
    // 0x4D becomes "TQ==".
    if (rest > 0) {
        const unsigned b0 = data[i];
        const unsigned b1 = rest == 2 ? data[i + 1] : 0;
        *p++ = kAlphabet[b0 >> 2];
        *p++ = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        *p++ = rest == 2 ? kAlphabet[(b1 & 15) << 2] : '=';
        *p++ = '=';
    }
    *p = '\0';
    return static_cast<size_t>(p - out);
}

}  // namespace zr

extern "C" ZR_API const char *pcap_base64_encode(const uint8_t *data, uint32_t len)
{
    // A null pointer gives an empty text, whatever len says.
    const size_t n = data ? std::min<size_t>(len, zr::kBase64MaxInput) : 0;
    zr::base64_encode({data, n}, zr::base64_buf);
    return zr::base64_buf;
}
