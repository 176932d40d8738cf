// The endpoint tag log types: the type of each endpoint tag log id (the stamp
// of its table row) and the exported table of their names.
#include "syslog/format/security/endpoint_tag_table.hpp"
#include "zr_syslog_vocab.h"

namespace zr {
namespace {

constexpr bool types_name_texts()
{
    for (const RecordRow &row : kEndpointTagTable.rows)
        if (row.stamp == 0 || row.stamp >= ZR_ENDPOINT_TAG_LOG_TYPE_COUNT) return false;
    return true;
}
static_assert(types_name_texts(), "every endpoint tag log type has its name; 0 is the unknown one");

}  // namespace
}  // namespace zr

extern "C" {

ZR_API const char *global_endpoint_tag_log_text[ZR_ENDPOINT_TAG_LOG_TYPE_COUNT] = {
    "Unknown", "Login", "Logoff", "Unexpected Logoff", "Forced Logoff", "Endpoint Tag Update",
    "Application Resource Update",
};

void zr_syslog_set_endpoint_tag_log_type(uint32_t *type, uint32_t log_id)
{
    if (type == nullptr) return;
    const zr::RecordRow *row = zr::find_record_row(zr::kEndpointTagTable, log_id);
    *type = row != nullptr ? row->stamp : 0;
}

const char *zr_syslog_get_endpoint_tag_log_type_str(int type)
{
    const int known = type >= 1 && type < ZR_ENDPOINT_TAG_LOG_TYPE_COUNT ? type : 0;
    return MSG_TR(global_endpoint_tag_log_text[known]);
}
}
