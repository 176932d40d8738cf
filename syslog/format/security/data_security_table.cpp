// The data security table held to the family's documented list, and its log
// id reference.
#include "syslog/format/security/data_security_table.hpp"

#include <string>

#include "syslog/format/log_id_reference.hpp"
#include "zr_syslog_module.h"
#include "zr_syslog_vocab.h"

namespace zr {
namespace {

// In registration order: log id, record kind, number of arguments.
constexpr RecordRowCheck kListed[] = {
    {0x4684e401, 0, 12}, {0x464ce61b, 9, 12}, {0x464ce61d, 2, 11},  {0x464ce629, 1, 8},  {0x464ce61e, 5, 12},
    {0x464ce628, 6, 14}, {0x464ce62a, 4, 10}, {0x464ce62b, 11, 9},  {0x464ce622, 3, 10}, {0x464ce627, 8, 15},
    {0x4438e60f, 7, 17}, {0x4438e60e, 10, 10}, {0x46d8e402, 12, 18},
};

// The u32 stamp takes bytes 0 to 3, so a destination can start at 4 at the earliest, as t16/4 of
// kind 1 does.
static_assert(record_table_sound(kDataSecurityTable));
// Rows are matched by log id, so kListed can keep registration order while the rows ascend.
// Stepped-over arguments count too: 0x4684e401 has 12, four of which store nothing.
static_assert(record_rows_are(kDataSecurityTable, kListed), "13 data security log ids");
static_assert(ids_of_log_type(kDataSecurityTable.rows, 14), "Data-Security logs");

}  // namespace

ReferenceFamily data_security_family_reference()
{
    return record_family_reference(
        "Data security logs", "zr_syslog_data_security_log_format",
        "The arguments, in this order, fill the 3004-byte data security record: the record kind as a u32 at "
        "offset 0, each argument at its destination, zeros elsewhere. The message text is formatted from the "
        "format string over all arguments again, from the first.",
        kDataSecurityTable, "the daemon's own text, formatted from its format string",
        [](const RecordRow &row, uint32_t id) {
            // The title is built once for each log id, so the subtype is looked up by id while the
            // kind comes from the row.
            const int subtype = get_data_security_subtype(id);
            // The sign is tested before the cast because the subtype is added to the family's base
            // as an index; a negative one would select an entry outside the family's.
            return "record kind " + std::to_string(row.stamp) + ", subtype " +
                   (subtype < 0 ? "none"
                                : log_subtype_text_for_admind[ZR_DATA_SECURITY_SUBTYPE_BASE + static_cast<unsigned>(subtype)]);
        });
}

}  // namespace zr
