// zrlog against real files and a running logd: a record file decoded into named
// fields, logs sent through the library and found in the store by log id, and a
// stored record rendered for a server as that server received it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "logd_support/logd_process.hpp"
#include "logd_support/receivers.hpp"
#include "support/temp_root.hpp"
#include "zr_syslog.h"

namespace zr::test {
namespace {

constexpr const char *kPlainId = "0x421c0420";  // log ids without a format callback: the text as sent
constexpr const char *kOtherPlainId = "0x40040610";

ProgramRun zrlog(std::vector<std::string> args)
{
    args.insert(args.begin(), ZRLOG_BINARY);
    return run_program(args);
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) out.push_back(text.substr(at, nl - at));
    return out;
}

// The time of "<pri>TIME rest" (an RFC 3339 time has no space), and the rest without it.
std::string time_of(const std::string &m)
{
    const size_t open = m.find('>'), space = m.find(' ', open);
    if (open == std::string::npos || space == std::string::npos) return "";
    return m.substr(open + 1, space - open - 1);
}

std::string without_time(const std::string &m)
{
    const size_t open = m.find('>'), space = m.find(' ', open);
    if (open == std::string::npos || space == std::string::npos) return m;
    return m.substr(0, open + 1) + m.substr(space);
}

std::string record_bytes(uint32_t log_id, const std::string &text)
{
    zr_log_record_t rec{};
    rec.hdr.magic = ZR_LOG_MAGIC;
    rec.hdr.log_id = log_id;
    rec.hdr.sender_app_id = 25;
    rec.hdr.timestamp = 1700000000;
    std::memcpy(rec.text, text.data(), text.size());
    rec.hdr.text_len = zr_log_text_terminate(rec.text, static_cast<uint32_t>(text.size()));
    return std::string(reinterpret_cast<const char *>(&rec), zr_log_record_len(rec.hdr.text_len));
}

TEST(ZrlogTest, DecodeNamesTheFieldsOfARecordFileAsTextAndJson)
{
    TempRoot root;
    const std::string file = root.at("/capture.bin");
    std::ofstream(file, std::ios::binary) << record_bytes(0x421c0420, "first \"quoted\"") << std::string(40, 'x')
                                          << record_bytes(0x40040610, "second");

    ProgramRun text = zrlog({"decode", file});
    ASSERT_EQ(text.status, 0) << text.err;
    for (const char *field : {"log_id=0x421c0420\n", "message=first \"quoted\"\n", "timestamp=1700000000\n",
                              "sender_app_id=25\n", "log_id=0x40040610\n", "message=second\n"})
        EXPECT_NE(text.out.find(field), std::string::npos) << field << " in\n" << text.out;
    EXPECT_NE(text.err.find("2 record(s), 1 refused"), std::string::npos) << text.err;

    ProgramRun json = zrlog({"decode", "--json", file});
    ASSERT_EQ(json.status, 0) << json.err;
    std::vector<std::string> objects = lines(json.out);
    ASSERT_EQ(objects.size(), 2u) << json.out;
    EXPECT_EQ(objects[0].front(), '{');
    EXPECT_NE(objects[0].find("\"log_id\":\"0x421c0420\""), std::string::npos) << objects[0];
    EXPECT_NE(objects[0].find("\"timestamp\":1700000000"), std::string::npos) << objects[0];
    EXPECT_NE(objects[0].find("\"message\":\"first \\\"quoted\\\"\"}"), std::string::npos) << objects[0];
    EXPECT_NE(objects[1].find("\"message\":\"second\"}"), std::string::npos) << objects[1];
}

// Logs sent with zrlog through the library to a running logd, queried back by
// log id, and one rendered for a server that also received it from logd.
TEST(ZrlogTest, SentLogsAreQueriedByLogIdAndRenderedAsTheServerGotThem)
{
    TempRoot root;
    UdpReceiver udp;
    LogdProcess logd(root.path(), "[ipc]\nfile_service_dir = \"\"\n[[server]]\nname = \"rfc\"\nport = " +
                                      std::to_string(udp.port()) +
                                      "\nfacility = 20\nrfc3339 = true\nhost_tag = true\n");
    ASSERT_TRUE(logd.start()) << logd.output();
    ProgramRun sent = zrlog({"send", "--id", kPlainId, "--count", "3", "hello"});
    ASSERT_EQ(sent.status, 0) << sent.err;
    ASSERT_EQ(zrlog({"send", "--id", kOtherPlainId, "other"}).status, 0);
    // A log id whose family reads its own arguments cannot be sent as a text.
    ProgramRun refused = zrlog({"send", "--id", "0x421c0418", "text"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("formatted by its family"), std::string::npos) << refused.err;
    ASSERT_TRUE(logd.wait_counter("received", 4)) << *logd.stats();

    ProgramRun q = zrlog({"query", "--db", logd.db_path(), "--id", kPlainId, "--json"});
    ASSERT_EQ(q.status, 0) << q.err;
    std::vector<std::string> rows = lines(q.out);
    ASSERT_EQ(rows.size(), 3u) << q.out;
    for (int i = 0; i < 3; i++) {
        EXPECT_NE(rows[i].find("\"log_id\":\"0x421c0420\""), std::string::npos) << rows[i];
        EXPECT_NE(rows[i].find("\"message\":\"hello #" + std::to_string(i + 1) + "\""), std::string::npos) << rows[i];
    }

    // The last "hello" as the server got it, and as zrlog renders its row.
    const size_t at = rows[2].find("\"id\":");
    ASSERT_NE(at, std::string::npos) << rows[2];
    const std::string row = std::to_string(std::stoll(rows[2].substr(at + 5)));
    const auto all = static_cast<size_t>(logd.counter("last_id"));
    ASSERT_TRUE(udp.wait_for(all)) << udp.messages.size() << " of " << all;
    std::string delivered;
    for (const std::string &m : udp.messages)
        if (m.find("hello #3") != std::string::npos) delivered = m;
    EXPECT_EQ(delivered.rfind("<164>", 0), 0u) << delivered;  // facility 20, severity 4
    ProgramRun r = zrlog({"render", "--db", logd.db_path(), row, "--config", logd.config_path(), "--server", "rfc"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The header's time is when the message is made: the rest is the same.
    EXPECT_EQ(without_time(r.out), without_time("rfc: " + delivered + "\n"));
    EXPECT_EQ(time_of(r.out).size(), time_of(delivered).size()) << r.out;
    EXPECT_EQ(time_of(r.out).find('T'), 10u) << r.out;  // both in RFC 3339 form
    EXPECT_EQ(logd.stop(), 0);
}

}  // namespace
}  // namespace zr::test
