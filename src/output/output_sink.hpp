// Where a front end's output goes.
#pragma once

#include <string>
#include <string_view>

// `write` receives each piece as soon as it is complete (a line, the usage text, a block
// of rows) and must deliver it at once; a sink that cannot write ends the program itself,
// so a front end never goes on after lost output.
struct OutputSink {
    void (*write)(void* context, std::string_view text);
    void* context;
};

// A sink that keeps what is written, appended to the std::string its context points at: the
// front ends' output where a caller takes it whole (the web page, the npm package).
inline void append_to_string(void* context, std::string_view text) {
    static_cast<std::string*>(context)->append(text);
}
