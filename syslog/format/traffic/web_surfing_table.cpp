// The web surfing family's table.
//
// Each layout lists the URL filter's arguments in the order it passes them
// (texts, and the ports as ints), with the member each one lands in.
#include "syslog/format/traffic/web_surfing_table.hpp"

#include <string>

#include "syslog/format/log_id_reference.hpp"
#include "syslog/format/traffic/web_surfing_text.hpp"

namespace zr {
namespace {

// Constant rows tie each web surfing log id to an argument layout and a text kind. The format
// callback looks up the row of a log id, walks the layout's steps to move its variable arguments
// into the record, then stores the row's text kind, by which the renderer picks the text.
// Registration and the log id reference read the same rows, so a changed row reaches all three.
// The compile-time checks tie the rows to the id range, the record's size and the list of
// registered ids.
#define ZR_WEB_ARG(kind, member) ZR_ARG(TrafficRecord, kind, web_surfing.member)

// What the request was and what became of it.
#define ZR_WEB_VERDICT                                                                                         \
    ZR_WEB_ARG(Text, url), ZR_WEB_ARG(Text, category), ZR_WEB_ARG(Text, method), ZR_WEB_ARG(Text, web_action), \
        ZR_WEB_ARG(Text, reason)

// The steps draw from one va_list in order, so a missing, extra or swapped step would misread the
// arguments after it. This list takes eight texts: three here and the five of the verdict.
constexpr ArgStep kUrlSteps[] = {ZR_WEB_ARG(Text, srcip), ZR_WEB_ARG(Text, user), ZR_WEB_ARG(Text, vr),
                                 ZR_WEB_VERDICT};
constexpr ArgStep kSrcDstSteps[] = {ZR_WEB_ARG(Text, srcip), ZR_WEB_ARG(Text, dstip), ZR_WEB_ARG(Text, user),
                                    ZR_WEB_ARG(Text, vr), ZR_WEB_VERDICT};
// Each port directly follows its address, and the translated pair follows the original one: ten
// steps, then the five of the verdict.
constexpr ArgStep kNatSteps[] = {
    ZR_WEB_ARG(Text, srcip),    ZR_WEB_ARG(Int, srcport),     ZR_WEB_ARG(Text, srcip_nat),
    ZR_WEB_ARG(Int, srcport_nat), ZR_WEB_ARG(Text, dstip),    ZR_WEB_ARG(Int, dstport),
    ZR_WEB_ARG(Text, dstip_nat), ZR_WEB_ARG(Int, dstport_nat), ZR_WEB_ARG(Text, user),
    ZR_WEB_ARG(Text, vr),       ZR_WEB_VERDICT,
};
// No user, virtual router, category or method is passed here. Those members keep the zeros the
// callback fills the record with, and the ports text prints none of them.
constexpr ArgStep kPortsSteps[] = {ZR_WEB_ARG(Text, srcip), ZR_WEB_ARG(Int, srcport),   ZR_WEB_ARG(Text, dstip),
                                   ZR_WEB_ARG(Int, dstport), ZR_WEB_ARG(Text, url),      ZR_WEB_ARG(Text, web_action),
                                   ZR_WEB_ARG(Text, reason)};

#undef ZR_WEB_VERDICT
#undef ZR_WEB_ARG

constexpr WebSurfingLayout kUrl{"web request", kUrlSteps};
constexpr WebSurfingLayout kSrcDst{"web request with its destination", kSrcDstSteps};
constexpr WebSurfingLayout kNat{"web request with ports and translated addresses", kNatSteps};
constexpr WebSurfingLayout kPorts{"web request by addresses and ports", kPortsSteps};

// clang-format off
constexpr WebSurfingLogId kWebSurfingLogIds[] = {
    // log id            layout    text kind
    {one_id(0x44383604), nullptr,  0,             0},
    {one_id(0x4438360b), &kSrcDst, 0,             0},
    {one_id(0x4438360c), &kSrcDst, 0,             0},
    {one_id(0x44383611), &kUrl,    kWebUrlText,   0},
    {one_id(0x44383612), &kUrl,    0,             0},
    {one_id(0x44383613), &kNat,    kWebNatText,   0},
    {one_id(0x44383615), &kPorts,  kWebPortsText, 0},
};
// clang-format on

// ---- the checks ----

constexpr std::span<const WebSurfingLogId> kRows{kWebSurfingLogIds};

constexpr bool rows_are_sound()
{
    for (const WebSurfingLogId &r : kRows) {
        // The mask drops the low byte: 0x44383615 becomes 0x44383600 and passes, while 0x44383704
        // would stop the build.
        if ((r.ids.first & 0xffffff00u) != 0x44383600u || r.renders != 0) return false;
        // The callback writes arguments through a plain byte pointer to the record, so the steps
        // are checked against the record size here.
        if (r.layout != nullptr && !steps_fit(r.layout->steps, kTrafficRecordSize)) return false;
        // Without a layout the callback returns before it stores a text kind, so a kind in such a
        // row would have no effect.
        if (r.layout == nullptr && r.text_kind != 0) return false;
    }
    return rows_ascending(kRows);
}
static_assert(rows_are_sound());

// The ids are spelled out a second time, so a row added or dropped above stops the build until
// this list agrees. Its order need not follow the table's.
constexpr uint32_t kFormatIds[] = {0x44383604, 0x44383611, 0x44383612, 0x4438360c,
                                   0x4438360b, 0x44383613, 0x44383615};
static_assert(ids_are(kRows, 0, kFormatIds), "the format callback registers the 7 web surfing ids");

}  // namespace

std::span<const WebSurfingLogId> web_surfing_log_ids() { return kWebSurfingLogIds; }

const WebSurfingLogId *find_web_surfing_log_id(uint32_t log_id) { return find_row(kRows, log_id); }

// ---- the log id reference ----

ReferenceFamily web_surfing_family_reference()
{
    ReferenceFamily f{"Web surfing logs", "zr_syslog_traffic_web_surfing_log_format",
                      "The arguments, in this order, fill the web surfing view of the 1192-byte traffic log "
                      "header; the message text is rendered from it (the format string is not read), at most 511 "
                      "characters.",
                      {}};
    for (const WebSurfingLogId &row : kRows) {
        ReferenceLogId r;
        r.log_id = row.ids.first;
        if (row.layout == nullptr) {
            r.arguments_title = "the daemon's own text";
            r.arguments_note = "No argument list: no private part; the format string and its arguments make the "
                               "message text.";
            r.text = "the daemon's own text";
        } else {
            r.arguments_title = std::string(row.layout->title);
            for (const ArgStep &s : row.layout->steps) r.arguments.push_back(reference_argument(s));
            // This asks the same selector as the renderer: kind 0 with id 0x44383612 finds no text
            // by kind and takes the "keyword category" text of its log id.
            const WebTextFormat t = web_text_format(row.text_kind, r.log_id);
            std::string text = t.format;
            // The formats end in a newline, which would push the closing quote onto the next line.
            // The empty test must come first, as back() needs a character.
            if (!text.empty() && text.back() == '\n') text.pop_back();
            r.text = "\"" + text + "\"" + (t.translated ? ", translated" : "");
        }
        f.log_ids.push_back(std::move(r));
    }
    return f;
}

}  // namespace zr
