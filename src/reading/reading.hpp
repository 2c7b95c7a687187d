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

// A part that an identifier carries besides its time: a number (a worker, a counter), a
// flag, or text (hex digits of a part longer than 64 bits or of bytes, a layout's name).
enum class FieldType : unsigned char { number, flag, text };

// Plain data without initializers, so that a reading's unused fields cost nothing to make.
struct IdField {
    // The name, as the family's makers name the part: "clock_sequence", "worker".
    const char* name_data;
    unsigned char name_size;
    FieldType type;
    std::uint64_t number;  // number; flag: 0 or 1
    // text: the bytes [first, first + size) of the reading's field_text
    unsigned char first;
    unsigned char size;

    std::string_view name() const { return {name_data, name_size}; }
};

inline constexpr std::size_t kMaxIdFields = 4;

// Room for a reading's warning: "Firebase push ID of 2108, a time no Firebase push ID bears
// yet (2050 or later); a MongoDB ObjectId with a character too many?" and longer.
inline constexpr std::size_t kMaxWarningBytes = 192;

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
    // A UTC span also as [unix_count, unix_count + unix_length) units of 10^-unix_digits s
    // since 1970-01-01; `start` and `until` are left unset when `civil_span` is false.
    std::int64_t unix_count = 0;
    std::int64_t unix_length = 1;
    int unix_digits = 0;
    bool civil_span = true;

    // UUIDs, also inside a TypeID: the bytes, the version field (-1 where the variant has
    // none) and variant.
    UuidBytes uuid{};
    int uuid_version = -1;
    UuidVariant variant = UuidVariant::none;

    // The parts besides the time, in the order the identifier holds them; none when invalid,
    // nor when `fields_wanted` is false.
    bool fields_wanted = true;
    std::size_t field_count = 0;
    std::size_t field_text_size = 0;

    // Why the identifier is invalid; empty otherwise: the first error_size bytes of `error`.
    std::size_t error_size = 0;
    // What a valid reading's time says of it when no maker could have given it (see
    // plausibility.hpp); empty otherwise: the first warning_size bytes of `warning`.
    std::size_t warning_size = 0;

    // The arrays, uninitialized and last, so that making a reading sets its small members
    // alone: the parts (field_count of them), their texts, and the reason.
    IdField fields[kMaxIdFields];
    char field_text[48];
    char error[96];
    char warning[kMaxWarningBytes];

    bool valid() const { return kind != kInvalidKind; }
    std::string_view error_text() const { return {error, error_size}; }
    std::string_view warning_text() const { return {warning, warning_size}; }
    std::string_view text_of(const IdField& field) const { return {field_text + field.first, field.size}; }
};

// Adds a part to a valid reading (nothing when its fields are not wanted); a reader adds at
// most kMaxIdFields parts, whose texts together fit field_text.
void add_number_field(IdReading& reading, std::string_view name, std::uint64_t value);
void add_flag_field(IdReading& reading, std::string_view name, bool value);
void add_text_field(IdReading& reading, std::string_view name, std::string_view text);
// The low `digits` hex digits (at most 16) of `value`, in lower case; extend_hex_field
// appends more to the last field, for parts longer than 64 bits.
void add_hex_field(IdReading& reading, std::string_view name, std::uint64_t value, std::size_t digits);
void extend_hex_field(IdReading& reading, std::uint64_t value, std::size_t digits);

// Marks `reading` invalid for `reason` (cut to the buffer if longer).
void set_invalid(IdReading& reading, std::string_view reason);

// Marks `reading` invalid for `family`, a colon, and `reason`: "ulid: ...".
void set_invalid(IdReading& reading, std::string_view family, std::string_view reason);

// Sets the UTC span [count, count + length) of units of 10^-`digits` s since 1970-01-01;
// count + length must not overflow.
void set_utc_span(IdReading& reading, std::int64_t unix_count, int digits, TimePrecision precision,
                  std::int64_t length = 1);

// Marks `reading` invalid for `family` and the letter or digit `c`, which `what` explains:
// "ulid: 'U' is not in Crockford's base 32".
void set_invalid_character(IdReading& reading, std::string_view family, char c, std::string_view what);
