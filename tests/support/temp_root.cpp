/*
 * Creates a fresh directory tree, points $ZR_SYSLOG_ROOT at it, and on destruction restores the
 * old value before deleting the tree.
 */
#include "support/temp_root.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace zr::test {

TempRoot::TempRoot()
{
    // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "zr_syslog_root.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    for (const char *dir : {"/etc", "/flash/log", "/run/ipc"})
        std::filesystem::create_directories(path_ + dir);
    if (const char *old = std::getenv("ZR_SYSLOG_ROOT")) {
        previous_ = old;
        had_previous_ = true;
    }
    setenv("ZR_SYSLOG_ROOT", path_.c_str(), 1);
}

TempRoot::~TempRoot()
{
    if (had_previous_)
        setenv("ZR_SYSLOG_ROOT", previous_.c_str(), 1);
    else
        unsetenv("ZR_SYSLOG_ROOT");
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace zr::test
