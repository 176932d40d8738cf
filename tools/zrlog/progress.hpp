// A progress line on standard error for long operations: "<what> 41000/100000".
#pragma once

#include <cstdint>
#include <unistd.h>

#include <cstdio>

namespace zrlog {

class Progress {
public:
    Progress(const char *what, uint64_t total) : what_(what), total_(total) {}
    void step(uint64_t done)
    {
        // About a hundred updates, whatever the total.
        if (!::isatty(2) || total_ < 1000 || (done % (total_ / 100 + 1) != 0 && done != total_)) return;
        std::fprintf(stderr, "\r%s %llu/%llu", what_, static_cast<unsigned long long>(done),
                     static_cast<unsigned long long>(total_));
        if (done == total_) std::fputc('\n', stderr);
    }

private:
    const char *what_;
    uint64_t total_;
};

}  // namespace zrlog
