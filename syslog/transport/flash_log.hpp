// The flash log file's lock retries.
#pragma once

namespace zr {

// What the flash log does after a failed lock attempt on fd before the next
// one: one second of sleep. Tests replace it (null restores the sleep).
using FlashLockPause = void (*)(int fd);
void set_flash_lock_pause(FlashLockPause pause);

}  // namespace zr
