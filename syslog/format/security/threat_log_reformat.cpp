// Registration of the threat reformatters: which threat log ids the log daemon's
// further destinations (keys 5, 11, 12) render, and which go to SGCC S5000 servers.
#include <cstdint>

#include "zr_syslog_registry.h"
#include "zr_syslog_threat_reformat.h"

namespace zr {
namespace {

// Destination keys a threat log id is rendered for.
enum ThreatKeys : uint8_t {
    kKey5 = 1u << 0,
    kKey11 = 1u << 1,
    kKey12 = 1u << 2,
    kKeys5And12 = kKey5 | kKey12,
    kAllKeys = kKey5 | kKey11 | kKey12,
};

// A run of consecutive log ids with the same keys.
struct IdRun {
    uint32_t first;
    uint32_t last;
    uint8_t keys;
};

constexpr IdRun one(uint32_t id, uint8_t keys = kAllKeys) { return {id, id, keys}; }
constexpr IdRun run(uint32_t first, uint32_t last, uint8_t keys = kAllKeys) { return {first, last, keys}; }

// Every threat log id with a threat reformatter, in registration order.
constexpr IdRun kThreatLogIds[] = {
    // SECURITY, submodule 27
    one(0x446c9201), one(0x446c9401), one(0x446c9601),
    // FLOW, submodule 3
    run(0x460c9412, 0x460c9413), run(0x460c9415, 0x460c9416, kKeys5And12), run(0x460c9417, 0x460c9418),
    // FLOW, submodule 16
    run(0x46409421, 0x46409422, kKey5), run(0x46409427, 0x4640942a),
    // FLOW, submodule 34
    run(0x4688940a, 0x4688940b),
    // FLOW, submodule 39
    one(0x469c9401), one(0x469c9407),
    // FLOW, submodule 41
    one(0x46a49404), one(0x46a49409), run(0x46a4940d, 0x46a4940e), run(0x46a49422, 0x46a49423),
    run(0x46a49434, 0x46a49437),
    // FLOW, submodule 60
    run(0x46f09401, 0x46f09402), one(0x46f09403, kKey11), run(0x46f09404, 0x46f09405),
    one(0x46f09406, kKeys5And12),
    // IPS, submodule 3
    run(0x480c912f, 0x480c9130), run(0x480c9209, 0x480c920c), run(0x480c9215, 0x480c922c),
    run(0x480c9401, 0x480c9404), run(0x480c940d, 0x480c9414), run(0x480c942d, 0x480c942e),
    run(0x480c9605, 0x480c9608),
    // IPS, submodule 4
    run(0x48109209, 0x4810920c), run(0x48109215, 0x48109218), run(0x48109401, 0x48109404),
    run(0x4810940d, 0x48109414), run(0x48109605, 0x48109608),
    // UTAD, submodule 3
    one(0x4b0c9401), run(0x4b0c9405, 0x4b0c940b, kKey5),
    // RISK_AMTD, submodule 1
    run(0x4d049403, 0x4d049404), run(0x4d049407, 0x4d049408, kKey5),
    // DECEPTD, submodule 1
    one(0x54049401, kKey5),
};

// The keys in the order of their registration runs.
struct KeyRun {
    uint8_t key_bit;
    uint32_t dest;
};
constexpr KeyRun kKeyRuns[] = {
    {kKey5, ZR_DEST_THREAT_BLOCK},
    {kKey12, ZR_DEST_KV},
    {kKey11, ZR_DEST_THREAT_HEADER},
};

// Threat logs that SGCC S5000 servers receive in their own form.
constexpr uint32_t kSgcc5000ThreatLogIds[] = {0x446c9401, 0x460c9412, 0x460c9413, 0x460c9418, 0x460c9417};

constexpr unsigned count_ids(uint8_t key_bit)
{
    unsigned n = 0;
    for (const IdRun &r : kThreatLogIds)
        if (r.keys & key_bit)
            n += r.last - r.first + 1;
    return n;
}
static_assert(count_ids(kKey5) == 119);
static_assert(count_ids(kKey12) == 107);
static_assert(count_ids(kKey11) == 105);
static_assert(count_ids(kKey5 | kKey11 | kKey12) == 120);

int register_threat_reformatters()
{
    int result = 0;
    for (const KeyRun &k : kKeyRuns)
        for (const IdRun &r : kThreatLogIds)
            if (r.keys & k.key_bit)
                for (uint32_t id = r.first; id <= r.last; ++id)
                    if (zr_syslog_register_log_reformat_cb(id, static_cast<int>(k.dest), ZR_FORMAT_DEFAULT,
                                                           zr_syslog_threat_log_reformat) != 0) result = -1;
    for (uint32_t id : kSgcc5000ThreatLogIds)
        if (zr_syslog_register_log_reformat_cb(id, ZR_DEST_STANDARD, ZR_FORMAT_SGCC_S5000,
                                               zr_syslog_threat_log_ngfw_sgcc5000_reformat) != 0) result = -1;
    return result;  // -1 when any registration failed
}

}  // namespace
}  // namespace zr

extern "C" int zr_syslog_threat_log_reformat_init(void) { return zr::register_threat_reformatters(); }
