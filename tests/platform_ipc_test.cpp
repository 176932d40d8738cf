// IPC stand-in: identities, one-way messages and requests between processes,
// refused input, and failures that return at once instead of waiting.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "support/temp_root.hpp"
#include "syslog/platform/ipc_endpoint.hpp"
#include "syslog/platform/profile.hpp"
#include "zr_syslog_platform.h"

namespace {

using zr::ipc::Endpoint;
using zr::ipc::Message;
using zr::ipc::Served;

constexpr int kWaitMs = 10000;  // generous: only reached when something is broken

std::vector<uint8_t> pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
    return v;
}

// Waits for one byte from a pipe; false on time-out.
bool wait_byte(int fd)
{
    pollfd p{fd, POLLIN, 0};
    char c;
    return ::poll(&p, 1, kWaitMs) == 1 && ::read(fd, &c, 1) == 1;
}

// A raw socket bound at root-relative path, for receivers that misbehave.
// listen_backlog < 0: bound and closed again, leaving a stale file.
int raw_receiver(const std::string &path, int listen_backlog)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) return -1;
    if (listen_backlog < 0) {
        ::close(fd);
        return 0;
    }
    return ::listen(fd, listen_backlog) == 0 ? fd : -1;
}

int child_exit_code(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class Ipc : public ::testing::Test {
protected:
    void TearDown() override { zr::platform::reload_from_environment(); }
    zr::test::TempRoot root_;
};

TEST(IpcIdentity, Encoding)
{
    EXPECT_EQ(mktipcid(0, 0, 4), 4u);
    EXPECT_EQ(mktipcid(3, 1, 17), 0x03010011u);
    EXPECT_EQ(mktipcid(254, 255, 65535), 0xfeffffffu);
    for (auto [card, comp, svc] : {std::tuple{-1, 0, 4}, {255, 0, 4}, {0, 256, 4}, {0, 0, 65536}, {0, -1, 0}})
        EXPECT_EQ(mktipcid(card, comp, svc), ZR_IPC_DEST_INVALID) << card << " " << comp << " " << svc;
}

TEST_F(Ipc, SelfIdentityFollowsTheProfileUntilTheThreadSetsIt)
{
    ASSERT_EQ(zr_platform_configure("app_id=25"), 0);
    EXPECT_EQ(zr_ipc_self_app_id(), 25u);
    EXPECT_EQ(myipc.app_id, 25u);
    ASSERT_EQ(zr_platform_configure("app_id=4"), 0);
    EXPECT_EQ(zr_ipc_self_app_id(), 4u);

    zr_ipc_set_self_app_id(9);
    ASSERT_EQ(zr_platform_configure("app_id=5"), 0);
    EXPECT_EQ(zr_ipc_self_app_id(), 9u);
    uint32_t other = 0;
    std::thread([&] { other = zr_ipc_self_app_id(); }).join();
    EXPECT_EQ(other, 5u);
    myipc.initialised = 0;
    EXPECT_EQ(zr_ipc_self_app_id(), 5u);
}

// A 40 KiB message and an empty one sent by a child arrive whole, with the
// child's stated identity and its process id.
TEST_F(Ipc, OneWayMessagesFromAnotherProcess)
{
    auto ep = Endpoint::bind(4);
    ASSERT_NE(ep, nullptr) << std::strerror(errno);
    const std::vector<uint8_t> big = pattern(40 * 1024);

    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        zr_platform_configure("app_id=25,card=2");
        std::vector<uint8_t> copy = big;
        int rc1 = ipcmsg_send(4, 0, 250, copy.data(), static_cast<uint32_t>(copy.size()));
        int rc2 = ipcmsg_send(mktipcid(0, 0, 4), 0, 7, nullptr, 0);
        ::_exit(rc1 == 0 && rc2 == 0 ? 0 : 1);
    }
    std::optional<Message> first = ep->receive(kWaitMs);
    std::optional<Message> second = ep->receive(kWaitMs);
    EXPECT_EQ(child_exit_code(pid), 0);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->type, 250u);
    EXPECT_EQ(first->sender, mktipcid(2, 0, 25));
    EXPECT_EQ(first->pid, pid);
    EXPECT_FALSE(first->is_request());
    EXPECT_EQ(first->body, big);
    EXPECT_EQ(second->type, 7u);
    EXPECT_TRUE(second->body.empty());
}

int reverse_handler(const void *req, uint32_t req_len, void *reply, uint32_t *reply_len, int32_t *status)
{
    if (req_len > *reply_len) return -1;
    const auto *in = static_cast<const uint8_t *>(req);
    auto *out = static_cast<uint8_t *>(reply);
    for (uint32_t i = 0; i < req_len; ++i) out[i] = in[req_len - 1 - i];
    *reply_len = req_len;
    *status = 7;
    return 0;
}

// A child binds the file-service identity of card 2 and answers three requests:
// one by its handler, one of a type without a handler, one too large for the
// parent's reply buffer.
TEST_F(Ipc, RequestsAnsweredByAHandlerInAnotherProcess)
{
    const zr_ipc_dest_t service = mktipcid(2, 0, 17);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto ep = Endpoint::bind(service);
        if (!ep) ::_exit(2);
        ep->on(211, reverse_handler);
        (void)!::write(ready[1], "r", 1);
        int answered = 0;
        for (int i = 0; i < 3; ++i) answered += ep->serve_one(kWaitMs) == Served::answered;
        ep.reset();
        ::_exit(answered == 3 ? 0 : 1);
    }
    ASSERT_TRUE(wait_byte(ready[0]));

    std::vector<uint8_t> buf = {1, 2, 3, 4, 5};
    int status = 0;
    uint32_t len = 3352;
    buf.resize(len);
    ASSERT_EQ(ipcmsg_send_and_recv(service, 0, 211, buf.data(), 5, &status, buf.data(), &len, 20000), 0)
        << std::strerror(errno);
    EXPECT_EQ(status, 7);
    ASSERT_EQ(len, 5u);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 5), (std::vector<uint8_t>{5, 4, 3, 2, 1}));

    len = static_cast<uint32_t>(buf.size());
    ASSERT_EQ(ipcmsg_send_and_recv(service, 0, 99, buf.data(), 5, &status, buf.data(), &len, 20000), 0);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(len, 0u);

    len = 4;  // the reply is 5 bytes
    errno = 0;
    EXPECT_EQ(ipcmsg_send_and_recv(service, 0, 211, buf.data(), 5, &status, buf.data(), &len, 20000), -1);
    EXPECT_EQ(errno, EMSGSIZE);

    EXPECT_EQ(child_exit_code(pid), 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The child's endpoint removed its socket file on the way out.
    EXPECT_EQ(ipcmsg_send(service, 0, 1, nullptr, 0), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(Ipc, FailuresReturnAtOnce)
{
    char byte = 0;
    int status = 0;
    uint32_t len = 1;
    struct Case {
        zr_ipc_dest_t dest;
        int flags;
        void *msg;
        uint32_t len;
        int err;
    } cases[] = {
        {mktipcid(0, 0, 4), 0, &byte, 1, ENOENT},  // nobody bound it
        {ZR_IPC_DEST_INVALID, 0, &byte, 1, EINVAL},
        {4, 1, &byte, 1, EINVAL},
        {4, 0, nullptr, 1, EINVAL},
        {4, 0, &byte, ZR_IPC_MAX_MESSAGE + 1, EMSGSIZE},
    };
    for (const Case &c : cases) {
        errno = 0;
        EXPECT_EQ(ipcmsg_send(c.dest, c.flags, 7, c.msg, c.len), -1) << c.err;
        EXPECT_EQ(errno, c.err);
        errno = 0;
        EXPECT_EQ(ipcmsg_send_and_recv(c.dest, c.flags, 7, c.msg, c.len, &status, &byte, &len, 20000), -1);
        EXPECT_EQ(errno, c.err);
    }

    // A socket file that nobody listens on any more.
    ASSERT_EQ(raw_receiver(root_.at("/run/ipc/0.0.4"), -1), 0);
    EXPECT_EQ(ipcmsg_send(4, 0, 7, &byte, 1), -1);
    EXPECT_EQ(errno, ECONNREFUSED);
}

// A receiver that never takes its messages: sends fail with EAGAIN once its
// queue is full rather than waiting.
TEST_F(Ipc, FullReceiverQueueFailsWithoutWaiting)
{
    int stuck = raw_receiver(root_.at("/run/ipc/0.0.4"), 0);
    ASSERT_GE(stuck, 0);
    char byte = 1;
    int sent = 0, rc = 0;
    while (sent < 100 && (rc = ipcmsg_send(4, 0, 7, &byte, 1)) == 0) ++sent;
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_LT(sent, 100);
    ::close(stuck);
}

TEST_F(Ipc, RequestsWithoutAnAnswer)
{
    auto ep = Endpoint::bind(mktipcid(0, 0, 17));
    ASSERT_NE(ep, nullptr);
    char buf[8] = {};
    int status = 0;
    uint32_t len = sizeof buf;

    // Nobody serves: the call gives up at its time-out.
    errno = 0;
    EXPECT_EQ(ipcmsg_send_and_recv(mktipcid(0, 0, 17), 0, 211, buf, 1, &status, buf, &len, 20), -1);
    EXPECT_EQ(errno, ETIMEDOUT);
    ASSERT_TRUE(ep->receive(0));  // the abandoned request; dropping it is harmless

    // The receiver takes the request and drops it: the caller learns at once.
    std::thread server([&] { ep->receive(kWaitMs); });
    errno = 0;
    len = sizeof buf;
    EXPECT_EQ(ipcmsg_send_and_recv(mktipcid(0, 0, 17), 0, 211, buf, 1, &status, buf, &len, kWaitMs), -1);
    EXPECT_EQ(errno, ECONNRESET);
    server.join();
}

TEST_F(Ipc, EndpointBindingAndCleanUp)
{
    std::string path = root_.at("/run/ipc/0.0.4");
    {
        auto ep = Endpoint::bind(4);
        ASSERT_NE(ep, nullptr);
        EXPECT_EQ(::access(path.c_str(), F_OK), 0);
        errno = 0;
        EXPECT_EQ(Endpoint::bind(4), nullptr);
        EXPECT_EQ(errno, EADDRINUSE);
        EXPECT_EQ(Endpoint::bind(ZR_IPC_DEST_INVALID), nullptr);
    }
    EXPECT_NE(::access(path.c_str(), F_OK), 0);

    // A stale file left by a crashed receiver is replaced.
    ASSERT_EQ(raw_receiver(path, -1), 0);
    auto ep = Endpoint::bind(4);
    ASSERT_NE(ep, nullptr);

    // A forked child that tears down its inherited copy leaves the parent's socket alone.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ep.reset();
        ::_exit(0);
    }
    ASSERT_EQ(child_exit_code(pid), 0);
    char byte = 9;
    EXPECT_EQ(ipcmsg_send(4, 0, 7, &byte, 1), 0);
    EXPECT_TRUE(ep->receive(kWaitMs));
}

// Packets that are cut, foreign or lie about their length are refused; a good
// message behind them still arrives.
TEST_F(Ipc, MalformedPacketsAreRefused)
{
    auto ep = Endpoint::bind(4);
    ASSERT_NE(ep, nullptr);
    auto raw_send = [&](const void *data, size_t n) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, root_.at("/run/ipc/0.0.4").c_str());
        int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        ASSERT_EQ(::send(fd, data, n, 0), static_cast<ssize_t>(n));
        ::close(fd);
    };
    zr::ipc::WireHeader h = zr::ipc::make_header(zr::ipc::Kind::one_way, 7, 0, 4);
    uint8_t packet[sizeof h + 8] = {};
    std::memcpy(packet, &h, sizeof h);
    raw_send(packet, 10);                // shorter than a header
    raw_send(packet, sizeof h + 3);      // body shorter than stated
    raw_send(packet, sizeof h + 8);      // body longer than stated
    h.magic = 0x12345678;
    std::memcpy(packet, &h, sizeof h);
    raw_send(packet, sizeof h + 4);      // foreign magic
    h = zr::ipc::make_header(zr::ipc::Kind::reply, 7, 0, 4);
    std::memcpy(packet, &h, sizeof h);
    raw_send(packet, sizeof h + 4);      // a reply nobody asked for
    h = zr::ipc::make_header(zr::ipc::Kind::one_way, 7, 0, ZR_IPC_MAX_MESSAGE + 1);
    std::memcpy(packet, &h, sizeof h);
    raw_send(packet, sizeof h);          // a length beyond the largest message

    uint32_t word = 0x01020304;
    ASSERT_EQ(ipcmsg_send(4, 0, 250, &word, sizeof word), 0);
    std::optional<Message> m = ep->receive(kWaitMs);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, 250u);
    EXPECT_EQ(m->body.size(), 4u);
    EXPECT_EQ(ep->refused(), 6u);
    EXPECT_FALSE(ep->receive(0));
}

}  // namespace

namespace {

// With no descriptor left for accept (EMFILE), the endpoint neither spins nor
// loses the message: it stops waiting on the listener, and the next receive
// once descriptors are free again takes the message.
TEST_F(Ipc, NoDescriptorForAcceptLeavesTheMessageQueued)
{
    auto ep = Endpoint::bind(4);
    ASSERT_NE(ep, nullptr);
    char byte = 5;
    ASSERT_EQ(ipcmsg_send(4, 0, 7, &byte, 1), 0);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowest_free = ::dup(0);
    ASSERT_GE(lowest_free, 0);
    ::close(lowest_free);
    rlimit none_left = saved;
    none_left.rlim_cur = static_cast<rlim_t>(lowest_free);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none_left), 0);
    ::alarm(10);  // an endpoint that spins never returns: end the test then
    const bool received = ep->receive(0).has_value();
    ::alarm(0);
    pollfd p{ep->fd(), POLLIN, 0};
    const int readable = ::poll(&p, 1, 0);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_FALSE(received);
    EXPECT_EQ(readable, 0) << "the endpoint would wake at once, again and again";
    auto m = ep->receive(kWaitMs);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, 7u);
    EXPECT_EQ(m->body, std::vector<uint8_t>{5});
}

}  // namespace
