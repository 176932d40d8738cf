// The receiving side of the remote file fetch: answers each fetch request with
// one chunk of a file below the one directory it serves. A path that leaves
// the directory (by "..", by a symbolic link or as an absolute path elsewhere),
// or that names anything but a regular file, is refused as a failed open.
// Register handle() for ZR_FILE_FETCH_MSG_TYPE on the endpoint of the card's
// file service identity.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zr {

struct RemoteFileMsg;

class RemoteFileService {
public:
    // Serves the files below dir; null with errno when it is not a directory
    // that can be opened.
    static std::unique_ptr<RemoteFileService> serve(const char *dir);
    ~RemoteFileService();
    RemoteFileService(const RemoteFileService &) = delete;
    RemoteFileService &operator=(const RemoteFileService &) = delete;

    // An IPC request handler (the zr_ipc_handler_fn contract). A request that is
    // not a whole fetch message, or a reply room smaller than one, is answered
    // with status -1 and no reply; otherwise the reply is the request with the
    // chunk, its length and the fetch status filled in, and the status word 0.
    int handle(const void *req, uint32_t req_len, void *reply, uint32_t *reply_len, int32_t *status) const;

private:
    RemoteFileService(int dir_fd, std::string dir) : dir_fd_(dir_fd), dir_(std::move(dir)) {}
    int open_served(const char *path) const;
    void read_chunk(RemoteFileMsg &msg) const;

    int dir_fd_;
    std::string dir_;  // the directory's canonical path
};

}  // namespace zr
