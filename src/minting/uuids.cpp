// Builds UUIDs from random bytes and the wall clock.
#include "minting/uuids.hpp"

#include "output/fatal.hpp"

namespace {

// Both versions take 16 random bytes, set the version and variant bits over them and format the
// result as text; version 7 first replaces bytes 0 to 5 with the clock's milliseconds. The
// overloads with arguments do this work, and those without gather the inputs for them. Failing to
// get random bytes, or a time outside the 48-bit range, ends the program.
constexpr std::uint64_t kLastUuid7Millisecond = (std::uint64_t{1} << 48) - 1;

void set_version_and_variant(UuidBytes& bytes, std::uint8_t version) {
    // The high half of byte 6 becomes the version and the top two bits of byte 8 become 10, so
    // 0xFF there turns into 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | (version << 4));
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
}

UuidBytes read_random_bytes() {
    UuidBytes bytes{};
    std::string error;
    if (!platform::fill_random(bytes.data(), bytes.size(), error)) {
        fatal_stop(error);
    }
    return bytes;
}

[[noreturn]] void stop_outside_uuid7_range(platform::WallTime now) {
    fatal_stop("get_uuid7: the clock reads " + std::to_string(now.seconds) +
               " s since 1970-01-01 00:00:00 UTC, outside the version 7 time range "
               "(1970-01-01 00:00:00 UTC to 10889-08-02 05:31:50.655 UTC)");
}

// Milliseconds since the epoch, or a fatal stop where they do not fit the 48-bit field.
std::uint64_t uuid7_milliseconds(platform::WallTime now) {
    // Checking the seconds first keeps the multiplication below from overflowing.
    constexpr auto kLastSecond = static_cast<std::int64_t>(kLastUuid7Millisecond / 1000);
    if (now.seconds < 0 || now.seconds > kLastSecond) {
        stop_outside_uuid7_range(now);
    }
    const std::uint64_t milliseconds = static_cast<std::uint64_t>(now.seconds) * 1000 +
                                       static_cast<std::uint64_t>(now.nanosecond) / 1'000'000;
    // The last second fits only in part: the limit is 281474976710655 ms, so 281474976710 s with
    // 656 ms passes the first test and stops here.
    if (milliseconds > kLastUuid7Millisecond) {
        stop_outside_uuid7_range(now);
    }
    return milliseconds;
}

}  // namespace

std::string uuid_text(const UuidBytes& bytes) {
    constexpr char kHexDigits[] = "0123456789abcdef";
    char text[36];
    char* out = text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            *out++ = '-';
        }
        *out++ = kHexDigits[bytes[i] >> 4];
        *out++ = kHexDigits[bytes[i] & 0x0F];
    }
    return std::string(text, sizeof text);
}

std::string get_uuid(UuidBytes random) {
    set_version_and_variant(random, 4);
    return uuid_text(random);
}

std::string get_uuid() {
    return get_uuid(read_random_bytes());
}

std::string get_uuid7(platform::WallTime now, UuidBytes random) {
    const std::uint64_t milliseconds = uuid7_milliseconds(now);
    for (std::size_t i = 0; i < 6; ++i) {
        // The most significant byte goes first, so identifiers of a later millisecond sort after
        // earlier ones as text.
        random[i] = static_cast<std::uint8_t>(milliseconds >> (8 * (5 - i)));
    }
    set_version_and_variant(random, 7);
    return uuid_text(random);
}

std::string get_uuid7() {
    const platform::WallTime now = platform::read_wall_clock();
    return get_uuid7(now, read_random_bytes());
}
