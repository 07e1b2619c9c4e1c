#pragma once
// Running part of a test in a child process: for work that must be killed, or that changes
// process-wide limits.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace test_support {

// Runs `body` in a forked child, which exits with what it returns: that status, or -1 when the
// child did not exit normally.
inline int run_in_child(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace test_support
