// The IPC request handlers, called as the IPC library calls them: a request of
// exactly the bytes that arrived, a reply buffer of some room.
//
// Covers: zr_syslog_log_counter_show_handler (show and clear),
// logd_logid_config_msg_ipcmsg_handler, dbg_config_ipcmsg_handler and
// dbg_ipcmsg_handler over a registered switch tree, and the file service
// (zr::RemoteFileService::handle) over a served directory that holds files, a
// subdirectory, a FIFO and links that lead out of it. A reply that reports
// success fits its room; a file chunk never carries the bytes of the file
// outside the served directory.
//
// Input: one byte choosing the handler, two bytes of reply room, then the
// request. For the file service a remote path that starts with '@' has the
// served directory's absolute path put in its place.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "support/fuzz_setup.hpp"
#include "syslog/transport/remote_file_msg.hpp"
#include "syslog/transport/remote_file_service.hpp"

using namespace zr::fuzz;

namespace {

constexpr char kOutsideMarker[] = "ZR-FUZZ-OUTSIDE-THE-SERVED-DIRECTORY";

std::unique_ptr<zr::RemoteFileService> g_files;
std::string g_served;

[[noreturn]] void fail(const char *what, uint32_t value, uint32_t room)
{
    std::fprintf(stderr, "%s: %u (room %u)\n", what, value, room);
    std::abort();
}

void write_file(const std::string &path, const std::string &content)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(content.data(), 1, content.size(), f) != content.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

// <root>/served: a.log, sub/b.log (7000 bytes), a FIFO, links to <root>/secret
// (relative, absolute) and to the directory above; <root>/secret holds the marker.
void serve_directory()
{
    const std::string root = std::getenv("ZR_SYSLOG_ROOT");
    g_served = root + "/served";
    mkdir(g_served.c_str(), 0700);
    mkdir((g_served + "/sub").c_str(), 0700);
    write_file(g_served + "/a.log", "first line\nsecond line\n");
    write_file(g_served + "/sub/b.log", std::string(7000, 'b'));
    write_file(root + "/secret", kOutsideMarker);
    mkfifo((g_served + "/fifo").c_str(), 0600);
    symlink("../secret", (g_served + "/link-out").c_str());
    symlink((root + "/secret").c_str(), (g_served + "/abs-link-out").c_str());
    symlink("..", (g_served + "/up").c_str());
    symlink("a.log", (g_served + "/link-in").c_str());
    g_files = zr::RemoteFileService::serve(g_served.c_str());
    if (!g_files) {
        std::perror("file service");
        std::abort();
    }
}

int file_service(const void *req, uint32_t req_len, void *reply, uint32_t *reply_len, int32_t *status)
{
    // '@' at the start of the path stands for the served directory.
    zr::RemoteFileMsg msg;
    if (req && req_len == sizeof msg) {
        std::memcpy(&msg, req, sizeof msg);
        if (msg.remote_path[0] == '@') {
            std::string path = g_served + std::string(msg.remote_path + 1, strnlen(msg.remote_path + 1, sizeof msg.remote_path - 1));
            std::snprintf(msg.remote_path, sizeof msg.remote_path, "%s", path.c_str());
            req = &msg;
        }
    }
    const int rc = g_files->handle(req, req_len, reply, reply_len, status);
    if (*status == 0) {
        zr::RemoteFileMsg answer;
        if (*reply_len != sizeof answer) fail("file reply length", *reply_len, sizeof answer);
        std::memcpy(&answer, reply, sizeof answer);
        if (answer.chunk_len > zr::kRemoteChunkMax) fail("chunk beyond its room", answer.chunk_len, 0);
        if (answer.fetch_status > 0 || answer.fetch_status < zr::kFetchSeekFailed)
            fail("unknown fetch status", static_cast<uint32_t>(answer.fetch_status), 0);
        if (memmem(answer.chunk_data, answer.chunk_len, kOutsideMarker, sizeof kOutsideMarker - 1))
            fail("a file outside the served directory was read", answer.chunk_len, 0);
    }
    return rc;
}

int debug_switch_message(const void *req, uint32_t req_len, void *, uint32_t *reply_len, int32_t *status)
{
    dbg_ipcmsg_handler(req, req_len);
    *reply_len = 0;
    *status = 0;
    return 0;
}

using Handler = int (*)(const void *, uint32_t, void *, uint32_t *, int32_t *);
constexpr Handler kHandlers[] = {zr_syslog_log_counter_show_handler, logd_logid_config_msg_ipcmsg_handler,
                                 dbg_config_ipcmsg_handler, debug_switch_message, file_service};

uint8_t g_flags[6];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    init_library();
    zr_syslog_log_counter_init(1);  // a daemon's counters, so the show reply has entries
    for (uint32_t id : {0x421c0418u, 0x44243633u, 0x40004700u}) {
        zr_logid_config_t rec{};
        rec.log_id = id;
        rec.status = 1;
        rec.severity = 2;
        std::memset(rec.settings, 0x5a, sizeof rec.settings);
        logid_config_add(&rec);
    }
    zr_debug_entry_register("", "flow", &g_flags[0]);
    zr_debug_entry_register("flow", "tcp", &g_flags[1]);
    zr_debug_entry_register("flow tcp", "syn", &g_flags[2]);
    zr_debug_entry_register("flow", "udp", &g_flags[3]);
    zr_debug_entry_register("nat", "pool", &g_flags[4]);
    zr_debug_entry_register("", "session", &g_flags[5]);
    serve_directory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3) return 0;
    const Handler handler = kHandlers[data[0] % std::size(kHandlers)];
    uint16_t room16;
    std::memcpy(&room16, data + 1, sizeof room16);
    const uint32_t room = room16;

    const size_t request_len = size - 3;
    std::unique_ptr<uint8_t[]> request(new uint8_t[request_len ? request_len : 1]);
    std::memcpy(request.get(), data + 3, request_len);
    std::unique_ptr<uint8_t[]> reply(new uint8_t[room ? room : 1]);

    uint32_t reply_len = room;
    int32_t status = 12345;
    if (handler(request_len ? request.get() : nullptr, static_cast<uint32_t>(request_len), room ? reply.get() : nullptr,
                &reply_len, &status) != 0)
        fail("handler result", 1, room);
    if (status == 0 && reply_len > room) fail("reply length beyond the room", reply_len, room);
    return 0;
}
