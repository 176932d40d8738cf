// Web surfing logs: every argument list into the web surfing view, every text
// kind, the POST content view, the log daemon's generator, the id without an
// argument list, and logs sent through the log FIFO and rendered in the
// standard form.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "support/send_env.hpp"
#include "support/session_records.hpp"
#include "support/stored_record.hpp"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using zr::TrafficRecord;
using zr::test::set_text;

// Runs web surfing logs through formatting, text generation and sending. A formatter call with an
// argument list fills buf with a record of kRecord bytes and the text after it, and returns the
// length of both without the final NUL. The log id decides which arguments are read and, together
// with the stored text_kind, which wording is used, so generated() can build the text again from a
// record alone. The last fixture sends logs through the FIFO and reads them back before rendering
// them.
constexpr int kArea = ZR_LOG_TEXT_SIZE;
constexpr int kRecord = ZR_TRAFFIC_LOG_HDR_SIZE;

// Args are taken by value, so string literals arrive as const char pointers, the form in which a
// variable argument list carries them.
template <typename... Args>
int format_web(uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt, Args... args)
{
    return zr::test::call_format(zr_syslog_traffic_web_surfing_log_format, log_id, buf, size, private_len, fmt, args...);
}

// The eight arguments of the plain web requests, and the nine with the destination.
#define ZR_WEB_URL_ARGS "10.0.0.1", "bob", "trust-vr", "example.com/a", "news", "GET", "block", "policy"
// The destination comes second, not last. The arguments are read by position, so the order here
// has to match the list that belongs to the log id.
#define ZR_WEB_DST_ARGS "10.0.0.1", "10.0.0.2", "bob", "trust-vr", "example.com/a", "news", "GET", "block", "policy"

// TrafficArea brings buf and private_len, and record() and text() to read the two parts of the
// buffer.
class WebSurfingFormat : public testing::Test, protected zr::test::TrafficArea {
protected:
    // The web text of a stored record by the log daemon's generator.
    static std::string generated(uint32_t log_id, const TrafficRecord &r)
    {
        std::vector<char> out(2048);
        const int n = logd_traffic_web_surfing_get_log_msg_str(log_id, &r, out.data(), static_cast<int>(out.size()));
        // The generator returns the length without the NUL, so each use of this helper also checks
        // the count against the text.
        EXPECT_EQ(n, static_cast<int>(std::strlen(out.data())));
        return out.data();
    }
};

TEST_F(WebSurfingFormat, EveryArgumentListIntoTheRecordAndItsText)
{
    const struct {
        uint32_t log_id;
        uint8_t text_kind;
        const char *text;
    } cases[] = {
        {0x44383611, 1,
         "WEB: IP 10.0.0.1, user bob, VR trust-vr, URL example.com/a, URL category news, method GET, action block, "
         "reason policy\n"},
        {0x44383612, 0,
         "WEB: IP 10.0.0.1, user bob, VR trust-vr, URL example.com/a, keyword category news, method GET, action "
         "block, reason policy\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.log_id);
        // The format string "web" does not show up in the text: for these ids the wording is built
        // from the arguments.
        EXPECT_EQ(format_web(c.log_id, buf.data(), kArea, &private_len, "web", ZR_WEB_URL_ARGS),
                  kRecord + static_cast<int>(std::strlen(c.text)));
        EXPECT_EQ(private_len, static_cast<uint32_t>(kRecord));
        EXPECT_EQ(text(), c.text);
        // Starting from zeros means that a member the formatter should have left alone, such as
        // dstip here, shows up as a difference.
        TrafficRecord want = zr::test::zero_record();
        want.subtype = 5;
        auto &w = want.web_surfing;
        set_text(w.srcip, "10.0.0.1");
        set_text(w.user, "bob");
        set_text(w.vr, "trust-vr");
        set_text(w.url, "example.com/a");
        set_text(w.category, "news");
        set_text(w.method, "GET");
        set_text(w.web_action, "block");
        set_text(w.reason, "policy");
        w.text_kind = c.text_kind;
        zr::test::expect_same_record(record(), want);
    }

    const std::pair<uint32_t, const char *> with_destination[] = {
        {0x4438360c, "WEB: IP 10.0.0.1 -> 10.0.0.2, user bob, VR trust-vr, URL example.com/a, URL category news, "
                     "method GET, action block, reason policy\n"},
        {0x4438360b, "WEB: IP 10.0.0.1 -> 10.0.0.2, user bob, VR trust-vr, URL example.com/a, keyword category "
                     "news, method GET, action block, reason policy\n"},
    };
    for (const auto &[id, want] : with_destination) {
        ASSERT_GT(format_web(id, buf.data(), kArea, &private_len, "web", ZR_WEB_DST_ARGS), kRecord);
        EXPECT_EQ(text(), want) << std::hex << id;
        EXPECT_STREQ(record().web_surfing.dstip, "10.0.0.2");
        // Kind 0 leaves the wording to the log id: both ids store it, yet 0x4438360c prints "URL
        // category" and 0x4438360b "keyword category".
        EXPECT_EQ(record().web_surfing.text_kind, 0);
    }

    // Each address is followed by its port, and the translated pair comes right after the original
    // one; the text puts the translated pair in parentheses.
    ASSERT_GT(format_web(0x44383613, buf.data(), kArea, &private_len, "web", "10.0.0.1", 1025, "1.1.1.1", 2025,
                         "10.0.0.2", 80, "2.2.2.2", 8080, "bob", "trust-vr", "example.com/a", "news", "GET", "block",
                         "policy"),
              kRecord);
    EXPECT_EQ(text(), "WEB: IP 10.0.0.1:1025(1.1.1.1:2025)->10.0.0.2:80(2.2.2.2:8080), user bob, VR trust-vr, URL "
                      "example.com/a, category news, method GET, action block, reason policy\n");
    EXPECT_EQ(record().web_surfing.dstport_nat, 8080);
    EXPECT_EQ(record().web_surfing.text_kind, 2);

    ASSERT_GT(format_web(0x44383615, buf.data(), kArea, &private_len, "web", "10.0.0.1", 1025, "10.0.0.2", 80,
                         "/index", "block", "r"),
              kRecord);
    EXPECT_EQ(text(), "WEB: srcip 10.0.0.1, srcport 1025, dstip 10.0.0.2, dstport 80, URL /index, action block, "
                      "reason r\n");
    // This id has a short list without user, VR, category or method, and its own kind selects a
    // text that leaves them out.
    EXPECT_EQ(record().web_surfing.text_kind, 6);
}

TEST_F(WebSurfingFormat, StoredTextKindsOfOtherProducers)
{
    TrafficRecord r = zr::test::zero_record();
    r.subtype = 5;
    auto &w = r.web_surfing;
    set_text(w.srcip, "10.0.0.1");
    set_text(w.user, "bob");
    set_text(w.auth_server, "radius");
    set_text(w.vr, "vr1");
    set_text(w.url, "u");
    set_text(w.category, "c");
    set_text(w.method, "POST");
    set_text(w.web_action, "permit");
    set_text(w.reason, "ok");
    set_text(w.user_mac, "00-1c-54-ab-cd-ef");
    // Kind 4 is the wording that adds the authentication server after the user, as bob@radius, and
    // the MAC address at the end.
    w.text_kind = 4;
    EXPECT_EQ(generated(0x44383611, r), "WEB: IP 10.0.0.1, user bob@radius, vrouter vr1, url u, category c, method "
                                        "POST, action permit, reason ok, user-mac 00-1c-54-ab-cd-ef\n");

    // Kinds without a text of their own take the text of their log id; any
    // other log id the plain one.
    w.text_kind = 5;
    EXPECT_EQ(generated(0x44383612, r), "WEB: IP 10.0.0.1, user bob, VR vr1, URL u, keyword category c, method POST, "
                                        "action permit, reason ok\n");
    // The formatter stores kind 1 for this id, and the "URL category" wording belongs to that
    // kind. With kind 5 the id alone does not select it, so the plain text appears, without server
    // and MAC address.
    EXPECT_EQ(generated(0x44383611, r), "WEB: IP 10.0.0.1, user bob, vrouter vr1, url u, category c, method POST, "
                                        "action permit, reason ok\n");
    // A record of another subtype gives an empty text and the length 0, not an error.
    r.subtype = 1;
    EXPECT_EQ(generated(0x44383611, r), "");
}

TEST_F(WebSurfingFormat, PostContentViewPrintsAtMost512Characters)
{
    TrafficRecord r = zr::test::zero_record();
    r.subtype = 5;
    auto &p = r.web_post;
    set_text(p.srcip, "10.0.0.1");
    p.srcport = 1025;
    set_text(p.srcip_nat, "1.1.1.1");
    p.srcport_nat = 2025;
    set_text(p.dstip, "10.0.0.2");
    p.dstport = 80;
    set_text(p.dstip_nat, "2.2.2.2");
    p.dstport_nat = 8080;
    set_text(p.user, "bob");
    set_text(p.vr, "vr1");
    // Without a NUL in the member, the print has to be bounded by a count, or it would run on into
    // whatever follows.
    std::memset(p.content, 'c', sizeof p.content);  // fills its member, no NUL
    p.text_kind = 3;
    EXPECT_EQ(generated(0x44383611, r), "PXM POST: IP 10.0.0.1:1025(1.1.1.1:2025)->10.0.0.2:80(2.2.2.2:8080), user "
                                        "bob, VR vr1,  content " + std::string(512, 'c') + "\n");
    set_text(p.content, "a=1&b=2");
    const std::string short_post = generated(0x44383611, r);
    // Compares just the tail, from the VR on: a shorter content ends at its NUL and the newline
    // follows at once.
    EXPECT_EQ(short_post.substr(short_post.find("VR vr1")), "VR vr1,  content a=1&b=2\n");
}

TEST_F(WebSurfingFormat, LongTextsAndSizeLimits)
{
    const std::string url(300, 'u'), longer(200, 'x');
    const char *x = longer.c_str();
    // The URL has 300 characters and the user 70; the record keeps 255 and 31 of them, and the
    // whole text stops at 511.
    ASSERT_EQ(format_web(0x44383611, buf.data(), kArea, &private_len, "web", x, std::string(70, 's').c_str(), x,
                         url.c_str(), x, x, x, x),
              kRecord + 511);
    EXPECT_EQ(std::string(record().web_surfing.url), std::string(255, 'u'));
    EXPECT_EQ(std::string(record().web_surfing.user), std::string(31, 's'));
    EXPECT_EQ(text().size(), 511u);

    // A marker value: the failing call must leave the caller's private_len as it was.
    private_len = 7;
    EXPECT_EQ(format_web(0x44383611, buf.data(), kRecord, &private_len, "web", ZR_WEB_URL_ARGS), -1);
    EXPECT_EQ(private_len, 7u);
    // One byte more than the record is enough for success: it holds the NUL of an empty text, so
    // the result is kRecord alone.
    EXPECT_EQ(format_web(0x44383611, buf.data(), kRecord + 1, &private_len, "web", ZR_WEB_URL_ARGS), kRecord);

    char out[16];
    // The record was filled in full by the call just above, although that call had no room for
    // text, so the generator can still print the address from it.
    TrafficRecord r = record();
    // Sixteen bytes hold 15 characters and the NUL. The text is cut and the shorter length
    // returned, while a size of 0 gives -1.
    EXPECT_EQ(logd_traffic_web_surfing_get_log_msg_str(0x44383611, &r, out, sizeof out), 15);
    EXPECT_STREQ(out, "WEB: IP 10.0.0.");
    EXPECT_EQ(logd_traffic_web_surfing_get_log_msg_str(0x44383611, &r, out, 0), -1);
    CaptureStderr();
    EXPECT_EQ(logd_traffic_web_surfing_get_log_msg_str(0x44383611, nullptr, out, sizeof out), -1);
    EXPECT_EQ(GetCapturedStderr(), "LOGD: invalid traffic log header pointer\n");
    // The dispatcher of stored traffic records takes subtype 5 here.
    EXPECT_EQ(get_traffic_log_msg_str(0x44383611, &r, out, sizeof out), 15);
}

TEST_F(WebSurfingFormat, IdWithoutArgumentListKeepsTheDaemonsText)
{
    // No record is written for this id: the format string is applied as printf would, private_len
    // becomes 0 and the text starts at the beginning of buf. "surfing on 3" has 12 characters.
    EXPECT_EQ(format_web(0x44383604, buf.data(), kArea, &private_len, "surfing %s %d", "on", 3), 12);
    EXPECT_EQ(private_len, 0u);
    EXPECT_STREQ(buf.data(), "surfing on 3");
}

TEST_F(WebSurfingFormat, TranslatedTextsFollowTheSystemLanguage)
{
    if (!std::setlocale(LC_ALL, "zh_CN.UTF-8")) GTEST_SKIP() << "locale zh_CN.UTF-8 is missing";
    zr_language_init("zh_CN.UTF-8");
    const int saved = _system_language;
    _system_language = 2;
    ASSERT_GT(format_web(0x44383615, buf.data(), kArea, &private_len, "web", "10.0.0.1", 1025, "10.0.0.2", 80,
                         "/index", "block", "r"),
              kRecord);
    // Both texts are made while the system language is 2 and kept as strings, so that language and
    // locale can be put back before the comparisons.
    const std::string translated = text();
    TrafficRecord r = record();
    // Kind 4 stays English even with the system language at 2, while kind 6 above is translated.
    r.web_surfing.text_kind = 4;  // a text as written
    const std::string as_written = generated(0, r);
    _system_language = saved;
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(translated, "WEB: 源IP 10.0.0.1, 源端口 1025, 目的IP 10.0.0.2, 目的端口 80, URL /index, 动作 block, 原因 r\n");
    // The first 20 characters end inside the word "user", which is enough to tell English from the
    // translation.
    EXPECT_EQ(as_written.substr(0, 20), "WEB: IP 10.0.0.1, us");
}

class WebSurfingSend : public testing::Test {
protected:
    // Members are built in the order declared and destroyed in reverse, so env exists before
    // receiver and outlives it.
    zr::test::SendEnv env;
    zr::test::Receiver receiver;
};

TEST_F(WebSurfingSend, RegisteredFormatCallbacksAndNoReformatter)
{
    // 0x44383604 has no argument list but shares the callback of the others, which is why the
    // formatter must handle that id too.
    for (uint32_t id : {0x44383604u, 0x44383611u, 0x44383612u, 0x4438360cu, 0x4438360bu, 0x44383613u, 0x44383615u}) {
        EXPECT_EQ(zr_syslog_loopup_log_format_cb(id), zr_syslog_traffic_web_surfing_log_format) << std::hex << id;
        for (uint32_t ft : {0u, 1u, 2u, 3u, 5u}) EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(id, ZR_DEST_STANDARD, ft), nullptr);
    }
    // A neighbouring id without a registration gives null, so the lookup goes by the exact id and
    // not by a range.
    EXPECT_EQ(zr_syslog_loopup_log_format_cb(0x44383605), nullptr);
}

// Sent, read back, and rendered as the standard form: the common header and the stored text.
TEST_F(WebSurfingSend, LogsArriveAndRenderInTheStandardForm)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-extra-args"
    // "web" has no conversions, so the compiler would warn about the extra arguments; they are
    // read according to the log id instead.
    ASSERT_GT(zr_syslog(0x44383611, "web", ZR_WEB_URL_ARGS), 0);
#pragma GCC diagnostic pop
    auto got = env.reader->next();
    ASSERT_TRUE(got) << env.reader->error();
    ASSERT_EQ(got->hdr.private_len, static_cast<uint32_t>(kRecord));
    const std::string text = "WEB: IP 10.0.0.1, user bob, VR trust-vr, URL example.com/a, URL category news, method "
                             "GET, action block, reason policy\n";
    EXPECT_EQ(got->text, text);

    // Built from the id, record bytes and text that came back from the reader, so the rendering
    // below works on what was really sent.
    zr::test::StoredRecord stored(got->hdr.log_id, got->priv, got->text);
    // The default form puts the common header before the stored text and leaves the text itself
    // unchanged.
    EXPECT_EQ(receiver.render(stored.rec(), ZR_FORMAT_DEFAULT), receiver.common_header(stored.rec()) + text);
    int rc = 0;
    // No reformatter is registered for these ids, so asking for a special format reports -1
    // through rc.
    receiver.render(stored.rec(), ZR_FORMAT_SGCC_S5000, &rc);
    EXPECT_EQ(rc, -1);

    ASSERT_GT(zr_syslog(0x44383604, "surfing report %d", 7), 0);
    got = env.reader->next();
    ASSERT_TRUE(got) << env.reader->error();
    EXPECT_EQ(got->hdr.private_len, 0u);
    // The newline is not in the format string. The formatter test for the same id shows none
    // either, so it is added on the way from formatter to reader.
    EXPECT_EQ(got->text, "surfing report 7\n");
}

}  // namespace
