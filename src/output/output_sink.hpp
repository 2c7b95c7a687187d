// Where a front end's output goes.
#pragma once

#include <string_view>

// `write` receives each piece as soon as it is complete (a line, the usage text, a block
// of rows) and must deliver it at once; a sink that cannot write ends the program itself,
// so a front end never goes on after lost output.
struct OutputSink {
    void (*write)(void* context, std::string_view text);
    void* context;
};
