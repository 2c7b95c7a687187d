// Many whole lines read or scanned on several threads at once: the lines cut into parts at
// line ends, each part read into rows of its own with its lines' numbers, the rows written in
// the parts' order, so that the output is the one thread's, byte for byte. There are more
// parts than threads, each thread taking the next part left when done with one, so that a
// thread that runs slower (a busier processor) holds the others up less.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mintid_parse/input_loop.hpp"
#include "mintid_parse/worker_threads.hpp"
#include "platform/platform.hpp"

namespace {

// The fewest bytes a part: fewer lines are read on the caller's thread alone, where waking
// the others would cost more than they save.
constexpr std::size_t kLeastBytesAPart = 4 << 10;

// The parts a thread: enough that the threads end together, few enough that each part's
// rows fill blocks.
constexpr std::size_t kPartsAThread = 4;

// What a part is read into: a session of its own, whose rows collect in `out`.
struct Part {
    Session session;
    std::string out;
};

struct Workers {
    std::unique_ptr<WorkerThreads> threads;
    std::vector<std::unique_ptr<Part>> parts;
};

Workers& workers_for(std::size_t threads) {
    static Workers workers;
    if (!workers.threads || workers.threads->size() != threads) {
        workers.threads = std::make_unique<WorkerThreads>(threads);
        workers.parts.clear();
        workers.parts.resize(threads * kPartsAThread);
        for (std::unique_ptr<Part>& part : workers.parts) {
            part = std::make_unique<Part>();
        }
    }
    return workers;
}

std::uint64_t count_lines(std::string_view lines) {
    return static_cast<std::uint64_t>(std::count(lines.begin(), lines.end(), '\n'));
}

}  // namespace

void read_whole_lines(Session& session, std::string_view lines) {
    if (lines.size() / kLeastBytesAPart <= 1) {
        read_lines(session, lines);
        return;
    }
    // The threads are the options' (started once), by default as many as the cores the
    // process may use, asked for only here: a few lines never pay for it. The parts as many
    // as the lines' size allows, up to kPartsAThread a thread.
    if (session.options.threads == 0) {
        session.options.threads = platform::usable_cores();
    }
    const std::size_t threads = session.options.threads;
    const std::size_t wanted = std::min(threads * kPartsAThread, lines.size() / kLeastBytesAPart);
    if (threads <= 1 || wanted <= 1) {
        read_lines(session, lines);
        return;
    }
    // The parts, of about equal size, each ending after a LF; their first lines' numbers.
    std::vector<std::string_view> pieces;
    std::vector<std::uint64_t> lines_before;
    std::uint64_t counted = session.lines_read;
    for (std::size_t p = 0, start = 0; p < wanted && start < lines.size(); ++p) {
        std::size_t end = p + 1 == wanted ? lines.size() : std::max(start, lines.size() * (p + 1) / wanted);
        if (end < lines.size()) {
            const void* feed = std::memchr(lines.data() + end, '\n', lines.size() - end);
            end = feed == nullptr ? lines.size() : static_cast<std::size_t>(static_cast<const char*>(feed) - lines.data()) + 1;
        }
        pieces.push_back(lines.substr(start, end - start));
        lines_before.push_back(counted);
        counted += count_lines(pieces.back());
        start = end;
    }
    Workers& workers = workers_for(threads);
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        Session& part = workers.parts[p]->session;
        part.options = session.options;
        part.rows.sink = nullptr;
        part.rows.size = 0;
        part.rows.file = session.rows.file;
        part.rows.widths = session.rows.widths;
        part.any_invalid = false;
        part.any_found = false;
        part.lines_read = lines_before[p];
        part.at_input_start = false;
        part.heading_pending = false;
        part.err = session.err;
        workers.parts[p]->out.clear();
    }
    std::atomic<std::size_t> next_piece{0};
    workers.threads->run([&](std::size_t /*thread*/) {
        for (std::size_t p; (p = next_piece.fetch_add(1, std::memory_order_relaxed)) < pieces.size();) {
            Part& part = *workers.parts[p];
            const OutputSink into_out{append_to_string, &part.out};
            part.session.rows.sink = &into_out;
            read_lines(part.session, pieces[p]);
            flush(part.session.rows);
            part.session.rows.sink = nullptr;
        }
    });
    // The parts' rows in order; a scan's heading before the first.
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const Part& part = *workers.parts[p];
        session.any_found = session.any_found || part.session.any_found;
        session.any_invalid = session.any_invalid || part.session.any_invalid;
        if (part.out.empty()) {
            continue;
        }
        if (session.heading_pending) {
            write_table_heading(session.rows, session.options.scan, session.options.fields);
            session.heading_pending = false;
        }
        flush(session.rows);
        session.rows.sink->write(session.rows.sink->context, part.out);
    }
    session.lines_read = counted;
}
