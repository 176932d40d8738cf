// The web surfing family's texts.
//
// A text is chosen by the record's text kind; the kinds without a text of
// their own take the text of their log id, and any other log id the last row.
// Each conversion of a format prints the next member of its field list, so a
// format the catalogue replaces can only print the record's own members.
#include "syslog/format/traffic/web_surfing_text.hpp"

#include <span>

#include "syslog/format/catalogue_text.hpp"
#include "zr_syslog_vocab.h"

namespace zr {
namespace {

enum class Field : uint8_t {
    SrcIp, SrcPort, SrcIpNat, SrcPortNat, DstIp, DstPort, DstIpNat, DstPortNat, User, AuthServer, Vr, Url, Category,
    Method, Action, Reason, UserMac, ContentMax, Content,
};

using enum Field;
constexpr Field kUrlFields[] = {SrcIp, User, Vr, Url, Category, Method, Action, Reason};
constexpr Field kSrcDstFields[] = {SrcIp, DstIp, User, Vr, Url, Category, Method, Action, Reason};
constexpr Field kNatFields[] = {SrcIp,      SrcPort, SrcIpNat, SrcPortNat, DstIp,    DstPort, DstIpNat, DstPortNat,
                                User,       Vr,      Url,      Category,   Method,   Action,  Reason};
constexpr Field kPostFields[] = {SrcIp, SrcPort, SrcIpNat, SrcPortNat, DstIp,      DstPort,
                                 DstIpNat, DstPortNat, User, Vr,       ContentMax, Content};
constexpr Field kUserMacFields[] = {SrcIp, User, AuthServer, Vr, Url, Category, Method, Action, Reason, UserMac};
constexpr Field kPortsFields[] = {SrcIp, SrcPort, DstIp, DstPort, Url, Action, Reason};

struct WebText {
    uint8_t text_kind;  // 0: a text chosen by log id
    uint32_t log_id;    // with text kind 0: the log id, 0 for any other
    WebTextFormat format;
    std::span<const Field> fields;
};

constexpr bool kTranslated = true;
constexpr bool kAsWritten = false;

// clang-format off
constexpr WebText kWebTexts[] = {
    {kWebUrlText, 0,
     {"WEB: IP %s, user %s, VR %s, URL %s, URL category %s, method %s, action %s, reason %s\n", kTranslated},
     kUrlFields},
    {kWebNatText, 0,
     {"WEB: IP %s:%d(%s:%d)->%s:%d(%s:%d), user %s, VR %s, URL %s, category %s, method %s, action %s, reason %s\n",
      kTranslated},
     kNatFields},
    {kWebPostText, 0,
     {"PXM POST: IP %s:%d(%s:%d)->%s:%d(%s:%d), user %s, VR %s,  content %.*s\n", kAsWritten},
     kPostFields},
    {kWebUserMacText, 0,
     {"WEB: IP %s, user %s@%s, vrouter %s, url %s, category %s, method %s, action %s, reason %s, user-mac %s\n",
      kAsWritten},
     kUserMacFields},
    {kWebPortsText, 0,
     {"WEB: srcip %s, srcport %d, dstip %s, dstport %d, URL %s, action %s, reason %s\n", kTranslated},
     kPortsFields},
    {0, 0x4438360c,
     {"WEB: IP %s -> %s, user %s, VR %s, URL %s, URL category %s, method %s, action %s, reason %s\n", kTranslated},
     kSrcDstFields},
    {0, 0x4438360b,
     {"WEB: IP %s -> %s, user %s, VR %s, URL %s, keyword category %s, method %s, action %s, reason %s\n",
      kTranslated},
     kSrcDstFields},
    {0, 0x44383612,
     {"WEB: IP %s, user %s, VR %s, URL %s, keyword category %s, method %s, action %s, reason %s\n", kTranslated},
     kUrlFields},
    {0, 0,
     {"WEB: IP %s, user %s, vrouter %s, url %s, category %s, method %s, action %s, reason %s\n", kAsWritten},
     kUrlFields},
};
// clang-format on

// Every conversion has its field: one per "%s" and "%d", two per "%.*s".
constexpr bool fields_match(const WebText &t)
{
    size_t conversions = 0;
    for (const char *p = t.format.format; *p != '\0'; ++p)
        if (*p == '%') conversions += p[1] == '.' ? 2 : 1;
    return conversions == t.fields.size();
}

constexpr bool texts_are_sound()
{
    for (const WebText &t : kWebTexts)
        if (!fields_match(t) || (t.text_kind != 0 && t.log_id != 0)) return false;
    const WebText &last = kWebTexts[std::size(kWebTexts) - 1];
    return last.text_kind == 0 && last.log_id == 0;
}
static_assert(texts_are_sound());

const WebText &web_text(uint8_t text_kind, uint32_t log_id)
{
    for (const WebText &t : kWebTexts)
        if (t.text_kind != 0 && t.text_kind == text_kind) return t;
    for (const WebText &t : kWebTexts)
        if (t.text_kind == 0 && (t.log_id == log_id || t.log_id == 0)) return t;
    return kWebTexts[std::size(kWebTexts) - 1];
}

// The value of a field in the record's web surfing view, or in its POST
// content view for the POST text.
FieldValue field_value(Field f, const TrafficRecord &rec, bool post)
{
    const WebSurfingView &w = rec.web_surfing;
    const WebPostView &p = rec.web_post;
    const auto text = [post](const auto &web_member, const auto &post_member) {
        return text_value(post ? field_text(post_member) : field_text(web_member));
    };
    const auto number = [post](uint16_t web_member, uint16_t post_member) {
        return number_value(post ? post_member : web_member);
    };
    switch (f) {
    case SrcIp: return text(w.srcip, p.srcip);
    case SrcPort: return number(w.srcport, p.srcport);
    case SrcIpNat: return text(w.srcip_nat, p.srcip_nat);
    case SrcPortNat: return number(w.srcport_nat, p.srcport_nat);
    case DstIp: return text(w.dstip, p.dstip);
    case DstPort: return number(w.dstport, p.dstport);
    case DstIpNat: return text(w.dstip_nat, p.dstip_nat);
    case DstPortNat: return number(w.dstport_nat, p.dstport_nat);
    case User: return text(w.user, p.user);
    case Vr: return text(w.vr, p.vr);
    case AuthServer: return text_value(field_text(w.auth_server));
    case Url: return text_value(field_text(w.url));
    case Category: return text_value(field_text(w.category));
    case Method: return text_value(field_text(w.method));
    case Action: return text_value(field_text(w.web_action));
    case Reason: return text_value(field_text(w.reason));
    case UserMac: return text_value(field_text(w.user_mac));
    case ContentMax: return number_value(kWebPostContentMax);
    case Content: return text_value(field_text(p.content));
    }
    return {};
}

}  // namespace

WebTextFormat web_text_format(uint8_t text_kind, uint32_t log_id) { return web_text(text_kind, log_id).format; }

int render_web_text(uint32_t log_id, const TrafficRecord &rec, char *buf, size_t size)
{
    const uint8_t kind = rec.web_surfing.text_kind;
    const WebText &t = web_text(kind, log_id);
    const char *format = t.format.translated ? LOG_TR(t.format.format) : t.format.format;
    const bool post = kind == kWebPostText;
    TemplateWriter w(buf, size);
    write_catalogue_text(w, format, t.fields, [&](Field f) { return field_value(f, rec, post); });
    return w.finish();
}

}  // namespace zr
