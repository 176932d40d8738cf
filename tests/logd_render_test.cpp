// Stored records as logd renders them for a server: a text is read within the
// record's stated length, whether or not it ends in a NUL, and nothing of a
// record rendered before shows in the next one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "logd/config.hpp"
#include "logd/render.hpp"
#include "zr_syslog.h"

namespace {

constexpr uint32_t kPlainLogId = 0x421c0420u;  // no reformat callback: the standard form

// A record whose text area holds exactly text (no NUL unless text has one).
std::vector<uint8_t> stored_record(const std::string &text)
{
    zr_log_hdr_t h{};
    h.magic = ZR_LOG_MAGIC;
    h.log_id = kPlainLogId;
    h.timestamp = 1700000000;
    h.text_len = static_cast<uint32_t>(text.size());
    std::vector<uint8_t> r(sizeof h + text.size());
    std::memcpy(r.data(), &h, sizeof h);
    std::memcpy(r.data() + sizeof h, text.data(), text.size());
    return r;
}

TEST(LogdRenderTest, TextIsReadWithinItsStatedLengthOnly)
{
    zr_syslog_init(4);
    const logd::ServerConfig server;
    const logd::DeviceTexts texts = logd::device_texts(logd::DeviceConfig{});
    // An earlier record leaves a long text in the render buffer.
    const std::string earlier = logd::render_message(stored_record(std::string(3000, '~') + '\0'), 6, server, texts);
    ASSERT_NE(earlier.find(std::string(3000, '~')), std::string::npos) << earlier;

    struct Case {
        const char *what;
        std::string stored;
        std::string body;  // what the message ends with
    } cases[] = {
        {"unterminated", "no NUL here", "no NUL here"},
        {"terminated", std::string("ends\0", 5), "ends"},
        {"NUL inside", std::string("cut\0~~~~", 8), "cut"},
        {"one byte, no NUL", "x", "x"},
    };
    for (const Case &c : cases) {
        const std::string m = logd::render_message(stored_record(c.stored), 6, server, texts);
        ASSERT_GE(m.size(), c.body.size()) << c.what << ": " << m;
        EXPECT_EQ(m.substr(m.size() - c.body.size()), c.body) << c.what << ": " << m;
        EXPECT_EQ(m.find('~'), std::string::npos) << c.what << ": bytes of the earlier record: " << m;
    }
}

}  // namespace
