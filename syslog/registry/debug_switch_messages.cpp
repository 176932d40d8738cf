// Switch messages: a value and a path, from the IPC library. The path is read
// only within the message's length.
#include <cstring>
#include <string_view>

#include "syslog/registry/debug_switch_tree.hpp"

namespace zr::debug_tree {
namespace {

static_assert(sizeof(zr_debug_msg_hdr_t) == ZR_DEBUG_MSG_PATH_OFFSET);

// false for a message too short to hold its value.
bool apply_switch(const void *msg, uint32_t msg_len)
{
    if (!msg || msg_len < ZR_DEBUG_MSG_PATH_OFFSET) return false;
    zr_debug_msg_hdr_t hdr;
    std::memcpy(&hdr, msg, sizeof hdr);
    const char *text = static_cast<const char *>(msg) + ZR_DEBUG_MSG_PATH_OFFSET;
    const std::string_view path(text, strnlen(text, msg_len - ZR_DEBUG_MSG_PATH_OFFSET));
    const auto value = static_cast<uint8_t>(hdr.value);
    if (path.empty()) return true;
    if (path == "all" || path == "all ") set_all(top(), value);
    if (zr_debug_entry_t *node = find(path, Missing::report)) {
        if (node->flag) write_flag(node->flag, value);
        set_all(node->children, value);
    }
    return true;
}

}  // namespace
}  // namespace zr::debug_tree

extern "C" void dbg_ipcmsg_handler(const void *msg, uint32_t msg_len) { zr::debug_tree::apply_switch(msg, msg_len); }

extern "C" int dbg_config_ipcmsg_handler(const void *msg, uint32_t msg_len, void * /*reply*/, uint32_t *reply_len,
                                         int32_t *status)
{
    const bool applied = zr::debug_tree::apply_switch(msg, msg_len);
    if (reply_len) *reply_len = 0;
    if (status) *status = applied ? 0 : -1;
    return 0;
}
