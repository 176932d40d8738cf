// The event family's table.
//
// The login event logs pass two texts first; the other event logs carry only
// the daemon's own text and are registered for their reformatters. The checks
// at the end hold the table to the lists of ids each registration must come
// out with.
#include "syslog/header/event_table.hpp"

#include <string>

#include "syslog/format/log_id_reference.hpp"
#include "syslog/header/event_record.hpp"

namespace zr {
namespace {

// The user and where the login came from.
constexpr ArgStep kLoginSteps[] = {ZR_ARG(EventRecord, Text, field1), ZR_ARG(EventRecord, Text, field2)};
// The user is passed but not kept: field1 holds the fixed text of the row.
constexpr ArgStep kFixedUserSteps[] = {ArgStep{ArgKind::SkipWide, 0, 0, "user"}, ZR_ARG(EventRecord, Text, field2)};

// Goes into field1 of the one row that names it, 0x421c041d: read_event copies it in after walking
// the arguments, and describe quotes it in the reference note.
constexpr const char *kFixedUser = "norvik";

// The S5000 login bodies: "0", the event's code, the two texts.
constexpr const char *kLoginBody1 = "0 1 %s %s";
constexpr const char *kLoginBody2 = "0 2 %s %s";
constexpr const char *kLoginBody3 = "0 3 %s %s";

// Short names for the table's last column. A row sets exactly one of these bits: kLogin | kCommon
// would be 3, and 3 & 2 is not 0, so rows_are_sound would stop the build.
constexpr uint32_t kLogin = kEventSgcc5000Login;
constexpr uint32_t kCommon = kEventSgcc5000Common;
constexpr uint32_t kDeviceInfo = kEventSgcc6000DeviceInfo;
constexpr uint32_t kS6000Text = kEventSgcc6000Text;

// clang-format off
constexpr EventLogId kEventLogIds[] = {
    // log id              arguments         field1      S5000 login body  reformatters
    {id_run(0x41100242, 0x41100243), {},     nullptr,    nullptr,          kCommon},
    {one_id(0x41100246),   {},               nullptr,    nullptr,          kCommon},
    {id_run(0x41100a44, 0x41100a45), {},     nullptr,    nullptr,          kCommon},
    {one_id(0x420c0410),   kLoginSteps,      nullptr,    kLoginBody3,      kLogin},
    {one_id(0x421c0403),   kLoginSteps,      nullptr,    kLoginBody2,      kLogin},
    {one_id(0x421c0418),   kLoginSteps,      nullptr,    kLoginBody1,      kLogin},
    {one_id(0x421c0419),   kLoginSteps,      nullptr,    kLoginBody3,      kLogin},
    {one_id(0x421c041b),   kLoginSteps,      nullptr,    kLoginBody1,      kLogin},
    {one_id(0x421c041c),   kLoginSteps,      nullptr,    kLoginBody3,      kLogin},
    {one_id(0x421c041d),   kFixedUserSteps,  kFixedUser, kLoginBody1,      kLogin},
    {one_id(0x4234060a),   {},               nullptr,    nullptr,          kDeviceInfo},
    {id_run(0x4304023a, 0x4304023b), {},     nullptr,    nullptr,          kCommon},
    {one_id(0x44040607),   {},               nullptr,    nullptr,          kS6000Text},
    {id_run(0x44040608, 0x4404060a), {},     nullptr,    nullptr,          kCommon},
};
// clang-format on

constexpr Reformatter kEventReformatters[] = {
    ZR_REFORMATTER(zr_syslog_login_event_log_sgcc5000_reformat, ZR_DEST_STANDARD, ZR_FORMAT_SGCC_S5000,
                   kEventSgcc5000Login),
    ZR_REFORMATTER(zr_syslog_common_event_log_sgcc5000_reformat, ZR_DEST_STANDARD, ZR_FORMAT_SGCC_S5000,
                   kEventSgcc5000Common),
    ZR_REFORMATTER(zr_syslog_sgcc6000_log_reformat, ZR_DEST_STANDARD, ZR_FORMAT_SGCC_S6000,
                   kEventSgcc6000DeviceInfo | kEventSgcc6000Text),
};

// ---- the checks ----

constexpr std::span<const EventLogId> kRows{kEventLogIds};

// Must stay the same test as the filter in zr_syslog_event_log_format_init; otherwise the checks
// and the reference would describe other ids than those that get the format callback.
constexpr bool has_format(const EventLogId &r) { return !r.arguments.empty(); }

constexpr bool rows_are_sound()
{
    for (const EventLogId &r : kRows) {
        // read_event hands walk_arguments the record as bare bytes without its size, so the bounds
        // of the steps are settled here, at compile time.
        if (!steps_fit(r.arguments, kEventRecordSize)) return false;
        // Exactly the login rows have arguments, a login body and the login reformatter.
        const bool login = (r.renders & kEventSgcc5000Login) != 0;
        // The login reformatter uses login_body without a null check, relying on its bit being set
        // only where a body exists.
        if (has_format(r) != login || (r.login_body != nullptr) != login) return false;
        // Each id has one reformatter.
        if (r.renders == 0 || (r.renders & (r.renders - 1)) != 0) return false;
    }
    // A new row therefore goes in at its place by id, not at the end of the table.
    return rows_ascending(kRows);
}
static_assert(rows_are_sound());

// The order here is free: 0x420c0410 stands sixth, though its row comes before those of the 0x421c
// ids.
constexpr uint32_t kFormatIds[] = {0x421c0418, 0x421c0419, 0x421c041b, 0x421c041c,
                                   0x421c041d, 0x420c0410, 0x421c0403};
constexpr uint32_t kCommonIds[] = {0x4304023a, 0x4304023b, 0x41100242, 0x41100243, 0x41100a44,
                                   0x41100a45, 0x41100246, 0x44040608, 0x44040609, 0x4404060a};
constexpr uint32_t kSgcc6000Ids[] = {0x4234060a, 0x44040607};

// One list serves two registrations, because rows_are_sound ties having arguments to having the
// login bit.
static_assert(ids_are(kRows, kEventSgcc5000Login, kFormatIds),
              "the format callback and the login reformatter take the 7 login ids");
static_assert(ids_are(kRows, kEventSgcc5000Common, kCommonIds));
// The two S6000 ids carry different bits but share one reformatter, hence the combined mask.
static_assert(ids_are(kRows, kEventSgcc6000DeviceInfo | kEventSgcc6000Text, kSgcc6000Ids));
// 7 login, 10 common and 2 S6000 ids, counted per id and not per row, since runs spread 14 rows
// over 19 ids. It also catches an id whose bit is in none of the three masks above.
static_assert(count_ids(kRows) == 19, "19 reformat registrations");

}  // namespace

std::span<const EventLogId> event_log_ids() { return kEventLogIds; }
std::span<const Reformatter> event_reformatters() { return kEventReformatters; }

// The result points into the static table and is never freed. On null the format callback leaves
// the record zeroed and still formats the text, while the login and S6000 reformatters answer 0,
// not rendered.
const EventLogId *find_event_log_id(uint32_t log_id) { return find_row(kRows, log_id); }

// ---- the log id reference ----

namespace {

ReferenceLogId describe(uint32_t log_id, const EventLogId &row)
{
    ReferenceLogId r;
    r.log_id = log_id;
    if (has_format(row)) {
        r.arguments_title = row.fixed_field1 ? "login event, user not kept" : "login event";
        for (const ArgStep &s : row.arguments) {
            ReferenceArgument a = reference_argument(s);
            // This step has no field in the record (offset and width are 0), so its type and note
            // are written by hand. The note needs a non-null fixed_field1, so a row with such a
            // step must set one.
            if (s.kind == ArgKind::SkipWide) {
                a.c_type = "const char *";
                a.note = std::string("text; not stored, field1 reads \"") + row.fixed_field1 + "\"";
            }
            r.arguments.push_back(std::move(a));
        }
        // This holds because read_event walks a va_copy, which leaves ap at the first argument for
        // the text.
        r.arguments_note = "Further arguments may follow for the format string; the message text consumes every "
                           "argument from the first.";
        r.text = "formatted from the format string";
    } else {
        r.arguments_title = "the daemon's own text";
        r.arguments_note = "No format callback: the format string and its arguments make the message text, with no "
                           "private part.";
        r.text = "the daemon's own text";
    }
    r.renderers = reference_renderers(row.renders, kEventReformatters, [&row](const Reformatter &f) {
        // A bit counts only when reformatter and row both have it. The S6000 reformatter has bits
        // 4 and 8; for 0x44040607, whose row has 8, the test for 4 gives 0 and the one for 8 picks
        // the kind 1 text.
        if (f.rows & row.renders & kEventSgcc5000Login)
            return std::string("login body \"") + row.login_body + "\" with field1, field2";
        if (f.rows & row.renders & kEventSgcc5000Common) return std::string("the stored text");
        if (f.rows & row.renders & kEventSgcc6000DeviceInfo) return std::string("S6000 header of kind 0");
        if (f.rows & row.renders & kEventSgcc6000Text) return std::string("S6000 header of kind 1, then the text");
        return std::string();
    });
    return r;
}

}  // namespace

ReferenceFamily event_family_reference()
{
    ReferenceFamily f{"Event logs for SGCC receivers", "zr_syslog_event_log_sgcc5000_format",
                      "The login event logs pass two texts first: they fill the 128-byte private part (field1, "
                      "field2, each cut to 63 characters), and the message text is formatted from the format "
                      "string. The other event logs register only their reformat callbacks.",
                      {}};
    // A run gives one entry per id, all described from the same row: 0x44040608 to 0x4404060a
    // become three.
    for (const EventLogId &row : kRows)
        for_each_id(row.ids, [&](uint32_t id) { f.log_ids.push_back(describe(id, row)); });
    return f;
}

}  // namespace zr
