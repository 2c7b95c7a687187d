// mintid-parse's command line: its options, its help, and the inputs it names.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "converting/conversion.hpp"
#include "mintid_parse/printers.hpp"
#include "output/output_sink.hpp"
#include "reading/families.hpp"
#include "reading/scanner.hpp"

// The argument that names standard input among the identifiers, as POSIX tools take it.
inline constexpr std::string_view kStandardInputArgument = "-";

// One input named on the command line: an identifier (or a line to scan), or a file whose
// lines are read as standard input's are (--file).
struct Input {
    std::string_view text;
    bool file = false;
};

// Whether each row names the input it came from: by default when there is more than one
// input or a folder (-H, --with-filename: always; --no-filename: never), as grep does.
enum class FileNames { automatic, always, never };

struct Options {
    Format format = Format::table;
    FileNames file_names = FileNames::automatic;
    bool headings = true;
    // The table's last column lists the parts each identifier holds besides its time.
    bool fields = false;
    // Find identifiers inside each line instead of reading each line as one.
    bool scan = false;
    ScanKinds kinds;
    // How many threads a scan uses (--threads); 0 for as many as the cores it may use.
    std::size_t threads = 0;
    // Print each identifier in another form instead (--to), one line per line given.
    bool convert = false;
    ConvertTarget target;
    ReadOptions reading;
    // The identifiers (or lines to scan) and the files given, in order; kStandardInputArgument
    // reads standard input there. Empty: standard input alone.
    std::vector<Input> inputs;
};

// Reads the argument vector into `options`. Returns -1 to go on, or the exit status to end
// with at once: 0 after printing the help or the version to `out`, 2 after a usage error
// on `err`.
int parse_options(int argc, const char* const* argv, Options& options, const OutputSink& out, const OutputSink& err);
