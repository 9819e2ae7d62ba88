#pragma once

#include <functional>
#include <string>

// Runs the work in a child process and returns the text it returned. Whatever
// the work does to its process (a file size limit, another user, another
// current folder, a crash) stays there; a child that does not come back is
// described instead, "ended by signal 11" or "exited with 1", and an exception
// it let out as "threw " and its message.
std::string InChild(const std::function<std::string()>& work);

// Run as root, gives up root for the unprivileged user nobody, so that file
// permissions hold for the rest of the process; does nothing for anyone else.
void BecomeNobodyIfRoot();
