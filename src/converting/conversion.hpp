// One identifier in the form another system needs: the same bits in another spelling (a
// ULID as a UUID, a GUID in Microsoft's byte order, a trace id as X-Ray or Datadog write it),
// the start of its time as a Unix count, or, for a time given, the lowest identifier of a
// kind at that instant. Exact or refused, never a guess.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "converting/unix_counts.hpp"
#include "reading/families.hpp"
#include "reading/reading.hpp"

enum class ConvertForm : unsigned char {
    uuid, ulid, type_id, uuid7, guid_le, hex, objectid, xid, w3c, xray, datadog,
    unix_s, unix_ms, unix_us, unix_ns,
    // Only the lowest identifier of a time given converts to these.
    ksuid, scru128, tsid, tid, snowflake,
};

// What the forms are called, as --to and the adapters take them, for the message after an
// unknown one.
inline constexpr std::string_view kConvertFormsTaken =
    "uuid, ulid, typeid, typeid:PREFIX, uuid7, guid-le, hex, objectid, xid, w3c, xray, datadog, unix-s, unix-ms, "
    "unix-us, unix-ns, and for a time given also ksuid, scru128, tsid, tid, snowflake";

// The longest TypeID prefix, and so the longest conversion: prefix, '_', 26 characters.
inline constexpr std::size_t kMaxTypeIdPrefix = 63;
inline constexpr std::size_t kMaxConvertedBytes = kMaxTypeIdPrefix + 1 + 26;

struct ConvertTarget {
    ConvertForm form = ConvertForm::uuid;
    std::size_t prefix_size = 0;  // of typeid:PREFIX
    char prefix[kMaxTypeIdPrefix];

    std::string_view prefix_text() const { return {prefix, prefix_size}; }
};

enum class TargetStatus { ok, unknown_form, bad_prefix };

// Reads a form's name, in any case ("ulid", "Unix-MS"), or "typeid:PREFIX", whose prefix is
// checked as TypeID requires (1 to 63 of a-z and _, a letter first and last). With
// bad_prefix, `why` says what is wrong with it.
TargetStatus parse_convert_target(std::string_view text, ConvertTarget& target, std::string_view& why);

// The form's name as parse_convert_target takes it ("typeid" for both TypeID forms).
std::string_view form_name(ConvertForm form);

// The unit of a Unix count form (unix-s ... unix-ns), 10^-digits s; -1 for the other forms.
int unix_count_digits(ConvertForm form);

struct Conversion {
    bool converted = false;
    std::size_t size = 0;
    char text[kMaxConvertedBytes];
    // Why not: "is a ksuid (160 bits), which does not convert to uuid", "is invalid: no known
    // shape" (said of the text given).
    std::size_t reason_size = 0;
    char reason[224];
    std::string_view view() const { return {text, size}; }
    std::string_view reason_text() const { return {reason, reason_size}; }
};

// Converts `text`, an identifier without the blanks and punctuation around it that `reading`
// (read with `options`) read, or a time (parse_given_time), to `target`.
Conversion convert_id(std::string_view text, const IdReading& reading, const ConvertTarget& target,
                      const ReadOptions& options, LocalOffset local_offset);

// Converts `text` (as convert_id takes it) when its shape alone decides the conversion to
// `target`, with no reading made: digits to w3c and datadog, 32 hex digits and UUIDs to the
// forms that take any 128 bits, a ULID to the forms that take one. False, with `conversion`
// untouched, when it takes a reading; convert_id then gives the same answer as this would.
bool convert_by_shape(std::string_view text, const ConvertTarget& target, Conversion& conversion);

// Why a text longer than the reader reads is not converted.
inline constexpr std::string_view kTooLongToConvert = "is longer than 1024 bytes";

// Converts `text` as one identifier given (blanks and export punctuation around it dropped,
// as a line of mintid-parse's input), or a time.
Conversion convert_given_text(std::string_view text, const ConvertTarget& target, const ReadOptions& options,
                              LocalOffset local_offset);

