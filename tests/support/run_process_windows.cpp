// Child processes for the command-line tests on Windows (and under Wine), through CreateProcess.
#include "run_process.hpp"

#include <stdexcept>

#include <windows.h>

namespace {

// Quotes one argument so that the child's C runtime splits it back out unchanged.
std::string quoted_argument(const std::string& argument) {
    // An empty argument needs quotes too, or it would vanish between the spaces of the command
    // line.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        return argument;
    }
    std::string quoted = "\"";
    // Length of the current run of backslashes, held back until the next character shows whether
    // the run must be doubled. For a\"b the run is 1 when the quote arrives, so 1 * 2 + 1 = 3
    // backslashes go out before it: two stand for the literal one and the third escapes the quote.
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        quoted += c;
        backslashes = 0;
    }
    // The closing quote follows a trailing run, so the run is doubled; otherwise its last
    // backslash would escape that quote and the argument would run on into the next one.
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

// The build system hands over POSIX paths when the tests run under Wine, which maps the
// POSIX root to drive Z:.
std::string windows_path(std::string path) {
    // A path such as /tmp/a becomes Z:\tmp\a; one that does not start with a slash is left as it
    // is.
    if (!path.empty() && path[0] == '/') {
        for (char& c : path) {
            c = c == '/' ? '\\' : c;
        }
        path.insert(0, "Z:");
    }
    return path;
}

// The file's path with the parent's open handle to it. There is no destructor: read_and_remove
// closes the handle and deletes the file, so it is to be called once for each capture file.
struct CaptureFile {
    std::string path;
    HANDLE handle = INVALID_HANDLE_VALUE;
};

CaptureFile open_capture_file() {
    char directory[MAX_PATH];
    char name[MAX_PATH];
    // With 0 as its number, GetTempFileNameA picks an unused name and creates the file, which is
    // why CREATE_ALWAYS below finds one to truncate.
    if (GetTempPathA(MAX_PATH, directory) == 0 || GetTempFileNameA(directory, "mid", 0, name) == 0) {
        throw std::runtime_error("cannot name a temporary file");
    }
    // TRUE makes the handle inheritable. The child gets it only because run_program also asks
    // CreateProcessA to pass handles on.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE handle = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot create a temporary file");
    }
    return CaptureFile{name, handle};
}

std::string read_and_remove(const CaptureFile& file) {
    // The parent's handle goes first, since Windows keeps a deleted file in place until the last
    // handle to it is closed. The child must have ended by now, or the text could be incomplete.
    CloseHandle(file.handle);
    std::string data;
    const HANDLE reader = CreateFileA(file.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (reader != INVALID_HANDLE_VALUE) {
        char chunk[65536];
        DWORD got = 0;
        // At the end of a file ReadFile succeeds with zero bytes, so both the result and the count
        // are tested.
        while (ReadFile(reader, chunk, sizeof chunk, &got, nullptr) && got > 0) {
            data.append(chunk, got);
        }
        CloseHandle(reader);
    }
    DeleteFileA(file.path.c_str());
    return data;
}

// A file holding `content`, open for the child to read as its standard input; it is
// deleted when the handle is closed.
HANDLE open_input_file(const std::string& content) {
    char directory[MAX_PATH];
    char name[MAX_PATH];
    if (GetTempPathA(MAX_PATH, directory) == 0 || GetTempFileNameA(directory, "mid", 0, name) == 0) {
        throw std::runtime_error("cannot name a temporary file");
    }
    const HANDLE writer = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    DWORD written = 0;
    const bool ok = writer != INVALID_HANDLE_VALUE &&
                    WriteFile(writer, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                    written == content.size();
    if (writer != INVALID_HANDLE_VALUE) {
        CloseHandle(writer);
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // Delete-on-close takes effect once the last handle is closed, so the file outlives the
    // parent's copy for as long as the child holds its own. The handle starts at offset 0, ready
    // for the child to read.
    const HANDLE reader =
        ok ? CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                         OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr)
           : INVALID_HANDLE_VALUE;
    // Reached after a failed write as well as a failed open. No delete-on-close handle exists in
    // either case, so the file is deleted by name.
    if (reader == INVALID_HANDLE_VALUE) {
        DeleteFileA(name);
        throw std::runtime_error("cannot write the child's input");
    }
    return reader;
}

// Picks what the child gets as standard output or error. For a closed stream it gets a null
// handle, and the capture file, which exists all the same, reads back as empty.
HANDLE child_handle(StreamSetup setup, const CaptureFile& capture) {
    switch (setup) {
        case StreamSetup::capture:
            return capture.handle;
        case StreamSetup::closed:
            return nullptr;
        case StreamSetup::full_disk:
            break;
    }
    throw std::runtime_error("a full disk cannot be simulated on Windows");
}

}  // namespace

std::size_t longest_test_argument() {
    // Leaves 2767 characters of the 32767 for the program's path, the other arguments and the
    // quoting.
    return 30000;
}

RunResult run_program(const std::string& path, const std::vector<std::string>& args,
                      const RunOptions& options) {
    // Refused outright rather than ignored, so that a test relying on either option cannot pass
    // without it.
    if (!options.env.empty() || options.in_unreadable) {
        throw std::runtime_error("environment overrides and an unreadable input are not supported on Windows");
    }
    const std::string program = windows_path(path);
    std::string command_line = quoted_argument(program);
    for (const std::string& argument : args) {
        command_line += ' ';
        command_line += quoted_argument(argument);
    }

    const CaptureFile out = open_capture_file();
    const CaptureFile err = open_capture_file();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Without this flag CreateProcessA ignores the three handles set below.
    startup.dwFlags = STARTF_USESTDHANDLES;
    const HANDLE in = open_input_file(options.in);
    startup.hStdInput = in;
    startup.hStdOutput = child_handle(options.out, out);
    startup.hStdError = child_handle(options.err, err);

    PROCESS_INFORMATION process{};
    // The command line goes in through data() because the call takes a writable buffer. The TRUE
    // passes on the inheritable handles, and the null environment gives the child the parent's
    // own.
    if (!CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        // Closing the only handle to the input file also deletes it.
        CloseHandle(in);
        throw std::runtime_error("cannot start " + program);
    }
    // The child holds its own inherited copy, so the parent's is no longer needed.
    CloseHandle(in);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exit_code = 0;
    GetExitCodeProcess(process.hProcess, &exit_code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    RunResult result;
    result.exit_code = static_cast<int>(exit_code);
    result.out = read_and_remove(out);
    result.err = read_and_remove(err);
    return result;
}
