// mintid-parse's run: options, then each input in turn, then the exit status.
#include "mintid_parse/front_end.hpp"

#include "mintid_parse/input_files.hpp"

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
    return session;
}

int exit_status(const Session& session) {
    if (session.options.scan) {
        return session.any_found ? 0 : 1;
    }
    return session.any_invalid ? 1 : 0;
}

}  // namespace

int run_parse_for_page(const InputSource& in, const OutputSink& out, const PageReading& page) {
    Session& session = fresh_session(out);
    session.options.format = page.records ? Format::records : Format::page;
    session.options.reading = page.options;
    // Records carry no parts besides the time, and UTC times as counts since 1970.
    session.options.reading.fields = !page.records;
    session.options.reading.civil_span = !page.records;
    session.options.scan = page.scan;
    session.options.kinds = default_scan_kinds(page.options.snowflake.given);
    session.lines_read = page.lines_before;
    // Blocks end at the ends of lines: only the first has none before it.
    session.at_input_start = page.lines_before == 0;
    const InputEnd end = read_input_lines(session, in);
    flush(session.rows);
    return end == InputEnd::utf16 ? 2 : exit_status(session);
}

int run_parse_front_end(int argc, const char* const* argv, const InputSource& in, const OutputSink& out,
                        const OutputSink& err) {
    // Options first, wherever they stand, so that a usage error prints nothing else.
    Session& session = fresh_session(out);
    session.err = &err;
    if (const int status = parse_options(argc, argv, session.options, out, err); status >= 0) {
        return status;
    }
    // The parts besides the time are read only where they are printed.
    session.options.reading.fields = session.options.fields || session.options.format != Format::table;
    const Options& options = session.options;
    if (options.format == Format::table && options.headings && !options.convert) {
        if (options.scan) {
            session.heading_pending = true;
        } else {
            write_table_heading(session.rows, options.scan, options.fields);
        }
    }
    InputEnd end = InputEnd::complete;
    bool refused_input = false;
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
    if (options.inputs.empty()) {
        read_standard_input();
    }
    for (const Input& input : options.inputs) {
        if (end == InputEnd::utf16) {
            break;
        }
        if (input.text == kStandardInputArgument) {
            read_standard_input();
        } else if (input.file) {
            flush(session.rows);
            refused_input = !read_input_file(session, input.text, err) || refused_input;
        } else if (!read_argument(session, input.text)) {
            flush(session.rows);
            note_argument_naming_a_file(input.text, err);
        }
    }
    flush(session.rows);
    if (end == InputEnd::utf16) {
        err.write(err.context, kUtf16Message);
        return 2;
    }
    return refused_input ? 2 : exit_status(session);
}
