// Writes the harnesses' seed inputs, composed by the library itself: for every
// log id of the family tables a well-formed argument list (the format callback
// harness's input), sent through the process send with the library set up as
// in the harnesses; the records the composer built become the record inputs
// of the dispatch, the direct reformatters, the text generators and the send
// entries, for the server formats and destination keys registered for them.
// The IPC, parser and time harnesses get well-formed messages, texts and times.
// Usage: fuzz_seeds <corpus-dir>; writes <dir>/<harness>/seed-*.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/argument_lists.hpp"
#include "support/composed_records.hpp"
#include "support/fuzz_input.hpp"
#include "support/fuzz_setup.hpp"
#include "support/intake_stream.hpp"
#include "syslog/platform/ipc_wire.hpp"
#include "syslog/transport/remote_file_msg.hpp"

namespace {

using namespace zr::fuzz;
using Bytes = std::vector<uint8_t>;

constexpr int64_t kRecordTime = 1734602709;  // 2024-12-19 10:05:09 UTC

class SeedWriter {
public:
    explicit SeedWriter(std::string root) : root_(std::move(root)) { mkdir(root_.c_str(), 0755); }

    void write(const std::string &harness, const Bytes &bytes)
    {
        const std::string dir = root_ + "/" + harness;
        mkdir(dir.c_str(), 0755);
        const std::string path = dir + "/seed-" + std::to_string(count_[harness]++);
        FILE *f = std::fopen(path.c_str(), "wb");
        ok_ = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && ok_;
        if (f) ok_ = std::fclose(f) == 0 && ok_;
    }
    void write(const std::string &harness, const InputWriter &w) { write(harness, w.data()); }

    bool ok() const { return ok_; }
    size_t total() const
    {
        size_t n = 0;
        for (const auto &[name, k] : count_) n += k;
        return n;
    }

private:
    std::string root_;
    std::map<std::string, size_t> count_;
    bool ok_ = true;
};

Control control(uint16_t pick, uint8_t server_format, uint8_t record_format = 0, uint8_t header = 0x10)
{
    Control c{};
    c.pick = pick;
    c.server_format = server_format;
    c.record_format = record_format;
    c.header = header;
    c.out_size = 4095;
    c.facility = 23;
    return c;
}

bool contains(const std::string &s, const char *part) { return s.find(part) != std::string::npos; }

// A daemon's threat record: engine, ports, addresses, zones, a name, a payload.
Bytes threat_record()
{
    zr_threat_log_hdr_t t{};
    t.engine = 1;
    t.protocol = 6;
    t.src_port = 40000;
    t.dst_port = 80;
    t.dst2_port = 8080;
    t.severity = 3;
    t.action = 2;
    t.threat_type = 1;
    t.threat_subtype = 4;
    t.rule_id = 50001;
    t.src_family = 2;
    const uint8_t src[4] = {0xc0, 0x00, 0x02, 0x07};
    std::memcpy(t.src_addr, src, 4);
    t.dst_family = 10;
    t.dst_addr[0] = 0x20;
    t.dst_addr[1] = 0x01;
    t.dst_addr[15] = 0x01;
    t.dst2_family = 2;
    std::memcpy(t.dst2_addr, src, 4);
    std::snprintf(t.src_zone, sizeof t.src_zone, "trust");
    std::snprintf(t.src_region_name, sizeof t.src_region_name, "lan");
    std::snprintf(t.dst_zone, sizeof t.dst_zone, "untrust");
    std::snprintf(t.app_name, sizeof t.app_name, "HTTP");
    std::snprintf(t.threat_name, sizeof t.threat_name, "SQL injection attempt");
    t.payload_len = 64;
    for (uint32_t i = 0; i < t.payload_len; ++i) t.payload[i] = static_cast<uint8_t>(i * 7);
    const auto *p = reinterpret_cast<const uint8_t *>(&t);
    return Bytes(p, p + sizeof t);
}

// A text a daemon would pass for this member.
std::string text_for(const std::string &field, const std::string &note)
{
    if (contains(note, "IPv6")) return "2001:db8::10";
    if (contains(field, "addr") || contains(field, "ip")) return "192.0.2.10";
    if (contains(field, "mac")) return "001c.5401.0203";
    if (contains(field, "user")) return "alice";
    if (contains(field, "url")) return "www.example.com/news";
    if (field.empty()) return "value";
    return field;
}

// The traffic subtype a family's daemons pass (the text follows it).
int32_t subtype_of(const std::string &family)
{
    if (contains(family, "session")) return ZR_TRAFFIC_SUBTYPE_SESSION;
    if (contains(family, "PBR")) return ZR_TRAFFIC_SUBTYPE_PBR;
    if (contains(family, "Web")) return ZR_TRAFFIC_SUBTYPE_WEB_SURFING;
    return 0;
}

int32_t int_for(const std::string &family, const std::string &field, size_t index)
{
    if (field == "subtype") return subtype_of(family);
    if (contains(field, "port")) return 443;
    if (contains(field, "protocol")) return 6;
    if (contains(field, "action")) return 1;
    if (contains(field, "policy_type")) return 0;
    return static_cast<int32_t>(index + 1);
}

// Well-formed arguments of a list in the harness's input form.
void write_arguments(InputWriter &w, const ArgumentList &list, const Bytes &threat)
{
    for (size_t i = 0; i < list.types.size(); ++i) {
        const std::string &field = list.fields[i];
        switch (list.types[i]) {
        case ArgType::Text: w.text(text_for(field, list.notes[i])); break;
        case ArgType::Int: w.put(int_for(list.family, field, i)); break;
        case ArgType::U32: w.put(contains(field, "addr") ? 0xc0a8010au : static_cast<uint32_t>(i + 7)); break;
        case ArgType::U64: w.put(static_cast<uint64_t>(1000 * (i + 1))); break;
        case ArgType::I64: w.put(static_cast<int64_t>(kRecordTime + static_cast<int64_t>(i))); break;
        case ArgType::Wide: w.put(static_cast<uint8_t>(0)).text("wide"); break;
        case ArgType::ThreatRecord: w.put(static_cast<uint8_t>(1)).bytes(threat); break;
        }
    }
    w.put(static_cast<uint8_t>(1)).text("extra");
}

// The record inputs of the harnesses that read one: Control, then the record.
Bytes record_input(const Control &c, const std::vector<uint8_t> &record)
{
    InputWriter w;
    w.put(c);
    zr_log_hdr_t hdr;
    std::memcpy(&hdr, record.data(), sizeof hdr);
    const size_t bytes = std::min<size_t>(record.size(), ZR_LOG_HDR_SIZE + hdr.text_len);
    w.bytes({record.data(), bytes});
    return w.data();
}

// Server format types with a key-4 reformatter, by log id.
std::map<uint32_t, std::set<uint32_t>> registered_formats()
{
    std::map<uint32_t, std::set<uint32_t>> out;
    for (const Registration &r : registrations_for(ZR_DEST_STANDARD)) out[r.log_id].insert(r.format_type);
    return out;
}

// Every log id: its arguments, the record composed from them, and that record
// for the servers and keys that render it.
void composed_seeds(SeedWriter &seeds, std::vector<Bytes> &composed)
{
    const Bytes threat = threat_record();
    const std::map<uint32_t, std::set<uint32_t>> formats = registered_formats();
    const std::vector<Registration> direct = direct_registrations();
    const std::vector<ArgumentList> &lists = argument_lists();
    for (size_t i = 0; i < lists.size(); ++i) {
        const ArgumentList &list = lists[i];
        const bool threat_buffer = list.types.empty() && contains(list.family, "Threat");
        auto found = formats.find(list.log_id);
        std::set<uint32_t> servers = found != formats.end() ? found->second : std::set<uint32_t>{};
        const uint8_t render = servers.empty() ? 0 : static_cast<uint8_t>(*servers.rbegin());

        InputWriter args;
        args.put(control(static_cast<uint16_t>(i), render, threat_buffer ? 2 : 0)).put(kRecordTime);
        write_arguments(args, list, threat);
        if (threat_buffer) args.bytes(threat);
        seeds.write("format_callbacks", args);

        // Compose it as the harness does and keep what the library made.
        Input in(args.data());
        in.take<Control>();
        in.take<int64_t>();
        const Arguments values(list, in);
        forget_taken();
        if (threat_buffer) {
            std::vector<char> buffer(ZR_THREAT_BUFFER_SIZE);
            std::memcpy(buffer.data() + ZR_LOG_HDR_SIZE, threat.data(), threat.size());
            if (vsyslog_threat_with(buffer.data(), 0, list.log_id, values) == 0)
                take_record({reinterpret_cast<const uint8_t *>(buffer.data()), buffer.size()});
        } else {
            send_process(list.log_id, 0, values);
        }
        // The headers of this log id for its servers, with device texts.
        InputWriter headers;
        headers.put(control(static_cast<uint16_t>(i), render, 0, 0x17)).put(kRecordTime).put(list.log_id);
        headers.put(static_cast<uint32_t>(i)).text("FW-1").text("fw-edge-01").text("SN2024A0001").text("");
        headers.text("192.0.2.1").text("logd").bytes(Bytes{0x00, 0x1c, 0x54, 0x01, 0x02, 0x03}).bytes(threat);
        seeds.write("headers", headers);

        const std::vector<uint8_t> record = taken_record();
        if (record.size() < ZR_LOG_HDR_SIZE) {
            std::fprintf(stderr, "fuzz_seeds: log id 0x%x composed nothing\n", list.log_id);
            continue;
        }

        servers.insert(0);
        for (uint32_t server : servers)
            for (uint8_t header : {0x10, 0x17})
                seeds.write("dispatch", record_input(control(0x8000, static_cast<uint8_t>(server), 0, header), record));
        for (size_t k = 0; k < direct.size(); ++k)
            if (direct[k].log_id == list.log_id)
                for (uint8_t header : {0x10, 0x47})
                    seeds.write("direct_reformat", record_input(control(static_cast<uint16_t>(k), 0, 0, header), record));

        zr_log_hdr_t hdr;
        std::memcpy(&hdr, record.data(), sizeof hdr);
        composed.emplace_back(record.begin(),
                              record.begin() + std::min<size_t>(record.size(), zr_log_record_len(hdr.text_len)));
        if (hdr.private_len == ZR_TRAFFIC_LOG_HDR_SIZE) {
            InputWriter t;
            t.put(control(0x8000, 0)).put(list.log_id).text("TCP").text("192.0.2.1").text("192.0.2.2");
            t.bytes({record.data() + ZR_LOG_HDR_SIZE, std::min<size_t>(hdr.text_len, record.size() - ZR_LOG_HDR_SIZE)});
            seeds.write("text_generators", t);
        }
        // The send entries over the same record: second CPU, standard fill, forwarding it whole.
        InputWriter scpu;
        scpu.put(static_cast<uint8_t>(0)).put(list.log_id | 1).put(static_cast<uint16_t>(1)).put(0xa5a5a5a5u);
        scpu.bytes({record.data(), std::min<size_t>(record.size(), ZR_LOG_HDR_SIZE + hdr.text_len)});
        seeds.write("send_buffers", scpu);
        InputWriter encap;
        encap.put(static_cast<uint8_t>(3)).bytes(record_input(control(0x8000, render, 0), record));
        seeds.write("send_buffers", encap);
    }
}

void send_seeds(SeedWriter &seeds)
{
    // Tags inside and beyond the last place; a tagged record of 220 bytes.
    for (int32_t offset : {0, 216, 34812, 34813, -1}) {
        InputWriter w;
        w.put(static_cast<uint8_t>(1)).put(offset).put(static_cast<int32_t>(220)).put(0x11223344u);
        seeds.write("send_buffers", w);
    }
    // A record into a FIFO with room for all of it, and with room for part of it.
    for (uint16_t leave : {0, 100}) {
        InputWriter w;
        w.put(static_cast<uint8_t>(2)).put(leave).put(static_cast<uint16_t>(512)).put(kRecordTime).text("record bytes");
        seeds.write("send_buffers", w);
    }
    // 150 failures in one window, then one 11 seconds later: one summary.
    {
        zr_log_hdr_t hdr{};
        hdr.magic = ZR_LOG_MAGIC;
        hdr.log_id = 0x44243633;
        hdr.timestamp = kRecordTime;
        InputWriter w;
        w.put(static_cast<uint8_t>(4)).put(static_cast<uint8_t>(1)).put(hdr);
        for (int32_t offset : {0, 1, 5, 10})
            w.put(offset).put(static_cast<uint8_t>(40)).put(512u).put(100u);
        w.put(static_cast<int32_t>(11)).put(static_cast<uint8_t>(0)).put(512u).put(0xffffffffu);
        seeds.write("send_buffers", w);
    }
    // Forwarding: a text, a text of the vsys form, a record, the two master forms.
    for (uint8_t which = 0; which < 5; ++which) {
        InputWriter w;
        w.put(static_cast<uint8_t>(5)).put(which).put(static_cast<uint8_t>(which % 3)).put(static_cast<uint16_t>(3));
        w.put(0x41040300u).put(static_cast<uint16_t>(25));
        const char text[] = "forwarded log text";
        w.bytes({reinterpret_cast<const uint8_t *>(text), sizeof text - 1});
        seeds.write("send_buffers", w);
    }
}

void ipc_seeds(SeedWriter &seeds)
{
    // Handlers: counter show and clear, configuration query, debug switches, file fetches.
    const Bytes show{0, 0x00, 0x10, 0}, clear{0, 0x00, 0x10, 1}, config{1, 0x00, 0x01, 0x18, 0x04, 0x1c, 0x42};
    seeds.write("ipc_handlers", show);
    seeds.write("ipc_handlers", clear);
    seeds.write("ipc_handlers", config);
    for (const char *path : {"flow tcp", "all", "nat pool", "flow tcp syn extra", ""})
        for (uint8_t handler : {2, 3}) {
            InputWriter w;
            w.put(handler).put(static_cast<uint16_t>(64));
            zr_debug_msg_hdr_t h{};
            h.value = 1;
            w.put(h).bytes({reinterpret_cast<const uint8_t *>(path), std::strlen(path) + 1});
            seeds.write("ipc_handlers", w);
        }
    for (const char *path : {"a.log", "sub/b.log", "@/sub/b.log", "../secret", "link-out", "abs-link-out", "up/secret",
                             "link-in", "fifo", "sub", "/etc/passwd"}) {
        zr::RemoteFileMsg msg{};
        std::snprintf(msg.remote_path, sizeof msg.remote_path, "%s", path);
        msg.file_offset = std::strcmp(path, "sub/b.log") == 0 ? 3072 : 0;
        InputWriter w;
        w.put(static_cast<uint8_t>(4)).put(static_cast<uint16_t>(sizeof msg)).put(msg);
        seeds.write("ipc_handlers", w);
    }

    // The endpoint: requests of each handler's type, a one-way message, from
    // root and from another user; a counter clear from either.
    for (uint8_t sender : {3, 7})
        for (uint32_t type : {1u, 2u, 3u, 7u, 211u, 250u}) {
            InputWriter w;
            w.put(sender);
            const zr::ipc::Kind kind = type == 7 || type == 250 ? zr::ipc::Kind::one_way : zr::ipc::Kind::request;
            w.put(zr::ipc::make_header(kind, type, 0x00190000, 4)).put(type == 1 ? 1u : 0x421c0418u);
            seeds.write("ipc_endpoint", w);
        }

    // The client: a well-formed reply, one of another type, none; a fetch of three chunks.
    for (uint8_t form : {0x0f, 0x07, 0x1f}) {
        InputWriter w;
        w.put(static_cast<uint8_t>(0)).put(static_cast<uint16_t>(256)).put(static_cast<uint8_t>(0));
        w.put(static_cast<uint16_t>(16)).put(form).put(static_cast<int32_t>(0)).put(static_cast<uint16_t>(8));
        w.bytes(Bytes(8, 0x42));
        if (form & 16) w.put(static_cast<uint8_t>(0x0f)).put(static_cast<int32_t>(0)).put(static_cast<uint16_t>(0));
        seeds.write("ipc_client", w);
    }
    {
        InputWriter w;
        w.put(static_cast<uint8_t>(1)).put(static_cast<uint8_t>(4));
        for (uint32_t len : {3072u, 3072u, 856u, 0u})
            w.put(static_cast<uint8_t>(3)).put(len).put(static_cast<int8_t>(0)).put(static_cast<uint16_t>(len)).bytes(
                Bytes(len, 'f'));
        seeds.write("ipc_client", w);
    }
}

void text_seeds(SeedWriter &seeds)
{
    const struct {
        uint8_t which;
        const char *text;
    } texts[] = {
        {0, "192.0.2.1"},       {0, "2001:db8::1"},     {0, "::ffff:10.1.2.3"},  {0, "fe80::1%eth0"},
        {1, "waf=1,platform_type=0x1110300,long_name=ZR WAF,oemid=6"},         {1, "app_id=25,mcp_slot=3"},
        {1, "vfw=1,vfw_customer_orlan=1"},                                    {2, "ERR"},
        {2, "DEBUG"},           {2, "traffic"},         {2, "session"},          {2, "dlp"},
        {2, "beijing"},         {3, ""},                {4, "tz data of 32 bytes, as stored."},
    };
    for (const auto &t : texts) {
        InputWriter w;
        w.put(t.which).put(static_cast<uint32_t>(16)).put(static_cast<uint32_t>(6)).bytes(
            {reinterpret_cast<const uint8_t *>(t.text), std::strlen(t.text)});
        seeds.write("text_parsers", w);
    }

    // Times: a shift across a leap day, a year's end, the adjustment between two instants.
    for (uint8_t which = 0; which < 3; ++which) {
        InputWriter w;
        w.put(which);
        for (int32_t v : {5, 4, 23, 28, 1, 124, 3, 58, 0}) w.put(v);  // 2024-02-28 23:04:05
        w.put(static_cast<int64_t>(kRecordTime + 86400)).put(kRecordTime).put(static_cast<int32_t>(1));
        seeds.write("time_adjust", w);
    }
}

}  // namespace

// logd's intake: streams of the composed records as senders write them, alone
// and in runs with garbage, records cut short and records whose length lies
// between them; local-database messages likewise.
void intake_seeds(SeedWriter &seeds, const std::vector<Bytes> &composed)
{
    const Bytes garbage{'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'c', 'o', 'r', 'd', 0xcd, 0xcd};
    auto stream = [&](uint8_t framing, uint32_t split, uint8_t batch, auto &&pieces) {
        InputWriter w;
        w.put(IntakeControl{framing, static_cast<uint8_t>(split % 5), batch, static_cast<uint8_t>(split % 8), split});
        pieces(w);
        seeds.write("logd_intake", w);
    };
    for (size_t i = 0; i < composed.size(); ++i)
        stream(0, static_cast<uint32_t>(i), 0, [&](InputWriter &w) { put_piece(w, PieceKind::sound, composed[i]); });
    for (size_t i = 0; i + 4 <= composed.size(); i += 4)
        stream(0, static_cast<uint32_t>(i * 7 + 1), static_cast<uint8_t>(i % 3), [&](InputWriter &w) {
            put_piece(w, PieceKind::sound, composed[i]);
            put_piece(w, PieceKind::raw, garbage);
            InputWriter cut;
            cut.put(static_cast<uint16_t>(composed[i + 1].size() / 2)).bytes(composed[i + 1]);
            put_piece(w, PieceKind::cut, cut.data());
            put_piece(w, PieceKind::sound, composed[i + 2]);
            InputWriter lying;
            lying.put(static_cast<uint32_t>(i % 2 ? ZR_LOG_TEXT_SIZE + 1 : 8)).bytes(composed[i + 3]);
            put_piece(w, PieceKind::wrong_length, lying.data());
            put_piece(w, PieceKind::sound, composed[i]);
        });
    // Local-database messages: a short one, one of 4000 bytes of data, one cut, garbage between.
    for (uint32_t split : {1u, 2u, 3u}) {
        stream(1, split, 0, [&](InputWriter &w) {
            zr_localdb_msg_hdr_t h{};
            h.vsys_id = 1;
            h.msg_class = 3;
            h.msg_kind = 2;
            h.timestamp = kRecordTime;
            InputWriter m;
            m.put(h).bytes(garbage);
            put_piece(w, PieceKind::sound, m.data());
            h.data_len = 4000;
            InputWriter big;
            big.put(h).bytes(garbage);
            put_piece(w, PieceKind::sound, big.data());
            put_piece(w, PieceKind::raw, garbage);
            InputWriter cut;
            cut.put(static_cast<uint16_t>(20 * split)).put(h).bytes(garbage);
            put_piece(w, PieceKind::cut, cut.data());
            put_piece(w, PieceKind::sound, m.data());
        });
    }
}

// logd's configuration: the example file, the built-in default (no file) and
// variants that reach each kind of value.
void config_seeds(SeedWriter &seeds)
{
    std::ifstream example(ZR_FUZZ_LOGD_EXAMPLE_CONFIG);
    std::stringstream text;
    text << example.rdbuf();
    const std::string texts[] = {
        text.str(),
        "",
        "[[server]]\nname = \"a\"\naddress = \"192.0.2.1\"\nport = 6514\ntransport = \"tcp\"\n"
        "header_style = \"compact\"\nrfc3339 = true\nformat_type = 5\ndestination_key = 11\n"
        "device_mac = \"00:1c:54:ab:cd:ef\"\n[[server]]\nname = \"b\"\nformat_type = \"sgcc-s6000\"\n",
        "[fifos]\nextra = [\"/etc/logfifo_t1\", \"/etc/logfifo_t2\"]\ninstances = 4\n[device]\n"
        "type_prefix = \"Acme#\"\nplatform = \"waf=1\"\n[delivery]\nreconnect_min_ms = 500\nreconnect_max_ms = 400\n",
        "delivery.batch = 7\nstore = { path = \"/tmp/x.db\", batch_max = 0 }\n",
        "[[server]]\nname = \"x\"\n[[server]]\nname = \"x\"\n",
        "[ipc]\nenabled = 1\n",
    };
    for (const std::string &t : texts) seeds.write("logd_config", Bytes(t.begin(), t.end()));
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus-dir>\n", argv[0]);
        return 2;
    }
    init_library();
    take_composed_records();
    set_record_time(kRecordTime);
    SeedWriter seeds(argv[1]);
    std::vector<Bytes> composed;
    composed_seeds(seeds, composed);
    intake_seeds(seeds, composed);
    config_seeds(seeds);
    send_seeds(seeds);
    ipc_seeds(seeds);
    text_seeds(seeds);
    if (!seeds.ok()) {
        std::perror("writing seeds");
        return 1;
    }
    std::printf("%zu seeds in %s\n", seeds.total(), argv[1]);
    return 0;
}
