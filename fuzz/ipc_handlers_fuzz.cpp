// The IPC request handlers of the counters and the per-log-id configuration,
// called as the IPC library calls them: a request of exactly the bytes that
// arrived, a reply buffer of some room. Input: one byte choosing the handler,
// two bytes of reply room, then the request.
#include <cstdlib>
#include <cstring>

#include "support/fuzz_setup.hpp"

using namespace zr::fuzz;

namespace {

using Handler = int (*)(const void *, uint32_t, void *, uint32_t *, int32_t *);
constexpr Handler kHandlers[] = {zr_syslog_log_counter_show_handler, logd_logid_config_msg_ipcmsg_handler};

void fail(const char *what, uint32_t value, uint32_t room)
{
    std::fprintf(stderr, "%s: %u (room %u)\n", what, value, room);
    std::abort();
}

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
