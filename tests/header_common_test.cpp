// The common remote-syslog header in its BSD, RFC 3339, short and compact forms.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <regex>
#include <string>

#include "zr_syslog_header.h"

namespace {

constexpr uint32_t kTrafficId = 0x4424360a;  // Traffic: labelled by its sending daemon
// The sender id that the expected labels show as flowd.
constexpr uint16_t kFlowd = 25;

// Fields not set here are zero. Every record has the same sender, so differences in the label come
// from the log id.
zr_log_record_t make_record(uint32_t log_id, uint32_t severity, uint16_t vsys_id = 0)
{
    zr_log_record_t rec{};
    rec.hdr.magic = ZR_LOG_MAGIC;
    rec.hdr.log_id = log_id;
    rec.hdr.severity = severity;
    rec.hdr.vsys_id = vsys_id;
    rec.hdr.sender_app_id = kFlowd;
    return rec;
}

// Months count from 0, so 11 is December. gmtoff is in seconds east of UTC. The time is always
// 10:05:09 in 2024, and the weekday is left at zero.
std::tm make_tm(int mon, int mday, long gmtoff = 0)
{
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = mon;
    t.tm_mday = mday;
    t.tm_hour = 10;
    t.tm_min = 5;
    t.tm_sec = 9;
    t.tm_gmtoff = gmtoff;
    return t;
}

// One row of the table: the inputs that vary and the header they should give.
struct Form {
    const char *name;
    uint32_t header_style;
    uint32_t header_flags;
    uint8_t short_header;
    int mday;
    long gmtoff;
    std::string pattern;  // the header before its shared tail, as a regular expression
};

// Turns a refusal into the text "<refused>", so tests can compare one string for both outcomes.
// The priority <190> in the expected headers is 23 * 8 + 6, from the 23 passed here and the
// record's severity 6.
std::string render(const Form &f, const zr_log_record_t &rec, int size = 512)
{
    const std::tm t = make_tm(11, f.mday, f.gmtoff);
    // The filler is not NUL, so the check at index n passes only if the call ended the text
    // itself.
    std::string out(static_cast<size_t>(size), '\x7f');
    const int n = zr_syslog_generate_common_hdr_msg(out.data(), size, &rec, 3, f.header_style, 1, 23, &t,
                                                    f.header_flags, "SN0123", "Norvik#", "fw-tag", "fw-host",
                                                    f.short_header);
    if (n < 0) return "<refused>";
    EXPECT_EQ(out[static_cast<size_t>(n)], '\0');
    return out.substr(0, static_cast<size_t>(n));
}

// A text made safe for use as a regular expression.
std::string regex_escape(const std::string &s)
{
    // In the replacement, $& stands for the matched character, so "a(b" becomes "a\(b".
    static const std::regex metachar(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(s, metachar, R"(\$&)");
}

TEST(CommonHeader, Forms)
{
    // Common to all rows: the log id in hex, then the company text passed in, the log's label and
    // the sender.
    const char *tail = R"( 4424360a Norvik#Traffic@flowd: )";
    // struct tm has no fraction of a second, so these digits cannot be foretold and only their
    // number is checked.
    const std::string usec = R"(\.[0-9]{6})";
    // The zone text follows from gmtoff: 19800 is 5 * 3600 + 30 * 60, giving +05:30; -12600 gives
    // -03:30; and 0 is written as Z. Flag 1 selects RFC 3339, flag 2 adds the host tag and 3 asks
    // for both.
    const Form forms[] = {
        {"BSD", 0, 0, 0, 19, 0, "<190>Dec 19 10:05:09 SN0123\\(fw-tag\\)"},
        {"BSD pads the day with a space", 0, 0, 0, 5, 3600, "<190>Dec  5 10:05:09 SN0123\\(fw-tag\\)"},
        {"BSD short", 0, 0, 1, 19, 0, "<190>Dec 19 10:05:09 fw-host"},
        {"RFC 3339 east", 0, 1, 0, 19, 19800, "<190>2024-12-19T10:05:09" + usec + "\\+05:30 SN0123\\(fw-tag\\)"},
        {"RFC 3339 west", 0, 1, 0, 5, -12600, "<190>2024-12-05T10:05:09" + usec + "-03:30 SN0123\\(fw-tag\\)"},
        {"RFC 3339 UTC", 0, 1, 0, 19, 0, "<190>2024-12-19T10:05:09" + usec + "Z SN0123\\(fw-tag\\)"},
        {"RFC 3339 short", 0, 1, 1, 19, 28800, "<190>2024-12-19T10:05:09" + usec + "\\+08:00 fw-host"},
        {"host tag", 0, 2, 0, 19, 0, "<190>Dec 19 10:05:09 SN0123\\(fw-tag\\)\\[h:fw-host\\]\\[p:6\\]"},
        {"host tag with RFC 3339", 0, 3, 0, 19, 0,
         "<190>2024-12-19T10:05:09" + usec + "Z SN0123\\(fw-tag\\)\\[h:fw-host\\]\\[p:6\\]"},
        {"short header drops the host tag", 0, 3, 1, 19, 0, "<190>2024-12-19T10:05:09" + usec + "Z fw-host"},
    };
    const zr_log_record_t rec = make_record(kTrafficId, 6);
    for (const auto &f : forms) {
        SCOPED_TRACE(f.name);
        const std::string header = render(f, rec);
        // regex_match must cover the whole header, so extra text at either end fails as well.
        EXPECT_TRUE(std::regex_match(header, std::regex(f.pattern + regex_escape(tail))))
            << "header: '" << header << "'";
    }
}

TEST(CommonHeader, CompactIdentifierIgnoresFlagsAndShortHeader)
{
    const zr_log_record_t rec = make_record(kTrafficId, 6, 5);
    for (uint32_t flags : {0u, 3u}) {
        for (uint8_t short_header : {0, 1}) {
            const Form f{"compact", 4, flags, short_header, 5, 19800, ""};
            // 65541 is 1 * 65536 + 5, with the record's vsys_id 5 in the low half. This form
            // prints no zone, so the gmtoff of 19800 leaves no trace.
            EXPECT_EQ(render(f, rec), "<190>Dec  5 10:05:09 65541 4424360a Norvik#Traffic@flowd: ");
        }
    }
}

TEST(CommonHeader, PriorityAndModuleLabel)
{
    // An event log is labelled by its module, not by the sender.
    const zr_log_record_t rec = make_record(0x421c0418, 3);
    const std::tm t = make_tm(0, 1);
    char out[256];
    const int n = zr_syslog_generate_common_hdr_msg(out, sizeof out, &rec, 0, 0, 0, 0, &t, 0, "", "", "", "", 0);
    // Here the priority is 0 * 8 + 3. Empty texts leave the brackets in place and put nothing
    // before the label.
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), "<3>Jan  1 10:05:09 () 421c0418 Event@MGMT: ");
}

TEST(CommonHeader, RefusesWhatDoesNotFit)
{
    const zr_log_record_t rec = make_record(kTrafficId, 6);
    const Form f{"BSD", 0, 0, 0, 19, 0, ""};
    const std::string full = render(f, rec);
    ASSERT_NE(full, "<refused>");
    // One byte more than the text, for the closing NUL. With a byte less the header is refused as
    // a whole and not cut.
    const int exact = static_cast<int>(full.size()) + 1;
    EXPECT_EQ(render(f, rec, exact), full);
    EXPECT_EQ(render(f, rec, exact - 1), "<refused>");

    const std::tm t = make_tm(0, 1);
    char out[64];
    // A size of zero, a missing record and a missing time are each refused with -1.
    EXPECT_EQ(zr_syslog_generate_common_hdr_msg(out, 0, &rec, 0, 0, 0, 0, &t, 0, "", "", "", "", 0), -1);
    EXPECT_EQ(zr_syslog_generate_common_hdr_msg(out, 64, nullptr, 0, 0, 0, 0, &t, 0, "", "", "", "", 0), -1);
    EXPECT_EQ(zr_syslog_generate_common_hdr_msg(out, 64, &rec, 0, 0, 0, 0, nullptr, 0, "", "", "", "", 0), -1);
}

}  // namespace
