// Address texts: conversions both ways and the per-function result buffers.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <thread>

#include "zr_syslog_platform.h"

namespace {

// Checks fixed address values against their texts, in memory and without a network. The IPv4 cases
// use host-order integers and the IPv6 cases sixteen raw bytes. The last test holds several
// returned pointers at once and reads them only after the other calls are done, so a shared result
// buffer would show up as a wrong text.
TEST(Ipv4Text, HostOrderBothWays)
{
    char out[64];
    EXPECT_STREQ(ipv4_2_str(0x0a010203, out, sizeof out), "10.1.2.3");
    EXPECT_STREQ(ipv4_2_str(0xffffffff, out, sizeof out), "255.255.255.255");
    EXPECT_STREQ(ipv4_2_str(0x0a010203, out, 5), "10.1");

    struct Case {
        const char *text;
        int rc;
        uint32_t addr;
    } cases[] = {{"10.1.2.3", 0, 0x0a010203}, {"0.0.0.0", 0, 0}, {"255.255.255.255", 0, 0xffffffff},
                 {"10.1.2", -1, 0},          {"10.1.2.256", -1, 0}, {"::1", -1, 0}, {"", -1, 0}};
    for (const Case &c : cases) {
        // The odd start value proves that a refused text still writes zero: "10.1.2" returns -1
        // and leaves 0, not 0xdeadbeef.
        uint32_t a = 0xdeadbeef;
        EXPECT_EQ(ipv4str_2_uint(c.text, &a), c.rc) << c.text;
        EXPECT_EQ(a, c.addr) << c.text;
    }
}

TEST(Ipv6Text, SixteenBytes)
{
    unsigned char out[16];
    ASSERT_EQ(ipv6str_2_bin("2001:db8::1", out, 16), 0);
    const unsigned char want[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(out, want, 16), 0);
    ASSERT_EQ(ipv6str_2_bin("::ffff:10.0.0.1", out, 16), 0);
    EXPECT_EQ(out[10], 0xff);
    EXPECT_EQ(out[12], 10);

    std::memset(out, 0xaa, sizeof out);
    EXPECT_EQ(ipv6str_2_bin("10.0.0.1", out, 16), -1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[15], 0);
    std::memset(out, 0xaa, sizeof out);
    // A wrong size is refused before anything is written, so the 0xaa fill survives, whereas the
    // bad text above cleared the buffer.
    EXPECT_EQ(ipv6str_2_bin("::1", out, 15), -1);
    EXPECT_EQ(out[0], 0xaa);
}

// Three host-order and two network-order texts stay distinct when used together,
// and another thread's texts do not disturb them.
TEST(IpSprintf, SeparateBuffersPerFunctionAndThread)
{
    const char *a = hl_ip_sprintf(0x01020304);
    const char *b = hl_ip_sprintf2(0x05060708);
    const char *c = hl_ip_sprintf3(0x090a0b0c);
    const char *d = nl_ip_sprintf(htonl(0x0a000001));
    const char *e = nl_ip_sprintf2(htonl(0x0a000002));
    std::thread([] {
        hl_ip_sprintf(0xffffffff);
        nl_ip_sprintf(0xffffffff);
    }).join();
    EXPECT_STREQ(a, "1.2.3.4");
    EXPECT_STREQ(b, "5.6.7.8");
    EXPECT_STREQ(c, "9.10.11.12");
    EXPECT_STREQ(d, "10.0.0.1");
    EXPECT_STREQ(e, "10.0.0.2");
}

}  // namespace
