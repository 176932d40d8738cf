// A private filesystem root for one test: $ZR_SYSLOG_ROOT points at a fresh
// directory with etc/, flash/ and run/ inside, removed again afterwards.
#pragma once

#include <string>

namespace zr::test {

class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot &) = delete;
    TempRoot &operator=(const TempRoot &) = delete;

    const std::string &path() const { return path_; }
    // root + relative, e.g. at("/etc/logfifo")
    std::string at(const std::string &relative) const { return path_ + relative; }

private:
    std::string path_;
    std::string previous_;
    bool had_previous_ = false;
};

}  // namespace zr::test
