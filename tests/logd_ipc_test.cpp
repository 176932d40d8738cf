// Who may ask logd over IPC, and what other users can reach of what logd
// creates: its administrative requests are answered for root and logd's own
// user only (the kernel's credentials of the sender); its sockets, FIFOs and
// store keep other users out by their modes.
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
#include <fstream>
#include <string>
#include <vector>

#include "logd/ipc_protocol.hpp"
#include "logd/store.hpp"
#include "logd_support/logd_process.hpp"
#include "syslog/transport/remote_file_msg.hpp"
#include "support/temp_root.hpp"
#include "zr_syslog.h"

namespace zr::test {
namespace {

constexpr uid_t kNobody = 65534;

struct Answer {
    int rc = -2;  // -2: the child gave no answer
    int status = 0;
};

// One request of logd's: to which identity, of which type, with which bytes.
struct Request {
    zr_ipc_dest_t to;
    uint32_t type;
    std::vector<uint8_t> body;
};

Answer ask(const Request &r)
{
    Answer a;
    static thread_local uint8_t reply[ZR_IPC_MAX_MESSAGE];
    uint32_t len = sizeof reply;
    a.rc = ipcmsg_send_and_recv(r.to, 0, static_cast<int>(r.type), const_cast<uint8_t *>(r.body.data()),
                                static_cast<uint32_t>(r.body.size()),
                                &a.status, reply, &len, 5000);
    return a;
}

// A request of logd's from a child process under another user. With
// override_modes the child keeps the right to pass file modes (as a process of
// another user that could reach the socket would), so only logd's own check
// stands between it and the answer.
Answer ask_as(uid_t uid, bool override_modes, const Request &r)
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
        const Answer a = ask(r);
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

// A fetch of the first chunk of a file of logd's file service.
std::vector<uint8_t> fetch_request(const char *path)
{
    zr::RemoteFileMsg m{};
    std::strncpy(m.remote_path, path, sizeof m.remote_path - 1);
    const auto *p = reinterpret_cast<const uint8_t *>(&m);
    return {p, p + sizeof m};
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

TEST(LogdIpcTest, AdministrativeRequestsOfAnotherUserAreRefusedAndLogged)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to send a request as another user";
    TempRoot root;
    ASSERT_EQ(::mkdir(root.at("/flash/share").c_str(), 0700), 0);
    std::ofstream(root.at("/flash/share/notes.txt")) << "notes";
    LogdProcess logd(root.path(), "[ipc]\nfile_service_dir = \"/flash/share\"\n");
    ASSERT_TRUE(logd.start()) << logd.output();
    ASSERT_TRUE(logd.wait_counter("self_logs", 1));  // "started"

    const zr_ipc_dest_t daemon = mktipcid(0, 0, logd::kLogDaemonService);
    const zr_ipc_dest_t files = mktipcid(1, 0, logd::kFileService);  // the default card is 1
    const std::vector<uint8_t> log_id{0x00, 0x04, 0x04, 0x40};     // 0x40040400, little-endian
    struct Case {
        const char *what;
        Request request;
        bool administrative;
    } cases[] = {
        {"stats", {daemon, logd::kStatsMsg, {0}}, true},
        {"counter clear", {daemon, logd::kCounterMsg, {1}}, true},
        {"debug switch", {daemon, logd::kDebugSwitchMsg, std::vector<uint8_t>(80, 0)}, true},
        {"file fetch", {files, ZR_FILE_FETCH_MSG_TYPE, fetch_request("notes.txt")}, true},
        {"counter show", {daemon, logd::kCounterMsg, {0}}, false},
        {"configuration query", {daemon, logd::kLogidConfigMsg, log_id}, false},
    };

    // The socket's mode keeps the other user out before logd sees anything.
    EXPECT_NE(ask_as(kNobody, false, cases[0].request).rc, 0);
    int64_t refused = 0;
    for (const Case &c : cases) {
        // Past the mode, logd refuses what changes or reveals its state by the
        // sender's credentials, and answers the rest.
        const Answer other = ask_as(kNobody, true, c.request);
        EXPECT_EQ(other.rc, 0) << c.what;
        EXPECT_EQ(other.status, c.administrative ? -1 : 0) << c.what;
        if (c.administrative) refused++;
        EXPECT_EQ(logd.counter("ipc_denied"), refused) << c.what;
        const Answer own = ask(c.request);
        EXPECT_EQ(own.rc, 0) << c.what;
        EXPECT_EQ(own.status, 0) << c.what << ": root is answered";
    }

    ASSERT_TRUE(logd.wait_counter("self_logs", 1 + refused)) << *logd.stats();
    std::string lines;
    for (const std::string &t : own_logs(logd))
        if (t.find("refused") != std::string::npos) lines += t + "\n";
    for (const Case &c : cases) {
        if (!c.administrative) continue;
        const std::string line = "IPC request of type " + std::to_string(c.request.type) + " from uid 65534";
        EXPECT_NE(lines.find(line), std::string::npos) << c.what << ": " << lines;
    }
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
