// Threat reformatter: the label block (key 5), header and block (key 11), the
// key=value line (key 12), base64 payloads, the SGCC S5000 form and the
// registrations.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "syslog/format/security/threat_record.hpp"
#include "syslog/format/security/threat_vocab.hpp"
#include "zr_syslog_header.h"
#include "zr_syslog_platform.h"
#include "zr_syslog_registry.h"
#include "zr_syslog_threat_reformat.h"

namespace {

constexpr int kOutSize = ZR_LOG_TEXT_SIZE;

// An IPv4 address takes the first four bytes in the order it is written; the other twelve are
// cleared so that nothing of an earlier address remains.
void set_v4(uint8_t (&addr)[16], uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    std::memset(addr, 0, sizeof addr);
    addr[0] = a, addr[1] = b, addr[2] = c, addr[3] = d;
}

// A failed ASSERT in a helper returns from the helper alone, so the test would be marked failed
// but go on.
void set_v6(uint8_t (&addr)[16], const char *text) { ASSERT_EQ(inet_pton(AF_INET6, text, addr), 1); }

// Clearing the whole field first and copying at most N - 1 characters leaves a NUL at the end,
// also when the text is too long.
template <size_t N>
void set_text(char (&field)[N], const char *text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// Width counts bytes, not characters: a label of four Chinese characters is 12 bytes in UTF-8 and
// gets 4 spaces at width 16. A longer label is returned uncut.
std::string pad(std::string s, size_t width)
{
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// A block line: the label padded to width, the separator, the value.
std::string line(const std::string &label, size_t width, const char *sep, const std::string &value)
{
    return pad(label, width) + sep + value + "\n";
}

// A whole block: one line per (label, value), then the empty line.
struct Line {
    std::string label, value;
};
// Every value ends its own line, and the final newline adds the empty line that closes a block.
std::string block(size_t width, const char *sep, std::initializer_list<Line> lines)
{
    std::string s;
    for (const Line &l : lines) s += line(l.label, width, sep, l.value);
    return s + "\n";
}

// 2024-01-31 08:05:09 UTC; the tests run with TZ=UTC.
constexpr int64_t kRecordTime = 1706688309;

// Holds one threat record with the context and server to render it. A test changes t, ctx or
// server and then calls render(), which copies t into the stored record before it calls the
// reformatter, so changes to t after that have no effect on the output.
class ThreatReformat : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("TZ", "UTC0", 1);
        tzset();
    }

    void SetUp() override
    {
        // The example record: an IPS hit on DNS, first destination 10.0.0.2:53,
        // second destination 192.168.7.9:8080.
        t.engine = 1;
        // In the written forms these codes read Block (5), High (3), Attack (2), Vulnerability
        // Exploit Attack (4) and UDP (17).
        t.action = 5;
        t.severity = 3;
        t.threat_type = 2;
        t.threat_subtype = 4;
        t.protocol = 17;
        // With engine 1 this is the lowest rule id that the key=value line reports as custom.
        t.rule_id = 50000;
        // Family 2 is AF_INET on Linux; tests that need IPv6 set 10, AF_INET6.
        t.src_family = 2;
        set_v4(t.src_addr, 10, 0, 0, 1);
        t.src_port = 1024;
        t.dst_family = 2;
        set_v4(t.dst_addr, 10, 0, 0, 2);
        t.dst_port = 53;
        // Both destinations differ in address and port, so the output shows which of them a form
        // prints.
        t.dst2_family = 2;
        set_v4(t.dst2_addr, 192, 168, 7, 9);
        t.dst2_port = 8080;
        set_text(t.app_name, "DNS");
        set_text(t.threat_name, "Exploit.DNS.Overflow");
        set_text(t.src_zone, "trust");
        set_text(t.dst_zone, "untrust");
        // These region texts feed the key=value line; the places in the key 11 block come from the
        // context instead, see set_places().
        set_text(t.src_region_name, "Beijing");
        set_text(t.src_region_id, "110000");
        set_text(t.dst_region_name, "Seattle");
        set_text(t.dst_region_id, "840");
        t.payload_len = 3;
        std::memcpy(t.payload, "abc", 3);

        // The header's severity, 4, differs from the threat record's 3, so a mix-up of the two
        // would show as Critical instead of High.
        rec->hdr.magic = ZR_LOG_MAGIC;
        rec->hdr.log_id = 0x480c9401;
        rec->hdr.severity = 4;
        rec->hdr.timestamp = kRecordTime;

        server.facility = 23;
        // The context holds plain pointers to rec and server, which live as long as the test
        // object.
        ctx.record = rec.get();
        ctx.log_type = 9;
        // The broken-down time and the number come from the same constant, so the header and the
        // body agree on the time.
        const time_t when = kRecordTime;
        gmtime_r(&when, &ctx.record_tm);
        ctx.record_time = kRecordTime;
        set_text(ctx.serial_number, "SN0042");
        set_text(ctx.device_tag, "edge");
        set_text(ctx.host_name, "fw-1");
        ctx.server = &server;
    }

    void TearDown() override
    {
        // Language, locale and platform settings are process-wide. They are put back here, also
        // after a failed or skipped test, so that the next test starts with written English texts.
        _system_language = 1;
        _ui_language = 0;
        std::setlocale(LC_ALL, "C");
        zr_platform_configure(nullptr);
    }

    // Stores t as the record's private part, as logd keeps it.
    void store()
    {
        // The private part comes first and the message text follows it directly.
        std::memcpy(rec->text, &t, sizeof t);
        const char text[] = "threat text";
        std::memcpy(rec->text + sizeof t, text, sizeof text);
        rec->hdr.private_len = sizeof t;
        // The text length includes the private part and the NUL: "threat text" adds 12 to the
        // record size.
        rec->hdr.text_len = static_cast<uint32_t>(sizeof t + sizeof text);
    }

    // Stores t anew on every call, which also resets the two stated lengths; a test of wrong
    // lengths has to call the reformatter itself. The buffer keeps its full size whatever size is
    // passed, and its 0x7f fill reveals a write past that limit.
    int render(uint32_t dest, int size = kOutSize)
    {
        store();
        out.assign(static_cast<size_t>(kOutSize), '\x7f');
        return zr_syslog_threat_log_reformat(&ctx, out.data(), size, dest, 0);
    }

    // Going through c_str() ends the text at the first NUL and leaves out the fill behind it.
    std::string text() const { return std::string(out.c_str()); }

    // Renders for dest and checks the whole message and its reported length.
    void expect_message(uint32_t dest, const std::string &expected)
    {
        // The reported length is compared as well, since a right text with a wrong count would
        // mislead a caller that uses the count.
        const int n = render(dest);
        EXPECT_EQ(text(), expected);
        EXPECT_EQ(n, static_cast<int>(expected.size()));
    }

    // Cities come in two wordings, of which the written form shows the first and the translated
    // form the second; countries have just the code.
    void set_places()
    {
        set_text(ctx.src_country, "CN");
        set_text(ctx.src_city, "Beijing");
        set_text(ctx.src_city_translated, "北京");
        set_text(ctx.dst_country, "US");
        set_text(ctx.dst_city, "Seattle");
        set_text(ctx.dst_city_translated, "西雅图");
    }

    // Switches to translated texts; false when the locale is missing.
    static bool translated_texts()
    {
        // The locale is tried first, so nothing else has been switched when it is missing and the
        // test is skipped.
        if (!std::setlocale(LC_ALL, "zh_CN.UTF-8")) return false;
        zr_language_init("zh_CN.UTF-8");
        _system_language = 2;
        return true;
    }

    // The common header the key 11 form must start with.
    std::string expected_common_header()
    {
        char hdr[512];
        // The expected header comes from the library's own generator with the values of ctx and
        // server. Tests that use it check that the header stands first and is counted, not how it
        // is worded.
        const int h = zr_syslog_generate_common_hdr_msg(hdr, sizeof hdr, rec.get(), ctx.log_type,
                                                        server.header_style, server.compact_id_high,
                                                        server.facility, &ctx.record_tm, server.header_flags,
                                                        ctx.serial_number, ctx.type_prefix, ctx.device_tag,
                                                        ctx.host_name, 0);
        EXPECT_GT(h, 0);
        return std::string(hdr, static_cast<size_t>(h));
    }

    // The members are value-initialised, so whatever SetUp leaves out is zero or empty. The record
    // lives on the heap.
    zr::ThreatRecord t{};
    std::unique_ptr<zr_log_record_t> rec = std::make_unique<zr_log_record_t>();
    zr_log_server_cfg_t server{};
    zr_reformat_ctx_t ctx{};
    std::string out;
};

// ---- key 5: the label block ----

TEST_F(ThreatReformat, BlockWrittenForm)
{
    expect_message(ZR_DEST_THREAT_BLOCK,
                   block(20, "\t: ",
                         {{"Threat name", "Exploit.DNS.Overflow"},
                          {"Threat type", "Attack-Vulnerability Exploit Attack"},
                          {"Severity", "High"},
                          {"App/Protocol", "DNS/UDP"},
                          {"Threat direction", "From 10.0.0.1:1024 To 10.0.0.2:53"},
                          {"Begin time", "2024-01-31 08:05:09"},
                          {"Action", "Block"},
                          {"Alert engine", "IPS"}}));
    // The label has 16 characters, so 4 spaces bring it to width 20 before the tab.
    EXPECT_NE(text().find("\nThreat direction    \t: From "), std::string::npos);
}

TEST_F(ThreatReformat, BlockTranslatedForm)
{
    if (!translated_texts()) GTEST_SKIP() << "locale zh_CN.UTF-8 is missing";
    t.engine = 11;  // "BLACKLIST" has a catalogue entry
    // Type 6 and subtype 10 are looked up separately and joined with a dash.
    t.threat_type = 6;
    t.threat_subtype = 10;
    // The translated block differs in layout too: width 16 and no tab in the separator.
    expect_message(ZR_DEST_THREAT_BLOCK, block(16, ": ",
                                               {{"威胁名称", "Exploit.DNS.Overflow"},
                                                {"威胁类型", "恶意软件-特洛伊木马"},
                                                {"严重级别", "高"},
                                                {"应用/协议", "DNS/UDP"},
                                                {"威胁方向", "From 10.0.0.1:1024 To 10.0.0.2:53"},
                                                {"开始时间", "2024-01-31 08:05:09"},
                                                {"动作", "阻断"},
                                                {"告警引擎", "黑名单"}}));
}

TEST_F(ThreatReformat, BlockTranslatedUnknownCodesReadOther)
{
    if (!translated_texts()) GTEST_SKIP() << "locale zh_CN.UTF-8 is missing";
    // Neither 9 as a type nor 40 as a subtype has a name, so both halves of the line read 其他.
    t.threat_type = 9;
    t.threat_subtype = 40;
    render(ZR_DEST_THREAT_BLOCK);
    EXPECT_NE(text().find(": 其他-其他\n"), std::string::npos) << text();
}

TEST_F(ThreatReformat, BlockTranslatedEmptyThreatNameStaysEmpty)
{
    // An empty text is no catalogue id: the catalogue would answer its header entry.
    if (!translated_texts()) GTEST_SKIP() << "locale zh_CN.UTF-8 is missing";
    set_text(t.threat_name, "");
    for (uint32_t dest : {ZR_DEST_THREAT_BLOCK, ZR_DEST_THREAT_HEADER}) {
        SCOPED_TRACE(dest);
        render(dest);
        // The label is 12 bytes long: 4 spaces fill it to the width of 16 at key 5, and 8 spaces
        // to the width of 20 at key 11.
        EXPECT_NE(text().find("威胁名称" + std::string(dest == ZR_DEST_THREAT_BLOCK ? 4 : 8, ' ') + ": \n"),
                  std::string::npos)
            << text();
        EXPECT_EQ(text().find("Project-Id-Version"), std::string::npos);
    }
}

TEST_F(ThreatReformat, BlockCutToTheRoom)
{
    // A size of 40 leaves 39 characters and the NUL: 20 for the padded label, 3 for the separator
    // and 16 of the threat name, up to "Exploit.DNS.Over".
    const int n = render(ZR_DEST_THREAT_BLOCK, 40);
    EXPECT_EQ(n, 39);
    EXPECT_EQ(text(), line("Threat name", 20, "\t: ", "Exploit.DNS.Overflow").substr(0, 39));
    // The byte right after the allowed 40 still has its fill, so the cut did not write past the
    // size.
    EXPECT_EQ(out[40], '\x7f');
}

// ---- key 11: header, block with countries and cities ----

TEST_F(ThreatReformat, HeaderBlockWrittenFormShowsTheSecondDestination)
{
    // The places are needed for the "country, city" line, which the key 5 block does not have.
    set_places();
    ctx.short_header = 1;  // the key 11 header never takes the short form
    // The header is counted in the result.
    expect_message(ZR_DEST_THREAT_HEADER,
                   expected_common_header() + "\n" +
                       block(20, "\t: ",
                             {{"Threat name", "Exploit.DNS.Overflow"},
                              {"Threat type", "Attack-Vulnerability Exploit Attack"},
                              {"Severity", "High"},
                              {"App/Protocol", "DNS/UDP"},
                              {"Threat direction", "From 10.0.0.1:1024 To 192.168.7.9:8080"},
                              {"country, city", "CN(Beijing) -> US(Seattle)"},
                              {"Begin time", "2024-01-31 08:05:09"},
                              {"Action", "Block"},
                              {"Alert engine", "IPS"}}));
}

TEST_F(ThreatReformat, HeaderBlockTranslatedForm)
{
    if (!translated_texts()) GTEST_SKIP() << "locale zh_CN.UTF-8 is missing";
    set_places();
    // Action 13 and engine 7 replace the example's codes to cover further translated names: 仅记录
    // and 沙箱.
    t.action = 13;
    t.engine = 7;
    expect_message(ZR_DEST_THREAT_HEADER, expected_common_header() + "\n" +
                                              block(20, ": ",
                                                    {{"威胁名称", "Exploit.DNS.Overflow"},
                                                     {"威胁类型", "网络攻击-漏洞攻击"},
                                                     {"严重级别", "高"},
                                                     {"应用/协议", "DNS/UDP"},
                                                     {"威胁方向", "From 10.0.0.1:1024 To 192.168.7.9:8080"},
                                                     {"国家, 城市", "CN(北京) -> US(西雅图)"},
                                                     {"开始时间", "2024-01-31 08:05:09"},
                                                     {"动作", "仅记录"},
                                                     {"告警引擎", "沙箱"}}));
}

TEST_F(ThreatReformat, HeaderBlockEmptyPlacesReadNA)
{
    // SetUp leaves the places empty, and each of the four empty texts is replaced by N/A on its
    // own.
    render(ZR_DEST_THREAT_HEADER);
    EXPECT_NE(text().find("\t: N/A(N/A) -> N/A(N/A)\n"), std::string::npos) << text();
}

TEST_F(ThreatReformat, HeaderBlockPlaceTextsStayWithinTheirWidth)
{
    // The country fills its 8 bytes with no NUL, so a read that looks for the end of the string
    // would run on into the city and print Beijing twice.
    std::memset(ctx.src_country, 'C', sizeof ctx.src_country);  // no NUL up to src_city
    set_text(ctx.src_city, "Beijing");
    render(ZR_DEST_THREAT_HEADER);
    EXPECT_NE(text().find("\t: CCCCCCCC(Beijing) -> N/A(N/A)\n"), std::string::npos) << text();
}

TEST_F(ThreatReformat, HeaderBlockCutToTheRoomCountsTheHeader)
{
    const std::string hdr = expected_common_header();
    // Ten bytes after the header hold nine characters and the NUL: the line break and "Threat n".
    const int size = static_cast<int>(hdr.size()) + 10;
    const int n = render(ZR_DEST_THREAT_HEADER, size);
    EXPECT_EQ(n, size - 1);
    EXPECT_EQ(text(), hdr + std::string("\nThreat name").substr(0, 9));
}

TEST_F(ThreatReformat, HeaderBlockNeedsAServer)
{
    // The common header takes its style, flags and facility from the server, so this form cannot
    // be written without one.
    ctx.server = nullptr;
    EXPECT_EQ(render(ZR_DEST_THREAT_HEADER), -1);
}

// ---- key 12: the key=value line ----

TEST_F(ThreatReformat, KeyValueLine)
{
    // Unlike the blocks, the line takes the first destination, uses the regions stored in the
    // record and ends without a newline. The payload "abc" appears as its base64 text YWJj.
    const std::string expected =
        "source-ip=10.0.0.1, source-port=1024, src-region-id=110000, src-region-name=Beijing, "
        "destination-ip=10.0.0.2, destination-port=53, dst-region-id=840, dst-region-name=Seattle, "
        "protocol=UDP, app=DNS, action=Block, attack-type=Vulnerability Exploit Attack, "
        "attack-name=Exploit.DNS.Overflow, attack-rule-id=50000, severity=High, source=custom, "
        "source-zone=trust, destination-zone=untrust, payload=YWJj";
    expect_message(ZR_DEST_KV, expected);
}

TEST_F(ThreatReformat, KeyValueLineIgnoresTheLanguage)
{
    // The first rendering has to come before the switch of language, as it is the text the second
    // one is compared with.
    render(ZR_DEST_KV);
    const std::string written = text();
    if (!translated_texts()) GTEST_SKIP() << "locale zh_CN.UTF-8 is missing";
    render(ZR_DEST_KV);
    EXPECT_EQ(text(), written);
}

TEST_F(ThreatReformat, SourceKindByEngineAndRule)
{
    struct Case {
        uint8_t engine;
        uint32_t rule_id;
        const char *kind;
    };
    // Custom needs engine 1 and a rule id from 50000 to 59998. The cases take both ends of that
    // range, the ids just outside it, and two other engines with ids inside it.
    const Case cases[] = {
        {1, 50000, "custom"},     {1, 59998, "custom"},     {1, 59999, "predefined"},
        {1, 49999, "predefined"}, {2, 55000, "predefined"}, {0, 50000, "predefined"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "engine " << int(c.engine) << " rule " << c.rule_id);
        t.engine = c.engine;
        t.rule_id = c.rule_id;
        render(ZR_DEST_KV);
        // The comma after the kind makes the match cover the whole value.
        EXPECT_NE(text().find(std::string(", source=") + c.kind + ","), std::string::npos) << text();
    }
}

TEST_F(ThreatReformat, KeyValueRuleIdIsSigned)
{
    // All bits set read as a signed 32-bit number give -1, not 4294967295.
    t.rule_id = 0xffffffffu;
    render(ZR_DEST_KV);
    EXPECT_NE(text().find(", attack-rule-id=-1, "), std::string::npos) << text();
}

TEST_F(ThreatReformat, KeyValueAddresses)
{
    // IPv6 addresses print in upper case with the zero run shortened. A family of 0 gives the word
    // unknown, whatever the address bytes hold.
    set_v6(t.src_addr, "2001:db8::a");
    t.src_family = 10;
    t.dst_family = 0;
    render(ZR_DEST_KV);
    // rfind with position 0 matches at the start of the text only, so the address has to open the
    // line.
    EXPECT_EQ(text().rfind("source-ip=2001:DB8::A, ", 0), 0u) << text();
    EXPECT_NE(text().find(", destination-ip=unknown, "), std::string::npos) << text();
}

TEST_F(ThreatReformat, KeyValuePayloadBounds)
{
    t.payload_len = 0;
    render(ZR_DEST_KV);
    // An empty payload keeps its key: the last 10 characters are exactly ", payload=" with nothing
    // after them.
    EXPECT_EQ(text().substr(text().size() - 10), ", payload=");

    // A stored length beyond the payload area encodes the area only.
    t.payload_len = 5000;
    // Zero bytes make the result easy to state, as each group of three encodes to AAAA.
    std::memset(t.payload, 0, sizeof t.payload);
    render(ZR_DEST_KV);
    const size_t at = text().find("payload=");
    ASSERT_NE(at, std::string::npos);
    // The area's 2000 bytes are 666 groups of three, or 2664 letters, and two bytes left over,
    // which give AAA and one padding sign.
    EXPECT_EQ(text().substr(at + 8), std::string(2664, 'A') + "AAA=");
}

TEST_F(ThreatReformat, UnterminatedTextsStayWithinTheirWidth)
{
    // Both fields are filled to the last byte, so no NUL marks their end and the printing has to
    // stop at the field's width.
    std::memset(t.threat_name, 'N', sizeof t.threat_name);
    std::memset(t.app_name, 'P', sizeof t.app_name);
    render(ZR_DEST_KV);
    // Texts that fill their width print whole, and nothing of the next member.
    EXPECT_NE(text().find(", app=" + std::string(32, 'P') + ", action="), std::string::npos);
    // 928 is the full width of the threat name; the key that follows at once proves that no
    // foreign byte was printed.
    EXPECT_NE(text().find(", attack-name=" + std::string(928, 'N') + ", attack-rule-id="), std::string::npos);
}

// ---- what every form shares ----

TEST_F(ThreatReformat, OtherDestinationKeysRenderNothing)
{
    // The keys lie around the supported 5, 11 and 12. 261 is 256 + 5, so it would pass for key 5
    // if just the low byte were compared.
    for (uint32_t dest : {0u, 4u, 6u, 10u, 13u, 261u}) {
        SCOPED_TRACE(dest);
        EXPECT_EQ(render(dest), 0);
        // The fill is still in the first byte: an unsupported key gives 0 without even writing an
        // empty string.
        EXPECT_EQ(out[0], '\x7f');
    }
}

TEST_F(ThreatReformat, RefusesWhatIsNoThreatRecord)
{
    // Stated lengths of records that carry no whole threat record within them.
    const struct {
        uint32_t private_len;
        uint32_t text_len;
    } lengths[] = {
        {ZR_THREAT_RECORD_SIZE - 1, ZR_THREAT_RECORD_SIZE + 12},
        {0, 12},
        {ZR_THREAT_RECORD_SIZE, ZR_THREAT_RECORD_SIZE - 1},  // private part beyond the text
        {ZR_THREAT_RECORD_SIZE, 0},
        {ZR_THREAT_RECORD_SIZE, ZR_LOG_TEXT_SIZE + 1},  // more text than a record holds
    };
    for (uint32_t dest : {ZR_DEST_THREAT_BLOCK, ZR_DEST_THREAT_HEADER, ZR_DEST_KV}) {
        SCOPED_TRACE(dest);
        // The lengths are changed after store() and the reformatter is called directly, because
        // render() would set them right again.
        store();
        for (const auto &l : lengths) {
            SCOPED_TRACE(testing::Message() << l.private_len << "/" << l.text_len);
            rec->hdr.private_len = l.private_len;
            rec->hdr.text_len = l.text_len;
            EXPECT_EQ(zr_syslog_threat_log_reformat(&ctx, out.data(), kOutSize, dest, 0), -1);
        }
        // A context without a record and a missing context are refused with the same -1.
        zr_reformat_ctx_t empty{};
        EXPECT_EQ(zr_syslog_threat_log_reformat(&empty, out.data(), kOutSize, dest, 0), -1);
        EXPECT_EQ(zr_syslog_threat_log_reformat(nullptr, out.data(), kOutSize, dest, 0), -1);
    }
}

TEST_F(ThreatReformat, TimeThatCannotBeBrokenDown)
{
    // The begin time is taken from the record header, not from the context, whose time stays valid
    // here. INT64_MAX seconds lie in a year too large for struct tm, so the conversion fails and
    // the whole message is refused.
    rec->hdr.timestamp = INT64_MAX;
    EXPECT_EQ(render(ZR_DEST_THREAT_BLOCK), -1);
    rec->hdr.timestamp = INT64_MAX;
    EXPECT_EQ(render(ZR_DEST_KV), -1);
}

TEST_F(ThreatReformat, Vocabulary)
{
    using zr::ThreatWording;
    // Engine names run from 1 to 14; the checks at 0 and 15 cover the codes on either side.
    EXPECT_STREQ(zr::threat_engine_name(0), "UNKNOWN");
    EXPECT_STREQ(zr::threat_engine_name(1), "IPS");
    EXPECT_STREQ(zr::threat_engine_name(14), "ETD");
    EXPECT_STREQ(zr::threat_engine_name(15), "UNKNOWN");
    // The platform setting renames engine 1 and leaves engine 2 alone; TearDown takes it back.
    ASSERT_EQ(zr_platform_configure("ids=1"), 0);
    EXPECT_STREQ(zr::threat_engine_name(1), "IDS");
    EXPECT_STREQ(zr::threat_engine_name(2), "AD");

    // Codes 0 and 1 share a name, and 13, the first code after sinkhole-replace, falls back to it.
    EXPECT_STREQ(zr::threat_action_name(0), "log-only");
    EXPECT_STREQ(zr::threat_action_name(1), "log-only");
    EXPECT_STREQ(zr::threat_action_name(12), "sinkhole-replace");
    EXPECT_STREQ(zr::threat_action_name(13), "log-only");

    EXPECT_STREQ(zr::threat_severity_name(0), "Low");
    EXPECT_STREQ(zr::threat_severity_name(4), "Critical");
    // A severity outside the known range reads as the lowest one.
    EXPECT_STREQ(zr::threat_severity_name(7), "Low");

    EXPECT_STREQ(zr::threat_type_name(6, ThreatWording::written), "Malware");
    // Just the low byte of a type counts: 0x107 reads as 7, which has no name, and 0x102 as 2.
    EXPECT_STREQ(zr::threat_type_name(0x107, ThreatWording::written), "None");
    EXPECT_STREQ(zr::threat_type_name(0x102, ThreatWording::translated), "网络攻击");
    EXPECT_STREQ(zr::threat_type_name(7, ThreatWording::translated), "其他");

    // 39 still has a name and 40 has none. The fallback is a dash in the written form and 其他 in
    // the translated one.
    EXPECT_STREQ(zr::threat_subtype_name(39, ThreatWording::written), "Encrypted traffic attack");
    EXPECT_STREQ(zr::threat_subtype_name(39, ThreatWording::translated), "加密流量攻击");
    EXPECT_STREQ(zr::threat_subtype_name(40, ThreatWording::written), "-");
    EXPECT_STREQ(zr::threat_subtype_name(0x100, ThreatWording::written), "-");
    EXPECT_STREQ(zr::threat_subtype_name(40, ThreatWording::translated), "其他");
}

TEST_F(ThreatReformat, IdsDeviceNamesTheEngineInTheBlock)
{
    ASSERT_EQ(zr_platform_configure("ids=1"), 0);
    render(ZR_DEST_THREAT_BLOCK);
    // The engine is the last line of the block, so its value is followed by two newlines.
    EXPECT_NE(text().find("\t: IDS\n\n"), std::string::npos) << text();
}

// ---- base64 ----

TEST(PcapBase64, KnownVectors)
{
    struct Case {
        std::vector<uint8_t> data;
        const char *text;
    };
    // One, two and three input bytes cover two, one and no padding signs. The bytes fb ff split
    // into the six-bit values 62, 63 and 60, which are '+', '/' and '8', so the cases also reach
    // the last two letters of the alphabet.
    const Case cases[] = {
        {{}, ""},
        {{'f'}, "Zg=="},
        {{'f', 'o'}, "Zm8="},
        {{'f', 'o', 'o'}, "Zm9v"},
        {{'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"},
        {{0xfb, 0xff}, "+/8="},
        {{0xff, 0xff, 0xff}, "////"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(pcap_base64_encode(c.data.data(), static_cast<uint32_t>(c.data.size())), c.text);
    }
    // Without data the stated length of 10 is ignored and the result is an empty string, not a
    // null pointer.
    EXPECT_STREQ(pcap_base64_encode(nullptr, 10), "");
}

TEST(PcapBase64, LargestPayloads)
{
    std::vector<uint8_t> data(3000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    // The result is copied into a string at once, so that the comparison holds even if a later
    // call reuses the encoder's buffer.
    const std::string full = pcap_base64_encode(data.data(), 2000);
    // 2000 bytes make 666 full groups and one of two bytes: 667 groups of 4 letters, 2668 in all.
    EXPECT_EQ(full.size(), 2668u);
    // The last group stands for bytes 1998 and 1999 alone, so encoding these two separately has to
    // give the same four letters.
    EXPECT_EQ(full.substr(full.size() - 4), std::string(pcap_base64_encode(data.data() + 1998, 2)));
    // More than the buffer holds: 2001 bytes are encoded, nothing is written beyond.
    EXPECT_EQ(std::string(pcap_base64_encode(data.data(), 3000)), std::string(pcap_base64_encode(data.data(), 2001)));
    // 2001 bytes are exactly 667 groups, so they take the same 2668 letters as 2000 bytes, without
    // padding.
    EXPECT_EQ(std::strlen(pcap_base64_encode(data.data(), 2001)), 2668u);
}

// ---- the SGCC S5000 form, through the dispatch ----

class ThreatSgcc5000 : public ThreatReformat {
protected:
    void SetUp() override
    {
        // The order matters: the base sets the example record that the lines below change, and the
        // table has to be set up before the callbacks are registered. Doing this for each test
        // gives registration an empty table; a second one on top would fail, as
        // SecondInitReportsTheDuplicate shows.
        ThreatReformat::SetUp();
        ASSERT_EQ(zr_syslog_log_reformat_cb_hashtbl_init(), 0);
        ASSERT_EQ(zr_syslog_threat_log_reformat_init(), 0);
        // One of the five ids that have an S5000 form.
        rec->hdr.log_id = 0x460c9412;
        t.protocol = 6;
        set_v4(t.src_addr, 192, 0, 2, 1);
        t.src_port = 1025;
        set_v4(t.dst2_addr, 198, 51, 100, 7);
        t.dst2_port = 80;
        set_text(t.threat_name, "X");
        server.format_type = ZR_FORMAT_SGCC_S5000;
    }

    // Goes through the library's dispatch instead of calling the reformatter, so the log id and
    // the server's format type have to lead to the right callback. It takes no size, which is why
    // the test of the cut calls the reformatter directly.
    int dispatch()
    {
        store();
        out.assign(static_cast<size_t>(kOutSize), '\x7f');
        return zr_fill_standard_log_2_buff(ctx.log_type, rec.get(), out.data(), ctx.serial_number, ctx.type_prefix,
                                           ctx.host_name, ctx.device_tag, &ctx.record_tm, kRecordTime, &server, 0);
    }

    std::string expected_s5000_header()
    {
        char hdr[256];
        // As with the common header, the library writes the expected text itself, so the tests
        // here check the body and its place behind the header.
        const int h = zr_syslog_generate_sg5000_hdr_msg(hdr, sizeof hdr, &ctx);
        EXPECT_GT(h, 0);
        return std::string(hdr, static_cast<size_t>(h));
    }
};

TEST_F(ThreatSgcc5000, BodyShowsTheSecondDestination)
{
    const std::string expected = expected_s5000_header() + "3 2 IPv4/TCP X 192.0.2.1 1025 198.51.100.7 80\n";
    const int n = dispatch();
    EXPECT_EQ(text(), expected);
    EXPECT_EQ(n, static_cast<int>(expected.size()));
    // The first destination must not appear anywhere in the message, not even next to the second.
    EXPECT_EQ(text().find("10.0.0.2"), std::string::npos);
}

TEST_F(ThreatSgcc5000, Ipv6SourceAndWideProtocol)
{
    // The family word in the body follows the source: the second destination is still IPv4 here.
    t.src_family = 10;
    set_v6(t.src_addr, "2001:db8::ab");
    dispatch();
    EXPECT_NE(text().find("3 2 IPv6/TCP X 2001:DB8::AB 1025 198.51.100.7 80\n"), std::string::npos) << text();

    t.src_family = 2;
    t.reserved = 1;  // bytes 4 and 5 read as one number: 0x0106
    dispatch();
    // 0x0106 is 262, which has no protocol name and is printed as a number. The low byte alone
    // would be 6 and read TCP, as in the check above.
    EXPECT_NE(text().find("3 2 IPv4/Protocol:262 X "), std::string::npos) << text();
}

TEST_F(ThreatSgcc5000, CutBodyKeepsTheNewline)
{
    const std::string hdr = expected_s5000_header();
    store();
    out.assign(static_cast<size_t>(kOutSize), '\x7f');
    // Eight bytes after the header leave seven characters and the NUL. The newline takes the last
    // of the seven, so six characters of the body remain: "3 2 IP".
    const int size = static_cast<int>(hdr.size()) + 8;
    const int n = zr_syslog_threat_log_ngfw_sgcc5000_reformat(&ctx, out.data(), size, ZR_DEST_STANDARD,
                                                              ZR_FORMAT_SGCC_S5000);
    EXPECT_EQ(n, size - 1);
    EXPECT_EQ(text(), hdr + "3 2 IP\n");
    EXPECT_EQ(out[static_cast<size_t>(size)], '\x7f');
}

TEST_F(ThreatSgcc5000, RefusesWhatIsNoThreatRecord)
{
    store();
    rec->hdr.private_len = 128;
    // 4 and 1 are the key and format under which this form is looked up in the table.
    EXPECT_EQ(zr_syslog_threat_log_ngfw_sgcc5000_reformat(&ctx, out.data(), kOutSize, 4, 1), -1);
    // The private length is made right again, so the second refusal can come from the text length
    // alone.
    rec->hdr.private_len = ZR_THREAT_RECORD_SIZE;
    rec->hdr.text_len = 128;  // the private part would run past the text
    EXPECT_EQ(zr_syslog_threat_log_ngfw_sgcc5000_reformat(&ctx, out.data(), kOutSize, 4, 1), -1);
}

// ---- registrations ----

TEST_F(ThreatSgcc5000, RegistrationsByKey)
{
    // Every id of the twelve module/submodule blocks that carry threat logs.
    const uint32_t blocks[] = {0x446c0000, 0x460c0000, 0x46400000, 0x46880000, 0x469c0000, 0x46a40000,
                               0x46f00000, 0x480c0000, 0x48100000, 0x4b0c0000, 0x4d040000, 0x54040000};
    // Every low half from 0 to 0xffff is looked up in each block, so the totals reveal a missing
    // registration as well as an extra one.
    int key5 = 0, key11 = 0, key12 = 0, s5000 = 0, ids = 0;
    for (uint32_t block : blocks)
        for (uint32_t low = 0; low <= 0xffff; ++low) {
            const uint32_t id = block | low;
            const bool k5 = zr_syslog_lookup_log_reformat_cb(id, 5, 0) == zr_syslog_threat_log_reformat;
            const bool k11 = zr_syslog_lookup_log_reformat_cb(id, 11, 0) == zr_syslog_threat_log_reformat;
            const bool k12 = zr_syslog_lookup_log_reformat_cb(id, 12, 0) == zr_syslog_threat_log_reformat;
            // ids counts an id once however many of the three keys it has.
            key5 += k5, key11 += k11, key12 += k12, ids += k5 || k11 || k12;
            s5000 += zr_syslog_lookup_log_reformat_cb(id, 4, 1) == zr_syslog_threat_log_ngfw_sgcc5000_reformat;
            if (k5 || k11 || k12) {
                // The ids found have to be of type 9, the log type the tests put into the context.
                EXPECT_EQ(ZR_LOG_ID_TYPE(id), 9u) << std::hex << id;
            }
        }
    EXPECT_EQ(key5, 119);
    EXPECT_EQ(key12, 107);
    EXPECT_EQ(key11, 105);
    EXPECT_EQ(s5000, 5);
    // One more than the key 5 total: a single id, 0x46f09403, has key 11 but not key 5.
    EXPECT_EQ(ids, 120);

    struct Keys {
        uint32_t id;
        bool k5, k11, k12;
    };
    // Ids whose keys differ from one another: key 11 alone, 5 and 12 without 11, 5 alone, and all
    // three. The last pair are neighbours, one with all keys and one with none, which marks where
    // the registered ids end.
    const Keys exceptions[] = {
        {0x46f09403, false, true, false}, {0x460c9415, true, false, true},  {0x46f09406, true, false, true},
        {0x46409422, true, false, false}, {0x4b0c940b, true, false, false}, {0x54049401, true, false, false},
        {0x480c922c, true, true, true},   {0x480c922d, false, false, false},
    };
    for (const Keys &k : exceptions) {
        SCOPED_TRACE(testing::Message() << std::hex << k.id);
        EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(k.id, 5, 0) != nullptr, k.k5);
        EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(k.id, 11, 0) != nullptr, k.k11);
        EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(k.id, 12, 0) != nullptr, k.k12);
    }
    // These five ids are the whole of the S5000 total counted above.
    for (uint32_t id : {0x446c9401u, 0x460c9412u, 0x460c9413u, 0x460c9417u, 0x460c9418u})
        EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(id, 4, 1), zr_syslog_threat_log_ngfw_sgcc5000_reformat)
            << std::hex << id;
    EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(0x446c9201, 4, 1), nullptr);
    // The format is part of the lookup: the id found under format 1 has no entry at key 4 under
    // format 0.
    EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(0x446c9401, 4, 0), nullptr);
}

TEST_F(ThreatSgcc5000, SecondInitReportsTheDuplicate)
{
    // SetUp has already registered everything, so this second run meets its own entries and
    // reports -1. Capturing stderr keeps any message about that out of the test output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(zr_syslog_threat_log_reformat_init(), -1);
    testing::internal::GetCapturedStderr();
}

}  // namespace
