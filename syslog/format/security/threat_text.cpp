// The threat family's texts.
//
// Every text is a template in which each {name} stands for a field of the
// threat record, a word for one of its codes or a text made from it;
// {label:-N} writes a label left-justified in N columns. One field writer
// serves all five templates.
#include "syslog/format/security/threat_text.hpp"

#include <algorithm>

#include "syslog/format/security/threat_vocab.hpp"
#include "syslog/format/template_text.hpp"
#include "zr_syslog_threat_reformat.h"
#include "zr_syslog_vocab.h"

namespace zr {
namespace {

// Fills text templates with the values of one threat record. The templates are parsed into Field
// codes at compile time. At run time render_threat_block or render_threat_key_value gathers its
// words in a Words object, and write_text walks the template and has write_field print each field.
// The words are largely pointers into the input, constant texts or the encoder's per-thread
// buffer, so these must stay unchanged until the text is written. Field values also serve as
// indexes into the name and label tables, so the order of the enumerators matters.
enum class Field : uint8_t {
    None,
    // the block's labels
    NameLabel, TypeLabel, SeverityLabel, AppLabel, DirectionLabel, PlaceLabel, BeginLabel, ActionLabel, EngineLabel,
    // values
    Name, Type, Subtype, Severity, App, Protocol, Src, SrcPort, Dst, DstPort, SrcCountry, SrcCity, DstCountry,
    DstCity, Begin, Action, Engine, SrcRegionId, SrcRegionName, DstRegionId, DstRegionName, RuleId, Source, SrcZone,
    DstZone, Payload,
};
// Position n names the Field of value n: "name_label" at 1 is NameLabel. The check below compares
// only the counts, so two names swapped by mistake would still compile.
constexpr std::string_view kFieldNames[] = {
    "",
    "name_label", "type_label", "severity_label", "app_label", "direction_label", "place_label", "begin_label",
    "action_label", "engine_label",
    "name", "type", "subtype", "severity", "app", "protocol", "src", "src_port", "dst", "dst_port", "src_country",
    "src_city", "dst_country", "dst_city", "begin", "action", "engine", "src_region_id", "src_region_name",
    "dst_region_id", "dst_region_name", "rule_id", "source", "src_zone", "dst_zone", "payload",
};
// Payload must stay the last enumerator, since the expected count is taken from it.
static_assert(std::size(kFieldNames) == static_cast<size_t>(Field::Payload) + 1);

consteval auto text_template(std::string_view t) { return parse_template<Field>(t, kFieldNames); }

// The block: one line a label, the label in W columns, then SEP and the value.
#define ZR_LINE(label, W, SEP, value) "{" label "_label:" W "}" SEP value "\n"
// The arguments have to be string literals, as the pieces are joined by literal concatenation.
// With W "-20" and SEP "\t: " the first line becomes "{name_label:-20}\t: {name}\n". An empty
// place_line drops that line, and the last "\n" leaves a blank line after the block.
#define ZR_BLOCK(W, SEP, place_line)                                                                     \
    ZR_LINE("name", W, SEP, "{name}") ZR_LINE("type", W, SEP, "{type}-{subtype}")                        \
    ZR_LINE("severity", W, SEP, "{severity}") ZR_LINE("app", W, SEP, "{app}/{protocol}")                 \
    ZR_LINE("direction", W, SEP, "From {src}:{src_port} To {dst}:{dst_port}") place_line                 \
    ZR_LINE("begin", W, SEP, "{begin}") ZR_LINE("action", W, SEP, "{action}")                            \
    ZR_LINE("engine", W, SEP, "{engine}") "\n"
#define ZR_PLACE_LINE(W, SEP) ZR_LINE("place", W, SEP, "{src_country}({src_city}) -> {dst_country}({dst_city})")

// By whether the texts are translated.
constexpr TextTemplate<Field> kBlock[2] = {
    text_template(ZR_BLOCK("-20", "\t: ", "")),
    text_template(ZR_BLOCK("-16", ": ", "")),
};
// Index 0 is the written form and 1 the translated one. Unlike kBlock, both pad to 20 columns and
// differ only in the tab. The leading newline parts the block from the text before it.
constexpr TextTemplate<Field> kHeaderBlock[2] = {
    text_template("\n" ZR_BLOCK("-20", "\t: ", ZR_PLACE_LINE("-20", "\t: "))),
    text_template("\n" ZR_BLOCK("-20", ": ", ZR_PLACE_LINE("-20", ": "))),
};

#undef ZR_PLACE_LINE
#undef ZR_BLOCK
#undef ZR_LINE

// A single template without a translated twin. Each piece of the literal ends in a comma and a
// space, or the pairs on both sides of a line break would run together.
constexpr auto kKeyValue = text_template(
    "source-ip={src}, source-port={src_port}, src-region-id={src_region_id}, src-region-name={src_region_name}, "
    "destination-ip={dst}, destination-port={dst_port}, dst-region-id={dst_region_id}, "
    "dst-region-name={dst_region_name}, protocol={protocol}, app={app}, action={action}, attack-type={subtype}, "
    "attack-name={name}, attack-rule-id={rule_id}, severity={severity}, source={source}, "
    "source-zone={src_zone}, destination-zone={dst_zone}, payload={payload}");

// Labels of the block lines: as written, and the catalogue id used when texts
// are translated. In the order of the label fields.
struct Label {
    const char *written;
    const char *msgid;
};
// write_field finds a label by its distance from NameLabel, so a row in the wrong place would
// print a wrong label beside a right value.
constexpr Label kLabels[] = {
    {"Threat name", "threat name"},
    {"Threat type", "threat type"},
    {"Severity", "severity"},
    {"App/Protocol", "app/protocol"},
    {"Threat direction", "threat direction"},
    {"country, city", "country, city"},
    {"Begin time", "begin time"},
    {"Action", "action"},
    {"Alert engine", "alert engine"},
};
constexpr size_t kLabelCount = std::size(kLabels);
// Holds the run from NameLabel to EngineLabel to the nine rows above. It checks their number, not
// their order.
static_assert(static_cast<size_t>(Field::EngineLabel) - static_cast<size_t>(Field::NameLabel) + 1 == kLabelCount);

// Rules 50000-59998 of the prevention engine are the administrator's own.
constexpr uint8_t kEngineIps = 1;
constexpr uint32_t kCustomRuleFirst = 50000;
constexpr uint32_t kCustomRuleLast = 59998;

const char *source_kind(const ThreatRecord &t)
{
    // Both bounds count as custom: 50000 and 59998 are inside, 49999 and 59999 are "predefined".
    const bool custom = t.engine == kEngineIps && t.rule_id >= kCustomRuleFirst && t.rule_id <= kCustomRuleLast;
    return custom ? "custom" : "predefined";
}

// The words of one text, in the language of the moment.
struct Words {
    // Null until block_words fills them. The key=value text leaves them so, which works because
    // its template names no label.
    const char *label[kLabelCount]{};
    // Empty instead of null, so that a word which a form does not set is still a valid text.
    const char *name = "";
    const char *type = "";
    const char *subtype = "";
    const char *severity = "";
    const char *action = "";
    const char *engine = "";
    const char *source = "";
    const char *payload = "";
    ThreatPlaces places{};
};

// Leaves source, payload and places at their defaults: the block templates name neither of the
// first two, and the caller sets the places.
Words block_words(const StoredThreat &s, bool translated)
{
    const ThreatRecord &t = s.record;
    Words w;
    // An empty text is no catalogue id (the catalogue answers its header entry for it).
    const auto tr = [translated](const char *text) { return translated && *text ? LOG_TR(text) : text; };
    for (size_t i = 0; i < kLabelCount; ++i) w.label[i] = translated ? LOG_TR(kLabels[i].msgid) : kLabels[i].written;
    const ThreatWording wording = translated ? ThreatWording::translated : ThreatWording::written;
    // Without translation, or when empty, this points into s, so s has to outlive the words.
    w.name = tr(s.threat_name);
    w.type = threat_type_name(t.threat_type, wording);
    w.subtype = threat_subtype_name(t.threat_subtype, wording);
    // Severity, action and engine come as written and go through the catalogue here, while type
    // and subtype were asked for in the right wording directly.
    w.severity = tr(threat_severity_name(t.severity));
    w.action = tr(threat_action_name(t.action));
    w.engine = tr(threat_engine_name(t.engine));
    return w;
}

void write_field(TemplateWriter &w, Field f, const ThreatTextInput &in, const Words &words)
{
    const ThreatRecord &t = in.threat.record;
    // The label codes are consecutive, so the distance from NameLabel is the index: SeverityLabel
    // gives 2, the label "Severity".
    if (f >= Field::NameLabel && f <= Field::EngineLabel) {
        w.text(words.label[static_cast<size_t>(f) - static_cast<size_t>(Field::NameLabel)]);
        return;
    }
    switch (f) {
    case Field::Name: w.text(words.name); break;
    case Field::Type: w.text(words.type); break;
    case Field::Subtype: w.text(words.subtype); break;
    case Field::Severity: w.text(words.severity); break;
    // App, region and zone names are data of the record and are printed as they stand, in
    // translated texts too.
    case Field::App: w.text(field_text(t.app_name)); break;
    case Field::Protocol: w.text(in.protocol); break;
    case Field::Src: w.text(in.src); break;
    case Field::SrcPort: w.number(t.src_port); break;
    case Field::Dst: w.text(in.dst); break;
    // The destination port comes from the input, like the destination address, and not from the
    // record as the source port does. The caller therefore decides which destination is shown and
    // has to set both alike.
    case Field::DstPort: w.number(in.dst_port); break;
    case Field::SrcCountry: w.text(words.places.src_country); break;
    case Field::SrcCity: w.text(words.places.src_city); break;
    case Field::DstCountry: w.text(words.places.dst_country); break;
    case Field::DstCity: w.text(words.places.dst_city); break;
    case Field::Begin: w.date_time(in.time); break;
    case Field::Action: w.text(words.action); break;
    case Field::Engine: w.text(words.engine); break;
    case Field::SrcRegionId: w.text(field_text(t.src_region_id)); break;
    case Field::SrcRegionName: w.text(field_text(t.src_region_name)); break;
    case Field::DstRegionId: w.text(field_text(t.dst_region_id)); break;
    case Field::DstRegionName: w.text(field_text(t.dst_region_name)); break;
    // Printed as a signed number, so an id with its top bit set shows as negative: 0xffffffff
    // reads -1.
    case Field::RuleId: w.number(static_cast<int32_t>(t.rule_id)); break;
    case Field::Source: w.text(words.source); break;
    case Field::SrcZone: w.text(field_text(t.src_zone)); break;
    case Field::DstZone: w.text(field_text(t.dst_zone)); break;
    case Field::Payload: w.text(words.payload); break;
    // Field::None writes nothing.
    default: break;
    }
}

int write_text(const TextTemplate<Field> &t, const ThreatTextInput &in, const Words &words, char *out, size_t size)
{
    TemplateWriter w(out, size);
    write_template(w, t, [&](Field f) { write_field(w, f, in, words); });
    return w.finish();
}

}  // namespace

// The places pointer decides two things at once: null gives the plain block, anything else the
// block with a leading newline and the line of countries and cities, filled from it.
int render_threat_block(const ThreatTextInput &in, bool translated, const ThreatPlaces *places, char *out,
                        size_t size)
{
    // Has to come before the places are set, because it returns a fresh Words.
    Words words = block_words(in.threat, translated);
    if (places != nullptr) words.places = *places;
    const auto &forms = places != nullptr ? kHeaderBlock : kBlock;
    return write_text(forms[translated ? 1 : 0], in, words, out, size);
}

int render_threat_key_value(const ThreatTextInput &in, char *out, size_t size)
{
    const ThreatRecord &t = in.threat.record;
    // Filled by hand and not by block_words, since this text keeps the written wording in any
    // language and needs neither labels nor the type and engine words.
    Words words;
    words.name = in.threat.threat_name;
    words.action = threat_action_name(t.action);
    words.subtype = threat_subtype_name(t.threat_subtype, ThreatWording::written);
    words.severity = threat_severity_name(t.severity);
    words.source = source_kind(t);
    // The length field is held to the payload limit before encoding. The result lies in a
    // per-thread buffer, so the text has to be written before anything else encodes on this
    // thread.
    words.payload = pcap_base64_encode(t.payload, std::min<uint32_t>(t.payload_len, kThreatPayloadMax));
    return write_text(kKeyValue, in, words, out, size);
}

}  // namespace zr
