// Records the library composes, taken where the log daemon would receive them:
// the write hook of the process send and the second-CPU hook, both checking the
// length they are handed against the record's own. The record time comes from a
// timestamp callback the caller sets, so a composed record is reproducible.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "support/argument_lists.hpp"

namespace zr::fuzz {

// Installs both hooks and the timestamp callback, and opens the log FIFO's
// reading end (the process send opens the FIFO before it offers the hook the
// record). Once per process, after init_library().
void take_composed_records();

// The time every following record is stamped with.
void set_record_time(int64_t t);

// The bytes the last hook call was handed (record length, or record and tag);
// empty after forget_taken() until a hook takes a record.
const std::vector<uint8_t> &taken_record();
void forget_taken();
// Keeps these bytes as the taken record (a record built in a caller's buffer).
void take_record(std::span<const uint8_t> bytes);

// Sends the arguments through the process send (zr_vsyslog_va) or the
// second-CPU composer (zr_vsyslog_2scpu_va) with the thread's format type
// set first; the entry's result.
int send_process(uint32_t log_id, int format_type, const Arguments &args);
int send_second_cpu(uint32_t log_id, int format_type, const Arguments &args);

}  // namespace zr::fuzz
