// Random (version 4) and time-ordered (version 7) UUIDs in their RFC 9562 text form.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.hpp"

using UuidBytes = std::array<std::uint8_t, 16>;

// 36 characters: lower-case hex of bytes 0..15, hyphens after bytes 3, 5, 7 and 9.
std::string uuid_text(const UuidBytes& bytes);

// Version 4 from 16 random bytes: only the version and variant bits are overwritten.
std::string get_uuid(UuidBytes random);
// Reads 16 bytes from the OS's cryptographic source; its failure is a fatal stop.
std::string get_uuid();

// Version 7: `now` as 48-bit big-endian Unix milliseconds, then the random bytes with the
// version and variant bits set. A clock before 1970-01-01 UTC, or past the last
// millisecond that 48 bits hold (10889-08-02 05:31:50.655 UTC), is a fatal stop.
std::string get_uuid7(platform::WallTime now, UuidBytes random);
// Reads the clock, then 16 random bytes; failure of either is a fatal stop.
std::string get_uuid7();
