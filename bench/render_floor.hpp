// What the render rows share: a stored record as the log daemon hands it to
// the dispatch for a default server, the common header's values and format for
// the snprintf floors, the output buffers, and the check that a floor writes
// the library's text.
#pragma once

#include <cstdint>
#include <cstring>
#include <ctime>

#include "bench_logs.hpp"

namespace zr::bench::render {

constexpr const char *kSerial = "SN2024A0001";
constexpr const char *kTypePrefix = "";
constexpr const char *kHostName = "fw-edge-1";
constexpr const char *kDeviceTag = "FW-1";

// What the log daemon hands the dispatch for one stored record and one server,
// by default one of the default format with the standard header.
struct Stored {
    SentRecord sent{};
    uint32_t log_type = 0;
    std::tm tm{};
    time_t when = 0;
    const zr_log_server_cfg_t *cfg;

    explicit Stored(int (*send)(), const zr_log_server_cfg_t &server = default_server());
    int pri() const { return static_cast<int>(sent.rec.hdr.severity + cfg->facility * 8); }
    // Facility 16 (local0), device address 192.0.2.1, the default format.
    static const zr_log_server_cfg_t &default_server();
    int dispatch(char *out) const;
    // The reformat context the log daemon builds to call a reformatter directly.
    zr_reformat_ctx_t context() const;
};

// The common header's values for the snprintf floors.
struct HeaderValues {
    int pri;
    const char *month;
    int mday, hour, min, sec;
    uint32_t log_id;
    const char *type_name;
    const char *module_name;
    explicit HeaderValues(const Stored &s);
};
#define ZR_BENCH_HDR_FMT "<%d>%s %2d %02d:%02d:%02d %s(%s) %08x %s%s@%s: "
#define ZR_BENCH_HDR_ARGS(h)                                                                                  \
    h.pri, h.month, h.mday, h.hour, h.min, h.sec, ::zr::bench::render::kSerial, ::zr::bench::render::kDeviceTag, \
        h.log_id, ::zr::bench::render::kTypePrefix, h.type_name, h.module_name

inline thread_local char t_out[ZR_MESSAGE_BUF_SIZE];
inline thread_local char t_floor[ZR_MESSAGE_BUF_SIZE];

// A floor only counts when it writes what the library writes: a note under
// the tables says when it does not (once per row).
void check_floor(const char *what, int lib_n, const char *lib, int floor_n, const char *floor);

}  // namespace zr::bench::render
