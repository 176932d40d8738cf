// One request to a running process over the IPC stand-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zrlog {

// The reply, or an empty optional with a message in *error.
bool ipc_request(uint32_t card, uint32_t service, uint32_t type, const std::vector<uint8_t> &request,
                 std::vector<uint8_t> &reply, std::string *error);

}  // namespace zrlog
