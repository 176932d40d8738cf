// The reference of every log id the library registers, read from the family
// tables: for the daemon engineers who call zr_syslog with an id's arguments
// and for the log daemon's engineers who render it. tools/log_ids prints it
// (docs/log-ids.md). Not on any send or render path.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "syslog/format/argument_layout.hpp"
#include "syslog/format/family_table.hpp"

namespace zr {

// One argument a daemon passes, in order.
struct ReferenceArgument {
    std::string c_type;
    std::string field;  // the record member it fills, empty when only stepped over
    std::string note;
};

// A reformatter registered for an id.
struct ReferenceRenderer {
    uint32_t dest;
    uint32_t format_type;
    std::string_view callback;
    bool renders;  // false: registered, renders nothing for the id
    std::string note{};
};

struct ReferenceLogId {
    uint32_t log_id;
    std::string arguments_title;  // names the argument list (ids share lists)
    std::vector<ReferenceArgument> arguments;
    std::string arguments_note;   // what follows the list or stands for it
    std::string text;             // what the message text is
    std::vector<ReferenceRenderer> renderers;
};

struct ReferenceFamily {
    std::string_view name;
    std::string_view format_callback;  // empty: the family has none
    std::string_view about;            // what its format callback does with the arguments
    std::vector<ReferenceLogId> log_ids;
};

// Every family, in the order of the format init vector.
std::vector<ReferenceFamily> log_id_reference();

// ---- for the families' describe functions ----

// The argument of a step that stores into a member or is stepped over (a
// taken step is described by its family).
ReferenceArgument reference_argument(const ArgStep &step);

// The reformatters of `reformatters` registered for a row with these bits,
// each with the note `note_of` gives it (null: none).
std::vector<ReferenceRenderer> reference_renderers(uint32_t renders, std::span<const Reformatter> reformatters,
                                                   const std::function<std::string(const Reformatter &)> &note_of = {});

struct RecordTable;
struct RecordRow;

// A family whose records a RecordTable fills (record_writer.hpp): for every
// log id its arguments in order, each with its destination in the offset
// notation; ids whose titles (title_of) are equal share one list.
ReferenceFamily record_family_reference(std::string_view name, std::string_view format_callback,
                                        std::string_view about, const RecordTable &table, std::string_view text,
                                        const std::function<std::string(const RecordRow &, uint32_t)> &title_of);

// The families (each in its table's source).
ReferenceFamily event_family_reference();
ReferenceFamily session_family_reference();
ReferenceFamily nat_family_reference();
ReferenceFamily port_block_family_reference();
ReferenceFamily pbr_family_reference();
ReferenceFamily web_surfing_family_reference();
ReferenceFamily sandbox_family_reference();
ReferenceFamily threat_family_reference();
ReferenceFamily nbc_family_reference();
ReferenceFamily data_security_family_reference();
ReferenceFamily endpoint_identify_family_reference();
ReferenceFamily epp_family_reference();
ReferenceFamily endpoint_tag_family_reference();

}  // namespace zr
