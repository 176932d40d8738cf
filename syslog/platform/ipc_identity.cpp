// IPC identities: mktipcid's encoding and the calling thread's own identity.
#include "syslog/platform/ipc_identity.hpp"

#include "syslog/platform/profile.hpp"

ZR_THREAD_LOCAL zr_ipc_identity_t myipc = {0, 0, 0};

// card in bits 24-31 (0-254), component in 16-23 (0-255), service in 0-15;
// mktipcid(0, 0, 4) is 4, the local log daemon.
extern "C" zr_ipc_dest_t mktipcid(int card, int component, int service)
{
    if (card < 0 || card > 254 || component < 0 || component > 255 || service < 0 || service > 0xffff)
        return ZR_IPC_DEST_INVALID;
    return (static_cast<uint32_t>(card) << 24) | (static_cast<uint32_t>(component) << 16) |
           static_cast<uint32_t>(service);
}

namespace {

// A thread that has not chosen its identity follows the profile's.
void refresh_from_profile()
{
    if (myipc.initialised == 1) return;
    const zr::platform::Profile &p = zr::platform::profile();
    myipc.app_id = static_cast<uint32_t>(p.number(zr::platform::Number::app_id));
    myipc.card = static_cast<uint32_t>(p.number(zr::platform::Number::card));
}

}  // namespace

extern "C" uint32_t zr_ipc_self_app_id(void)
{
    refresh_from_profile();
    return myipc.app_id;
}

extern "C" void zr_ipc_set_self_app_id(uint32_t app_id)
{
    myipc.initialised = 0;
    refresh_from_profile();  // the card still comes from the profile
    myipc.app_id = app_id;
    myipc.initialised = 1;
}

namespace zr::ipc {

zr_ipc_dest_t self_identity()
{
    refresh_from_profile();
    return ((myipc.card & 0xff) << 24) | (myipc.app_id & 0xffff);
}

}  // namespace zr::ipc
