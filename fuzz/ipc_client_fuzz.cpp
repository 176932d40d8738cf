// The IPC client against a fuzzed server: a thread of the harness listens on
// an identity's socket and answers each connection with packets from the
// input, then closes it.
//
// Covers: ipcmsg_send_and_recv's handling of replies (well-formed, malformed,
// cut, of another type or kind, larger than the room, several or none, with
// the reply buffer being the request buffer or another one), and
// zr_syslog_get_subcard_file against a file service whose replies come from
// the input (chunk lengths, offsets, statuses, data): the local file holds
// exactly the chunks the fetch accepted, in order.
//
// Input: a byte choosing the client, then
//   send_and_recv: u16 reply room, u8 flags (bit 0: the reply buffer is the
//     request buffer), u16 request length, then the answers (below);
//   file fetch: a u8 number of answers, each a RemoteFileMsg-shaped reply
//     (u8 form, u32 chunk_len, i8 status, u16 data length, data), where form
//     bit 0 keeps the layout's length and bit 1 a well-formed packet header.
// An answer to send_and_recv: u8 form (bit 0: header magic and version right,
// bit 1: stated body length right, bit 2: kind reply, bit 3: the request's
// type, bit 4: a second packet follows), i32 status, u16 body length, body.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "support/fuzz_input.hpp"
#include "support/fuzz_setup.hpp"
#include "syslog/platform/ipc_socket.hpp"
#include "syslog/transport/remote_file_msg.hpp"

using namespace zr::fuzz;
using namespace zr::ipc;

namespace {

using Packet = std::vector<uint8_t>;
using Answer = std::vector<Packet>;  // packets sent on one connection, then it is closed

[[noreturn]] void fail(const char *what, long a, long b)
{
    std::fprintf(stderr, "%s (%ld, %ld)\n", what, a, b);
    std::abort();
}

// One listening identity served by a thread: each accepted connection gets the
// next queued answer (none: it is closed at once) after its request arrived.
class FuzzedServer {
public:
    explicit FuzzedServer(zr_ipc_dest_t id) : id_(id)
    {
        sockaddr_un addr;
        socklen_t len;
        char dir[sizeof addr.sun_path];
        if (!socket_dir(dir, sizeof dir) || !socket_address(id, addr, len)) fail("socket address", 0, 0);
        mkdir(dir, 0700);
        listen_.reset(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
        if (!listen_.valid() || ::bind(listen_.get(), reinterpret_cast<sockaddr *>(&addr), len) != 0 ||
            ::listen(listen_.get(), 64) != 0)
            fail("listen", errno, 0);
        std::thread([this] { serve(); }).detach();
    }

    zr_ipc_dest_t id() const { return id_; }

    void queue(std::deque<Answer> answers)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_ = std::move(answers);
    }

private:
    void serve()
    {
        for (;;) {
            UniqueFd conn(::accept4(listen_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!conn.valid()) continue;
            Answer answer;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!answers_.empty()) {
                    answer = std::move(answers_.front());
                    answers_.pop_front();
                }
            }
            // The request first, so the client waits for the answer it is given.
            pollfd p{conn.get(), POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) continue;
            static uint8_t request[sizeof(WireHeader) + kMaxBody];
            if (::recv(conn.get(), request, sizeof request, 0) <= 0) continue;
            for (const Packet &packet : answer) ::send(conn.get(), packet.data(), packet.size(), MSG_NOSIGNAL);
        }
    }

    zr_ipc_dest_t id_;
    UniqueFd listen_;
    std::mutex mutex_;
    std::deque<Answer> answers_;
};

constexpr uint32_t kRequestType = 77;

// A packet of the wire format, as right or as wrong as the form bits say.
Packet packet(uint8_t form, uint32_t type, int32_t status, std::span<const uint8_t> body)
{
    WireHeader h = make_header((form & 4) ? Kind::reply : Kind::one_way, (form & 8) ? type : type + 1, 0x00010004,
                               static_cast<uint32_t>(body.size()), status);
    if (!(form & 1)) h.version = static_cast<uint16_t>(kWireVersion + 1);
    if (!(form & 2)) h.body_len += 1 + (form >> 5);
    Packet p(sizeof h + body.size());
    std::memcpy(p.data(), &h, sizeof h);
    if (!body.empty()) std::memcpy(p.data() + sizeof h, body.data(), body.size());
    return p;
}

void send_and_recv(FuzzedServer &server, Input &in)
{
    const uint32_t room = in.take<uint16_t>();
    const uint8_t flags = in.take<uint8_t>();
    const uint32_t request_len = in.take<uint16_t>() % 4096;
    Answer answer;
    for (int i = 0; i < 2; ++i) {
        const uint8_t form = in.take<uint8_t>();
        const int32_t status = in.take<int32_t>();
        const std::span<const uint8_t> body = in.bytes(in.take<uint16_t>());
        answer.push_back(packet(form, kRequestType, status, body));
        if (!(form & 16)) break;
    }
    server.queue({std::move(answer)});

    // Exactly sized buffers: the request, and the reply room (or the request itself).
    const bool same = flags & 1;
    std::unique_ptr<uint8_t[]> request(new uint8_t[std::max<uint32_t>(request_len, same ? room : 0) + 1]());
    std::unique_ptr<uint8_t[]> reply(new uint8_t[room + 1]);
    uint8_t *reply_buf = same ? request.get() : reply.get();
    uint32_t reply_len = room;
    int status = 12345;
    const int rc = ipcmsg_send_and_recv(server.id(), 0, kRequestType, request.get(), request_len, &status, reply_buf,
                                        &reply_len, 10000);
    if (rc == 0 && reply_len > room) fail("reply length beyond the room", reply_len, room);
    if (rc != 0 && errno == ETIMEDOUT) fail("the client waited for a closed connection", rc, errno);
}

// The fetch against scripted replies; the local file must hold exactly the
// chunks accepted before the first reply that ends the fetch.
void fetch(FuzzedServer &server, Input &in)
{
    std::deque<Answer> answers;
    std::string expected;
    bool ended = false;
    const unsigned count = in.take<uint8_t>() % 16;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t form = in.take<uint8_t>();
        zr::RemoteFileMsg msg{};
        msg.chunk_len = in.take<uint32_t>();
        msg.fetch_status = in.take<int8_t>();
        const std::span<const uint8_t> data = in.bytes(in.take<uint16_t>() % (zr::kRemoteChunkMax + 1));
        std::memcpy(msg.chunk_data, data.data(), data.size());
        const auto *bytes = reinterpret_cast<const uint8_t *>(&msg);
        const size_t len = (form & 1) ? sizeof msg : (form >> 2) % sizeof msg;
        const uint8_t packet_form = (form & 2) ? 0x0f : form >> 4;
        answers.push_back({packet(packet_form, ZR_FILE_FETCH_MSG_TYPE, 0, {bytes, len})});
        // What the fetch keeps of this reply, as long as none before ended it.
        const bool well_formed = (packet_form & 0x0f) == 0x0f && len == sizeof msg;
        const bool accepted = well_formed && msg.fetch_status >= 0 && msg.chunk_len > 0 &&
                              msg.chunk_len <= zr::kRemoteChunkMax;
        if (!ended && accepted) expected.append(reinterpret_cast<const char *>(msg.chunk_data), msg.chunk_len);
        if (!accepted) ended = true;
    }
    server.queue(std::move(answers));

    static const std::string local = std::string(std::getenv("ZR_SYSLOG_ROOT")) + "/fetched";
    ::unlink(local.c_str());
    zr_syslog_get_subcard_file(0, 0, "logs/remote.log", local.c_str());
    std::string got;
    if (FILE *f = std::fopen(local.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) got.append(buf, n);
        std::fclose(f);
    }
    if (got != expected) fail("the local file is not the accepted chunks", static_cast<long>(got.size()),
                              static_cast<long>(expected.size()));
}

FuzzedServer *g_requests;
FuzzedServer *g_files;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    init_library();
    g_requests = new FuzzedServer(mktipcid(2, 0, 77));
    g_files = new FuzzedServer(mktipcid(1, 0, ZR_FILE_SERVICE_ID));  // slot 0, component 0
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    if (in.take<uint8_t>() & 1)
        fetch(*g_files, in);
    else
        send_and_recv(*g_requests, in);
    return 0;
}
