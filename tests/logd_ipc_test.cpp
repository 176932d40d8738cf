// Who may ask logd over IPC, and what other users can reach of what logd
// creates: its requests are answered for root and logd's own user only (the
// kernel's credentials of the sender); its sockets, FIFOs and store keep other
// users out by their modes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "logd/ipc_protocol.hpp"
#include "logd/store.hpp"
#include "logd_support/logd_process.hpp"
#include "support/temp_root.hpp"
#include "zr_syslog.h"

namespace zr::test {
namespace {

constexpr uid_t kNobody = 65534;

struct Answer {
    int rc = -2;  // -2: the child gave no answer
    int status = 0;
};

// logd's stats request from a child process under another user. With
// override_modes the child keeps the right to pass file modes (as a process of
// another user that could reach the socket would), so only logd's own check
// stands between it and the answer.
Answer stats_request_as(uid_t uid, bool override_modes)
{
    int result[2];
    if (::pipe2(result, O_CLOEXEC) != 0) return {};
    const pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(1);
        if (override_modes) ::prctl(PR_SET_KEEPCAPS, 1);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(1);
        if (override_modes) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct caps[2] = {};
            caps[0].effective = caps[0].permitted = 1u << CAP_DAC_OVERRIDE;
            if (::syscall(SYS_capset, &header, caps) != 0) ::_exit(1);
        }
        Answer a;
        char req = 0, reply[4096];
        uint32_t len = sizeof reply;
        a.rc = ipcmsg_send_and_recv(mktipcid(0, 0, logd::kLogDaemonService), 0, static_cast<int>(logd::kStatsMsg), &req,
                                    1, &a.status, reply, &len, 5000);
        ::_exit(::write(result[1], &a, sizeof a) == sizeof a ? 0 : 1);
    }
    ::close(result[1]);
    Answer a;
    pollfd p{result[0], POLLIN, 0};
    if (pid > 0 && ::poll(&p, 1, 60000) == 1 && ::read(result[0], &a, sizeof a) != sizeof a) a = {};
    ::close(result[0]);
    if (pid > 0) {
        ::kill(pid, SIGKILL);  // it has answered or is past its guard
        ::waitpid(pid, nullptr, 0);
    }
    return a;
}

// The texts of logd's own logs in its store.
std::vector<std::string> own_logs(const LogdProcess &logd)
{
    std::string error;
    auto store = logd::Store::open(logd.db_path(), true, &error);
    EXPECT_TRUE(store) << error;
    std::vector<std::string> texts;
    if (!store) return texts;
    for (const auto &r : store->after(0, 1000)) {
        if (r.source != "self") continue;
        const auto *h = reinterpret_cast<const zr_log_hdr_t *>(r.record.data());
        texts.emplace_back(reinterpret_cast<const char *>(r.record.data()) + sizeof *h + h->private_len);
    }
    return texts;
}

TEST(LogdIpcTest, RequestsOfAnotherUserAreRefusedAndLogged)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to send a request as another user";
    TempRoot root;
    LogdProcess logd(root.path(), "[ipc]\nfile_service_dir = \"\"\n");
    ASSERT_TRUE(logd.start()) << logd.output();
    ASSERT_TRUE(logd.wait_counter("self_logs", 1));  // "started"

    // The socket's mode keeps the other user out before logd sees anything.
    EXPECT_NE(stats_request_as(kNobody, false).rc, 0);
    // Past the mode, logd itself refuses it by the sender's credentials.
    Answer past_modes = stats_request_as(kNobody, true);
    EXPECT_EQ(past_modes.rc, 0);
    EXPECT_EQ(past_modes.status, -1);
    EXPECT_EQ(logd.counter("ipc_denied"), 1);
    EXPECT_TRUE(logd.stats()) << "root is answered";

    ASSERT_TRUE(logd.wait_counter("self_logs", 2)) << *logd.stats();
    std::string refused;
    for (const std::string &t : own_logs(logd))
        if (t.find("refused") != std::string::npos) refused += t;
    EXPECT_NE(refused.find("IPC request of type 403 from uid 65534"), std::string::npos) << refused;
    EXPECT_EQ(logd.stop(), 0);
}

TEST(LogdIpcTest, SocketsFifosAndStoreKeepOtherUsersOut)
{
    TempRoot root;
    LogdProcess logd(root.path(), "[ipc]\nfile_service_dir = \"\"\n");
    ASSERT_TRUE(logd.start()) << logd.output();
    ASSERT_TRUE(logd.wait_counter("self_logs", 1));  // the store has its WAL files now
    struct Case {
        std::string path;
        mode_t type;
    } cases[] = {
        {root.at("/run/ipc/0.0.4"), S_IFSOCK},  // logd's IPC identity 4
        {root.at("/run/ipc/1.0.4"), S_IFSOCK},  // and its card's
        {root.at("/etc/logfifo"), S_IFIFO},
        {root.at("/etc/logfifo_localdb"), S_IFIFO},
        {root.at("/var/lib/logd"), S_IFDIR},
        {logd.db_path(), S_IFREG},
        {logd.db_path() + "-wal", S_IFREG},
        {logd.db_path() + "-shm", S_IFREG},
    };
    for (const Case &c : cases) {
        struct stat st;
        ASSERT_EQ(::stat(c.path.c_str(), &st), 0) << c.path << ": " << std::strerror(errno);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type) << c.path;
        EXPECT_EQ(st.st_mode & 077, 0u) << c.path << std::oct << ": mode " << (st.st_mode & 07777);
    }
    EXPECT_EQ(logd.stop(), 0);
}

}  // namespace
}  // namespace zr::test
