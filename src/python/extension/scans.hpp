// A text's lines scanned for identifiers, as --scan reads a file.
#ifndef MINTID_PYTHON_SCANS_HPP
#define MINTID_PYTHON_SCANS_HPP

#include <cstddef>
#include <vector>

#include "extension/texts.hpp"
#include "sql/sql_reader.h"

namespace mintid_python {

// What a scan finds in a line, gathered before Readings are made (with the GIL held).
struct Found {
    std::size_t offset;
    std::size_t size;
    mintid_sql_reading reading;
};

// The finds of one line, and where the line starts in its text.
struct LineFinds {
    std::size_t line_start;
    std::vector<Found> finds;
};

// Scans each line of `text` on its own, as --scan reads a file: a match never spans a line.
// Runs without the GIL.
mintid_sql_status scan_lines(const Utf8& text, mintid_sql_text kinds, mintid_sql_text snowflake,
                             std::vector<LineFinds>& lines);

}  // namespace mintid_python

#endif
