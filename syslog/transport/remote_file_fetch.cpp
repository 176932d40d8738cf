// Fetch of a file from another card: one request per chunk to the card's file
// service, each reply appended to the local file, until a reply without data.
// Every message goes to the console; the first error ends the fetch.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "syslog/transport/card_address.hpp"
#include "syslog/transport/remote_file_msg.hpp"
#include "zr_syslog_forward.h"
#include "zr_syslog_platform.h"

namespace zr {
namespace {

constexpr int kFetchTimeout = 20000;

bool write_all(int fd, const uint8_t *data, size_t len)
{
    while (len > 0) {
        ssize_t n = write(fd, data, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

void report_remote_failure(int8_t status, const char *remote_path)
{
    switch (status) {
    case kFetchOpenFailed:
        console_print("Open remote file failed. Maybe the file %s is not exist.\n", remote_path);
        break;
    case kFetchReadFailed:
        console_print("Read remote file failed.\n");
        break;
    case kFetchSeekFailed:
        console_print("Seek remote file failed.\n");
        break;
    default:
        console_print("Unkown error.\n");
        break;
    }
}

// The request for the chunk at offset. Every request is built afresh, so what a
// reply left in the buffer never changes the file or the place asked for.
void prepare_request(RemoteFileMsg &msg, const char *remote_path, uint64_t offset)
{
    std::memset(&msg, 0, offsetof(RemoteFileMsg, chunk_data));
    std::snprintf(msg.remote_path, sizeof msg.remote_path, "%s", remote_path);
    msg.file_offset = offset;
    msg.unused_tail = 0;
    msg.fetch_status = kFetchOk;
}

void fetch_chunks(zr_ipc_dest_t service, const char *remote_path, int fd, const char *local_path,
                  RemoteFileMsg &msg)
{
    uint64_t offset = 0;
    for (;;) {
        prepare_request(msg, remote_path, offset);
        uint32_t reply_len = sizeof msg;
        int status = 0;
        if (ipcmsg_send_and_recv(service, 0, ZR_FILE_FETCH_MSG_TYPE, &msg, sizeof msg, &status, &msg, &reply_len,
                                 kFetchTimeout) < 0 ||
            reply_len != sizeof msg) {
            console_print("ipcmsg_send_and_recv failed\n");
            return;
        }
        if (msg.fetch_status < 0) {
            report_remote_failure(msg.fetch_status, remote_path);
            return;
        }
        if (msg.chunk_len == 0) {
            if (msg.fetch_status != kFetchOk) console_print("Unkown error.\n");
            return;  // end of the file
        }
        if (msg.chunk_len > kRemoteChunkMax) {  // more than a chunk can hold: a broken reply
            console_print("Unkown error.\n");
            return;
        }
        if (!write_all(fd, msg.chunk_data, msg.chunk_len)) {
            console_print("can't write data to %s\n", local_path);
            return;
        }
        offset += msg.chunk_len;
    }
}

}  // namespace
}  // namespace zr

extern "C" int zr_syslog_get_subcard_file(int slot, int component, const char *remote_path, const char *local_path)
{
    using namespace zr;
    auto *msg = static_cast<RemoteFileMsg *>(ipcmsg_alloc(sizeof(RemoteFileMsg)));
    if (!msg) {
        console_print("ipcmsg_alloc failed\n");
        return 0;
    }
    int fd = local_path ? open(local_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    if (fd < 0) {
        console_print("%s open failed\n", local_path ? local_path : "(null)");
        ipcmsg_free(msg);
        return 0;
    }
    fetch_chunks(card_file_service(slot, component), remote_path ? remote_path : "", fd, local_path, *msg);
    close(fd);
    ipcmsg_free(msg);
    return 0;
}
