// The IPC endpoint: a listening SOCK_SEQPACKET socket, the connections that
// have been accepted but not read yet, and the handlers per message type.
#include "syslog/platform/ipc_endpoint.hpp"

#include <sys/epoll.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace zr::ipc {
namespace {

// Connections accepted and waiting for their packet. Beyond this the endpoint
// stops accepting, the kernel's queue fills and senders get an error.
constexpr size_t kMaxPending = 1024;

// true when a live endpoint answers at addr; a stale file is removed.
bool someone_listens(const sockaddr_un &addr, socklen_t len)
{
    UniqueFd probe(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!probe.valid()) return false;
    if (::connect(probe.get(), reinterpret_cast<const sockaddr *>(&addr), len) == 0 || errno == EAGAIN) return true;
    if (errno == ECONNREFUSED) ::unlink(addr.sun_path);
    return false;
}

// dir and its missing parents, each made with mode 0755 whatever the umask
// allows beyond it: other users may not place, replace or remove socket files.
bool make_socket_dir(const char *dir)
{
    std::string path(dir);
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string prefix = path.substr(0, at);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) break;
    }
    struct stat st;
    if (::stat(dir, &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Endpoint> Endpoint::bind(zr_ipc_dest_t id)
{
    std::unique_ptr<Endpoint> ep(new Endpoint);
    ep->id_ = id;
    socklen_t len;
    if (!socket_address(id, ep->addr_, len)) return nullptr;

    char dir[sizeof ep->addr_.sun_path];
    if (!socket_dir(dir, sizeof dir) || !make_socket_dir(dir)) return nullptr;
    if (someone_listens(ep->addr_, len)) {
        errno = EADDRINUSE;
        return nullptr;
    }

    ep->listen_.reset(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!ep->listen_.valid()) return nullptr;
    if (::bind(ep->listen_.get(), reinterpret_cast<const sockaddr *>(&ep->addr_), len) == -1) return nullptr;
    struct stat st;
    // Only the owner (and root) may send to the endpoint.
    if (::chmod(ep->addr_.sun_path, 0600) == -1 || ::stat(ep->addr_.sun_path, &st) == -1 ||
        ::listen(ep->listen_.get(), SOMAXCONN) == -1) {
        int saved = errno;
        ::unlink(ep->addr_.sun_path);
        errno = saved;
        return nullptr;
    }
    ep->owner_ = ::getpid();
    ep->owner_uid_ = ::geteuid();
    ep->dev_ = st.st_dev;
    ep->ino_ = st.st_ino;

    ep->epoll_.reset(::epoll_create1(EPOLL_CLOEXEC));
    if (!ep->epoll_.valid()) return nullptr;  // the destructor removes the socket file
    ep->set_listening(true);
    if (!ep->listening_) return nullptr;
    return ep;
}

Endpoint::~Endpoint()
{
    struct stat st;
    if (!listen_.valid() || owner_ != ::getpid()) return;
    if (::stat(addr_.sun_path, &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) ::unlink(addr_.sun_path);
}

void Endpoint::on(uint32_t type, Handler handler)
{
    if (handler)
        handlers_[type] = Registration{std::move(handler), false, {}};
    else
        handlers_.erase(type);
}

void Endpoint::on_administrative(uint32_t type, Handler handler, AdminTest is_administrative)
{
    if (handler)
        handlers_[type] = Registration{std::move(handler), true, std::move(is_administrative)};
    else
        handlers_.erase(type);
}

void Endpoint::on_refusal(RefusalLog log) { refusal_log_ = std::move(log); }

bool Endpoint::may_administer(const Message &msg) const
{
    return msg.uid != kUnknownUid && (msg.uid == 0 || msg.uid == owner_uid_);
}

bool Endpoint::needs_administrator(const Registration &r, const Message &msg) const
{
    return r.administrative && (!r.is_administrative || r.is_administrative(msg.body));
}

void Endpoint::set_listening(bool on)
{
    if (on == listening_) return;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = listen_.get();
    if (::epoll_ctl(epoll_.get(), on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, listen_.get(), &ev) == 0) listening_ = on;
}

void Endpoint::accept_pending()
{
    while (pending_.size() < kMaxPending) {
        UniqueFd conn(::accept4(listen_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!conn.valid()) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;  // the queue is empty
            // Out of descriptors or memory (EMFILE, ENFILE, ENOBUFS, ENOMEM): the
            // connection stays queued and the listener readable. Leave it out of the
            // wait until the next receive() tries again, rather than spinning on it.
            set_listening(false);
            return;
        }
        // Unreadable credentials name no one (not root, whose uid is the zero a
        // failed call would leave).
        ucred cred{0, kUnknownUid, static_cast<gid_t>(-1)};
        socklen_t cred_len = sizeof cred;
        if (::getsockopt(conn.get(), SOL_SOCKET, SO_PEERCRED, &cred, &cred_len) != 0 || cred_len != sizeof cred)
            cred = {0, kUnknownUid, static_cast<gid_t>(-1)};
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = conn.get();
        if (::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, conn.get(), &ev) == -1) continue;  // closes conn
        int key = conn.get();
        pending_.emplace(key, Peer{std::move(conn), cred.pid, cred.uid});
    }
    set_listening(false);
}

void Endpoint::drop_connection(int fd)
{
    ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, fd, nullptr);
    pending_.erase(fd);
    if (pending_.size() < kMaxPending) set_listening(true);
}

std::optional<Message> Endpoint::read_connection(int fd)
{
    auto it = pending_.find(fd);
    if (it == pending_.end()) return std::nullopt;
    WireHeader h;
    Received r = receive_packet(fd, h, buffer_);
    if (r.bytes == -1 && (errno == EAGAIN || errno == EWOULDBLOCK)) return std::nullopt;
    if (r.bytes <= 0) {  // closed before sending anything, or a socket error
        drop_connection(fd);
        return std::nullopt;
    }
    std::optional<Kind> kind = validate(h, static_cast<size_t>(r.bytes), r.truncated);
    if (kind != Kind::one_way && kind != Kind::request) {
        ++refused_;
        drop_connection(fd);
        return std::nullopt;
    }
    Message m;
    m.type = h.type;
    m.sender = h.sender;
    m.pid = it->second.pid;
    m.uid = it->second.uid;
    m.body.assign(buffer_.begin(), buffer_.begin() + h.body_len);
    if (kind == Kind::request) m.reply_to_ = std::move(it->second.fd);
    drop_connection(fd);
    return m;
}

std::optional<Message> Endpoint::receive(int timeout_ms)
{
    Deadline deadline(timeout_ms);
    if (pending_.size() < kMaxPending) set_listening(true);  // after an accept that failed for lack of resources
    for (;;) {
        epoll_event events[16];
        int n = ::epoll_wait(epoll_.get(), events, 16, deadline.remaining_ms());
        if (n == -1 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        for (int i = 0; i < n; ++i) {
            if (events[i].data.fd == listen_.get()) {
                accept_pending();
                continue;
            }
            if (std::optional<Message> m = read_connection(events[i].data.fd)) return m;
        }
    }
}

bool Endpoint::reply(Message &msg, int32_t status, std::span<const uint8_t> body)
{
    if (!msg.is_request()) return false;
    UniqueFd to = std::move(msg.reply_to_);
    if (body.size() > kMaxBody) {
        status = -1;
        body = {};
    }
    WireHeader h = make_header(Kind::reply, msg.type, id_, static_cast<uint32_t>(body.size()), status);
    return send_packet(to.get(), h, body);
}

bool Endpoint::answer(Message &msg)
{
    if (!msg.is_request()) return false;
    auto it = handlers_.find(msg.type);
    if (it == handlers_.end()) return reply(msg, -1, {});
    if (needs_administrator(it->second, msg) && !may_administer(msg)) {
        const Refusal r{msg.type, msg.sender, msg.pid, msg.uid};
        if (refusal_log_)
            refusal_log_(r);
        else
            zr_output(5, "IPC: refused request of type %u from pid %d, uid %u: not root or uid %u\n", r.type,
                      static_cast<int>(r.pid), static_cast<unsigned>(r.uid), static_cast<unsigned>(owner_uid_));
        return reply(msg, -1, {});
    }
    static const uint8_t kNoBytes = 0;
    uint32_t reply_len = kMaxBody;
    int32_t status = 0;
    int rc = it->second.handler(msg.body.empty() ? &kNoBytes : msg.body.data(), static_cast<uint32_t>(msg.body.size()),
                        buffer_.data(), &reply_len, &status);
    if (rc != 0 || reply_len > kMaxBody) return reply(msg, -1, {});
    return reply(msg, status, {buffer_.data(), reply_len});
}

Served Endpoint::serve_one(int timeout_ms, Message *other)
{
    std::optional<Message> m = receive(timeout_ms);
    if (!m) return Served::nothing;
    if (m->is_request()) {
        answer(*m);
        return Served::answered;
    }
    if (other) *other = std::move(*m);
    return Served::message;
}

}  // namespace zr::ipc
