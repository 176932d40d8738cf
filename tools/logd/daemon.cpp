// Starting and stopping logd's parts.
#include "logd/daemon.hpp"

#include "syslog/platform/ipc_endpoint.hpp"
#include "syslog/transport/remote_file_service.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "logd/ipc_protocol.hpp"
#include "logd/store.hpp"
#include "zr_syslog.h"

namespace logd {
namespace {

// Brings logd's parts up and takes them down in a fixed order. Opening sets up the library first,
// then the intake, the IPC service and one delivery per server, all sharing the Daemon's inbox,
// counters and notifier. Stopping ends the parts that take records in before those that send them.
// The library's log handler is a plain function without a context argument, so this pointer leads
// it to the inbox.
Inbox *g_self_inbox = nullptr;

// The library hands logd's own logs here (logd is IPC identity 4).
int store_own_log(const void *record, uint32_t length)
{
    Inbox *inbox = g_self_inbox;
    if (!inbox || length < sizeof(zr_log_hdr_t)) return -1;
    Incoming in;
    const auto *p = static_cast<const uint8_t *>(record);
    in.record.assign(p, p + length);
    in.source = "self";
    inbox->push(std::move(in));
    return 0;
}

// Debug switches of logd itself.
uint8_t g_debug_delivery = 0;

}  // namespace

std::unique_ptr<Daemon> Daemon::open(Config cfg, std::string *error)
{
    std::unique_ptr<Daemon> d(new Daemon);
    d->cfg_ = std::move(cfg);

    // The configured platform wins over the environment. A platform "x" gives "x,app_id=4"; with
    // neither set the profile is just "app_id=4".
    std::string profile = d->cfg_.device.platform;
    if (profile.empty() && std::getenv("ZR_PLATFORM")) profile = std::getenv("ZR_PLATFORM");
    if (!profile.empty()) profile += ',';
    profile += "app_id=4";
    if (zr_platform_configure(profile.c_str()) != 0) {
        if (error) *error = "device.platform: not a valid profile: " + d->cfg_.device.platform;
        return nullptr;
    }
    zr_syslog_init(4);  // the log daemon: registries, no FIFO, no counters
    // Set before the handler is installed, so the first own log already finds an inbox. If a later
    // step fails, destroying d undoes both.
    g_self_inbox = &d->inbox_;
    zr_set_self_log_handler(store_own_log);
    zr_debug_init();
    zr_debug_entry_register("logd", "delivery", &g_debug_delivery);
    d->texts_ = device_texts(d->cfg_.device);

    // Creates every server's entry before the parts get the counters; the at() below relies on it,
    // and map entries stay in place, so the references handed out remain valid.
    for (const ServerConfig &s : d->cfg_.servers) d->counters_.servers[s.name];
    d->intake_ = Intake::open(d->cfg_, d->counters_, d->inbox_, d->notifier_, error);
    if (!d->intake_) return nullptr;
    if (d->cfg_.ipc) {
        d->ipc_ = IpcService::open(d->cfg_, d->counters_, d->inbox_, error);
        if (!d->ipc_) return nullptr;
    }
    d->wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Read once for all servers, so those without a stored cursor start at the same record.
    const int64_t newest = d->counters_.last_id;
    for (const ServerConfig &s : d->cfg_.servers) {
        auto delivery = Delivery::open(d->cfg_, s, d->texts_, d->counters_.servers.at(s.name), d->notifier_,
                                       d->wake_fd_, newest, error);
        if (!delivery) return nullptr;
        d->deliveries_.push_back(std::move(delivery));
    }
    return d;
}

Daemon::~Daemon()
{
    stop();
    g_self_inbox = nullptr;
    zr_set_self_log_handler(nullptr);
    if (wake_fd_ >= 0) ::close(wake_fd_);
}

void Daemon::start()
{
    if (started_) return;
    started_ = true;
    intake_->start();
    if (ipc_) ipc_->start();
    for (auto &delivery : deliveries_) delivery->start();
    zr_syslog(kStartedLogId, "logd: started: %zu FIFO(s), %zu server(s), store %s", cfg_.record_fifos().size(),
              cfg_.servers.size(), cfg_.store_path.c_str());
}

void Daemon::stop()
{
    if (!started_) return;
    started_ = false;
    if (ipc_) ipc_->stop();
    intake_->stop();  // what the FIFOs and the inbox hold is stored first
    // Must come before the deliveries are destroyed: their destructors join threads that leave
    // their loop only once the notifier is stopping.
    notifier_.stop();
    uint64_t one = 1;
    [[maybe_unused]] ssize_t r = ::write(wake_fd_, &one, sizeof one);
    // Joins one thread after another, but all were told to stop above, so their time-outs run side
    // by side instead of adding up.
    deliveries_.clear();
}

}  // namespace logd
