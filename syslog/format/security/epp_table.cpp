// The EPP table's checks and its log id reference.
#include "syslog/format/security/epp_table.hpp"

#include "syslog/format/log_id_reference.hpp"

namespace zr {

static_assert(record_table_sound(kEppTable));
// Stamp 0 goes with the table's kNoStamp. The nine fields leave no gap: the last, t32/144, ends at
// 144 + 32 = 176, the record size.
static_assert(record_rows_are(kEppTable, {RecordRowCheck{0x44b53401, 0, 9}}));
static_assert(ids_of_log_type(kEppTable.rows, 19), "EPP logs");

ReferenceFamily epp_family_reference()
{
    // The description ignores both lambda parameters, since a single row needs no telling apart.
    return record_family_reference(
        "EPP logs", "zr_syslog_epp_log_format",
        "The arguments, in this order, fill the 176-byte EPP record (zeros where no argument lands); the "
        "message text is formatted from the format string over all arguments again.",
        kEppTable, "the daemon's own text, formatted from its format string",
        [](const RecordRow &, uint32_t) { return std::string("EPP record"); });
}

}  // namespace zr
