// The text parsers and name lookups over arbitrary texts and numbers: texts
// are NUL-terminated copies of the input in exactly sized blocks, buffers as
// large as the size passed. A text a parser accepts names it again (round trip).
//
// Covers: ipv4str_2_uint (and ipv4_2_str on its result), ipv6str_2_bin with an
// output of any size, zr_platform_configure (refused settings change nothing)
// and its settings parser, zr_syslog_severity_str2int / _int2str,
// get_admind_log_type_int / get_admind_log_type_str / _name,
// slbd_type_str_2_int, is_usr_define_zone, get_tz_data, get_module_name_with_type,
// and the lookups by number: type_int2str(_en, 2), subtype_int2str(_en),
// zr_syslog_get_format_type_str, zr_syslog_get_server_format_type_str,
// zr_syslog_get_prot_string(2), zr_syslog_protocol2str, the ICMP names,
// moduleid2name, get_module_name_with_id, get_traffic_subtype,
// get_data_security_subtype.
//
// Input: a byte choosing the parser, two u32 numbers, then the text.
#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/fuzz_input.hpp"
#include "support/fuzz_setup.hpp"
#include "syslog/platform/profile.hpp"

using namespace zr::fuzz;

namespace {

[[noreturn]] void fail(const char *what, const char *text)
{
    std::fprintf(stderr, "%s: \"%s\"\n", what, text);
    std::abort();
}

void expect_text(const char *got, const char *what)
{
    if (got == nullptr) fail("null name", what);
    (void)std::strlen(got);
}

// The text as a C string in a block of exactly its length + 1.
std::unique_ptr<char[]> c_string(std::span<const uint8_t> bytes)
{
    std::unique_ptr<char[]> s(new char[bytes.size() + 1]);
    if (!bytes.empty()) std::memcpy(s.get(), bytes.data(), bytes.size());
    s[bytes.size()] = '\0';
    return s;
}

void addresses(const char *text, uint32_t size)
{
    uint32_t v4 = 12345;
    if (ipv4str_2_uint(text, &v4) == 0) {
        char again[64];
        uint32_t back = 0;
        if (ipv4str_2_uint(ipv4_2_str(v4, again, sizeof again), &back) != 0 || back != v4)
            fail("IPv4 text does not survive a round trip", text);
    } else if (v4 != 0) {
        fail("refused IPv4 text left an address", text);
    }
    const size_t room = size % 64;
    std::unique_ptr<uint8_t[]> out(new uint8_t[room ? room : 1]);
    const int rc = ipv6str_2_bin(text, room ? out.get() : nullptr, static_cast<int>(room));
    if (rc == 0) {
        char shown[INET6_ADDRSTRLEN];
        uint8_t back[16];
        if (!inet_ntop(AF_INET6, out.get(), shown, sizeof shown) || ipv6str_2_bin(shown, back, 16) != 0 ||
            std::memcmp(back, out.get(), 16) != 0)
            fail("IPv6 text does not survive a round trip", text);
    }
}

void profile(const char *text)
{
    const auto parsed = zr::platform::parse_profile(text);
    const uint32_t type_before = zr_platform_type();
    const std::string name_before = zr_platform_long_name();
    // Every accepted configuration stays alive for the life of the process (its
    // texts are handed out), so only refused ones go through the entry point
    // here; the parser itself sees every text.
    if (!parsed) {
        if (zr_platform_configure(text) != -1) fail("refused settings accepted", text);
        if (zr_platform_type() != type_before || name_before != zr_platform_long_name())
            fail("refused settings changed the profile", text);
    }
}

void vocabulary(const char *text, uint32_t a, uint32_t b)
{
    const int severity = zr_syslog_severity_str2int(text);
    if (severity >= 0 && std::strcmp(zr_syslog_severity_int2str(static_cast<uint32_t>(severity)), text) != 0)
        fail("severity name does not survive a round trip", text);
    const int code = get_admind_log_type_int(text);
    if (code >= 0 && std::strcmp(get_admind_log_type_str(static_cast<uint32_t>(code)), text) != 0)
        fail("log type keyword does not survive a round trip", text);
    expect_text(get_admind_log_type_name(a), "get_admind_log_type_name");
    expect_text(get_admind_log_type_str(a), "get_admind_log_type_str");
    const int slb = slbd_type_str_2_int(text);
    if (slb >= 0 && std::strcmp(slbd_type_str[slb], text) != 0) fail("SLB type does not survive a round trip", text);
    const int zone = is_usr_define_zone(text);
    if (zone != 0 && zone != 1) fail("zone answer", text);
    expect_text(get_module_name_with_type(static_cast<int>(a), text, text), "get_module_name_with_type");
    expect_text(type_int2str(a), "type_int2str");
    expect_text(type_int2str_en(a), "type_int2str_en");
    expect_text(type_int2str2(a), "type_int2str2");
    expect_text(subtype_int2str(static_cast<int>(a), b), "subtype_int2str");
    expect_text(subtype_int2str_en(static_cast<int>(a), b), "subtype_int2str_en");
    expect_text(zr_syslog_get_format_type_str(a), "zr_syslog_get_format_type_str");
    expect_text(zr_syslog_get_server_format_type_str(b), "zr_syslog_get_server_format_type_str");
}

void protocols(uint32_t a, uint32_t b)
{
    zr_syslog_set_icmp_type(static_cast<uint8_t>(b));
    expect_text(zr_syslog_get_prot_string(static_cast<uint8_t>(a)), "zr_syslog_get_prot_string");
    expect_text(zr_syslog_get_prot_string2(static_cast<uint8_t>(a)), "zr_syslog_get_prot_string2");
    char out[64];
    expect_text(zr_syslog_protocol2str(out, static_cast<int>(b >> 8) & 1, static_cast<uint16_t>(a)),
                "zr_syslog_protocol2str");
    expect_text(zr_syslog_get_icmp_type_string(static_cast<uint8_t>(a)), "zr_syslog_get_icmp_type_string");
    expect_text(zr_syslog_get_icmp6_type_string(static_cast<uint8_t>(a)), "zr_syslog_get_icmp6_type_string");
    expect_text(moduleid2name(static_cast<int>(a)), "moduleid2name");
    expect_text(get_module_name_with_id(static_cast<uint16_t>(b), a), "get_module_name_with_id");
    (void)get_traffic_subtype(a);
    (void)get_data_security_subtype(a);
}

void tz_data(std::span<const uint8_t> bytes)
{
    std::unique_ptr<uint8_t[]> source(new uint8_t[ZR_TZ_DATA_SIZE]()), destination(new uint8_t[ZR_TZ_DATA_SIZE]);
    std::memcpy(source.get(), bytes.data(), std::min<size_t>(bytes.size(), ZR_TZ_DATA_SIZE));
    if (get_tz_data(source.get(), nullptr, nullptr, nullptr, nullptr, nullptr, destination.get()) != 0 ||
        std::memcmp(source.get(), destination.get(), ZR_TZ_DATA_SIZE) != 0)
        fail("tz data not copied", "");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    init_library();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    const uint8_t which = in.take<uint8_t>();
    const uint32_t a = in.take<uint32_t>(), b = in.take<uint32_t>();
    const std::span<const uint8_t> bytes = in.rest();
    const std::unique_ptr<char[]> text = c_string(bytes);
    switch (which % 5) {
    case 0: addresses(text.get(), a); break;
    case 1: profile(text.get()); break;
    case 2: vocabulary(text.get(), a, b); break;
    case 3: protocols(a, b); break;
    case 4: tz_data(bytes); break;
    }
    return 0;
}
