/*
 * Sets up and undoes the process-wide state a send test runs in. The constructor resets the
 * transport, sets the sender identity and, if asked, initialises the library before it opens the
 * reader. The destructor drops the reader first and then runs the same reset.
 */
#include "support/send_env.hpp"

#include <unistd.h>

#include "syslog/transport/failure_report.hpp"
#include "zr_syslog.h"

namespace zr::test {

SendEnv::SendEnv(bool init)
{
    reset_transport_state();
    zr_ipc_set_self_app_id(kAppId);
    if (!init) return;
    zr_syslog_init(kModule);
    zr_syslog_set_timestamp_cb(manual_clock);
    // The FIFO path lies under root, a member that is constructed before this body runs.
    reader = std::make_unique<FifoReader>(root.at("/etc/logfifo"));
}

SendEnv::~SendEnv()
{
    reader.reset();
    reset_transport_state();
}

void reset_transport_state()
{
    zr_syslog_release();
    if (log_localdb_fifo >= 0) close(log_localdb_fifo);
    // Storing -1 keeps a second reset from closing a descriptor number that has since been reused.
    log_localdb_fifo = -1;
    if (thread_log_fifo >= 0) close(thread_log_fifo);
    thread_log_fifo = -1;
    log_write_func_set(nullptr);
    zr_set_self_log_handler(nullptr);
    zr_syslog_set_timestamp_cb(nullptr);
    log_format_type = 0;
    zr::set_report_clock(nullptr);
    zr::reset_failure_accounting();
    zr_syslog_log_counter_clear();
}

uint64_t total_sends() { return zr_syslog_log_total_counter ? zr_syslog_log_total_counter->send_count : 0; }
uint64_t total_drops() { return zr_syslog_log_total_counter ? zr_syslog_log_total_counter->drop_count : 0; }

}  // namespace zr::test
