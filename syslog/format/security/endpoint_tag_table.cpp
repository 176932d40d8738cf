// The endpoint tag table held to the family's documented list, and its log id
// reference.
#include "syslog/format/security/endpoint_tag_table.hpp"

#include <string>

#include "syslog/format/log_id_reference.hpp"

namespace zr {
namespace {

// In registration order: log id, endpoint tag log type, number of arguments.
constexpr RecordRowCheck kListed[] = {
    {0x6509c607, 1, 10}, {0x6509c608, 2, 10}, {0x6509c609, 3, 11},
    {0x6509c60a, 4, 10}, {0x6509c60b, 5, 10}, {0x6509c60c, 6, 10},
};

static_assert(record_table_sound(kEndpointTagTable));
// Ties each row's id, type and argument count to kListed, so an edit to only one of the two lists
// stops the build. 0x6509c609 counts 11 because its layout puts t64/1216 before the ten shared
// fields.
static_assert(record_rows_are(kEndpointTagTable, kListed), "6 endpoint tag log ids");
static_assert(ids_of_log_type(kEndpointTagTable.rows, 28), "Endpoint-tag logs");

}  // namespace

ReferenceFamily endpoint_tag_family_reference()
{
    // The 1348 and 1344 in this text are literals that do not follow the table's constants, so a
    // layout change has to be repeated here by hand.
    return record_family_reference(
        "Endpoint tag logs", "zr_syslog_endpoint_tag_log_format",
        "The arguments, in this order, fill the 1348-byte endpoint tag record, which also holds the endpoint "
        "tag log type of the log id as a u32 at offset 1344. The message text is formatted from the format "
        "string with the stored fields as its arguments, in argument order, so it shows every value as cut to "
        "its field; the unexpected logoff's first field goes through the message catalogue (LOG_TR).",
        kEndpointTagTable, "the format string over the stored fields (each value as cut to its field)",
        [](const RecordRow &row, uint32_t) {
            // front() needs a row with at least one field; the shortest here has ten. Only
            // 0x6509c609 starts at 1216, the others at 768.
            return row.fields.front().offset == kEndpointTagTranslatedAt
                       ? std::string("unexpected logoff: a translated text, then the endpoint tag fields")
                       : std::string("endpoint tag fields");
        });
}

}  // namespace zr
