// The endpoint identification table's checks and its log id reference.
#include "syslog/format/security/endpoint_identify_table.hpp"

#include "syslog/format/log_id_reference.hpp"

namespace zr {

// Checks the table at compile time and builds the family's reference from it. The last
// destination, t512/217, ends at 217 + 512 = 729, exactly the record's size, so it cannot grow or
// move back alone.
static_assert(record_table_sound(kEndpointIdentifyTable));
// The 0 only has to equal the row's stamp: under kNoStamp it is never stored, which leaves offset
// 0 to t32/0.
static_assert(record_rows_are(kEndpointIdentifyTable, {RecordRowCheck{0x46ad4401, 0, 8}}));
static_assert(ids_of_log_type(kEndpointIdentifyTable.rows, 20), "Share-access-detect logs");

ReferenceFamily endpoint_identify_family_reference()
{
    return record_family_reference(
        "Endpoint identification logs", "zr_syslog_endpoint_identify_log_format",
        "The arguments, in this order, fill the 729-byte endpoint identification record (zeros where no "
        "argument lands); the message text is formatted from the format string over all arguments again.",
        kEndpointIdentifyTable, "the daemon's own text, formatted from its format string",
        [](const RecordRow &, uint32_t) { return std::string("endpoint identification record"); });
}

}  // namespace zr
