// Send-failure accounting: the partial-write report and the failure window
// whose summary goes to the log daemon over IPC.
#pragma once

#include <ctime>

namespace zr {

// Clock of the partial-write report (time(2) by default); tests substitute one.
using ReportClock = time_t (*)(time_t *);
void set_report_clock(ReportClock clock);

// Back to the start state: no partial write reported, no failure window open.
void reset_failure_accounting();

}  // namespace zr
