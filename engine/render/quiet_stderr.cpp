/*
 * Points the standard error descriptor at /dev/null and keeps a duplicate to restore it from; if
 * either step fails, output stays as it was.
 */
#include "engine/render/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace engine {

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ < 0 || null < 0) {
        if (null >= 0) close(null);
        return;
    }
    dup2(null, STDERR_FILENO);
    close(null);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) return;
    // Flushed before restoring, so text buffered meanwhile is dropped too.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

}  // namespace engine
