// The threat family's table.
//
// The daemons that pass their threat record by pointer do so at a fixed
// position per log id; the arguments before it are only stepped over, so only
// their widths matter. The rows name, for every threat log id, where that
// pointer stands (if anywhere) and the reformatters that render the id; the
// checks at the end hold the table to the counts and lists of each
// registration.
#include "syslog/format/security/threat_table.hpp"

#include <array>
#include <string>

#include "syslog/format/log_id_reference.hpp"

#include "zr_syslog_threat.h"
#include "zr_syslog_threat_reformat.h"

namespace zr {
namespace {

// The steps of a record pointer behind arguments of the given widths: '8' a
// pointer or 64-bit integer, '4' an int (or a narrower promoted integer).
template <size_t N>
consteval std::array<ArgStep, N> record_pointer_after(const char (&widths)[N])
{
    // N includes the literal's closing NUL. Nine width letters make N = 10: nine steps to skip
    // and, in the place of the NUL, the step that takes the pointer.
    std::array<ArgStep, N> steps{};
    for (size_t i = 0; i + 1 < N; ++i) {
        // The function runs only at compile time, where reaching a throw is an error. A wrong
        // letter therefore stops the build.
        if (widths[i] != '4' && widths[i] != '8') throw "argument widths are 4 or 8";
        steps[i] = ArgStep{widths[i] == '8' ? ArgKind::SkipWide : ArgKind::SkipInt};
    }
    // The last step of the row, which is the place describe reads the argument number from and
    // rows_are_sound checks.
    steps[N - 1] = ZR_TAKE(TakePointer, kThreatRecordSlot, "record");
    return steps;
}

// By the number of the record pointer among the arguments.
constexpr auto kRecordAt10 = record_pointer_after("84" "8888888");
// The number in the name is the count of skipped arguments plus one: 5 + 8 = 13 skips put the
// record at argument 14. The literals are split only for reading.
constexpr auto kRecordAt14 = record_pointer_after("84884" "88888888");
constexpr auto kRecordAt15 = record_pointer_after("84884" "888888888");
constexpr auto kRecordAt16 = record_pointer_after("84884" "8888888888");
constexpr auto kRecordAt17 = record_pointer_after("84884" "88888888888");
// Argument 17 like kRecordAt17, but the last two arguments before it are ints instead of wide
// ones. The two cannot be swapped, as each argument has to be stepped over by its own width.
constexpr auto kRecordAt17Utad = record_pointer_after("84884" "888888888" "44");
constexpr auto kRecordAt18 = record_pointer_after("84884" "888888888" "448");
// 5 + 9 + 4 = 18 skips. The last four are int, int, wide, int, and their order matters as much as
// their number.
constexpr auto kRecordAt19 = record_pointer_after("84884" "888888888" "4484");

// The three forms that zr_syslog_threat_log_reformat serves. In spite of the name the S5000 form
// is not among them; rows that have it say kAll | kS5000.
constexpr uint32_t kAll = kThreatBlockForm | kThreatHeaderBlockForm | kThreatKeyValueForm;
constexpr uint32_t kBlock = kThreatBlockForm;
constexpr uint32_t kBlockAndKv = kThreatBlockForm | kThreatKeyValueForm;
constexpr uint32_t kHeader = kThreatHeaderBlockForm;
constexpr uint32_t kS5000 = kThreatSgcc5000Form;
// An empty span is the mark of a row without a format callback, and has_format_callback tests
// nothing else.
constexpr std::span<const ArgStep> kNoCallback{};

// Keep the rows in ascending order of id, or rows_are_sound fails the build. id_run includes both
// of its ends: 0x480c9215 to 0x480c922c are 24 ids. The rows hold spans over the kRecordAt arrays
// and not copies, so those arrays have to stay at namespace scope. A new id also changes the
// expected counts below.
constexpr ThreatLogId kThreatLogIds[] = {
    // SECURITY, submodule 27
    {one_id(0x446c9201), kNoCallback, kAll},
    {one_id(0x446c9401), kNoCallback, kAll | kS5000},
    {one_id(0x446c9601), kNoCallback, kAll},
    // FLOW, submodule 3
    {id_run(0x460c9412, 0x460c9413), kNoCallback, kAll | kS5000},
    {id_run(0x460c9415, 0x460c9416), kNoCallback, kBlockAndKv},
    {id_run(0x460c9417, 0x460c9418), kNoCallback, kAll | kS5000},
    // FLOW, submodule 16
    {id_run(0x46409421, 0x46409422), kNoCallback, kBlock},
    {id_run(0x46409427, 0x4640942a), kNoCallback, kAll},
    // FLOW, submodule 34
    {id_run(0x4688940a, 0x4688940b), kNoCallback, kAll},
    // FLOW, submodule 39
    {one_id(0x469c9401), kNoCallback, kAll},
    {one_id(0x469c9407), kNoCallback, kAll},
    // FLOW, submodule 41
    {one_id(0x46a49404), kNoCallback, kAll},
    {one_id(0x46a49409), kNoCallback, kAll},
    {id_run(0x46a4940d, 0x46a4940e), kNoCallback, kAll},
    {id_run(0x46a49422, 0x46a49423), kNoCallback, kAll},
    {id_run(0x46a49434, 0x46a49437), kNoCallback, kAll},
    // FLOW, submodule 60
    {id_run(0x46f09401, 0x46f09402), kNoCallback, kAll},
    {one_id(0x46f09403), kNoCallback, kHeader},
    {id_run(0x46f09404, 0x46f09405), kNoCallback, kAll},
    {one_id(0x46f09406), kNoCallback, kBlockAndKv},
    // IPS, submodule 3
    {id_run(0x480c912f, 0x480c9130), kNoCallback, kAll},
    {id_run(0x480c9209, 0x480c920c), kNoCallback, kAll},
    {id_run(0x480c9215, 0x480c922c), kNoCallback, kAll},
    {id_run(0x480c9401, 0x480c9404), kNoCallback, kAll},
    {id_run(0x480c940d, 0x480c9414), kNoCallback, kAll},
    {id_run(0x480c942d, 0x480c942e), kNoCallback, kAll},
    {id_run(0x480c9605, 0x480c9608), kNoCallback, kAll},
    // IPS, submodule 4
    {id_run(0x48109209, 0x4810920c), kNoCallback, kAll},
    {id_run(0x48109215, 0x48109218), kNoCallback, kAll},
    {id_run(0x48109401, 0x48109404), kNoCallback, kAll},
    {id_run(0x4810940d, 0x48109414), kNoCallback, kAll},
    {id_run(0x48109605, 0x48109608), kNoCallback, kAll},
    // UTAD, submodule 3
    {one_id(0x4b0c9401), kRecordAt15, kAll},
    {one_id(0x4b0c9405), kRecordAt15, kBlock},
    {one_id(0x4b0c9406), kRecordAt17Utad, kBlock},
    {one_id(0x4b0c9407), kRecordAt18, kBlock},
    {one_id(0x4b0c9408), kRecordAt19, kBlock},
    {one_id(0x4b0c9409), kRecordAt18, kBlock},
    {id_run(0x4b0c940a, 0x4b0c940b), kRecordAt16, kBlock},
    // RISK_AMTD, submodule 1
    {id_run(0x4d049403, 0x4d049404), kRecordAt14, kAll},
    {id_run(0x4d049407, 0x4d049408), kRecordAt17, kBlock},
    // DECEPTD, submodule 1
    {one_id(0x54049401), kRecordAt10, kBlock},
};

// Registered in this order: key 5, key 12, key 11, then the S5000 form.
constexpr Reformatter kThreatReformatters[] = {
    ZR_REFORMATTER(zr_syslog_threat_log_reformat, ZR_DEST_THREAT_BLOCK, ZR_FORMAT_DEFAULT, kThreatBlockForm),
    ZR_REFORMATTER(zr_syslog_threat_log_reformat, ZR_DEST_KV, ZR_FORMAT_DEFAULT, kThreatKeyValueForm),
    ZR_REFORMATTER(zr_syslog_threat_log_reformat, ZR_DEST_THREAT_HEADER, ZR_FORMAT_DEFAULT, kThreatHeaderBlockForm),
    ZR_REFORMATTER(zr_syslog_threat_log_ngfw_sgcc5000_reformat, ZR_DEST_STANDARD, ZR_FORMAT_SGCC_S5000,
                   kThreatSgcc5000Form),
};

// ---- the checks ----

constexpr std::span<const ThreatLogId> kRows{kThreatLogIds};

constexpr bool has_format_callback(const ThreatLogId &r) { return !r.record_pointer.empty(); }

// Checks each id of a run and not only the first, since a long run could cross into another log
// type or severity.
constexpr bool rows_are_sound()
{
    for (const ThreatLogId &r : kRows) {
        // Set from inside the lambda, where a return would leave only the lambda and not this
        // function.
        bool fine = true;
        for_each_id(r.ids, [&](uint32_t id) {
            // Log type 9; the ids with a record pointer also of default severity 4.
            if (((id >> 12) & 63) != 9) fine = false;
            // For 0x4b0c9401 the shift by 12 leaves 9 in the low six bits and the shift by 8
            // leaves 4 in the low three. 0x480c912f has 1 there, which passes because its row has
            // no record pointer.
            if (has_format_callback(r) && ((id >> 8) & 7) != 4) fine = false;
        });
        if (!fine || !steps_fit(r.record_pointer, 0)) return false;
        // has_format_callback has to be tested first: back() on an empty span is undefined.
        if (has_format_callback(r) && r.record_pointer.back().kind != ArgKind::TakePointer) return false;
    }
    return rows_ascending(kRows);
}
static_assert(rows_are_sound());

// Counts ids and not rows, so a run adds its whole length: 8 ids in UTAD, 4 in RISK_AMTD and 1 in
// DECEPTD make 13.
constexpr size_t format_id_count()
{
    size_t n = 0;
    for (const ThreatLogId &r : kRows)
        if (has_format_callback(r)) n += r.ids.count();
    return n;
}

// Each listed id must have a record pointer, and the totals must agree. Together this makes the
// list and the table the same set, provided the list names no id twice: a duplicate could hide a
// missing one.
constexpr bool format_ids_are(std::span<const uint32_t> listed)
{
    for (uint32_t id : listed) {
        const ThreatLogId *r = find_row(kRows, id);
        if (r == nullptr || !has_format_callback(*r)) return false;
    }
    return format_id_count() == listed.size();
}

// Compared as a set, so the order here is free. An id that gains or loses its record pointer in
// the table has to be added or removed here.
constexpr uint32_t kFormatIds[] = {0x4d049403, 0x4d049404, 0x4b0c9401, 0x4d049407, 0x4d049408, 0x4b0c9405, 0x4b0c9406,
                                   0x4b0c9407, 0x4b0c9408, 0x4b0c9409, 0x4b0c940a, 0x4b0c940b, 0x54049401};
constexpr uint32_t kSgcc5000Ids[] = {0x446c9401, 0x460c9412, 0x460c9413, 0x460c9418, 0x460c9417};

static_assert(count_ids(kRows) == 120, "120 threat log ids");
// One id fewer than the total, because 0x46f09403 has the header form alone.
static_assert(count_ids(kRows, kThreatBlockForm) == 119);
// Leaves out 0x46f09403 and the twelve ids that have the block alone: 120 - 1 - 12 = 107.
static_assert(count_ids(kRows, kThreatKeyValueForm) == 107);
// Leaves out the twelve ids with the block alone and the three with block and key=value: 120 - 12
// - 3 = 105.
static_assert(count_ids(kRows, kThreatHeaderBlockForm) == 105);
static_assert(ids_are(kRows, kThreatSgcc5000Form, kSgcc5000Ids));
static_assert(format_ids_are(kFormatIds), "13 threat log ids pass their record by pointer");

}  // namespace

// Both spans view constant tables of static storage, so callers may keep them.
std::span<const ThreatLogId> threat_log_ids() { return kThreatLogIds; }
std::span<const Reformatter> threat_reformatters() { return kThreatReformatters; }

const ThreatLogId *find_threat_log_id(uint32_t log_id) { return find_row(kRows, log_id); }

// ---- the log id reference ----

namespace {

// Builds the reference entry of one id from its row. The renderers come from the row's bits
// matched with the reformatter table; the arguments depend on whether the row has a record
// pointer.
ReferenceLogId describe(uint32_t log_id, const ThreatLogId &row)
{
    ReferenceLogId r;
    r.log_id = log_id;
    r.text = "the daemon's own text, formatted from its format string";
    r.renderers = reference_renderers(row.renders, kThreatReformatters);
    // With no steps to list, the entry gets a title and a note in place of an argument list and is
    // finished here.
    if (!has_format_callback(row)) {
        r.arguments_title = "threat record in the send buffer";
        r.arguments_note = "No format callback: the daemon fills the 3632-byte threat record behind the record "
                           "header of its own buffer and sends it with zr_vsyslog_threat; the arguments are those "
                           "of its format string.";
        return r;
    }
    // The pointer is the last step, so the number of steps is also its place counted from 1: the
    // 15 steps of kRecordAt15 read "record pointer as argument 15".
    r.arguments_title = "record pointer as argument " + std::to_string(row.record_pointer.size());
    for (const ArgStep &s : row.record_pointer) {
        // The entry for the pointer is replaced whole, while a skipped argument keeps what
        // reference_argument gave it and gets only a new note.
        ReferenceArgument a = reference_argument(s);
        if (s.kind == ArgKind::TakePointer) {
            a = {"const zr_threat_log_hdr_t *", "record", "the 3632-byte threat record, copied whole into the log"};
        } else {
            a.note = s.kind == ArgKind::SkipWide ? "a pointer or 64-bit integer of the text" : "an int of the text";
        }
        r.arguments.push_back(std::move(a));
    }
    r.arguments_note = "The text is formatted from the first argument on, the record pointer included (the format "
                       "string passes over it); arguments after the record pointer are the text's only.";
    return r;
}

}  // namespace

ReferenceFamily threat_family_reference()
{
    ReferenceFamily f{"Threat logs", "zr_syslog_threat_log_format",
                      "The daemon passes a pointer to its filled threat record among the arguments of its log "
                      "call; the callback copies the record into the private part and formats the message text "
                      "from the format string. Keys 5 and 12 show the record's first destination, key 11 and "
                      "the S5000 form the second.",
                      {}};
    // Goes through the ids of each row, so a run of 24 ids gives 24 entries that differ in the id
    // alone. The entries follow the ascending order of the table.
    for (const ThreatLogId &row : kRows)
        for_each_id(row.ids, [&](uint32_t id) { f.log_ids.push_back(describe(id, row)); });
    return f;
}

}  // namespace zr
