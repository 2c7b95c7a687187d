// The web page's binary records: written row by row, read back into columns.
#include "mintid_parse/page_records.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include "converting/unix_counts.hpp"
#include "reading/scanner.hpp"
#include "text/short_text.hpp"

namespace {

// The fixed part of a record; the identifier's bytes follow it.
struct RecordHead {
    double start;
    double until;
    std::uint32_t line;
    std::uint32_t column;
    std::uint16_t id_size;
    std::uint8_t kind;
    std::uint8_t zone;
};

std::uint32_t clamped(std::uint64_t value) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

// The kind's place in the list of kinds; rows of one kind tend to come together, so the last
// one found is tried first.
std::uint8_t kind_place(const IdReading& reading) {
    static std::string_view last_kind;
    static std::uint8_t last_place = kInvalidKindPlace;
    if (!reading.valid()) {
        return kInvalidKindPlace;
    }
    if (reading.kind != last_kind) {
        last_kind = reading.kind;
        last_place = static_cast<std::uint8_t>(std::min<std::size_t>(kind_index(reading.kind), kInvalidKindPlace));
    }
    return last_place;
}

double unix_milliseconds(std::int64_t count, int digits) {
    return digits <= 3 ? static_cast<double>(count) * static_cast<double>(power_of_ten(3 - digits))
                       : static_cast<double>(floor_div(count, power_of_ten(digits - 3)));
}

double civil_milliseconds(const CivilTime& t) {
    const double seconds =
        static_cast<double>(days_from_civil(t.year, t.month, t.day)) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    return seconds * 1000 + t.nanosecond / 1'000'000;
}

}  // namespace

void span_in_milliseconds(const IdReading& reading, double& start, double& until) {
    if (!reading.has_time) {
        start = until = std::numeric_limits<double>::quiet_NaN();
    } else if (reading.utc) {
        start = unix_milliseconds(reading.unix_count, reading.unix_digits);
        until = unix_milliseconds(reading.unix_count + reading.unix_length, reading.unix_digits);
    } else {
        start = civil_milliseconds(reading.start);
        until = civil_milliseconds(reading.until);
    }
}

char* put_page_record(char* out, const ShownId& id, const IdReading& reading, const FoundAt& at) {
    RecordHead head{};
    span_in_milliseconds(reading, head.start, head.until);
    head.line = clamped(at.line);
    head.column = clamped(at.column);
    head.kind = kind_place(reading);
    head.zone = !reading.has_time ? kNoZone : reading.utc ? kUtcZone : kLocalZone;
    char* text = out + sizeof head;
    if (id.cut) {
        text = put_bytes(put_bytes(text, id.text.substr(0, kMaxCutIdBytes)), "...");
    } else if (!id.text.empty()) {  // an empty view may have no data for memcpy
        text = put_bytes(text, id.text);
    }
    head.id_size = static_cast<std::uint16_t>(text - (out + sizeof head));
    std::memcpy(out, &head, sizeof head);
    return text;
}

void PageColumns::clear() {
    start.clear();
    until.clear();
    line.clear();
    column.clear();
    id_end.clear();
    kind.clear();
    zone.clear();
    ids.clear();
}

void append_page_records(std::string_view bytes, PageColumns& columns) {
    while (bytes.size() >= sizeof(RecordHead)) {
        RecordHead head;
        std::memcpy(&head, bytes.data(), sizeof head);
        columns.start.push_back(head.start);
        columns.until.push_back(head.until);
        columns.line.push_back(head.line);
        columns.column.push_back(head.column);
        columns.kind.push_back(head.kind);
        columns.zone.push_back(head.zone);
        columns.ids.append(bytes.substr(sizeof head, head.id_size));
        columns.id_end.push_back(static_cast<std::uint32_t>(columns.ids.size()));
        bytes.remove_prefix(sizeof head + head.id_size);
    }
}

void time_order(const double* times, std::uint32_t count, std::uint32_t* order) {
    std::iota(order, order + count, 0U);
    std::stable_sort(order, order + count, [times](std::uint32_t a, std::uint32_t b) {
        return std::isnan(times[b]) ? !std::isnan(times[a]) : times[a] < times[b];
    });
}
