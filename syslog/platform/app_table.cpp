// Names of applications: the traffic applications that sessions carry
// (zr_app_type2name) and the daemons behind IPC identities (appid2appname).
#include <algorithm>
#include <string_view>

#include "zr_platform.h"

namespace zr::platform {
namespace {

struct AppName {
    uint16_t id;
    const char *name;
};

// Traffic applications recognised by the session engine.
constexpr AppName kApplications[] = {
    {1, "HTTP"},    {2, "HTTPS"},  {3, "FTP"},   {4, "DNS"},   {5, "SMTP"},  {6, "POP3"},
    {7, "IMAP"},    {8, "SSH"},    {9, "TELNET"}, {10, "SNMP"}, {11, "NTP"}, {12, "DHCP"},
    {13, "TFTP"},   {14, "LDAP"},  {15, "RDP"},  {16, "SIP"},  {17, "RTSP"}, {18, "SMB"},
    {19, "MYSQL"},  {20, "ICMP"},
};

// Daemons by IPC application identity; 4 is the log daemon, 17 the file service.
constexpr AppName kDaemons[] = {
    {1, "mgmtd"},   {2, "cfgd"},    {3, "cli"},     {4, "logd"},   {5, "dataplane"}, {6, "routed"},
    {7, "authd"},   {8, "ipsd"},    {9, "avd"},     {10, "wafd"},  {11, "hamgr"},    {12, "snmpd"},
    {13, "ntpd"},   {14, "dhcpd"},  {15, "dnsd"},   {16, "vpnd"},  {17, "filed"},    {25, "flowd"},
};

template <size_t N>
const char *lookup(const AppName (&table)[N], uint16_t id, const char *unknown)
{
    auto it = std::find_if(std::begin(table), std::end(table), [id](const AppName &a) { return a.id == id; });
    return it != std::end(table) ? it->name : unknown;
}

}  // namespace
}  // namespace zr::platform

// The tables are constant data; nothing needs building before the lookups.
extern "C" void zr_app_table_init(void) {}

extern "C" const char *zr_app_type2name(uint16_t app_id)
{
    return zr::platform::lookup(zr::platform::kApplications, app_id, "UNKNOWN");
}

extern "C" const char *appid2appname(uint16_t sender_app_id)
{
    return zr::platform::lookup(zr::platform::kDaemons, sender_app_id, "unknown");
}
