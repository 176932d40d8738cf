// The IPC endpoint's receipt of one packet from another process: the input is
// sent as one SOCK_SEQPACKET packet to a bound endpoint (the log daemon's,
// with the counter, configuration and debug handlers registered, the counter
// clear and the debug switches as administrative requests), which takes it
// apart, refuses it or answers it; the harness reads the answer back.
//
// Covers: zr::ipc::Endpoint receive, validate, answer and reply (the
// administrative check included), serve_one, and the handlers behind it.
// The first input byte chooses whether the packet starts with a header of the
// right magic and version (bit 0; bit 1: its body length the packet's), the
// rest of it from the input, or is sent as it is; and (bit 2) whether it comes
// from another user, whose administrative requests are refused.
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/fuzz_setup.hpp"
#include "syslog/platform/ipc_endpoint.hpp"

using namespace zr::fuzz;
using namespace zr::ipc;

namespace {

constexpr uint32_t kCounterRequest = 1;
constexpr uint32_t kConfigRequest = 2;
constexpr uint32_t kDebugRequest = 3;

void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

constexpr uid_t kOtherUser = 65534;
bool g_can_switch = false;  // running as root: the harness also connects as kOtherUser
uint64_t g_refusals = 0;

// Lets kOtherUser reach the socket (the private root is not traversable).
void open_to_other_user(const Endpoint &ep)
{
    sockaddr_un addr;
    socklen_t len;
    const char *root = std::getenv("ZR_SYSLOG_ROOT");
    if (!socket_address(ep.id(), addr, len) || ::chmod(root, 0755) != 0 ||
        ::chmod((std::string(root) + "/run").c_str(), 0755) != 0 || ::chmod(addr.sun_path, 0666) != 0)
        fail("cannot open the endpoint to another user");
}

Endpoint &endpoint()
{
    static std::unique_ptr<Endpoint> ep = [] {
        std::unique_ptr<Endpoint> e = Endpoint::bind(mktipcid(0, 0, 4));
        if (!e) {
            std::perror("bind");
            std::abort();
        }
        // As the log daemon registers them: the clear and the switches are
        // administrative (answered for root, refused for the other user).
        e->on_administrative(kCounterRequest, zr_syslog_log_counter_show_handler, [](std::span<const uint8_t> req) {
            return zr_syslog_log_counter_request_is_clear(req.data(), static_cast<uint32_t>(req.size())) != 0;
        });
        e->on(kConfigRequest, logd_logid_config_msg_ipcmsg_handler);
        e->on_administrative(kDebugRequest, dbg_config_ipcmsg_handler);
        e->on_refusal([](const Refusal &r) {
            if (r.uid != kOtherUser) fail("refusal of a user who did not send");
            ++g_refusals;
        });
        return e;
    }();
    return *ep;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    init_library();
    zr_syslog_log_counter_init(1);
    endpoint();
    g_can_switch = ::geteuid() == 0;
    if (g_can_switch) open_to_other_user(endpoint());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    std::vector<uint8_t> packet(data + 1, data + size);
    if (data[0] & 1) {
        WireHeader h{};
        if (!packet.empty()) std::memcpy(&h, packet.data(), std::min(packet.size(), sizeof h));
        h.magic = kWireMagic;
        h.version = kWireVersion;
        if (data[0] & 2) h.body_len = static_cast<uint32_t>(packet.size() > sizeof h ? packet.size() - sizeof h : 0);
        if (packet.size() < sizeof h) packet.resize(sizeof h);
        std::memcpy(packet.data(), &h, sizeof h);
    }

    // With bit 2 (and when the harness runs as root) the packet comes from
    // another user: the kernel records the effective user at connect time.
    const bool other_user = (data[0] & 4) && g_can_switch;
    if (other_user && ::seteuid(kOtherUser) != 0) fail("cannot switch to the other user");
    UniqueFd client = connect_to(endpoint().id());
    if (other_user && ::seteuid(0) != 0) fail("cannot switch back to root");
    if (!client.valid()) fail("cannot connect to the endpoint");
    const uint64_t refused_before = g_refusals;
    if (::send(client.get(), packet.data(), packet.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(packet.size()))
        return 0;  // larger than the socket takes

    // Everything is queued already: serve until nothing is left.
    for (int i = 0; i < 4; ++i) {
        Message other;
        if (endpoint().serve_one(0, &other) == Served::nothing) break;
        if (other.body.size() > kMaxBody) fail("message body beyond the limit");
    }

    // A request's answer, when there is one, is a well-formed reply.
    std::vector<uint8_t> reply(sizeof(WireHeader) + kMaxBody + 1);
    const ssize_t n = ::recv(client.get(), reply.data(), reply.size(), MSG_DONTWAIT);
    if (n > 0) {
        WireHeader h;
        if (static_cast<size_t>(n) < sizeof h) fail("reply shorter than its header");
        std::memcpy(&h, reply.data(), sizeof h);
        if (validate(h, static_cast<size_t>(n), false) != Kind::reply) fail("malformed reply");
        if (g_refusals != refused_before && (h.status != -1 || h.body_len != 0)) fail("refused request answered");
    }
    // Only another user's administrative requests are refused.
    if (g_refusals != refused_before && !other_user) fail("root refused");
    return 0;
}
