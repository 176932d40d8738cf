// IP protocol names in the styles the traffic and threat formatters print.
#include "zr_syslog_protocol.h"

#include <cstdio>
#include <cstring>

extern "C" {

// The IANA keyword column, with ANY for 0, IP for 4 and the appliance's own spellings
// for 69, 76, 85, 86, 124 and 137; numbers without a keyword stand as their digits.
const char *const zr_syslog_protocol_array[ZR_PROTOCOL_NAME_COUNT] = {
    /*   0 */ "ANY", "ICMP", "IGMP", "GGP", "IP", "ST", "TCP", "CBT",
    /*   8 */ "EGP", "IGP", "BBN-RCC-MON", "NVP-II", "PUP", "ARGUS", "EMCON", "XNET",
    /*  16 */ "CHAOS", "UDP", "MUX", "DCN-MEAS", "HMP", "PRM", "XNS-IDP", "TRUNK-1",
    /*  24 */ "TRUNK-2", "LEAF-1", "LEAF-2", "RDP", "IRTP", "ISO-TP4", "NETBLT", "MFE-NSP",
    /*  32 */ "MERIT-INP", "DCCP", "3PC", "IDPR", "XTP", "DDP", "IDPR-CMTP", "TP++",
    /*  40 */ "IL", "IPv6", "SDRP", "IPv6-Route", "IPv6-Frag", "IDRP", "RSVP", "GRE",
    /*  48 */ "DSR", "BNA", "ESP", "AH", "I-NLSP", "SWIPE", "NARP", "MOBILE",
    /*  56 */ "TLSP", "SKIP", "IPv6-ICMP", "IPv6-NoNxt", "IPv6-Opts", "61", "CFTP", "63",
    /*  64 */ "SAT-EXPAK", "KRYPTOLAN", "RVD", "IPPC", "68", "STA-MON", "VISA", "IPCV",
    /*  72 */ "CPNX", "CPHB", "WSN", "PVP", "BR-STAT-MON", "SUN-ND", "WB-MON", "WB-EXPAK",
    /*  80 */ "ISO-IP", "VMTP", "SECURE-VMTP", "VINES", "TTP", "IPTM", "NSFNET-IGP", "TCF",
    /*  88 */ "EIGRP", "OSPFIGP", "Sprite-RPC", "LARP", "MTP", "AX.25", "IPIP", "MICP",
    /*  96 */ "SCC-SP", "ETHERIP", "ENCAP", "99", "GMTP", "IFMP", "PNNI", "PIM",
    /* 104 */ "ARIS", "SCPS", "QNX", "A/N", "IPComp", "SNP", "Compaq-Peer", "IPX-in-IP",
    /* 112 */ "VRRP", "PGM", "114", "L2TP", "DDX", "IATP", "STP", "SRP",
    /* 120 */ "UTI", "SMP", "SM", "PTP", "ISIS-IPv4", "FIRE", "CRTP", "CRUDP",
    /* 128 */ "SSCOPMCE", "IPLT", "SPS", "PIPE", "SCTP", "FC", "RSVP-E2E-IGNORE", "Mobility Header",
    /* 136 */ "UDPLite", "MMPLS-IN-IP", "manet", "HIP", "Shim6", "WESP", "ROHC",
};

}  // extern "C"

namespace zr {
namespace {

constexpr uint8_t kIcmp = 1;
constexpr uint8_t kTcp = 6;
constexpr uint8_t kUdp = 17;
constexpr uint8_t kIcmpv6 = 58;
constexpr uint8_t kOspf = 89;

// Numbers as text, one buffer per thread and function.
thread_local char prot_string_buf[32];
// A buffer separate from the one above, so a result of one function survives a call to the other
// on the same thread.
thread_local char prot_string2_buf[20];

}  // namespace
}  // namespace zr

extern "C" {

// Gives fixed text for TCP, UDP and OSPF, a type-dependent text for the two ICMP protocols, and a
// number for the rest. The number stands in a per-thread buffer, so it is overwritten by the
// thread's next call that also falls through to the default; copy it if it must last longer.
const char *zr_syslog_get_prot_string(uint8_t protocol)
{
    switch (protocol) {
    case zr::kIcmp:
        // The ICMP type is not an argument: it is whatever zr_syslog_get_icmp_type() returns at
        // this moment, so the same protocol number can give different text from one call to the
        // next. The ICMPv6 case below works the same way.
        return zr_syslog_get_icmp_type_string(zr_syslog_get_icmp_type());
    case zr::kTcp:
        return "TCP";
    case zr::kUdp:
        return "UDP";
    case zr::kIcmpv6:
        return zr_syslog_get_icmp6_type_string(zr_syslog_get_icmp_type());
    case zr::kOspf:
        // Shorter than the protocol table's entry for 89, "OSPFIGP", so the two styles differ for
        // this protocol.
        return "OSPF";
    default:
        break;
    }
    char *buf = zr::prot_string_buf;
    std::memset(buf, 0, sizeof zr::prot_string_buf);
    // The longest text, "proto_id: 255", takes 13 characters and fits with its terminator.
    std::snprintf(buf, sizeof zr::prot_string_buf, "proto_id: %u", unsigned{protocol});
    return buf;
}

// Unlike the function above, this one takes its names from the table and does not look at the ICMP
// type: 1 gives "ICMP" and 89 gives "OSPFIGP". Numbers past the table come back as digits in a
// buffer that the thread's next such call overwrites.
const char *zr_syslog_get_prot_string2(uint8_t protocol)
{
    if (protocol < ZR_PROTOCOL_NAME_COUNT) return zr_syslog_protocol_array[protocol];
    char *buf = zr::prot_string2_buf;
    std::memset(buf, 0, sizeof zr::prot_string2_buf);
    std::snprintf(buf, sizeof zr::prot_string2_buf, "%d", int{protocol});
    buf[sizeof zr::prot_string2_buf - 1] = '\0';
    return buf;
}

// Writes the address family and the protocol into the caller's buffer, for example "IPv4/TCP" or
// "IPv6/Protocol:58", and returns that buffer. The caller must provide at least 20 bytes: 5 for
// the family and up to 15 for the name with its terminator.
char *zr_syslog_protocol2str(char *out, int ipv6, uint16_t protocol)
{
    constexpr std::size_t kFamilyLen = 5;  // "IPv4/"
    // Sized for the longest name: "Protocol:65535" is 14 characters, plus the terminator.
    constexpr std::size_t kNameLimit = 15;
    // Copies no terminator; the snprintf that follows writes directly behind the slash and ends
    // the string.
    std::memcpy(out, ipv6 ? "IPv6/" : "IPv4/", kFamilyLen);
    char *name = out + kFamilyLen;
    // Only these three get names here. The comparison is on all 16 bits, so a value above 255
    // cannot pass for one of them and is printed as a number.
    const char *known = protocol == zr::kTcp    ? "TCP"
                        : protocol == zr::kUdp  ? "UDP"
                        : protocol == zr::kIcmp ? "ICMP"
                                                : nullptr;
    if (known != nullptr)
        std::snprintf(name, kNameLimit, "%s", known);
    else
        std::snprintf(name, kNameLimit, "Protocol:%d", int{protocol});
    return out;
}

// Nonzero for the protocols whose records carry the port fields. Both ICMP versions count as well
// as TCP and UDP; OSPF and the remaining numbers give 0.
int zr_syslog_should_record_port(uint8_t protocol)
{
    return protocol == zr::kIcmp || protocol == zr::kTcp || protocol == zr::kUdp ||
           protocol == zr::kIcmpv6;
}

}  // extern "C"
