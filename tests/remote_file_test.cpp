// The remote file fetch against the file service of another card: chunks
// appended byte for byte, paths that leave the served directory refused, and
// every way a reply can end the fetch.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_root.hpp"
#include "syslog/platform/ipc_endpoint.hpp"
#include "syslog/transport/remote_file_msg.hpp"
#include "syslog/transport/remote_file_service.hpp"
#include "zr_syslog.h"

namespace {

namespace fs = std::filesystem;
using zr::RemoteFileMsg;

constexpr int kSlot = 2;       // card 3
constexpr int kComponent = 1;
constexpr uint32_t kStopType = 998;

// The fetch is called with the zero-based slot 2, while the IPC identity is built from the
// one-based card number. The + 1 has to stay in step with the fetch, or the server is bound where
// no request arrives.
zr_ipc_dest_t file_service() { return mktipcid(kSlot + 1, kComponent, ZR_FILE_SERVICE_ID); }

// A file that cannot be opened reads as an empty string, so an expectation of "" holds for a
// missing file as well as for an empty one.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string &path, const std::string &content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// Byte i is (i * 31 + 7) mod 256: 7, 38, 69 and so on. As 31 is odd, 256 bytes in a row cover
// every byte value, NUL and newline included, so a copy that treats the data as text shows up.
std::string pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 31 + 7);
    return s;
}

// The file service identity of card 3, answered by a thread until the test ends.
class CardServer {
public:
    using Handler = zr::ipc::Endpoint::Handler;
    // The handler is set before the thread starts, so the loop never meets a fetch request without
    // it. If the bind fails there is neither endpoint nor thread, and a test has to check ok()
    // before it sends anything.
    explicit CardServer(Handler handler) : ep_(zr::ipc::Endpoint::bind(file_service()))
    {
        if (!ep_) return;
        ep_->on(ZR_FILE_FETCH_MSG_TYPE, std::move(handler));
        thread_ = std::thread([this] {
            zr::ipc::Message other;
            // A fetch request is answered by the handler inside serve_one. The loop ends only when
            // a message comes back in other with the stop type; any other outcome goes round
            // again.
            while (ep_->serve_one(-1, &other) != zr::ipc::Served::message || other.type != kStopType) {
            }
        });
    }
    // The stop message goes to the server's own identity, and join then waits for the loop to end.
    // A std::thread still joinable when destroyed terminates the program. After the join a test
    // may read what the handler wrote without a lock.
    ~CardServer()
    {
        if (!ep_) return;
        ipcmsg_send(file_service(), 0, kStopType, nullptr, 0);
        thread_.join();
    }
    bool ok() const { return ep_ != nullptr; }

private:
    std::unique_ptr<zr::ipc::Endpoint> ep_;
    std::thread thread_;
};

// A served directory with files inside, a file outside and links both ways.
class RemoteFile : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(served + "/sub");
        fs::create_directories(root.at("/elsewhere"));
        // 7000 bytes make two full chunks of 3072 and a tail of 856, so the fetch has to go
        // through several offsets.
        write_file(served + "/big.bin", pattern(7000));
        write_file(served + "/sub/inner.txt", "inner\n");
        write_file(root.at("/elsewhere/secret.txt"), "secret\n");
        fs::create_symlink(root.at("/elsewhere/secret.txt"), served + "/link_out");
        // A relative link target is resolved from the directory that holds the link, so this leads
        // out of the served directory to its sibling.
        fs::create_symlink("../elsewhere", served + "/dir_out");
        fs::create_symlink("sub/inner.txt", served + "/link_in");
        // Opening a FIFO for reading normally blocks until a writer comes, and none ever does
        // here. The service has to refuse it without getting stuck.
        mkfifo((served + "/fifo").c_str(), 0600);
        service = zr::RemoteFileService::serve(served.c_str());
        ASSERT_NE(service, nullptr) << std::strerror(errno);
    }

    // The service's answer to a request for path at offset.
    RemoteFileMsg ask(const std::string &path, uint64_t offset = 0)
    {
        // Calls the service directly, with no IPC between. The request is zeroed first, and
        // snprintf keeps the path terminated by cutting one that is too long for the field.
        RemoteFileMsg req{};
        std::snprintf(req.remote_path, sizeof req.remote_path, "%s", path.c_str());
        req.file_offset = offset;
        RemoteFileMsg reply{};
        uint32_t reply_len = sizeof reply;
        // Starts at a value other than the expected 0, so the check below shows that handle really
        // set it.
        int32_t status = 1;
        EXPECT_EQ(service->handle(&req, sizeof req, &reply, &reply_len, &status), 0);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(reply_len, sizeof reply);
        return reply;
    }

    // The handler runs on the server's thread and appends to requests without a lock. Read
    // requests only after the CardServer has been destroyed.
    CardServer::Handler served_by_service()
    {
        return [this](const void *req, uint32_t req_len, void *reply, uint32_t *reply_len, int32_t *status) {
            requests.push_back(*static_cast<const RemoteFileMsg *>(req));
            return service->handle(req, req_len, reply, reply_len, status);
        };
    }

    // Declared first because the initialisers of served and local use it. Members are destroyed in
    // reverse order, so the service goes before the directory tree it serves.
    zr::test::TempRoot root;
    std::string served = root.at("/served");
    std::string local = root.at("/local.bin");
    std::unique_ptr<zr::RemoteFileService> service;
    std::vector<RemoteFileMsg> requests;
};


TEST_F(RemoteFile, FileArrivesInChunksAppendedByteForByte)
{
    // Content already in the local file has to survive, which shows that the fetch appends and
    // does not truncate.
    write_file(local, "kept\n");
    {
        CardServer server(served_by_service());
        ASSERT_TRUE(server.ok());
        testing::internal::CaptureStderr();
        EXPECT_EQ(zr_syslog_get_subcard_file(kSlot, kComponent, "big.bin", local.c_str()), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    EXPECT_EQ(read_file(local), "kept\n" + pattern(7000));
    std::vector<uint64_t> offsets;
    for (const RemoteFileMsg &r : requests) {
        offsets.push_back(r.file_offset);
        EXPECT_STREQ(r.remote_path, "big.bin");
    }
    // The next offset is the sum of the chunk lengths so far: 3072, 6144, then 6144 + 856 = 7000.
    // A short chunk does not end the fetch; only the empty reply to the fourth request does.
    EXPECT_EQ(offsets, (std::vector<uint64_t>{0, 3072, 6144, 7000})) << "the last reply has no data";
}

TEST_F(RemoteFile, NewLocalFileIsPrivate)
{
    {
        CardServer server(served_by_service());
        ASSERT_TRUE(server.ok());
        EXPECT_EQ(zr_syslog_get_subcard_file(kSlot, kComponent, "sub/inner.txt", local.c_str()), 0);
    }
    EXPECT_EQ(read_file(local), "inner\n");
    struct stat st;
    ASSERT_EQ(stat(local.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RemoteFile, ServiceAnswersOnlyForRegularFilesBelowItsDirectory)
{
    // Absolute paths are accepted when they lead below the served directory. The path with "x"
    // after the directory name shares its characters but not the directory, so a plain prefix
    // comparison would wrongly let it in. Links are judged by where they lead: link_in passes,
    // link_out and dir_out do not.
    const struct {
        std::string path;
        int8_t status;
        uint32_t chunk_len;
    } cases[] = {
        {"big.bin", 0, 3072},
        {served + "/big.bin", 0, 3072},
        {"sub/../big.bin", 0, 3072},
        {"./sub//inner.txt", 0, 6},
        {"link_in", 0, 6},
        {served + "/sub/inner.txt", 0, 6},
        {"../elsewhere/secret.txt", -1, 0},
        {"sub/../../elsewhere/secret.txt", -1, 0},
        {root.at("/elsewhere/secret.txt"), -1, 0},
        {served + "/../elsewhere/secret.txt", -1, 0},
        {served + "x/big.bin", -1, 0},
        {"/etc/passwd", -1, 0},
        {"link_out", -1, 0},
        {"dir_out/secret.txt", -1, 0},
        {"missing.txt", -1, 0},
        {"", -1, 0},
        {"sub", -1, 0},
        {served, -1, 0},
        {"fifo", -1, 0},
    };
    for (const auto &c : cases) {
        RemoteFileMsg reply = ask(c.path);
        EXPECT_EQ(reply.fetch_status, c.status) << c.path;
        EXPECT_EQ(reply.chunk_len, c.chunk_len) << c.path;
    }
    RemoteFileMsg tail = ask("big.bin", 6144);
    EXPECT_EQ(tail.chunk_len, 856u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(tail.chunk_data), 856), pattern(7000).substr(6144));
    EXPECT_EQ(ask("big.bin", 1u << 20).chunk_len, 0u) << "past the end: end of file";
    // The largest uint64_t does not fit a signed file offset, so the seek fails with -3. An offset
    // merely past the end, as above, is no error and gives an empty chunk.
    EXPECT_EQ(ask("big.bin", ~uint64_t{0}).fetch_status, -3);
}

TEST_F(RemoteFile, ServiceRefusesMalformedRequests)
{
    RemoteFileMsg req{};
    std::memset(req.remote_path, 'a', sizeof req.remote_path);  // no NUL in the field
    RemoteFileMsg reply{};
    // Goes in as the room in reply and comes out as the length of the answer, so it has to be set
    // again before each call.
    uint32_t reply_len = sizeof reply;
    int32_t status = 1;
    service->handle(&req, sizeof req, &reply, &reply_len, &status);
    // There are two levels of result: status tells whether the request was well formed as a
    // message, fetch_status inside the reply whether the file could be served. A path without a
    // NUL fails only on the second.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reply.fetch_status, -1);

    // The length has to be exactly that of RemoteFileMsg: nothing, too little and one byte too
    // much are all refused, with no reply data.
    for (uint32_t len : {0u, 100u, static_cast<uint32_t>(sizeof req) + 1}) {
        reply_len = sizeof reply;
        status = 0;
        service->handle(&req, len, &reply, &reply_len, &status);
        EXPECT_EQ(status, -1) << len;
        EXPECT_EQ(reply_len, 0u) << len;
    }
    reply_len = sizeof reply - 1;
    service->handle(&req, sizeof req, &reply, &reply_len, &status);
    EXPECT_EQ(status, -1) << "no room for the reply";
}

TEST_F(RemoteFile, PathOutsideTheServedDirectoryIsRefusedAndNothingWritten)
{
    {
        CardServer server(served_by_service());
        ASSERT_TRUE(server.ok());
        testing::internal::CaptureStderr();
        zr_syslog_get_subcard_file(kSlot, kComponent, "../elsewhere/secret.txt", local.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Open remote file failed. Maybe the file ../elsewhere/secret.txt is not exist.\n");
    }
    EXPECT_EQ(read_file(local), "");
}

// Replies a card's file service might give, one script per case.
struct Reply {
    int8_t status;
    uint32_t chunk_len;
    // The full message unless a case sets it; a smaller value plays a reply that was cut short.
    uint32_t reply_len = sizeof(RemoteFileMsg);
};

TEST_F(RemoteFile, BrokenRepliesEndTheFetchWithTheirMessage)
{
    // The third value of a case is what the local file holds at the end. Chunks taken before the
    // bad reply stay: in the first case 100 bytes are kept, then a claimed length of 4000 exceeds
    // the 3072 a chunk can hold. Status values without a message of their own, negative or
    // positive, give the general error.
    const struct {
        std::vector<Reply> script;
        std::string message;
        size_t written;
    } cases[] = {
        {{{0, 100}, {0, 4000}}, "Unkown error.\n", 100},  // more than a chunk holds: nothing of it is written
        {{{0, 3072}, {-2, 0}}, "Read remote file failed.\n", 3072},
        {{{-3, 0}}, "Seek remote file failed.\n", 0},
        {{{-9, 10}}, "Unkown error.\n", 0},
        {{{5, 0}}, "Unkown error.\n", 0},
        {{{0, 10, 100}}, "ipcmsg_send_and_recv failed\n", 0},
    };
    for (const auto &c : cases) {
        // The fetch appends, so bytes left by the previous case would spoil the count of this one.
        std::filesystem::remove(local);
        // Declared outside the server's scope because the handler uses it by reference until the
        // thread has been joined, and the check after the scope reads it.
        size_t next = 0;
        {
            CardServer server([&](const void *req, uint32_t, void *reply, uint32_t *reply_len, int32_t *status) {
                RemoteFileMsg msg;
                std::memcpy(&msg, req, sizeof msg);
                // at() throws if the fetch asks more often than the script has replies.
                const Reply &r = c.script.at(next++);
                msg.fetch_status = r.status;
                msg.chunk_len = r.chunk_len;
                std::memset(msg.chunk_data, 'c', sizeof msg.chunk_data);
                std::memcpy(reply, &msg, sizeof msg);
                *reply_len = r.reply_len;
                *status = 0;
                return 0;
            });
            ASSERT_TRUE(server.ok());
            testing::internal::CaptureStderr();
            zr_syslog_get_subcard_file(kSlot, kComponent, "any", local.c_str());
            EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        }
        EXPECT_EQ(next, c.script.size()) << c.message << ": one request per reply, none after the error";
        EXPECT_EQ(read_file(local), std::string(c.written, 'c')) << c.message;
    }
}

TEST_F(RemoteFile, LocalFailuresEndTheFetchAtOnce)
{
    // No CardServer exists in this test, so the request finds no receiver.
    testing::internal::CaptureStderr();
    zr_syslog_get_subcard_file(kSlot, kComponent, "big.bin", local.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ipcmsg_send_and_recv failed\n") << "nobody serves card 3";

    const std::string nowhere = root.at("/no/such/dir/file");
    testing::internal::CaptureStderr();
    zr_syslog_get_subcard_file(kSlot, kComponent, "big.bin", nowhere.c_str());
    // Nobody serves card 3 here either, yet only the open error is printed: the local file is
    // opened before the first request is sent.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), nowhere + " open failed\n");
}

}  // namespace
