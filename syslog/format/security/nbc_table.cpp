// The NBC table held to the family's documented list, and its log id reference.
#include "syslog/format/security/nbc_table.hpp"

#include <string>

#include "syslog/format/log_id_reference.hpp"

namespace zr {
namespace {

// In registration order: log id, record kind, number of arguments.
constexpr RecordRowCheck kListed[] = {
    {0x464c761f, 8, 5},  {0x464c7620, 5, 11}, {0x464c7621, 4, 8},  {0x464c7618, 6, 7},
    {0x464c7619, 7, 13}, {0x464c7625, 1, 11}, {0x464c7623, 9, 12}, {0x464c7624, 10, 14},
};

static_assert(record_table_sound(kNbcTable));
static_assert(record_rows_are(kNbcTable, kListed), "8 NBC log ids");
static_assert(ids_of_log_type(kNbcTable.rows, 7), "NBC logs");

}  // namespace

ReferenceFamily nbc_family_reference()
{
    return record_family_reference(
        "NBC logs", "zr_syslog_nbc_log_format",
        "The arguments, in this order, fill the 3004-byte NBC record, of the data security record's form: the "
        "record kind (the NBC log type's own numbering) as a u32 at offset 0, each argument at its destination, "
        "zeros elsewhere. The message text is formatted from the format string over all arguments again.",
        kNbcTable, "the daemon's own text, formatted from its format string",
        [](const RecordRow &row, uint32_t) { return "record kind " + std::to_string(row.stamp); });
}

}  // namespace zr
