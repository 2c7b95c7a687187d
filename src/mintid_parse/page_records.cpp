// The web page's binary records: written row by row, read back into columns.
#include "mintid_parse/page_records.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include "converting/unix_counts.hpp"
#include "reading/scanner.hpp"

namespace {

// put_page_record and append_page_records copy this struct whole, so the order of its fields,
// their sizes and any padding are the record format. A change here changes what both sides read
// and write.
struct Record {
    double start;
    double until;
    std::uint32_t line;
    std::uint32_t column;
    std::uint16_t id_size;
    std::uint8_t kind;
    std::uint8_t zone;
};

// A value above 4294967295 becomes 4294967295, where a plain cast would wrap it to a small,
// plausible number.
std::uint32_t clamped(std::uint64_t value) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

// The kind's place in the list of kinds. A reading's kind is a view of a static text, so the
// places found are kept by the text's address, a slot each.
std::uint8_t kind_place(const IdReading& reading) {
    struct Slot {
        std::string_view kind;
        std::uint8_t place = kInvalidKindPlace;
    };
    // The slots save a kind_index lookup for each row. Texts whose addresses share a slot replace
    // each other, which costs a new lookup but never gives a wrong place, because the address and
    // size are compared first.
    static Slot slots[64];
    if (!reading.valid()) {
        return kInvalidKindPlace;
    }
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(reading.kind.data()) >> 2) % std::size(slots)];
    if (slot.kind.data() != reading.kind.data() || slot.kind.size() != reading.kind.size()) {
        slot.kind = reading.kind;
        // The limit comes before the cast, so an index above 255 becomes kInvalidKindPlace instead
        // of wrapping to another kind's number.
        slot.place = static_cast<std::uint8_t>(std::min<std::size_t>(kind_index(reading.kind), kInvalidKindPlace));
    }
    return slot.place;
}

// `digits` is how many decimals of a second the count holds. With 0, a count of 5 gives 5000; with
// 6, 1500 gives 1. Scaling up multiplies doubles, so a large count can't overflow an integer.
double unix_milliseconds(std::int64_t count, int digits) {
    return digits <= 3 ? static_cast<double>(count) * static_cast<double>(power_of_ten(3 - digits))
                       : static_cast<double>(floor_div(count, power_of_ten(digits - 3)));
}

// The day count becomes a double before it is multiplied, which keeps the sum out of integer range
// limits. Half a second after 1970-01-02 00:00:01 gives 86401500.
double civil_milliseconds(const CivilTime& t) {
    const double seconds =
        static_cast<double>(days_from_civil(t.year, t.month, t.day)) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    return seconds * 1000 + std::floor(t.nanosecond / 1e6);
}

}  // namespace

void span_in_milliseconds(const IdReading& reading, double& start, double& until) {
    if (!reading.has_time) {
        start = until = std::numeric_limits<double>::quiet_NaN();
    } else if (reading.utc) {
        start = unix_milliseconds(reading.unix_count, reading.unix_digits);
        // The length is added in the count's own unit, before rounding: at 6 digits, 1200 and a
        // length of 1 put both ends at 1.
        until = unix_milliseconds(reading.unix_count + reading.unix_length, reading.unix_digits);
    } else {
        start = civil_milliseconds(reading.start);
        until = civil_milliseconds(reading.until);
    }
}

char* put_page_record(char* out, const ShownId& id, const IdReading& reading, const FoundAt& place) {
    Record record{};
    span_in_milliseconds(reading, record.start, record.until);
    record.line = clamped(place.line);
    record.column = clamped(place.column);
    record.id_size = id.cut || place.column == 0 ? kCutIdSize : static_cast<std::uint16_t>(id.text.size());
    record.kind = kind_place(reading);
    record.zone = !reading.has_time ? kNoZone : reading.utc ? kUtcZone : kLocalZone;
    // memcpy lets the record start at any byte of `out`, aligned for a double or not.
    std::memcpy(out, &record, sizeof record);
    return out + sizeof record;
}

// The columns must be emptied together: size() looks at `kind` alone, and a row is the same index
// in each.
void PageColumns::clear() {
    start.clear();
    until.clear();
    line.clear();
    column.clear();
    id_size.clear();
    kind.clear();
    zone.clear();
}

void PageColumns::reserve(std::size_t rows) {
    start.reserve(rows);
    until.reserve(rows);
    line.reserve(rows);
    column.reserve(rows);
    id_size.reserve(rows);
    kind.reserve(rows);
    zone.reserve(rows);
}

void append_page_records(std::string_view bytes, PageColumns& columns) {
    // Stops when less than a whole record is left, so a partial record at the end adds no row.
    for (; bytes.size() >= sizeof(Record); bytes.remove_prefix(sizeof(Record))) {
        Record record;
        std::memcpy(&record, bytes.data(), sizeof record);
        columns.start.push_back(record.start);
        columns.until.push_back(record.until);
        columns.line.push_back(record.line);
        columns.column.push_back(record.column);
        columns.id_size.push_back(record.id_size);
        columns.kind.push_back(record.kind);
        columns.zone.push_back(record.zone);
    }
}

void time_order(const double* times, std::uint32_t count, std::uint32_t* order) {
    std::iota(order, order + count, 0U);
    // NaN is ordered after every number and equal to another NaN. With a plain < it would equal
    // every number, which is no valid order for a sort. Times 5, NaN, 3 give the order 2, 0, 1.
    std::stable_sort(order, order + count, [times](std::uint32_t a, std::uint32_t b) {
        return std::isnan(times[b]) ? !std::isnan(times[a]) : times[a] < times[b];
    });
}
