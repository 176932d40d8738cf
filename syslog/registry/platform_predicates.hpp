// Lists of device predicates that capability rules combine, tested in order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "zr_syslog_platform.h"

namespace zr::registry {

using Predicate = int (*)(void);

// Up to six predicates; the unused slots at the end are null.
using Predicates = std::array<Predicate, 6>;

// True when one of the predicates answers non-zero; the first that does ends the test.
inline bool any_of(const Predicates &predicates)
{
    for (Predicate p : predicates) {
        if (!p) break;
        if (p()) return true;
    }
    return false;
}

// The platform type test as a predicate of its own.
template <uint32_t Type>
int is_platform_type()
{
    return zr_is_platform(Type);
}

}  // namespace zr::registry
