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

// Finds and reads the files behind --file. A folder is walked into a sorted list of paths, and a
// file is opened and handed to read_input_lines through a callback, with an OpenFile carrying the
// stream and its first read error between the two. Failures are written to the error sink and
// returned as false, which the front end turns into exit status 2 while it goes on with its other
// inputs.
struct OpenFile {
    std::FILE* file;
    int error = 0;  // errno of the first failed read
};

// Returns 0 at the end of the file and on failure alike, so the failure is kept in `error` for
// read_input_file to find. If a read fails after some bytes, those are still handed over; the
// stream's error flag stays set, and a later empty read records it.
std::size_t read_file(void* context, char* buffer, std::size_t size) {
    auto& open = *static_cast<OpenFile*>(context);
    const std::size_t got = std::fread(buffer, 1, size, open.file);
    if (got == 0 && std::ferror(open.file) != 0 && open.error == 0) {
        open.error = errno != 0 ? errno : EIO;
    }
    return got;
}

void write_error(const OutputSink& err, const std::string& text) {
    err.write(err.context, text);
}

// Adds the files under `folder` (whose real path is `root`'s or inside it) to `files`.
bool add_files_under(const std::filesystem::path& folder, const std::filesystem::path& root,
                     std::vector<std::string>& files, const OutputSink& err) {
    std::error_code error;
    std::vector<std::filesystem::path> entries;
    // A failed step sets `error` and ends the loop. The entries gathered so far are then dropped,
    // so a folder that cannot be listed to its end adds no files.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    if (error) {
        write_error(err, "mintid-parse: cannot read '" + shown_path(folder.string()) + "': " + error.message() + "\n");
        return false;
    }
    // Directory order is unspecified, so sorting keeps the output the same from run to run. Names
    // compare as text: "id10" comes before "id9".
    std::sort(entries.begin(), entries.end(),
              [](const std::filesystem::path& a, const std::filesystem::path& b) { return a.filename().string() < b.filename().string(); });
    bool all_read = true;
    for (const std::filesystem::path& entry : entries) {
        // symlink_status does not follow a link, so a link to a folder is not mistaken for a
        // folder below. An entry that is no link, folder or regular file, such as a pipe, is left
        // out.
        const std::filesystem::file_status status = std::filesystem::symlink_status(entry, error);
        if (std::filesystem::is_symlink(status)) {
            // Followed to a file inside the folder given; never to a folder (no loop, no file twice).
            const std::filesystem::path target = std::filesystem::canonical(entry, error);
            // Both paths are canonical, so comparing their parts is enough. With root /data/logs,
            // the target /data/logs/a.txt gives "a.txt" and is taken; /data/other/b.txt gives
            // "../other/b.txt" and is refused.
            const std::filesystem::path within = error ? std::filesystem::path() : target.lexically_relative(root);
            if (!within.empty() && *within.begin() != ".." && std::filesystem::is_regular_file(target, error)) {
                files.push_back(entry.string());
            }
        } else if (std::filesystem::is_directory(status)) {
            // The call stands before && so that this folder is walked even after an earlier one
            // failed.
            all_read = add_files_under(entry, root, files, err) && all_read;
        } else if (std::filesystem::is_regular_file(status)) {
            files.push_back(entry.string());
        }
    }
    return all_read;
}

}  // namespace

std::uint64_t regular_file_size(std::string_view path) {
    std::error_code error;
    const std::filesystem::path file{std::string(path)};
    if (!std::filesystem::is_regular_file(file, error)) {
        return 0;
    }
    // On failure file_size returns the largest uintmax_t, which would widen the table's number
    // columns to 20 digits where it has 64 bits; 0 leaves them as they are.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

// The path is cut before it is escaped, which keeps the result within the buffer even if every
// byte takes its longest escape.
std::string shown_path(std::string_view path) {
    char shown[kMaxShownIdBytes * kMaxEscapedBytesPerByte];
    return {shown, put_shown_path(shown, path.substr(0, kMaxShownIdBytes))};
}

// Follows links, so a link to a folder is walked when named on the command line, though not when
// found inside a folder. A path that does not exist gives false and gets its message from
// read_input_file.
bool is_folder(std::string_view path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(std::filesystem::path(std::string(path)), error);
}

bool files_under(std::string_view path, std::vector<std::string>& files, const OutputSink& err) {
    std::error_code error;
    const std::filesystem::path folder{std::string(path)};
    // Used only to judge links. The walk starts from `folder`, so the paths found keep the
    // spelling given: "logs" yields "logs/a.txt".
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    if (error) {
        write_error(err, "mintid-parse: cannot read '" + shown_path(path) + "': " + error.message() + "\n");
        return false;
    }
    return add_files_under(folder, root, files, err);
}

// Expects the caller to have set the row's file name and the line count for this file.
bool read_input_file(Session& session, std::string_view path, const OutputSink& err, bool skip_binary) {
    const std::string name(path);
    // Cleared so that an old errno is not reported as this file's error.
    errno = 0;
    OpenFile open{std::fopen(name.c_str(), "rb")};
    if (open.file == nullptr) {
        write_error(err, "mintid-parse: cannot read '" + shown_path(path) + "': " + std::strerror(errno) + "\n");
        return false;
    }
    // Set for each file, as its own first bytes tell its encoding.
    session.at_input_start = true;
    const InputEnd end = read_input_lines(session, InputSource{read_file, &open});
    (void)std::fclose(open.file);  // a file only read: nothing is lost if closing fails
    if (end == InputEnd::utf16) {
        write_error(err, "mintid-parse: '" + shown_path(path) + "' is UTF-16, which mintid-parse does not read; "
                         "convert it to UTF-8 first, for example: iconv -f UTF-16 -t UTF-8 FILE | mintid-parse\n");
        return false;
    }
    // A skipped file counts as read, so it does not raise the exit status.
    if (end == InputEnd::binary && skip_binary) {
        write_error(err, "mintid-parse: skipped '" + shown_path(path) + "': binary (a NUL byte at offset " +
                             std::to_string(session.nul_offset) + "); --scan finds identifiers inside it\n");
        return true;
    }
    if (end == InputEnd::binary) {
        // The quotes are added here because binary_input_message also takes plain words, such as
        // "standard input".
        std::string quoted(1, '\'');
        quoted += shown_path(path);
        quoted += '\'';
        write_error(err, binary_input_message(quoted, session.nul_offset));
        return false;
    }
    // To read_input_lines a failed read looks like the end of the file, so it comes to light only
    // here, after the lines before it were read.
    if (open.error != 0) {
        write_error(err, "mintid-parse: cannot read '" + shown_path(path) + "': " + std::strerror(open.error) + "\n");
        return false;
    }
    return true;
}

// Only a hint for an argument that did not read as an identifier; it leaves the exit status alone.
void note_argument_naming_a_file(std::string_view argument, const OutputSink& err) {
    std::error_code error;
    if (argument.empty() || !std::filesystem::is_regular_file(std::filesystem::path(std::string(argument)), error)) {
        return;
    }
    const std::string shown = shown_path(argument);
    write_error(err, "mintid-parse: the argument '" + shown + "' was read as text, not as the file it names; --file=" +
                         shown + " reads the file\n");
}
