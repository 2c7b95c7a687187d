// Standard output and standard error as output sinks, with every failed write a fatal stop.
#pragma once

#include "output/output_sink.hpp"

// Each piece reaches standard output at once; a write or flush that fails is a fatal stop
// ("panic: writing to standard output: <reason>"), never a silent success.
OutputSink stdout_sink();

// Standard error, for usage errors; its failures are not reported (there is nowhere left).
OutputSink stderr_sink();
