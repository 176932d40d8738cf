// Protocol names in their styles, ICMP/ICMPv6 type names and the thread's current ICMP
// type and text buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "zr_syslog_protocol.h"

namespace {

// Leaves the current ICMP type of the test thread as it found it (0).
class IcmpType : public testing::Test {
protected:
    // The names for protocols 1 and 58 depend on this value, so a leftover type would change what
    // later tests on the same thread see.
    void TearDown() override { zr_syslog_set_icmp_type(0); }
};

TEST_F(IcmpType, NamesTheIcmpProtocolsByTheCurrentType)
{
    // There is no separate unset state: the initial 0 is itself a listed ICMP type, so protocol 1
    // gets a type name before any type has been set.
    EXPECT_EQ(zr_syslog_get_icmp_type(), 0);
    EXPECT_STREQ(zr_syslog_get_prot_string(1), "ICMP: EHCO_REPLY");
    zr_syslog_set_icmp_type(8);
    EXPECT_EQ(zr_syslog_get_icmp_type(), 8);
    EXPECT_STREQ(zr_syslog_get_prot_string(1), "ICMP: ECHO_REQUEST");
    // One stored type serves both protocols. When it is not listed for the protocol asked about,
    // the bare protocol name comes back.
    EXPECT_STREQ(zr_syslog_get_prot_string(58), "ICMPV6");  // 8 is no ICMPv6 type
    zr_syslog_set_icmp_type(128);
    EXPECT_STREQ(zr_syslog_get_prot_string(1), "ICMP");
    EXPECT_STREQ(zr_syslog_get_prot_string(58), "ICMPV6: EHCO_REQUEST");
}

TEST_F(IcmpType, BelongsToTheCallingThread)
{
    zr_syslog_set_icmp_type(3);
    int seen = -1;
    std::string name;
    // The main thread sets 3 first, so a shared variable would show up as seen being 3, or as 11
    // after the join. The name is copied into a string inside the thread, so nothing is read
    // through the returned pointer once that thread has ended.
    std::thread([&] {
        seen = zr_syslog_get_icmp_type();
        zr_syslog_set_icmp_type(11);
        name = zr_syslog_get_prot_string(1);
    }).join();
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(name, "ICMP: TIME_EXCEEDED");
    EXPECT_EQ(zr_syslog_get_icmp_type(), 3);
}

TEST(IcmpTypeNames, ListedTypesAndTheRest)
{
    struct Case {
        uint8_t type;
        const char *v4, *v6;
    };
    // The two families number their types differently: 3 is DST_UNREACH for ICMP but TIME_EXCEEDED
    // for ICMPv6. Pairs such as 18 and 19 or 147 and 148 check where the listed types stop. The
    // spelling of each text is compared exactly.
    const Case cases[] = {
        {0, "ICMP: EHCO_REPLY", "ICMPV6"},
        {1, "ICMP", "ICMPV6: DST_UNREACH"},
        {2, "ICMP", "ICMPV6: PACKET_TOO_BIG"},
        {3, "ICMP: DST_UNREACH", "ICMPV6: TIME_EXCEEDED"},
        {4, "ICMP: SOURECE_QUENCH", "ICMPV6: PARAMETER_FAULT"},
        {5, "ICMP: REDIRECT", "ICMPV6"},
        {6, "ICMP", "ICMPV6"},
        {7, "ICMP", "ICMPV6"},
        {12, "ICMP: PARAMETER_FAULT", "ICMPV6"},
        {18, "ICMP: ADDR_MASK_REPLY", "ICMPV6"},
        {19, "ICMP", "ICMPV6"},
        {127, "ICMP", "ICMPV6"},
        {129, "ICMP", "ICMPV6: EHCO_REPLY"},
        {141, "ICMP", "ICMPV6: INVERSE_NEIGHBOR_DISCOVERY_SOLICITATION"},
        {147, "ICMP", "ICMPV6: MOBILE_PREFIX_ADVERTISEMENT"},
        {148, "ICMP", "ICMPV6"},
        {255, "ICMP", "ICMPV6"},
    };
    for (const auto &c : cases) {
        // Widened to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(int{c.type});
        EXPECT_STREQ(zr_syslog_get_icmp_type_string(c.type), c.v4);
        EXPECT_STREQ(zr_syslog_get_icmp6_type_string(c.type), c.v6);
    }
}

TEST(ProtocolName, TwoStyles)
{
    struct Case {
        uint8_t protocol;
        const char *prot_string, *prot_string2;
    };
    // The first style names only a few protocols and writes the rest as "proto_id: N". The second
    // uses a name where there is one and otherwise the bare number, as for 61, 114 and 143. They
    // can differ even when both have a name: 89 is OSPF in one and OSPFIGP in the other.
    const Case cases[] = {
        {0, "proto_id: 0", "ANY"},
        {4, "proto_id: 4", "IP"},
        {6, "TCP", "TCP"},
        {17, "UDP", "UDP"},
        {47, "proto_id: 47", "GRE"},
        {61, "proto_id: 61", "61"},
        {69, "proto_id: 69", "STA-MON"},
        {85, "proto_id: 85", "IPTM"},
        {86, "proto_id: 86", "NSFNET-IGP"},
        {89, "OSPF", "OSPFIGP"},
        {114, "proto_id: 114", "114"},
        {124, "proto_id: 124", "ISIS-IPv4"},
        {132, "proto_id: 132", "SCTP"},
        {137, "proto_id: 137", "MMPLS-IN-IP"},
        {142, "proto_id: 142", "ROHC"},
        {143, "proto_id: 143", "143"},
        {255, "proto_id: 255", "255"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int{c.protocol});
        EXPECT_STREQ(zr_syslog_get_prot_string(c.protocol), c.prot_string);
        EXPECT_STREQ(zr_syslog_get_prot_string2(c.protocol), c.prot_string2);
    }
    for (unsigned p = 0; p < ZR_PROTOCOL_NAME_COUNT; ++p) {
        // Fatal, because strlen on the next line would read through a null entry.
        ASSERT_NE(zr_syslog_protocol_array[p], nullptr) << p;
        EXPECT_GT(std::strlen(zr_syslog_protocol_array[p]), 0u) << p;
    }
}

TEST(ProtocolName, NumberBuffersBelongToTheCallingThread)
{
    // Both pointers are held at once, so the two functions must not share a buffer: otherwise mine
    // would read "200" after the second call.
    const char *mine = zr_syslog_get_prot_string(47);
    const char *mine2 = zr_syslog_get_prot_string2(200);
    std::thread([] {
        zr_syslog_get_prot_string(99);
        zr_syslog_get_prot_string2(250);
    }).join();
    EXPECT_STREQ(mine, "proto_id: 47");
    EXPECT_STREQ(mine2, "200");
    // The same thread's next call reuses its buffer, cleared first.
    zr_syslog_get_prot_string(255);
    EXPECT_STREQ(zr_syslog_get_prot_string(3), "proto_id: 3");
    // mine still points into the reused buffer. "proto_id: 255" put its last 5 at index 12, while
    // "proto_id: 3" ends at index 11, so a zero here shows that the old text was cleared and not
    // just cut short.
    EXPECT_EQ(mine[12], '\0');
}

TEST(ProtocolName, FamilyAndProtocolText)
{
    struct Case {
        int ipv6;
        uint16_t protocol;
        const char *text;
    };
    // Any nonzero ipv6 value means IPv6, as the 7 shows. "IPv4/Protocol:65535" has 19 characters
    // and, with its terminator, exactly fills the 20 bytes that a caller must provide.
    const Case cases[] = {
        {0, 6, "IPv4/TCP"},          {1, 17, "IPv6/UDP"},          {0, 1, "IPv4/ICMP"},
        {1, 58, "IPv6/Protocol:58"}, {0, 89, "IPv4/Protocol:89"},  {0, 65535, "IPv4/Protocol:65535"},
        {7, 0, "IPv6/Protocol:0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        char out[32];
        std::memset(out, 'X', sizeof out);
        EXPECT_EQ(zr_syslog_protocol2str(out, c.ipv6, c.protocol), out);
        EXPECT_STREQ(out, c.text);
        // out is larger than the 20 bytes allowed, so an overrun would land on the X filling and
        // be seen here instead of damaging other memory.
        for (size_t i = 20; i < sizeof out; ++i) EXPECT_EQ(out[i], 'X') << "wrote past 20 bytes at " << i;
    }
}

TEST(ProtocolName, PortsOnlyForIcmpTcpUdpAndIcmpv6)
{
    // Covers each value a uint8_t can hold. The counter is wider than that, since a uint8_t would
    // wrap from 255 to 0 and never end the loop.
    for (unsigned p = 0; p < 256; ++p) {
        const bool ports = p == 1 || p == 6 || p == 17 || p == 58;
        EXPECT_EQ(zr_syslog_should_record_port(static_cast<uint8_t>(p)), ports ? 1 : 0) << p;
    }
}

}  // namespace
