// Byte positions of the server configuration and the reformat context that the
// log daemon and the reformat callbacks share with this library.
#pragma once

#include <cstddef>

#include "zr_syslog_registry.h"

namespace zr {

// Pins the binary layout of two structures at compile time and adds no code to the program.
// Moving, resizing or inserting a member so that a listed offset shifts stops the build, where
// otherwise separately built users of the structures would read the wrong bytes.
static_assert(offsetof(zr_log_server_cfg_t, facility) == 0);
static_assert(offsetof(zr_log_server_cfg_t, header_style) == 4);
static_assert(offsetof(zr_log_server_cfg_t, header_flags) == 8);
static_assert(offsetof(zr_log_server_cfg_t, compact_id_high) == 12);
static_assert(offsetof(zr_log_server_cfg_t, device_ipv4) == 16);
static_assert(offsetof(zr_log_server_cfg_t, device_mac) == 126);
static_assert(offsetof(zr_log_server_cfg_t, format_type) == 132);
static_assert(offsetof(zr_log_server_cfg_t, standard_form) == 134);

static_assert(sizeof(zr_reformat_ctx_t) == 512);
static_assert(offsetof(zr_reformat_ctx_t, record) == 0);
static_assert(offsetof(zr_reformat_ctx_t, log_type) == 8);
// The tm starts at 16 and the next listed member at 72, which suits the 56-byte tm of 64-bit
// Linux. A platform with another tm fails here.
static_assert(offsetof(zr_reformat_ctx_t, record_tm) == 16);
static_assert(offsetof(zr_reformat_ctx_t, record_time) == 72);
static_assert(offsetof(zr_reformat_ctx_t, device_tag) == 80);
static_assert(offsetof(zr_reformat_ctx_t, host_name) == 112);
static_assert(offsetof(zr_reformat_ctx_t, serial_number) == 176);
static_assert(offsetof(zr_reformat_ctx_t, type_prefix) == 208);
static_assert(offsetof(zr_reformat_ctx_t, short_header) == 272);
static_assert(offsetof(zr_reformat_ctx_t, src_country) == 284);
static_assert(offsetof(zr_reformat_ctx_t, src_city) == 292);
static_assert(offsetof(zr_reformat_ctx_t, src_city_translated) == 356);
// The destination members repeat the source group 112 bytes further on: 284, 292 and 356 become
// 396, 404 and 468.
static_assert(offsetof(zr_reformat_ctx_t, dst_country) == 396);
static_assert(offsetof(zr_reformat_ctx_t, dst_city) == 404);
static_assert(offsetof(zr_reformat_ctx_t, dst_city_translated) == 468);
static_assert(offsetof(zr_reformat_ctx_t, server) == 504);

}  // namespace zr
