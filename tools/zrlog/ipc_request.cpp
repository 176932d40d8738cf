/*
 * Sends one request to a service on a card, waits for its answer, and reports a failed exchange
 * and a refusing status as separate errors.
 */
#include "ipc_request.hpp"

#include <cerrno>
#include <cstring>

#include "zr_syslog.h"

namespace zrlog {

bool ipc_request(uint32_t card, uint32_t service, uint32_t type, const std::vector<uint8_t> &request,
                 std::vector<uint8_t> &reply, std::string *error)
{
    std::vector<uint8_t> req = request;
    // An empty request travels as a single zero byte.
    if (req.empty()) req.push_back(0);
    reply.assign(ZR_IPC_MAX_MESSAGE, 0);
    // Goes in as the room in reply and comes back as the length received, to which reply is cut at
    // the end.
    uint32_t len = static_cast<uint32_t>(reply.size());
    int status = -1;
    const zr_ipc_dest_t dest = mktipcid(static_cast<int>(card), 0, static_cast<int>(service));
    if (ipcmsg_send_and_recv(dest, 0, static_cast<int>(type), req.data(), static_cast<uint32_t>(req.size()), &status,
                             reply.data(), &len, 5000) != 0) {
        *error = "no answer from " + std::to_string(card) + "." + std::to_string(service) + ": " + strerror(errno);
        return false;
    }
    if (status != 0) {
        *error = "request refused (status " + std::to_string(status) + ")";
        return false;
    }
    reply.resize(len);
    return true;
}

}  // namespace zrlog
