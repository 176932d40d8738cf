// The sandbox table's checks and its log id reference.
#include "syslog/format/security/sandbox_table.hpp"

#include "syslog/format/log_id_reference.hpp"

namespace zr {

static_assert(record_table_sound(kSandboxTable));
// The thirteen arguments do not come in offset order: the seventh lands at 788, the ninth back at
// 532. Together they fill the record, whose last field ends at 894 + 32 = 926.
static_assert(record_rows_are(kSandboxTable, {RecordRowCheck{0x4688a401, 0, 13}}));
static_assert(ids_of_log_type(kSandboxTable.rows, 10), "Sandbox logs");

ReferenceFamily sandbox_family_reference()
{
    // The 926 in the text is a literal, to be kept equal to the table's record size by hand.
    return record_family_reference(
        "Sandbox logs", "zr_syslog_sandbox_log_format",
        "The arguments, in this order, fill the 926-byte sandbox record (zeros where no argument lands); the "
        "message text is formatted from the format string over all arguments again.",
        kSandboxTable, "the daemon's own text, formatted from its format string",
        [](const RecordRow &, uint32_t) { return std::string("sandbox record"); });
}

}  // namespace zr
