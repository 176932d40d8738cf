// Administrative requests from the right peers: an endpoint answers them only
// for root and for the user it runs as (the kernel's credentials of the
// sender), refuses everyone else with status -1 and a line in its own log, and
// makes its socket and directory with modes that keep other users out. The
// other users are forked children that switch to another uid, so most of these
// tests need root.
#include <gtest/gtest.h>

#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_root.hpp"
#include "syslog/platform/ipc_endpoint.hpp"
#include "zr_platform_ipc_endpoint.h"
#include "zr_syslog.h"

namespace {

using zr::ipc::Endpoint;

constexpr uid_t kOtherUser = 65534;  // nobody
constexpr uid_t kThirdUser = 65533;
constexpr int kWaitMs = 10000;       // generous: only reached when something is broken

constexpr uint32_t kSwitchType = 10;   // administrative: every request
constexpr uint32_t kQueryType = 11;    // open to anyone
constexpr uint32_t kCounterType = 12;  // administrative: the clear only
const zr_ipc_dest_t kServer = mktipcid(0, 0, 44);

int g_switches = 0;

int switch_handler(const void *, uint32_t, void *, uint32_t *reply_len, int32_t *status)
{
    ++g_switches;
    *reply_len = 0;
    *status = 0;
    return 0;
}

int query_handler(const void *, uint32_t, void *reply, uint32_t *reply_len, int32_t *status)
{
    std::memcpy(reply, "ok", 2);
    *reply_len = 2;
    *status = 0;
    return 0;
}

// The status the server answers a request of this type and first byte with;
// 1000 + errno when no answer came.
int request_status(uint32_t type, uint8_t first_byte)
{
    uint8_t request[4] = {first_byte, 0, 0, 0};
    uint8_t reply[4096];
    uint32_t reply_len = sizeof reply;
    int status = 12345;
    if (ipcmsg_send_and_recv(kServer, 0, static_cast<int>(type), request, sizeof request, &status, reply, &reply_len,
                             kWaitMs) != 0)
        return 1000 + errno;
    return status;
}

// A child process under uid (groups dropped) that runs body and exits with its
// result (100 when it could not switch).
pid_t start_as(uid_t uid, const std::function<int()> &body)
{
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const gid_t gid = uid;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) _exit(100);
    _exit(body());
}

int exit_code(pid_t pid)
{
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Runs body in a child under uid while this process serves (serve_one whenever
// fd is readable) until the child has exited; the child's exit code.
int serve_while_child_runs(int fd, const std::function<void()> &serve_one, uid_t uid, const std::function<int()> &body)
{
    int done[2];  // the child holds the write end until it exits
    if (::pipe(done) != 0) return -1;
    const pid_t pid = start_as(uid, [&] {
        ::close(done[0]);
        return body();
    });
    ::close(done[1]);
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {done[0], POLLIN, 0}};
        if (::poll(fds, 2, kWaitMs) <= 0) break;
        if (fds[0].revents & POLLIN) serve_one();
        if (fds[1].revents & (POLLIN | POLLHUP)) break;
    }
    ::close(done[0]);
    return exit_code(pid);
}

int serve_while_child_runs(Endpoint &ep, uid_t uid, const std::function<int()> &body)
{
    return serve_while_child_runs(ep.fd(), [&] { ep.serve_one(0); }, uid, body);
}

class PeerCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_switches = 0;
        zr_syslog_log_counter_init(1);
    }

    bool root() const { return ::geteuid() == 0; }

    // The test root and run/ traversable by other users (a private temporary
    // directory is not), so only the socket's own mode stands in their way.
    void open_directories()
    {
        ASSERT_EQ(::chmod(root_.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(root_.at("/run").c_str(), 0755), 0);
    }
    // Lets other users reach the socket too, as an integrator who opens an
    // endpoint to every user would.
    void open_to_everyone()
    {
        open_directories();
        ASSERT_EQ(::chmod(socket_path().c_str(), 0666), 0);
    }

    std::string socket_path() const { return root_.at("/run/ipc/0.0.44"); }

    // The handlers of the tests, through the C++ registration.
    std::unique_ptr<Endpoint> bind_server(std::vector<zr::ipc::Refusal> *refusals)
    {
        std::unique_ptr<Endpoint> ep = Endpoint::bind(kServer);
        if (!ep) return nullptr;
        ep->on_administrative(kSwitchType, switch_handler);
        ep->on(kQueryType, query_handler);
        ep->on_administrative(kCounterType, zr_syslog_log_counter_show_handler, [](std::span<const uint8_t> req) {
            return zr_syslog_log_counter_request_is_clear(req.data(), static_cast<uint32_t>(req.size())) != 0;
        });
        if (refusals) ep->on_refusal([refusals](const zr::ipc::Refusal &r) { refusals->push_back(r); });
        return ep;
    }

    zr::test::TempRoot root_;
};

// The statuses a child sees, packed into its exit code: bit set = as expected.
int expect_statuses(std::initializer_list<std::tuple<uint32_t, uint8_t, int>> cases)
{
    int wrong = 0, bit = 1;
    for (auto [type, first_byte, status] : cases) {
        if (request_status(type, first_byte) != status) wrong |= bit;
        bit <<= 1;
    }
    return wrong;
}

TEST_F(PeerCheck, SocketAndDirectoryKeepOtherUsersOutWhateverTheUmask)
{
    ASSERT_EQ(::rmdir(root_.at("/run/ipc").c_str()), 0);  // the endpoint makes both
    ASSERT_EQ(::rmdir(root_.at("/run").c_str()), 0);
    const mode_t old = ::umask(0);  // the widest umask: nothing is taken away
    std::unique_ptr<Endpoint> ep = Endpoint::bind(kServer);
    ::umask(old);
    ASSERT_NE(ep, nullptr);
    struct stat st;
    ASSERT_EQ(::stat(socket_path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    for (const char *dir : {"/run", "/run/ipc"}) {
        ASSERT_EQ(::stat(root_.at(dir).c_str(), &st), 0) << dir;
        EXPECT_EQ(st.st_mode & 0777, 0755u) << dir << ": no one else may place or remove socket files";
    }
}

TEST_F(PeerCheck, AnotherUserCannotReachTheSocket)
{
    if (!root()) GTEST_SKIP() << "needs root: the other user is a child that switches uid with setresuid";
    std::unique_ptr<Endpoint> ep = bind_server(nullptr);
    ASSERT_NE(ep, nullptr);
    open_directories();
    EXPECT_EQ(exit_code(start_as(kOtherUser, [] { return request_status(kQueryType, 0) == 1000 + EACCES ? 0 : 1; })),
              0);
}

TEST_F(PeerCheck, AdministrativeRequestsOfAnotherUserAreRefusedAndLogged)
{
    if (!root()) GTEST_SKIP() << "needs root: the other user is a child that switches uid with setresuid";
    std::vector<zr::ipc::Refusal> refusals;
    std::unique_ptr<Endpoint> ep = bind_server(&refusals);
    ASSERT_NE(ep, nullptr);
    open_to_everyone();

    // The switch and the counter clear are refused; the query and the counter show answered.
    const int wrong = serve_while_child_runs(*ep, kOtherUser, [] {
        return expect_statuses({{kSwitchType, 0, -1}, {kQueryType, 0, 0}, {kCounterType, 0, 0}, {kCounterType, 1, -1}});
    });
    EXPECT_EQ(wrong, 0) << "bit i set: request i got another status";
    EXPECT_EQ(g_switches, 0);
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[0].type, kSwitchType);
    EXPECT_EQ(refusals[1].type, kCounterType);
    for (const zr::ipc::Refusal &r : refusals) {
        EXPECT_EQ(r.uid, kOtherUser);
        EXPECT_GT(r.pid, 0);
    }

    // Root is answered everything, and nothing is logged.
    refusals.clear();
    EXPECT_EQ(serve_while_child_runs(*ep, 0, [] {
                  return expect_statuses({{kSwitchType, 0, 0}, {kCounterType, 1, 0}});
              }),
              0);
    EXPECT_EQ(g_switches, 1);
    EXPECT_TRUE(refusals.empty());
}

TEST_F(PeerCheck, TheEndpointsOwnUserMayAdministerAndNoOtherOne)
{
    if (!root()) GTEST_SKIP() << "needs root: the users are children that switch uid with setresuid";
    // An endpoint bound while this process runs as kOtherUser serves as that user.
    open_directories();
    ASSERT_TRUE(::mkdir(root_.at("/run/ipc").c_str(), 0755) == 0 || errno == EEXIST);
    ASSERT_EQ(::chown(root_.at("/run/ipc").c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::seteuid(kOtherUser), 0);
    std::unique_ptr<Endpoint> ep = bind_server(nullptr);
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_NE(ep, nullptr);
    open_to_everyone();

    testing::internal::CaptureStderr();  // the default refusal line goes through zr_output
    EXPECT_EQ(serve_while_child_runs(*ep, kOtherUser, [] { return expect_statuses({{kSwitchType, 0, 0}}); }), 0);
    EXPECT_EQ(serve_while_child_runs(*ep, kThirdUser, [] { return expect_statuses({{kSwitchType, 0, -1}}); }), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_switches, 1);
    EXPECT_NE(log.find("IPC: refused request of type 10"), std::string::npos) << log;
    EXPECT_NE(log.find("uid 65533"), std::string::npos) << log;
}

TEST_F(PeerCheck, CFaceRegistersAdministrativeHandlersAndTheRefusalLine)
{
    if (!root()) GTEST_SKIP() << "needs root: the other user is a child that switches uid with setresuid";
    zr_ipc_endpoint_t *ep = zr_ipc_endpoint_bind(kServer);
    ASSERT_NE(ep, nullptr);
    ASSERT_EQ(zr_ipc_endpoint_on_admin(ep, kCounterType, zr_syslog_log_counter_show_handler,
                                       zr_syslog_log_counter_request_is_clear),
              0);
    ASSERT_EQ(zr_ipc_endpoint_on_admin(ep, kSwitchType, dbg_config_ipcmsg_handler, nullptr), 0);
    std::vector<zr_ipc_refusal_t> refusals;
    ASSERT_EQ(zr_ipc_endpoint_on_refusal(
                  ep,
                  [](void *arg, const zr_ipc_refusal_t *r) {
                      static_cast<std::vector<zr_ipc_refusal_t> *>(arg)->push_back(*r);
                  },
                  &refusals),
              0);
    open_to_everyone();
    const int wrong = serve_while_child_runs(
        zr_ipc_endpoint_fd(ep), [ep] { zr_ipc_endpoint_serve_one(ep, 0, nullptr, nullptr, nullptr); }, kOtherUser,
        [] { return expect_statuses({{kCounterType, 0, 0}, {kCounterType, 1, -1}, {kSwitchType, 0, -1}}); });
    EXPECT_EQ(wrong, 0) << "bit i set: request i got another status";
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[0].type, kCounterType);
    EXPECT_EQ(refusals[0].uid, kOtherUser);
    EXPECT_EQ(refusals[1].type, kSwitchType);
    zr_ipc_endpoint_close(ep);
}

}  // namespace
