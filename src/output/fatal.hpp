// The program's one failure path: a message on standard error and exit status 2.
#pragma once

#include <string>

// Writes "panic: ", the message with a tab after each line feed inside it, and a closing
// line feed to standard error, then ends the process with exit status 2 at once.
// Standard output is not flushed again: every line the program prints is flushed as it is
// written, so what stdout already holds stays, and nothing half-written is retried.
[[noreturn]] void fatal_stop(const std::string& message);
