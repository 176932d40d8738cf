// The receiving side of the IPC stand-in: one bound identity that takes one-way
// messages and requests, and answers requests through handlers registered per
// message type. Used by the log daemon and by tests. One thread uses an
// Endpoint at a time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "syslog/platform/ipc_socket.hpp"
#include "zr_platform.h"

namespace zr::ipc {

// The user of a sender whose credentials could not be read: no one's, so
// such a sender is never taken for root or for the endpoint's own user.
inline constexpr uid_t kUnknownUid = static_cast<uid_t>(-1);

// One received message. For a request, the connection to the waiting sender
// is kept inside until it is answered; dropping the message unanswered makes
// the sender's call fail at once.
class Message {
public:
    uint32_t type = 0;
    zr_ipc_dest_t sender = 0;  // the identity the sender states (card, app id)
    pid_t pid = 0;             // the sending process and its user, from the kernel
    uid_t uid = kUnknownUid;   // kUnknownUid when the kernel did not say
    std::vector<uint8_t> body;

    bool is_request() const { return reply_to_.valid(); }

private:
    friend class Endpoint;
    UniqueFd reply_to_;
};

enum class Served { nothing, answered, message };

// A request refused because its sender may not make it: the kernel's
// credentials of the sending process, and what it stated.
struct Refusal {
    uint32_t type;
    zr_ipc_dest_t sender;
    pid_t pid;
    uid_t uid;
};

class Endpoint {
public:
    // Same signature as zr_ipc_handler_fn; a plain C handler converts to it.
    using Handler = std::function<int(const void *req, uint32_t req_len, void *reply, uint32_t *reply_len,
                                      int32_t *status)>;

    // Binds the socket of id under $ZR_SYSLOG_ROOT/run/ipc (creating the
    // directory), replacing a stale socket file that nobody listens on. Null
    // with errno: EINVAL (invalid id), EADDRINUSE (a live endpoint has it), or
    // the socket call's error.
    static std::unique_ptr<Endpoint> bind(zr_ipc_dest_t id);

    // Closes everything and removes the socket file when it is still the one
    // this process bound (a forked child leaving does not remove its parent's).
    ~Endpoint();
    Endpoint(const Endpoint &) = delete;
    Endpoint &operator=(const Endpoint &) = delete;

    zr_ipc_dest_t id() const { return id_; }
    // Readable (poll/epoll) whenever receive() may have something to take.
    int fd() const { return epoll_.get(); }

    // Which requests of a type change something (clear counters, switch
    // debugging, change configuration, read files): true for those. Empty:
    // every request of the type.
    using AdminTest = std::function<bool(std::span<const uint8_t> request)>;
    // What the server writes into its own log about a refused request.
    using RefusalLog = std::function<void(const Refusal &)>;

    // Registers the handler of a message type, replacing an earlier one; an
    // empty handler removes it. Anyone who can reach the socket may use it.
    void on(uint32_t type, Handler handler);
    // The same for administrative requests: those the test picks are answered
    // only for a sender whose kernel-reported user (SO_PEERCRED) is root or the
    // user this endpoint runs as; any other gets status -1 and an empty reply,
    // and the refusal is logged.
    void on_administrative(uint32_t type, Handler handler, AdminTest is_administrative = {});
    // Replaces the refusal line (by default one line through zr_output).
    void on_refusal(RefusalLog log);
    // True when the sender of msg may make administrative requests here.
    bool may_administer(const Message &msg) const;

    // The next well-formed message, waiting up to timeout_ms (0: only what is
    // already there; negative: no limit). Malformed packets are dropped and
    // counted in refused(). When a connection cannot be accepted for lack of
    // descriptors or memory, it waits in the queue until the next call.
    std::optional<Message> receive(int timeout_ms);

    // Answers a request through the handler of its type: the reply carries the
    // handler's status and bytes. Without a handler, for an administrative
    // request from a sender who may not make it, or when the handler fails
    // (non-zero result, reply length beyond the room), the reply is status -1
    // and empty. false when msg is not a request or the reply cannot be sent.
    bool answer(Message &msg);

    // Answers a request directly (status, body up to ZR_IPC_MAX_MESSAGE bytes).
    bool reply(Message &msg, int32_t status, std::span<const uint8_t> body);

    // Receives one message: a request is answered (answered); anything else is
    // moved into *other when given (message); nothing within the time-out: nothing.
    Served serve_one(int timeout_ms, Message *other = nullptr);

    // Packets refused as malformed since the endpoint was bound.
    uint64_t refused() const { return refused_; }

private:
    Endpoint() = default;
    void accept_pending();
    std::optional<Message> read_connection(int fd);
    void drop_connection(int fd);
    void set_listening(bool on);

    struct Registration {
        Handler handler;
        bool administrative = false;
        AdminTest is_administrative;  // empty: every request of an administrative type
    };
    bool needs_administrator(const Registration &r, const Message &msg) const;

    zr_ipc_dest_t id_ = 0;
    uid_t owner_uid_ = 0;  // the user this endpoint serves as
    UniqueFd listen_;
    UniqueFd epoll_;
    sockaddr_un addr_{};
    pid_t owner_ = 0;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    bool listening_ = false;
    uint64_t refused_ = 0;
    struct Peer {
        UniqueFd fd;
        pid_t pid;
        uid_t uid;
    };
    std::unordered_map<int, Peer> pending_;  // accepted, nothing read yet
    std::unordered_map<uint32_t, Registration> handlers_;
    RefusalLog refusal_log_;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kMaxBody);
};

}  // namespace zr::ipc
