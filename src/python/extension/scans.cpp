// A text's lines scanned for identifiers, as --scan reads a file.
#include "extension/scans.hpp"

#include <cstring>

namespace mintid_python {

namespace {

// The scan's callback: `context` is the finds vector of the line being scanned, and offsets count
// from that line's start.
void gather(void* context, const mintid_sql_found* found) {
    static_cast<std::vector<Found>*>(context)->push_back({found->offset, found->size, found->reading});
}

}  // namespace

mintid_sql_status scan_lines(const Utf8& text, mintid_sql_text kinds, mintid_sql_text snowflake,
                             std::vector<LineFinds>& lines) {
    mintid_sql_status status = MINTID_SQL_OK;
    const auto size = static_cast<std::size_t>(text.size);
    // `<=` gives the empty line after a last newline its own entry: "ab\n" (size 3) yields starts
    // 0 and 3, and an empty text yields one.
    for (std::size_t start = 0; status == MINTID_SQL_OK && start <= size;) {
        const void* newline = size > start ? std::memchr(text.data + start, '\n', size - start) : nullptr;
        const std::size_t end =
            newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data) : size;
        // Added even if nothing is found, so an entry's index stays its line number less one.
        lines.push_back({start, {}});
        status = mintid_sql_scan({text.data + start, end - start}, kinds, snowflake, 0, gather, &lines.back().finds);
        start = end + 1;
    }
    return status;
}

}  // namespace mintid_python
