// The endpoint tag family's table: the six endpoint tag log ids, the endpoint
// tag log type each stores in its 1348-byte record, and where each of its
// arguments lands. The message text is formatted from the stored fields in
// argument order, so it shows every value as cut to its field.
#pragma once

#include "syslog/format/offset_layout.hpp"
#include "syslog/format/record_writer.hpp"
#include "zr_syslog_security_records.h"

namespace zr {

inline constexpr uint32_t kEndpointTagRecordSize = ZR_ENDPOINT_TAG_RECORD_SIZE;

// The field of the unexpected logoff whose text the message catalogue may
// translate before it goes into the message.
inline constexpr uint16_t kEndpointTagTranslatedAt = 1216;

#define ZR_ENDPOINT_TAG_FIELDS \
    "t128/768, t32/1280, t64/1088, t64/1152, t128/896, t32/1312, t64/1024, t256/0, t256/256, t256/512"
inline constexpr auto kEndpointTagFields = ZR_OFFSET_LAYOUT(ZR_ENDPOINT_TAG_FIELDS);
inline constexpr auto kUnexpectedLogoffFields = ZR_OFFSET_LAYOUT("t64/1216, " ZR_ENDPOINT_TAG_FIELDS);
#undef ZR_ENDPOINT_TAG_FIELDS

// The stamp is the endpoint tag log type, the index of its name in
// global_endpoint_tag_log_text.
inline constexpr RecordRow kEndpointTagRows[] = {
    {one_id(0x6509c607), 1, kEndpointTagFields},       // "Login"
    {one_id(0x6509c608), 2, kEndpointTagFields},       // "Logoff"
    {one_id(0x6509c609), 3, kUnexpectedLogoffFields},  // "Unexpected Logoff"
    {one_id(0x6509c60a), 4, kEndpointTagFields},       // "Forced Logoff"
    {one_id(0x6509c60b), 5, kEndpointTagFields},       // "Endpoint Tag Update"
    {one_id(0x6509c60c), 6, kEndpointTagFields},       // "Application Resource Update"
};

inline constexpr RecordTable kEndpointTagTable{kEndpointTagRecordSize, ZR_ENDPOINT_TAG_LOG_TYPE_OFFSET, false,
                                               kEndpointTagRows};

}  // namespace zr
