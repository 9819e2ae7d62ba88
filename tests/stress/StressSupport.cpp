#include "StressSupport.h"

#include "wordlist/FileError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <sys/wait.h>
#include <unistd.h>

namespace {

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR)
            return;
        if (written > 0)
            bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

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
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return "no child";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : HowItEnded(status);
}

std::string LoadMessage(TWordList& list, const std::string& fileName) {
    try {
        list.Load(fileName);
    } catch (const EFileError& error) {
        return error.what();
    }
    return "loaded";
}

std::string SaveMessage(const TWordList& list, const std::string& fileName) {
    try {
        list.Save(fileName);
    } catch (const EFileError& error) {
        return error.what();
    }
    return "saved";
}

TWordList NumberedList(std::size_t lines, std::string_view tag) {
    std::string text;
    char number[24];
    for (std::size_t i = 0; i < lines; ++i) {
        std::snprintf(number, sizeof number, "%06zu", i);
        text.append("word ").append(number).append(" = palabra ").append(number);
        text.append("(").append(tag).append(")\r\n");
    }
    TWordList list;
    list.LoadText(std::move(text));
    return list;
}
