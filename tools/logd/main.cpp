// logd: the reference log daemon.
//
//   logd [--config FILE] [--check] [--ready-fd N]
//
// Without --config it reads $ZR_SYSLOG_ROOT/etc/logd.toml when that exists, else
// it runs on the built-in configuration. --check only reads the configuration.
// --ready-fd: a descriptor that gets "ready\n" once the FIFOs and the IPC
// identities are open. SIGTERM and SIGINT stop it.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "logd/config.hpp"
#include "logd/daemon.hpp"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: logd [--config FILE] [--check] [--ready-fd N]\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string config_path;
    bool check = false;
    int ready_fd = -1;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--config" && i + 1 < argc)
            config_path = argv[++i];
        else if (a == "--check")
            check = true;
        else if (a == "--ready-fd" && i + 1 < argc)
            ready_fd = std::atoi(argv[++i]);
        else
            return usage();
    }
    ::umask(077);  // the store, its directory and the sockets are logd's alone

    std::string error;
    std::optional<logd::Config> cfg;
    if (config_path.empty()) {
        const std::string fallback = logd::resolve_path("/etc/logd.toml");
        if (::access(fallback.c_str(), F_OK) == 0) config_path = fallback;
    }
    cfg = config_path.empty() ? logd::default_config() : logd::load_config(config_path, &error);
    if (!cfg) {
        std::fprintf(stderr, "logd: %s\n", error.c_str());
        return 1;
    }
    if (check) {
        std::printf("%s: configuration is sound (%zu server(s))\n",
                    config_path.empty() ? "built-in" : config_path.c_str(), cfg->servers.size());
        return 0;
    }

    // Every thread inherits the blocked signals; only this one waits for them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    std::unique_ptr<logd::Daemon> d = logd::Daemon::open(std::move(*cfg), &error);
    if (!d) {
        std::fprintf(stderr, "logd: %s\n", error.c_str());
        return 1;
    }
    d->start();
    if (ready_fd >= 0) {
        [[maybe_unused]] ssize_t r = ::write(ready_fd, "ready\n", 6);
        ::close(ready_fd);
    }
    int sig = 0;
    sigwait(&stop_signals, &sig);
    d->stop();
    return 0;
}
