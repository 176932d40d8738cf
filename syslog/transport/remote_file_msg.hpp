// The message of the remote file fetch: the request names a file and an
// offset; the file service answers in the same layout with one chunk.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zr {

inline constexpr uint32_t kRemoteChunkMax = 3072;
inline constexpr size_t kRemotePathSize = 256;

struct RemoteFileMsg {
    uint32_t unused_head;          // 0, not read
    uint32_t chunk_len;            // bytes of chunk_data in a reply
    uint64_t file_offset;          // where the chunk starts in the remote file
    char remote_path[kRemotePathSize];
    uint8_t chunk_data[kRemoteChunkMax];
    uint32_t unused_tail;          // 0
    int8_t fetch_status;           // one of RemoteFetchStatus
    uint8_t unused_end[3];
};
static_assert(sizeof(RemoteFileMsg) == 3352);
static_assert(offsetof(RemoteFileMsg, chunk_len) == 4);
static_assert(offsetof(RemoteFileMsg, file_offset) == 8);
static_assert(offsetof(RemoteFileMsg, remote_path) == 16);
static_assert(offsetof(RemoteFileMsg, chunk_data) == 272);
static_assert(offsetof(RemoteFileMsg, unused_tail) == 3344);
static_assert(offsetof(RemoteFileMsg, fetch_status) == 3348);

enum RemoteFetchStatus : int8_t {
    kFetchOk = 0,
    kFetchOpenFailed = -1,  // no such file, or one outside the served directory
    kFetchReadFailed = -2,
    kFetchSeekFailed = -3,
};

}  // namespace zr
