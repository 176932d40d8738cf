// logd's IPC endpoints.
#include "logd/ipc_service.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>

#include "logd/ipc_protocol.hpp"
#include "syslog/platform/ipc_endpoint.hpp"
#include "syslog/transport/remote_file_service.hpp"
#include "zr_syslog.h"

namespace logd {
namespace {

// Opens logd's IPC identities, registers a handler for the request types they answer, and runs one
// thread that polls the endpoints. Registration happens in open(), before start() creates the
// thread, so run() can walk endpoints_ without a lock. A request goes to the endpoint's answer();
// other messages go to take_message(), which checks them and pushes a trimmed record into the
// inbox. stop() wakes the poll through an eventfd and joins the thread.
bool clears_counters(std::span<const uint8_t> request)
{
    // Showing and clearing share one message type, so the request's content decides whether the
    // sender must be an administrator.
    return zr_syslog_log_counter_request_is_clear(request.data(), static_cast<uint32_t>(request.size())) != 0;
}

// A record from another process, as far as its stated lengths can be trusted.
bool sound_record(const std::vector<uint8_t> &body)
{
    // Must come first: the last condition below subtracts the header size from body.size(), which
    // would wrap for a shorter body.
    if (body.size() < sizeof(zr_log_hdr_t)) return false;
    zr_log_hdr_t h;
    std::memcpy(&h, body.data(), sizeof h);
    // An empty text is refused. Bytes behind the stated text are tolerated here and cut off in
    // take_message().
    return h.magic == ZR_LOG_MAGIC && h.text_len >= 1 && h.text_len <= ZR_LOG_TEXT_SIZE &&
           h.private_len <= h.text_len && h.text_len <= body.size() - sizeof h;
}

}  // namespace

IpcService::IpcService(Counters &counters, Inbox &inbox) : counters_(counters), inbox_(inbox) {}

// On failure returns null, and the identities bound so far go away with s. The service keeps
// references to counters and inbox, so both must outlive it.
std::unique_ptr<IpcService> IpcService::open(const Config &cfg, Counters &counters, Inbox &inbox, std::string *error)
{
    std::unique_ptr<IpcService> s(new IpcService(counters, inbox));
    // The plain pointer stays valid while endpoints_ grows, because the vector moves the owning
    // pointers and not the endpoints.
    auto bind = [&](zr_ipc_dest_t id) -> zr::ipc::Endpoint * {
        auto ep = zr::ipc::Endpoint::bind(id);
        if (!ep) {
            if (error) *error = "IPC identity " + std::to_string(id) + ": " + strerror(errno);
            return nullptr;
        }
        s->endpoints_.push_back(std::move(ep));
        return s->endpoints_.back().get();
    };
    // A refused request answers status -1 (the endpoint does that) and is logged
    // in logd's own log with the sender's kernel credentials.
    Counters *counted = &counters;
    // Handlers run long after open() has returned, so they capture a pointer by value and none of
    // its locals by reference.
    auto log_refusal = [counted](const zr::ipc::Refusal &r) {
        counted->ipc_denied++;
        zr_syslog(kIpcDeniedLogId,
                  "logd: IPC request of type %u from uid %u (pid %d) refused: only root and logd's own user may ask",
                  r.type, static_cast<unsigned>(r.uid), static_cast<int>(r.pid));
    };
    // Administrative: clearing the counters, switching debugging, logd's own
    // counters and file fetches. Showing the counters and querying the
    // per-log-id configuration are open to whoever may reach the socket.
    std::vector<zr_ipc_dest_t> daemon_ids{mktipcid(0, 0, static_cast<int>(kLogDaemonService))};
    // Card 0 would give the same identity as the entry above, and it would be bound twice.
    if (cfg.device.card != 0) daemon_ids.push_back(mktipcid(static_cast<int>(cfg.device.card), 0, kLogDaemonService));
    for (zr_ipc_dest_t id : daemon_ids) {
        zr::ipc::Endpoint *ep = bind(id);
        if (!ep) return nullptr;
        ep->on_refusal(log_refusal);
        ep->on_administrative(kCounterMsg, zr_syslog_log_counter_show_handler, clears_counters);
        ep->on(kLogidConfigMsg, logd_logid_config_msg_ipcmsg_handler);
        ep->on_administrative(kDebugSwitchMsg, dbg_config_ipcmsg_handler);
        ep->on_administrative(kStatsMsg, [counted](const void *, uint32_t, void *reply, uint32_t *reply_len,
                                                   int32_t *status) {
            const std::string text = format_counters(*counted);
            // *reply_len comes in as the room in reply and goes out as the bytes used. A text that
            // does not fit is not cut: the request fails.
            if (text.size() > *reply_len) return -1;
            std::memcpy(reply, text.data(), text.size());
            *reply_len = static_cast<uint32_t>(text.size());
            *status = 0;
            return 0;
        });
    }
    if (!cfg.file_service_dir.empty()) {
        const std::string dir = resolve_path(cfg.file_service_dir);
        // A fresh device has no log directory yet; make it (for logd's user
        // only) rather than refusing to start.
        std::error_code ec;
        // create_directories() returns true only when it made the directory, so an existing one
        // keeps its mode. An error in ec is not reported here; serve() below has to cope with the
        // path as it is.
        if (std::filesystem::create_directories(dir, ec)) ::chmod(dir.c_str(), 0700);
        s->files_ = zr::RemoteFileService::serve(dir.c_str());
        if (!s->files_) {
            if (error) *error = "file service directory " + dir + ": " + strerror(errno);
            return nullptr;
        }
        zr::ipc::Endpoint *ep = bind(mktipcid(static_cast<int>(cfg.device.card), 0, kFileService));
        if (!ep) return nullptr;
        ep->on_refusal(log_refusal);
        // Owned by files_. The destructor joins the thread before members are destroyed, so the
        // handler does not run on a dead object.
        zr::RemoteFileService *files = s->files_.get();
        ep->on_administrative(ZR_FILE_FETCH_MSG_TYPE, [files](const void *req, uint32_t len, void *reply,
                                                              uint32_t *reply_len, int32_t *status) {
            return files->handle(req, len, reply, reply_len, status);
        });
    }
    s->stop_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return s;
}

IpcService::~IpcService()
{
    // The thread polls stop_fd_, so it has to be joined before the descriptor is closed.
    stop();
    if (stop_fd_ >= 0) ::close(stop_fd_);
}

// Call once per stop(): assigning to a std::thread that is still joinable ends the process.
void IpcService::start() { thread_ = std::thread([this] { run(); }); }

void IpcService::stop()
{
    // Makes a repeated stop(), or one without start(), do nothing; the destructor relies on that.
    if (!thread_.joinable()) return;
    uint64_t one = 1;
    // The eventfd keeps its count until read, so a stop written before run() reaches poll() is not
    // lost.
    [[maybe_unused]] ssize_t r = ::write(stop_fd_, &one, sizeof one);
    thread_.join();
}

void IpcService::take_message(uint32_t type, uint32_t sender, const std::vector<uint8_t> &body)
{
    if ((type != kFailureSummaryMsg && type != ZR_FORWARD_TEXT_MSG_TYPE && type != ZR_FORWARD_VSYS_MSG_TYPE) ||
        !sound_record(body)) {
        counters_.ipc_refused++;
        return;
    }
    zr_log_hdr_t h;
    std::memcpy(&h, body.data(), sizeof h);
    Incoming in;
    // Keeps the header and the stated text: with text_len 20 and 50 bytes behind the header, the
    // last 30 are dropped.
    in.record.assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(sizeof h + h.text_len));
    in.source = "ipc:" + std::to_string(type);
    in.sender_sets_severity = type == ZR_FORWARD_TEXT_MSG_TYPE;  // the only path that writes it
    (void)sender;
    inbox_.push(std::move(in));
}

void IpcService::run()
{
    std::vector<pollfd> fds;
    // fds[i] belongs to endpoints_[i] and the stop descriptor is last; the loop below depends on
    // this order.
    for (auto &ep : endpoints_) fds.push_back({ep->fd(), POLLIN, 0});
    fds.push_back({stop_fd_, POLLIN, 0});
    for (;;) {
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
        // Stopping goes before pending messages: what still waits at the endpoints is not read.
        if (fds.back().revents & POLLIN) return;
        for (size_t i = 0; i < endpoints_.size(); i++) {
            if (!(fds[i].revents & POLLIN)) continue;
            while (std::optional<zr::ipc::Message> m = endpoints_[i]->receive(0)) {
                if (m->is_request())
                    endpoints_[i]->answer(*m);  // the endpoint refuses what the sender may not ask
                else
                    take_message(m->type, m->sender, m->body);
            }
        }
    }
}

}  // namespace logd
