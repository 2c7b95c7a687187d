// mintid-parse's run: options, then each input in turn, then the exit status.
#include "mintid_parse/front_end.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "mintid_parse/input_files.hpp"
#include "platform/platform.hpp"
#include "reading/given_id.hpp"
#include "reading/scanner.hpp"
#include "text/escaped_text.hpp"

namespace {

// Static for its 256 KiB row buffer; each run starts it afresh.
Session& fresh_session(const OutputSink& out) {
    static Session session;
    session.options = Options{};
    session.rows.sink = &out;
    session.rows.size = 0;
    session.any_invalid = false;
    session.any_found = false;
    session.lines_read = 0;
    session.at_input_start = true;
    session.heading_pending = false;
    session.err = nullptr;
    session.lines_converted = 0;
    session.rows.file = RowFile{};
    session.rows.widths = TableWidths{};
    session.first_column_base = 0;
    return session;
}

// One input to read, in order: an identifier given as an argument, standard input, or a file
// (named, or found in a folder named).
struct Source {
    enum class Kind { argument, standard_input, file } kind;
    std::string_view text;  // the argument, or the path as given
    std::string found;      // the path of a file found in a folder
    bool in_folder = false;

    std::string_view path() const { return in_folder ? std::string_view(found) : text; }
};

// The inputs of the command line, each folder replaced by the files under it. False where a
// folder could not be read (named on `err`); the rest are still there.
bool expand_inputs(const Options& options, std::vector<Source>& sources, bool& any_folder, const OutputSink& err) {
    bool all_read = true;
    if (options.inputs.empty()) {
        sources.push_back({Source::Kind::standard_input, kStandardInputArgument, {}, false});
    }
    for (const Input& input : options.inputs) {
        if (input.text == kStandardInputArgument) {
            sources.push_back({Source::Kind::standard_input, input.text, {}, false});
        } else if (!input.file) {
            sources.push_back({Source::Kind::argument, input.text, {}, false});
        } else if (is_folder(input.text)) {
            any_folder = true;
            std::vector<std::string> files;
            all_read = files_under(input.text, files, err) && all_read;
            for (std::string& file : files) {
                sources.push_back({Source::Kind::file, input.text, std::move(file), true});
            }
        } else {
            sources.push_back({Source::Kind::file, input.text, {}, false});
        }
    }
    return all_read;
}

// Whether the rows name their files, and the FILE column's width: the longest name as the
// table shows it.
RowFile row_file(const Options& options, const std::vector<Source>& sources, bool any_folder) {
    const auto inputs = std::count_if(sources.begin(), sources.end(),
                                      [](const Source& s) { return s.kind != Source::Kind::argument; });
    RowFile file;
    file.shown = !options.convert && (options.file_names == FileNames::always ||
                                      (options.file_names == FileNames::automatic && (inputs > 1 || any_folder)));
    file.width = 4;  // "FILE"
    for (const Source& source : sources) {
        if (file.shown && source.kind != Source::Kind::argument) {
            char shown[kMaxShownFileBytes * kMaxEscapedBytesPerByte];
            const std::string_view name = source.path().substr(0, kMaxShownFileBytes);
            file.width = std::max(file.width, static_cast<std::size_t>(put_shown_path(shown, name) - shown));
        }
    }
    return file;
}

std::size_t decimal_digits(std::uint64_t value) {
    std::size_t digits = 1;
    for (; value >= 10; value /= 10) {
        ++digits;
    }
    return digits;
}

void widen_to_found(void* context, const ScanMatch& match) {
    auto& width = *static_cast<std::size_t*>(context);
    width = std::max(width, table_id_width(ShownId{match.text, false}));
}

// The table's widths from what is known before its first row: the identifiers of the
// arguments, and the sizes of the inputs, which bound both a line's number and a column.
TableWidths table_widths(const Options& options, const std::vector<Source>& sources, const InputSource& in) {
    TableWidths widths;
    std::uint64_t largest = 0;
    std::uint64_t arguments = 0;
    for (const Source& source : sources) {
        if (source.kind == Source::Kind::argument) {
            ++arguments;
            largest = std::max<std::uint64_t>(largest, source.text.size());
            if (options.scan) {
                scan_text(source.text, 0, true, options.kinds, options.reading, ScanCallback{widen_to_found, &widths.id});
            } else {
                const GivenId given = take_given_id(source.text);
                widths.id = std::max(widths.id, table_id_width(ShownId{given.shown, given.cut}));
            }
        } else if (source.kind == Source::Kind::standard_input) {
            largest = std::max(largest, in.known_size);
        } else {
            largest = std::max(largest, regular_file_size(source.path()));
        }
    }
    largest = std::max(largest, arguments);
    widths.line = std::max(widths.line, decimal_digits(largest));
    widths.column = std::max(widths.column, decimal_digits(largest));
    return widths;
}

// Rows as the binary records of page_records.hpp, which carry no parts besides the time, and
// UTC times as counts since 1970.
void write_records(Options& options) {
    options.format = Format::records;
    options.reading.fields = false;
    options.reading.civil_span = false;
}

int exit_status(const Session& session) {
    if (session.options.scan) {
        return session.any_found ? 0 : 1;
    }
    return session.any_invalid ? 1 : 0;
}

}  // namespace

int run_parse_for_page(const InputSource& in, const OutputSink& out, PageReading& page) {
    Session& session = fresh_session(out);
    session.options.format = Format::page;
    session.options.reading = page.options;
    if (page.records) {
        write_records(session.options);
    }
    session.options.scan = page.scan;
    session.options.kinds = default_scan_kinds(page.options.snowflake);
    session.lines_read = page.lines_before;
    session.at_input_start = page.input_start;
    session.first_column_base = page.column_base;
    const InputEnd end = read_input_lines(session, in);
    flush(session.rows);
    if (end == InputEnd::binary) {
        page.nul_offset = session.nul_offset;
        return 3;
    }
    return end == InputEnd::utf16 ? 2 : exit_status(session);
}

namespace {

// The command's run, its rows as `rows_as_records` chooses.
int run_parse(int argc, const char* const* argv, const InputSource& in, const OutputSink& out, const OutputSink& err,
              bool rows_as_records) {
    // Options first, wherever they stand, so that a usage error prints nothing else.
    Session& session = fresh_session(out);
    session.err = &err;
    if (const int status = parse_options(argc, argv, session.options, out, err); status >= 0) {
        return status;
    }
    // The parts besides the time are read only where they are printed.
    session.options.reading.fields = session.options.fields || session.options.format != Format::table;
    if (rows_as_records) {
        write_records(session.options);
        session.options.threads = 1;
    }
    const Options& options = session.options;
    std::vector<Source> sources;
    bool any_folder = false;
    bool refused_input = !expand_inputs(options, sources, any_folder, err);
    session.rows.file = row_file(options, sources, any_folder);
    session.rows.widths = table_widths(options, sources, in);
    if (options.format == Format::table && options.headings && !options.convert) {
        if (options.scan) {
            session.heading_pending = true;
        } else {
            write_table_heading(session.rows, options.scan, options.fields);
        }
    }
    InputEnd end = InputEnd::complete;
    // Standard input refused as binary is named, and the other inputs are still read.
    const auto read_standard_input = [&] {
        end = read_input_lines(session, in);
        if (end == InputEnd::binary) {
            flush(session.rows);
            err.write(err.context, binary_input_message("standard input", session.nul_offset));
            refused_input = true;
            end = InputEnd::complete;
        }
    };
    // The arguments count as lines among themselves; each file and standard input from 1.
    std::uint64_t arguments_read = 0;
    for (const Source& source : sources) {
        if (end == InputEnd::utf16) {
            break;
        }
        if (source.kind == Source::Kind::argument) {
            session.rows.file.name.reset();
            session.lines_read = arguments_read++;
            if (!read_argument(session, source.text)) {
                flush(session.rows);
                note_argument_naming_a_file(source.text, err);
            }
            continue;
        }
        session.rows.file.name = source.path();
        session.lines_read = 0;
        if (source.kind == Source::Kind::standard_input) {
            read_standard_input();
        } else {
            flush(session.rows);
            // A binary file found in a folder is skipped, as grep does, unless scanned.
            refused_input = !read_input_file(session, source.path(), err, source.in_folder) || refused_input;
        }
    }
    flush(session.rows);
    if (end == InputEnd::utf16) {
        err.write(err.context, kUtf16Message);
        return 2;
    }
    return refused_input ? 2 : exit_status(session);
}

}  // namespace

int run_parse_front_end(int argc, const char* const* argv, const InputSource& in, const OutputSink& out,
                        const OutputSink& err) {
    return run_parse(argc, argv, in, out, err, false);
}

int run_parse_front_end_records(int argc, const char* const* argv, const InputSource& in, const OutputSink& out,
                                const OutputSink& err) {
    return run_parse(argc, argv, in, out, err, true);
}
