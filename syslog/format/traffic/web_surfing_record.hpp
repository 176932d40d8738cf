// The web surfing views of the traffic log header (subtype 5): the web surfing
// view the format callback writes, and the POST content view of the records
// other producers make; the text kinds the texts are chosen by.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syslog/format/traffic/traffic_record.hpp"

namespace zr {

using WebSurfingView = zr_traffic_web_surfing_view_t;
using WebPostView = zr_traffic_web_post_view_t;

static_assert(sizeof(WebSurfingView) == 1024);
static_assert(offsetof(TrafficRecord, web_surfing.srcip) == 56);
static_assert(offsetof(TrafficRecord, web_surfing.srcport) == 120);
static_assert(offsetof(TrafficRecord, web_surfing.dstip) == 122);
static_assert(offsetof(TrafficRecord, web_surfing.dstport) == 186);
static_assert(offsetof(TrafficRecord, web_surfing.srcip_nat) == 188);
static_assert(offsetof(TrafficRecord, web_surfing.srcport_nat) == 252);
static_assert(offsetof(TrafficRecord, web_surfing.dstip_nat) == 254);
static_assert(offsetof(TrafficRecord, web_surfing.dstport_nat) == 318);
static_assert(offsetof(TrafficRecord, web_surfing.user) == 320);
static_assert(offsetof(TrafficRecord, web_surfing.vr) == 352);
static_assert(offsetof(TrafficRecord, web_surfing.url) == 384);
static_assert(offsetof(TrafficRecord, web_surfing.category) == 640);
static_assert(offsetof(TrafficRecord, web_surfing.method) == 672);
static_assert(offsetof(TrafficRecord, web_surfing.web_action) == 688);
static_assert(offsetof(TrafficRecord, web_surfing.reason) == 704);
static_assert(offsetof(TrafficRecord, web_surfing.text_kind) == 832);
static_assert(offsetof(TrafficRecord, web_surfing.auth_server) == 833);
static_assert(offsetof(TrafficRecord, web_surfing.user_mac) == 865);

static_assert(sizeof(WebPostView) == 1024);
static_assert(offsetof(TrafficRecord, web_post.srcip) == 56);
static_assert(offsetof(TrafficRecord, web_post.srcport) == 88);
static_assert(offsetof(TrafficRecord, web_post.dstip) == 90);
static_assert(offsetof(TrafficRecord, web_post.dstport) == 122);
static_assert(offsetof(TrafficRecord, web_post.srcip_nat) == 124);
static_assert(offsetof(TrafficRecord, web_post.srcport_nat) == 156);
static_assert(offsetof(TrafficRecord, web_post.dstip_nat) == 158);
static_assert(offsetof(TrafficRecord, web_post.dstport_nat) == 190);
static_assert(offsetof(TrafficRecord, web_post.user) == 192);
static_assert(offsetof(TrafficRecord, web_post.vr) == 224);
static_assert(offsetof(TrafficRecord, web_post.content) == 256);
static_assert(offsetof(TrafficRecord, web_post.text_kind) == 832);

// Text kinds with a text of their own; any other kind takes the text of its log id.
inline constexpr uint8_t kWebUrlText = 1;
inline constexpr uint8_t kWebNatText = 2;
inline constexpr uint8_t kWebPostText = 3;
inline constexpr uint8_t kWebUserMacText = 4;
inline constexpr uint8_t kWebPortsText = 6;

// The most characters of posted content a text prints.
inline constexpr int kWebPostContentMax = 512;

}  // namespace zr
