// Child processes for the command-line tests on POSIX systems, through posix_spawn.
#include "run_process.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs one child process to its end with its standard streams tied to temporary files. run_program
// makes the files, turns the argument and environment strings into pointer arrays, spawns the
// child, waits for it and then reads the captured text back, deleting each file. Since the streams
// are files and not pipes, the child can write any amount while the parent simply waits. A setup
// or start error is thrown as std::runtime_error, while the child's own failure comes back in
// RunResult.
std::string read_and_remove(const std::string& path) {
    std::string data;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[65536];
        std::size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            data.append(chunk, got);
        }
        (void)std::fclose(file);
    }
    (void)std::remove(path.c_str());
    return data;
}

std::string make_temp_file() {
    char name[] = "/tmp/mintid-test-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    // mkstemp has already created the file, so the name alone is enough from here: the parent and
    // the child each open it again by path.
    close(fd);
    return name;
}

// Drops an inherited entry when an override has the same name, because with duplicates it is not
// settled which one the child finds. With A=1 and B=2 inherited and A=3 wanted, the result is B=2,
// A=3.
std::vector<std::string> merged_environment(const std::vector<std::string>& overrides) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string current = *entry;
        const std::string name = current.substr(0, current.find('='));
        bool overridden = false;
        for (const std::string& wanted : overrides) {
            overridden = overridden || wanted.substr(0, wanted.find('=')) == name;
        }
        if (!overridden) {
            merged.push_back(current);
        }
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

// The pointers lead into the strings of `texts`, so that vector must stay alive and unchanged
// until posix_spawn has returned.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    // The argument and environment arrays carry no length; the null pointer marks their end.
    pointers.push_back(nullptr);
    return pointers;
}

void set_up_stream(posix_spawn_file_actions_t& actions, int fd, StreamSetup setup,
                   const std::string& capture_path) {
    switch (setup) {
        case StreamSetup::capture:
            // There is no O_CREAT, since make_temp_file has created the file; the mode of 0 is
            // therefore unused.
            posix_spawn_file_actions_addopen(&actions, fd, capture_path.c_str(), O_WRONLY | O_TRUNC, 0);
            break;
        case StreamSetup::closed:
            // The capture file then stays empty, and the result holds an empty string for this
            // stream.
            posix_spawn_file_actions_addclose(&actions, fd);
            break;
        case StreamSetup::full_disk:
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/full", O_WRONLY, 0);
            break;
    }
}

std::string make_input_file(const std::string& content) {
    std::string path = make_temp_file();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
        // Buffered bytes may reach the disk only in fclose, so its result counts as much as that
        // of fwrite.
        if (std::fclose(file) == 0 && written) {
            return path;
        }
    }
    throw std::runtime_error("cannot write the child's input");
}

}  // namespace

std::size_t longest_test_argument() {
    // 102400 bytes, below the 131072 that Linux accepts for one argument with 4 KiB pages.
    return std::size_t{100} * 1024;
}

RunResult run_program(const std::string& path, const std::vector<std::string>& args,
                      const RunOptions& options) {
    const std::string out_path = make_temp_file();
    const std::string err_path = make_temp_file();
    const std::string in_path = make_input_file(options.in);

    std::vector<std::string> argv_texts{path};
    argv_texts.insert(argv_texts.end(), args.begin(), args.end());
    std::vector<std::string> env_texts = merged_environment(options.env);
    std::vector<char*> argv = c_strings(argv_texts);
    std::vector<char*> envp = c_strings(env_texts);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A closed descriptor 0 would not do: under QEMU the emulator's own files would take it.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.in_unreadable ? "/" : in_path.c_str(),
                                     O_RDONLY, 0);
    set_up_stream(actions, STDOUT_FILENO, options.out, out_path);
    set_up_stream(actions, STDERR_FILENO, options.err, err_path);

    pid_t child = 0;
    // posix_spawn returns the error number instead of setting errno, so the message below is built
    // from the return value.
    const int spawn_error = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawn_error != 0) {
        (void)std::remove(in_path.c_str());
        throw std::runtime_error("cannot start " + path + ": " + std::strerror(spawn_error));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Only now: under QEMU user mode posix_spawn may return before the child has opened it.
    (void)std::remove(in_path.c_str());

    RunResult result;
    // A child ended by a signal has no exit status and is reported as -1.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_and_remove(out_path);
    result.err = read_and_remove(err_path);
    return result;
}
