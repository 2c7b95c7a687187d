// Reads an identifier back: which form it is, and the span of time it stands for.
#pragma once

#include <cstddef>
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
    // or kInvalidKind.
    std::string_view kind = kInvalidKind;
    const IdForm* form = nullptr;   // the form of a word of kIdForms
    std::string_view description;   // what it is, for people; empty when invalid

    // The span of time the identifier stands for: [start, until) at `precision`, in UTC
    // or in the unnamed local time of the machine that made it.
    bool has_time = false;
    CivilTime start;
    CivilTime until;
    TimePrecision precision = TimePrecision::second;
    bool utc = false;

    // UUIDs only: the bytes, the version field (-1 where the variant has none) and variant.
    UuidBytes uuid{};
    int uuid_version = -1;
    UuidVariant variant = UuidVariant::none;

    // Why the identifier is invalid; empty otherwise.
    char error[96];  // the first error_size characters hold the reason
    std::size_t error_size = 0;

    bool valid() const { return kind != kInvalidKind; }
    std::string_view error_text() const { return {error, error_size}; }
};

// Reads `text`, an identifier with no blanks around it. Never fails: what it cannot read
// comes back as kInvalidKind with a reason.
IdReading read_id(std::string_view text);

// Marks `reading` invalid for `reason`.
void set_invalid(IdReading& reading, std::string_view reason);
