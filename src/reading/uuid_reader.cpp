// UUID spellings to bytes, and bytes to kind, version, variant and time (RFC 9562).
#include "reading/uuid_reader.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "reading/digits.hpp"
#include "text/escaped_text.hpp"
#include "text/short_text.hpp"

namespace {

// Where each byte's two hex digits stand in the 8-4-4-4-12 form, and without hyphens.
constexpr std::size_t kHyphenatedPairs[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
constexpr std::size_t kPlainPairs[16] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

bool decode_hex_pairs(std::string_view text, const std::size_t (&positions)[16], UuidBytes& bytes) {
    // Any byte that is not a hex digit sets the high bits; one test at the end finds it.
    std::uint8_t not_hex = 0;
#pragma GCC unroll 16
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t high = kHex.values[static_cast<unsigned char>(text[positions[i]])];
        const std::uint8_t low = kHex.values[static_cast<unsigned char>(text[positions[i] + 1])];
        not_hex |= high | low;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return not_hex <= 0x0F;
}

bool decode_uuid_text(std::string_view text, UuidBytes& bytes) {
    if (text.size() == 32) {
        return decode_hex_pairs(text, kPlainPairs, bytes);
    }
    return has_uuid_hyphens(text) && decode_hex_pairs(text, kHyphenatedPairs, bytes);
}

std::uint64_t big_endian(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// 100 ns ticks from 1582-10-15 00:00:00 UTC, the Gregorian epoch of versions 1 and 6, to 1970.
constexpr std::int64_t kGregorianToUnixTicks = 122'192'928'000'000'000;

struct UuidVersionInfo {
    std::string_view kind;
    std::string_view description;
    const IdForm* form = nullptr;  // for mintid's own words
};

// Versions 0 to 15 of the RFC 9562 variant; 4 and 7 are mintid's own words, and versions
// the RFC does not assign are "uuid-other".
constexpr std::array<UuidVersionInfo, 16> kRfcVersions = [] {
    std::array<UuidVersionInfo, 16> versions{};
    versions.fill({kOtherUuidKinds[8], "UUID of an unassigned version"});
    versions[1] = {kOtherUuidKinds[0], "time-based UUID, version 1"};
    versions[2] = {kOtherUuidKinds[1], "DCE security UUID, version 2"};
    versions[3] = {kOtherUuidKinds[2], "name-based UUID (MD5), version 3"};
    versions[5] = {kOtherUuidKinds[3], "name-based UUID (SHA-1), version 5"};
    versions[6] = {kOtherUuidKinds[4], "reordered time-based UUID, version 6"};
    versions[8] = {kOtherUuidKinds[5], "custom UUID, version 8"};
    for (const FormId id : {FormId::random_uuid, FormId::time_ordered_uuid}) {
        const IdForm& form = id_form(id);
        versions[id == FormId::random_uuid ? 4 : 7] = {form.word, form.description, &form};
    }
    return versions;
}();

UuidVariant variant_of(std::uint8_t byte8) {
    if ((byte8 & 0x80) == 0) {
        return UuidVariant::ncs;
    }
    if ((byte8 & 0x40) == 0) {
        return UuidVariant::rfc9562;
    }
    return (byte8 & 0x20) == 0 ? UuidVariant::microsoft : UuidVariant::future;
}

// The UUID's text inside braces or after "urn:uuid:"; `text` itself otherwise.
std::string_view without_uuid_wrapping(std::string_view text) {
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
        return text.substr(1, 36);
    }
    if (text.size() == kUuidUrnPrefix.size() + 36 && starts_with_uuid_urn_prefix(text)) {
        return text.substr(kUuidUrnPrefix.size());
    }
    return text;
}

}  // namespace

bool starts_with_uuid_urn_prefix(std::string_view text) {
    if (text.size() < kUuidUrnPrefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kUuidUrnPrefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != kUuidUrnPrefix[i]) {
            return false;
        }
    }
    return true;
}

bool has_uuid_hyphens(std::string_view text) {
    return text.size() == 36 && text[8] == '-' && text[13] == '-' && text[18] == '-' && text[23] == '-';
}

// RFC 9562, section 4.
namespace {

using Lanes = signed char __attribute__((vector_size(16)));

// True when each of the 16 bytes at `text` is a hex digit, in either case, but where `hyphens`
// has all ones, which must be a hyphen. A byte of 0x80 or more is negative and passes no test.
bool are_hex_digits_and_hyphens(const char* text, Lanes hyphens) {
    Lanes bytes;
    std::memcpy(&bytes, text, sizeof bytes);
    const Lanes folded = bytes | 0x20;
    const auto is_hex = ((bytes >= '0') & (bytes <= '9')) | ((folded >= 'a') & (folded <= 'f'));
    const auto passed = (is_hex & ~hyphens) | ((bytes == '-') & hyphens);  // each lane all ones or zero
    std::uint64_t halves[2];
    std::memcpy(halves, &passed, sizeof halves);
    return (halves[0] & halves[1]) == ~std::uint64_t{0};
}

std::uint64_t hex_value(std::string_view digits) {
    std::uint64_t value = 0;
    for (const char c : digits) {
        value = value << 4 | kHex.values[static_cast<unsigned char>(c)];
    }
    return value;
}

}  // namespace

bool hyphenated_uuid_head(std::string_view text, std::uint64_t& head, int& version, int& variant) {
    if (text.size() != 36) {
        return false;
    }
    // Three loads of sixteen cover the 36 characters: from 0 (hyphens at 8 and 13), from 16
    // (at 18 and 23) and from 20 (at 23).
    constexpr signed char h = -1;
    constexpr Lanes kHyphensFrom0 = {0, 0, 0, 0, 0, 0, 0, 0, h, 0, 0, 0, 0, h, 0, 0};
    constexpr Lanes kHyphensFrom16 = {0, 0, h, 0, 0, 0, 0, h, 0, 0, 0, 0, 0, 0, 0, 0};
    constexpr Lanes kHyphensFrom20 = {0, 0, 0, h, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (!are_hex_digits_and_hyphens(text.data(), kHyphensFrom0) ||
        !are_hex_digits_and_hyphens(text.data() + 16, kHyphensFrom16) ||
        !are_hex_digits_and_hyphens(text.data() + 20, kHyphensFrom20)) {
        return false;
    }
    head = hex_value(text.substr(0, 8)) << 16 | hex_value(text.substr(9, 4));
    version = static_cast<int>(hex_value(text.substr(14, 1)));
    variant = static_cast<int>(hex_value(text.substr(19, 1)) >> 2);
    return true;
}

bool find_uuid(std::string_view text, UuidBytes& bytes) {
    return decode_uuid_text(without_uuid_wrapping(text), bytes);
}

bool explain_uuid_near_miss(std::string_view text, IdReading& reading) {
    const std::string_view digits = without_uuid_wrapping(text);
    const bool hyphenated = has_uuid_hyphens(digits);
    if (!hyphenated && !(digits.size() == 32 && is_alphanumeric(digits))) {
        return false;
    }
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const bool hyphen_place = hyphenated && (i == 8 || i == 13 || i == 18 || i == 23);
        const auto c = static_cast<unsigned char>(digits[i]);
        if (hyphen_place || kHex.values[c] != kNotADigit) {
            continue;
        }
        // The character as the terminal writer shows it, since it may be any byte.
        char reason[64];
        char* end = put(put_terminal_text(put(reason, '\''), digits.substr(i, 1)), "' at ");
        end = put_padded(end, static_cast<std::int64_t>(i + static_cast<std::size_t>(digits.data() - text.data()) + 1), 1);
        end = put(end, " is not a hex digit");
        set_invalid(reading, "uuid", std::string_view(reason, static_cast<std::size_t>(end - reason)));
        return true;
    }
    return false;
}

// Versions 1 and 6: the 14 bits of clock sequence below the variant, and the node, which a
// generator without a MAC address fills with random bits and the multicast bit set (RFC
// 9562, section 6.10).
void add_clock_sequence_and_node(const UuidBytes& bytes, IdReading& reading) {
    add_number_field(reading, "clock_sequence", big_endian(bytes.data() + 8, 2) & 0x3FFF);
    add_hex_field(reading, "node", big_endian(bytes.data() + 10, 6), 12);
    add_flag_field(reading, "random_node", (bytes[10] & 0x01) != 0);
}

void read_uuid(const UuidBytes& bytes, IdReading& reading) {
    reading.uuid = bytes;
    reading.variant = variant_of(bytes[8]);
    const int version = bytes[6] >> 4;
    std::uint64_t halves[2];
    std::memcpy(halves, bytes.data(), sizeof halves);
    const bool all_zero = (halves[0] | halves[1]) == 0;
    const bool all_ones = (halves[0] & halves[1]) == ~std::uint64_t{0};
    // Nil and Max (RFC 9562, sections 5.9 and 5.10) carry the version fields 0 and 15.
    if (all_zero || all_ones) {
        reading.kind = all_zero ? kOtherUuidKinds[6] : kOtherUuidKinds[7];
        reading.description = all_zero ? "nil UUID" : "max UUID";
        reading.uuid_version = version;
        return;
    }
    if (reading.variant != UuidVariant::rfc9562) {
        // Only the RFC 9562 variant has a version field.
        reading.kind = kOtherUuidKinds[8];
        reading.description = reading.variant == UuidVariant::ncs         ? "UUID of the NCS variant"
                              : reading.variant == UuidVariant::microsoft ? "UUID of the Microsoft variant"
                                                                          : "UUID of the reserved future variant";
        return;
    }
    reading.uuid_version = version;
    reading.kind = kRfcVersions[version].kind;
    reading.description = kRfcVersions[version].description;
    reading.form = kRfcVersions[version].form;
    const std::uint64_t low_12 = static_cast<std::uint64_t>(bytes[6] & 0x0F) << 8 | bytes[7];
    switch (version) {
        case 1: {  // time_low, time_mid, time_high
            const std::uint64_t ticks = low_12 << 48 | big_endian(bytes.data() + 4, 2) << 32 | big_endian(bytes.data(), 4);
            set_utc_span(reading, static_cast<std::int64_t>(ticks) - kGregorianToUnixTicks, 7, TimePrecision::tick);
            add_clock_sequence_and_node(bytes, reading);
            break;
        }
        case 6: {  // time_high, time_mid, time_low: the same count, most significant first
            const std::uint64_t ticks = big_endian(bytes.data(), 6) << 12 | low_12;
            set_utc_span(reading, static_cast<std::int64_t>(ticks) - kGregorianToUnixTicks, 7, TimePrecision::tick);
            add_clock_sequence_and_node(bytes, reading);
            break;
        }
        case 7:  // Unix milliseconds, 48 bits
            set_utc_span(reading, static_cast<std::int64_t>(big_endian(bytes.data(), 6)), 3,
                         TimePrecision::millisecond);
            break;
        default:
            break;
    }
}
