// A daemon's message text from its format and arguments, as vsnprintf writes
// it, without vsnprintf's set-up for the conversions daemons use.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace zr {

// vsnprintf(buf, size, fmt, ap), byte for byte and result for result.
//
// Written here: literal text, "%%", and %d %i %u %x %X %c %s %p with the flags
// "-+ #0", a width and a precision (numbers or '*') and, for the integer
// conversions, the lengths hh, h, l, ll and z. Anything else in the format
// (floating point, %n, %o, positional arguments, wide characters, grouping,
// other lengths, a malformed conversion) hands the whole format to vsnprintf
// with the argument list as it came in, so its output is vsnprintf's in every
// case. As with vsnprintf, ap is indeterminate afterwards.
int format_message(char *buf, size_t size, const char *fmt, va_list ap);

// The most arguments vsnprintf can read for fmt: one for each conversion, one
// more for each '*' width or precision, and for positional conversions ("%3$s",
// "%*2$d") at least the highest position named. "%%" reads none. An upper
// bound, never less than what is read, for a caller that passes a fixed set of
// arguments rather than the daemon's own.
size_t arguments_read_at_most(const char *fmt);

}  // namespace zr
