// logd's IPC side: the log daemon identities of this card (4, and this card's
// own number in the chassis) take failure summaries and forwarded logs and
// answer the counter, configuration, debug and stats requests; the file service
// identity serves one configured directory. Administrative requests are
// answered only for root and for logd's own user (the kernel's credentials of
// the sender, checked by the endpoint); a refusal goes into logd's own log.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "logd/config.hpp"
#include "logd/counters.hpp"
#include "logd/inbox.hpp"

namespace zr {
class RemoteFileService;
namespace ipc {
class Endpoint;
}
}  // namespace zr

namespace logd {

class IpcService {
public:
    static std::unique_ptr<IpcService> open(const Config &cfg, Counters &counters, Inbox &inbox, std::string *error);
    ~IpcService();
    void start();
    void stop();

private:
    IpcService(Counters &counters, Inbox &inbox);
    void run();
    void take_message(uint32_t type, uint32_t sender, const std::vector<uint8_t> &body);

    Counters &counters_;
    Inbox &inbox_;
    std::vector<std::unique_ptr<zr::ipc::Endpoint>> endpoints_;
    std::unique_ptr<zr::RemoteFileService> files_;
    int stop_fd_ = -1;
    std::thread thread_;
};

}  // namespace logd
