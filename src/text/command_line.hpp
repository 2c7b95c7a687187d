// What the programs' command lines share: options as getopt_long reads them, and usage errors.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "output/output_sink.hpp"

// An argument that is an option rather than an operand: "-" alone is an operand.
inline bool is_option(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

// An option that takes a value, as getopt_long takes it: "--name=VALUE" or "--name VALUE".
// True when `argv[i]` is that option; `value` is then its value, and `missing` is set when the
// vector ends before it.
inline bool takes_value(std::string_view name, int argc, const char* const* argv, int& i, std::string_view& value,
                        bool& missing) {
    const std::string_view argument = argv[i];
    if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=') {
        value = argument.substr(name.size() + 1);
        return true;
    }
    if (argument != name) {
        return false;
    }
    missing = i + 1 == argc;
    value = missing ? std::string_view{} : std::string_view(argv[++i]);
    return true;
}

// Writes "PROGRAM: MESSAGE", `value` quoted as a terminal shows it (its first 1024 bytes), then
// `after`, then the help's hint, to `err`; returns 2, the status of a usage error.
int program_usage_error(const OutputSink& err, std::string_view program, std::string_view message,
                        std::optional<std::string_view> value = {}, std::string_view after = {});
