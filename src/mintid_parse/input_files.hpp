// Files as input: the files that --file names, read line by line as standard input is, and
// the note for an argument that names a file but reads as no identifier.
#pragma once

#include <string_view>

#include "mintid_parse/input_loop.hpp"
#include "output/output_sink.hpp"

// Reads the file at `path` as read_input_lines reads standard input. A file that cannot be
// opened or read is named on `err` with the reason, and false returned; so is one in UTF-16.
bool read_input_file(Session& session, std::string_view path, const OutputSink& err);

// When `argument` names a regular file, tells on `err` that it was read as an identifier
// (or a line) and that --file reads the file: a user used to grep must not get silence.
void note_argument_naming_a_file(std::string_view argument, const OutputSink& err);
