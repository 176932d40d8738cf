// The argument-layout walker of layouts given at run time.
#include "syslog/format/argument_layout.hpp"

#include "syslog/format/argument_walk.hpp"

namespace zr {

void walk_arguments(std::span<const ArgStep> steps, unsigned char *record, TakenArg (&taken)[kMaxTakenArgs],
                    va_list &ap)
{
    for (const ArgStep &s : steps) read_step(s, record, taken, ap);
}

}  // namespace zr
