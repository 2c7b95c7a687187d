// The files --file names, read with stdio in binary mode, so that every system reads the
// same bytes.
#include "mintid_parse/input_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "text/escaped_text.hpp"

namespace {

struct OpenFile {
    std::FILE* file;
    int error = 0;  // errno of the first failed read
};

std::size_t read_file(void* context, char* buffer, std::size_t size) {
    auto& open = *static_cast<OpenFile*>(context);
    const std::size_t got = std::fread(buffer, 1, size, open.file);
    if (got == 0 && std::ferror(open.file) != 0 && open.error == 0) {
        open.error = errno != 0 ? errno : EIO;
    }
    return got;
}

// The path as it can be typed again: as it is when it is printable ASCII (a Windows path's
// backslashes stay single), otherwise as a terminal shows it, every byte that could act
// escaped.
std::string shown_path(std::string_view path) {
    if (std::all_of(path.begin(), path.end(), [](char c) { return c >= ' ' && c <= '~'; })) {
        return std::string(path.substr(0, kMaxShownIdBytes));
    }
    char escaped[kMaxShownIdBytes * kMaxEscapedBytesPerByte];
    return {escaped, put_terminal_text(escaped, path.substr(0, kMaxShownIdBytes))};
}

void write_error(const OutputSink& err, const std::string& text) {
    err.write(err.context, text);
}

}  // namespace

bool read_input_file(Session& session, std::string_view path, const OutputSink& err) {
    const std::string name(path);
    errno = 0;
    OpenFile open{std::fopen(name.c_str(), "rb")};
    if (open.file == nullptr) {
        write_error(err, "mintid-parse: cannot read '" + shown_path(path) + "': " + std::strerror(errno) + "\n");
        return false;
    }
    session.at_input_start = true;
    const InputEnd end = read_input_lines(session, InputSource{read_file, &open});
    (void)std::fclose(open.file);  // a file only read: nothing is lost if closing fails
    if (end == InputEnd::utf16) {
        write_error(err, "mintid-parse: '" + shown_path(path) + "' is UTF-16, which mintid-parse does not read; "
                         "convert it to UTF-8 first, for example: iconv -f UTF-16 -t UTF-8 FILE | mintid-parse\n");
        return false;
    }
    if (end == InputEnd::binary) {
        std::string quoted(1, '\'');
        quoted += shown_path(path);
        quoted += '\'';
        write_error(err, binary_input_message(quoted, session.nul_offset));
        return false;
    }
    if (open.error != 0) {
        write_error(err, "mintid-parse: cannot read '" + shown_path(path) + "': " + std::strerror(open.error) + "\n");
        return false;
    }
    return true;
}

void note_argument_naming_a_file(std::string_view argument, const OutputSink& err) {
    std::error_code error;
    if (argument.empty() || !std::filesystem::is_regular_file(std::filesystem::path(std::string(argument)), error)) {
        return;
    }
    const std::string shown = shown_path(argument);
    write_error(err, "mintid-parse: the argument '" + shown + "' was read as text, not as the file it names; --file=" +
                         shown + " reads the file\n");
}
