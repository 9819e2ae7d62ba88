/*
 * Runs work in a forked child and brings its string back through a pipe. The parent reads until
 * the pipe ends and only then waits for the child, so a result larger than the pipe holds cannot
 * leave both stuck. The text counts only if the child exited with 0; otherwise its exit status is
 * described.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <string_view>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR)
            return;
        // An interrupted write leaves the bytes untouched and the loop tries again.
        if (written > 0)
            bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The end of file comes only once every write end is closed, so the parent must close its own copy
// before calling this.
std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string WorkResult(const std::function<std::string()>& work) {
    try {
        return work();
    } catch (const std::exception& error) {
        return std::string("threw ") + error.what();
    }
}

std::string HowItEnded(int status) {
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "exited with " + std::to_string(WEXITSTATUS(status));
}

} // namespace

std::string InChild(const std::function<std::string()>& work) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "no pipe to a child";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        WriteAll(pipeEnds[1], WorkResult(work));
        // The child leaves at once: the test runner's exit handlers belong to the parent.
        std::_Exit(0);
    }
    ::close(pipeEnds[1]);
    const std::string result = ReadAll(pipeEnds[0]);
    ::close(pipeEnds[0]);
    int status = 0;
    // After a failed fork, waitpid must not run: given -1 it would wait for any child.
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return "no child";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : HowItEnded(status);
}

void BecomeNobodyIfRoot() {
    constexpr uid_t kNobody = 65534;
    // Groups go first, since after setuid the process may no longer change them.
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        std::_Exit(3);
}
