// The web page's rows as binary records: what its table, filter and timeline need of each
// reading, gathered into columns where the page's reader keeps them, with no text to decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "reading/reading.hpp"
#include "report/json_object.hpp"

// The span of a reading in Unix milliseconds, rounded down: NaN for both where it has no
// time; a local time at its wall-clock reading, as if it were UTC (as the page draws it).
void span_in_milliseconds(const IdReading& reading, double& start, double& until);

// Writes a row's record at `out` and returns its end: the span, where the identifier stands
// (its line, the column of its first byte and its size; kCutIdSize for the start of an
// over-long line, which is not there as it is shown), the kind and the zone. In the module's
// own byte order, which is also the page's.
char* put_page_record(char* out, const ShownId& id, const IdReading& reading, const FoundAt& place);

inline constexpr std::uint16_t kCutIdSize = 0xFFFF;

// The kind column's number for an invalid identifier.
inline constexpr std::uint8_t kInvalidKindPlace = 255;

// Zones of PageColumns::zone.
enum PageZone : std::uint8_t { kNoZone = 0, kUtcZone = 1, kLocalZone = 2 };

// The records of a reading, a column each: row i's identifier is the id_size[i] bytes of line
// line[i] from its byte column[i] (both counted from 1), its kind kind_name(kind[i]), or
// kInvalidKind for kInvalidKindPlace. The lines themselves are the caller's.
struct PageColumns {
    std::vector<double> start;
    std::vector<double> until;
    std::vector<std::uint32_t> line;
    std::vector<std::uint32_t> column;
    std::vector<std::uint16_t> id_size;
    std::vector<std::uint8_t> kind;
    std::vector<std::uint8_t> zone;

    std::size_t size() const { return kind.size(); }
    void clear();
    void reserve(std::size_t rows);
};

// Appends the records in `bytes`, as put_page_record wrote them, to `columns`.
void append_page_records(std::string_view bytes, PageColumns& columns);

// The rows' places in the order of their `times` (count of them), earliest first; rows of the
// same time, and those without one (NaN, last), keep their order.
void time_order(const double* times, std::uint32_t count, std::uint32_t* order);
