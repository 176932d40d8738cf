// jhash2: Bob Jenkins' lookup2 hash over 32-bit words, in the kernel's form.
#include <cstdint>

#include "zr_syslog_registry.h"

namespace zr {
namespace {

// Hashes an array of 32-bit words into one value. Each full group of three words is added to a, b
// and c and mixed; the words left over and the length go into a final mix that runs even for empty
// input.
constexpr uint32_t kGoldenRatio = 0x9e3779b9;

constexpr void mix(uint32_t &a, uint32_t &b, uint32_t &c)
{
    a -= b; a -= c; a ^= c >> 13;
    b -= c; b -= a; b ^= a << 8;
    c -= a; c -= b; c ^= b >> 13;
    a -= b; a -= c; a ^= c >> 12;
    b -= c; b -= a; b ^= a << 16;
    c -= a; c -= b; c ^= b >> 5;
    a -= b; a -= c; a ^= c >> 3;
    b -= c; b -= a; b ^= a << 10;
    c -= a; c -= b; c ^= b >> 15;
}

constexpr uint32_t jhash_words(const uint32_t *k, uint32_t length, uint32_t initval)
{
    uint32_t a = kGoldenRatio, b = kGoldenRatio, c = initval;
    uint32_t len = length;
    for (; len >= 3; len -= 3, k += 3) {
        a += k[0];
        b += k[1];
        c += k[2];
        mix(a, b, c);
    }
    // The length counts in bytes: three words add 12.
    c += length * 4;
    if (len == 2) b += k[1];
    if (len >= 1) a += k[0];
    mix(a, b, c);
    return c;
}

constexpr uint32_t kCheckWords[] = {1, 2, 3};
static_assert(jhash_words(kCheckWords, 3, 0) == 0x23a7138f);

}  // namespace
}  // namespace zr

extern "C" uint32_t jhash2(const uint32_t *k, uint32_t length, uint32_t initval)
{
    // Null with length 0 passes, as no word is then read.
    if (!k && length) return 0;
    return zr::jhash_words(k, length, initval);
}
