// Files as input: the files that --file names, read line by line as standard input is, and
// the note for an argument that names a file but reads as no identifier.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mintid_parse/input_loop.hpp"
#include "output/output_sink.hpp"

// Reads the file at `path` as read_input_lines reads standard input. A file that cannot be
// opened or read is named on `err` with the reason, and false returned; so is one in UTF-16,
// and a binary one, unless `skip_binary`: then it is named as skipped, and true returned.
bool read_input_file(Session& session, std::string_view path, const OutputSink& err, bool skip_binary = false);

// Whether `path` names a folder (a symbolic link to one included, as given).
bool is_folder(std::string_view path);

// The size of the regular file at `path`, or 0 where it is none or cannot be read.
std::uint64_t regular_file_size(std::string_view path);

// Appends the files under the folder `path` to `files`, depth first, each folder's entries in
// the byte order of their names. A symbolic link is followed only to a file inside the
// folder; a folder within that cannot be read is named on `err`, and false returned.
bool files_under(std::string_view path, std::vector<std::string>& files, const OutputSink& err);

// `path` as it can be typed again, for messages.
std::string shown_path(std::string_view path);

// When `argument` names a regular file, tells on `err` that it was read as an identifier
// (or a line) and that --file reads the file: a user used to grep must not get silence.
void note_argument_naming_a_file(std::string_view argument, const OutputSink& err);
