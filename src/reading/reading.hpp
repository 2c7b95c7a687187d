// What reading one identifier tells: its kind, the span of time it stands for, the UUID
// inside it, or why it is invalid. Every reader fills this one record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "minting/id_forms.hpp"
#include "minting/uuids.hpp"
#include "reading/civil_time.hpp"

// The variant field of a UUID (RFC 9562, section 4.1).
enum class UuidVariant { none, ncs, rfc9562, microsoft, future };

// The variant's name as mintid-parse prints it; empty for none.
std::string_view variant_name(UuidVariant variant);

inline constexpr std::string_view kInvalidKind = "invalid";

struct IdReading {
    // A word of kIdForms, "uuid-v1" ... "uuid-v8", "uuid-nil", "uuid-max", "uuid-other",
    // a family's kind ("ulid", "typeid", ...), or kInvalidKind.
    std::string_view kind = kInvalidKind;
    const IdForm* form = nullptr;   // the form of a word of kIdForms
    // What it is, for people: note_prefix then description ("TypeID, " names the family
    // around the UUID it holds). Empty when invalid.
    std::string_view note_prefix;
    std::string_view description;

    // The span of time the identifier stands for: [start, until) at `precision`, in UTC
    // or in the unnamed local time of the machine that made it.
    bool has_time = false;
    CivilTime start;
    CivilTime until;
    TimePrecision precision = TimePrecision::second;
    bool utc = false;
    // A UTC span also as [unix_count, unix_count + 1) units of 10^-unix_digits s since
    // 1970-01-01; `start` and `until` are left unset when `civil_span` is false.
    std::int64_t unix_count = 0;
    int unix_digits = 0;
    bool civil_span = true;

    // UUIDs, also inside a TypeID: the bytes, the version field (-1 where the variant has
    // none) and variant.
    UuidBytes uuid{};
    int uuid_version = -1;
    UuidVariant variant = UuidVariant::none;

    // Why the identifier is invalid; empty otherwise.
    char error[96];  // the first error_size characters hold the reason
    std::size_t error_size = 0;

    bool valid() const { return kind != kInvalidKind; }
    std::string_view error_text() const { return {error, error_size}; }
};

// Marks `reading` invalid for `reason` (cut to the buffer if longer).
void set_invalid(IdReading& reading, std::string_view reason);

// Marks `reading` invalid for `family`, a colon, and `reason`: "ulid: ...".
void set_invalid(IdReading& reading, std::string_view family, std::string_view reason);

// Sets the UTC span [count, count + 1) of units of 10^-`digits` s since 1970-01-01.
void set_utc_span(IdReading& reading, std::int64_t unix_count, int digits, TimePrecision precision);

// Marks `reading` invalid for `family` and the letter or digit `c`, which `what` explains:
// "ulid: 'U' is not in Crockford's base 32".
void set_invalid_character(IdReading& reading, std::string_view family, char c, std::string_view what);
