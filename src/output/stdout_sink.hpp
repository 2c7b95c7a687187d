// Standard output and standard error as output sinks, with every failed write a fatal stop.
#pragma once

#include <string>

#include "output/output_sink.hpp"

// Each piece reaches standard output at once; a write or flush that fails is a fatal stop
// ("panic: writing to standard output: <reason>"), never a silent success.
OutputSink stdout_sink();

// Standard output for mintid-parse and the other programs beside mintid: a write that fails
// ends the program with "PROGRAM: writing to standard output: <reason>" on standard error
// and exit status 2. PROGRAM must outlive the sink.
OutputSink program_stdout_sink(const char* program);

// Ends the program at once with "PROGRAM: MESSAGE" on standard error and exit status 2.
[[noreturn]] void program_stop(const char* program, const std::string& message);

// Standard error, for usage errors; its failures are not reported (there is nowhere left).
OutputSink stderr_sink();
