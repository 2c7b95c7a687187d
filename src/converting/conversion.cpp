// The forms an identifier converts to, as one table of what each takes, and the bits that
// each kind of source holds.
#include "converting/conversion.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "converting/spellings.hpp"
#include "reading/digits.hpp"
#include "reading/families/base32_ids.hpp"
#include "reading/given_id.hpp"
#include "reading/id_reader.hpp"
#include "reading/lowest_id.hpp"
#include "reading/time_text.hpp"
#include "reading/uuid_reader.hpp"

namespace {

// What a given text is, as far as the forms care: a set of these bits.
enum Source : unsigned {
    // One text can set several bits: 32 hex digits that read as a UUID set this one and
    // from_hex_32. A form accepts the text when any of its bits is among those it takes.
    from_uuid = 1U << 0,       // a UUID in any spelling the reader takes
    from_hex_32 = 1U << 1,      // exactly 32 hex digits (a UUID without hyphens, a Datadog trace id)
    from_hex_16 = 1U << 2,      // exactly 16 hex digits: a 64-bit trace id
    from_decimal = 1U << 3,    // a number below 2^64 in decimal: a Datadog 64-bit trace id
    from_ulid = 1U << 4,
    from_type_id = 1U << 5,
    // Set beside from_uuid or from_type_id, so the uuid7 form can ask for version 7 without taking
    // other UUIDs.
    from_uuid_v7 = 1U << 6,      // a version 7 UUID, also inside a TypeID
    from_scru128 = 1U << 7,
    from_object_id = 1U << 8,
    from_xid = 1U << 9,
    from_ksuid = 1U << 10,
    from_xray = 1U << 11,
    // Set beside a family's own bit, or for a kind that has none here, such as a tsid, which can
    // still become a Unix count.
    from_timed = 1U << 12,     // any identifier with a time
};

// One row answers three questions about a form: which sources convert to it, whether a plain time
// does and through which kind, and whether it is a count.
struct FormRule {
    std::string_view name;
    ConvertForm form;
    // Zero for forms that are made only from a time, such as ksuid.
    unsigned takes;            // the sources it converts
    std::string_view lowest;   // for a time given: the kind of the lowest identifier; empty for none
    int unix_digits;           // a Unix count's unit, 10^-digits s; -1 for the other forms
};

// Sources whose 128 bits both the uuid and the hex form accept; hex adds more sources in its own
// row.
constexpr unsigned k128Bits = from_uuid | from_hex_32 | from_ulid | from_type_id;

// Rows stand in the order of ConvertForm, because rule_of indexes by the form's value. A new form
// needs its row at the same position. The typeid row names uuid7 as its lowest kind, since a
// TypeID spells a UUID behind its prefix.
constexpr std::array<FormRule, 20> kFormRules = {{
    {"uuid", ConvertForm::uuid, k128Bits, {}, -1},
    {"ulid", ConvertForm::ulid, from_uuid | from_ulid | from_type_id, "ulid", -1},
    {"typeid", ConvertForm::type_id, from_uuid | from_ulid | from_type_id, "uuid7", -1},
    {"uuid7", ConvertForm::uuid7, from_ulid | from_uuid_v7, "uuid7", -1},
    {"guid-le", ConvertForm::guid_le, from_uuid, {}, -1},
    {"hex", ConvertForm::hex, k128Bits | from_scru128 | from_object_id | from_xid | from_ksuid, {}, -1},
    {"objectid", ConvertForm::objectid, from_object_id | from_xid, "objectid", -1},
    {"xid", ConvertForm::xid, from_object_id | from_xid, "xid", -1},
    {"w3c", ConvertForm::w3c, from_xray | from_hex_32 | from_uuid | from_decimal, {}, -1},
    {"xray", ConvertForm::xray, from_hex_32 | from_uuid, {}, -1},
    {"datadog", ConvertForm::datadog, from_hex_32 | from_hex_16 | from_xray, {}, -1},
    {"unix-s", ConvertForm::unix_s, from_timed, {}, 0},
    {"unix-ms", ConvertForm::unix_ms, from_timed, {}, 3},
    {"unix-us", ConvertForm::unix_us, from_timed, {}, 6},
    {"unix-ns", ConvertForm::unix_ns, from_timed, {}, 9},
    {"ksuid", ConvertForm::ksuid, 0, "ksuid", -1},
    {"scru128", ConvertForm::scru128, 0, "scru128", -1},
    {"tsid", ConvertForm::tsid, 0, "tsid", -1},
    {"tid", ConvertForm::tid, 0, "tid", -1},
    {"snowflake", ConvertForm::snowflake, 0, "snowflake", -1},
}};

// No search and no range check: the static_assert below guarantees the position, and the form must
// be one that has a row.
const FormRule& rule_of(ConvertForm form) {
    return kFormRules[static_cast<std::size_t>(form)];
}

constexpr bool rules_in_order() {
    for (std::size_t i = 0; i < kFormRules.size(); ++i) {
        if (static_cast<std::size_t>(kFormRules[i].form) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rules_in_order(), "each form's rule at its place");

// The size of the number each family writes, for the reason a conversion is refused.
struct KindBits {
    std::string_view kind;
    int bits;
};

// UUID kinds are absent because bits_of recognises them by their first letters. A kind missing
// from both gives 0, and the refusal then mentions no size.
constexpr KindBits kKindBits[] = {
    {"ulid", 128},    {"typeid", 128},  {"scru128", 128}, {"datadog", 128}, {"xray", 128},
    {"ksuid", 160},   {"objectid", 96}, {"xid", 96},      {"pushid", 120},  {"tid", 64},
    {"tsid", 64},     {"snowflake", 64},
};

bool is_uuid_kind(std::string_view kind) {
    return kind.starts_with("uuid");
}

int bits_of(std::string_view kind) {
    if (is_uuid_kind(kind)) {
        return 128;
    }
    for (const KindBits& entry : kKindBits) {
        if (entry.kind == kind) {
            return entry.bits;
        }
    }
    return 0;
}

// ASCII letters only, whatever the locale.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Sizes are compared first, so indexing b by a's length stays in range.
bool equal_in_any_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The shape bits come from the text alone and are set even when the reader rejected it; the kind
// bits need a valid reading. So 16 hex digits that the reader refuses can still convert to
// datadog.
unsigned sources_of(std::string_view text, const IdReading& reading) {
    unsigned sources = 0;
    if ((text.size() == 32 || text.size() == 16) && is_written_in(text, kHex)) {
        sources |= text.size() == 32 ? from_hex_32 : from_hex_16;
    }
    std::uint64_t number = 0;
    // Independent of the hex test: 1234567890123456 sets both from_hex_16 and from_decimal, and
    // the form asked for decides which one counts.
    if (read_decimal(text, number)) {
        sources |= from_decimal;
    }
    if (!reading.valid()) {
        return sources;
    }
    const std::string_view kind = reading.kind;
    // The version digit means version 7 only under the RFC variant, so both are tested.
    const bool version_7 = reading.uuid_version == 7 && reading.variant == UuidVariant::rfc9562;
    if (is_uuid_kind(kind)) {
        sources |= from_uuid | (version_7 ? from_uuid_v7 : 0U);
    } else if (kind == kTypeIdFamily.kind) {
        sources |= from_type_id | (version_7 ? from_uuid_v7 : 0U);
    } else if (kind == kUlidFamily.kind) {
        sources |= from_ulid;
    } else if (kind == kScru128Family.kind) {
        sources |= from_scru128;
    } else if (kind == kObjectIdFamily.kind) {
        sources |= from_object_id;
    } else if (kind == kXidFamily.kind) {
        sources |= from_xid;
    } else if (kind == kKsuidFamily.kind) {
        sources |= from_ksuid;
    } else if (kind == kXrayFamily.kind) {
        sources |= from_xray;
    }
    return sources | (reading.has_time ? from_timed : 0U);
}

// The bits a source holds, read from its text or its reading.
IdBytes bytes_of_source(std::string_view text, const IdReading& reading, unsigned sources) {
    // The reader has already decoded the UUID, also the one inside a TypeID, so its bytes are
    // copied. from_uuid_v7 is tested too because the uuid7 form takes only that bit and the caller
    // passes just the bits the form takes. The reading must be valid here; the branches below use
    // only the text.
    if ((sources & (from_uuid | from_type_id | from_uuid_v7)) != 0) {
        IdBytes id;
        id.size = reading.uuid.size();
        std::memcpy(id.bytes, reading.uuid.data(), id.size);
        return id;
    }
    if ((sources & from_hex_32) != 0) {
        // The template argument counts 32-bit limbs and the last argument the bytes wanted: 4
        // limbs hold 128 bits, or 16 bytes.
        return read_bytes<4>(text, kHex, 16);
    }
    if ((sources & from_ulid) != 0) {
        return bytes_of_ulid(text);
    }
    if ((sources & from_xray) != 0) {  // "1-" 8 digits "-" 24 digits
        // Eight digits start at offset 2 and 24 at offset 11, past the second hyphen. Joined they
        // are 32 digits, which read like any other 128-bit hex id.
        char digits[32];
        std::memcpy(digits, text.data() + 2, 8);
        std::memcpy(digits + 8, text.data() + 11, 24);
        return read_bytes<4>(std::string_view(digits, sizeof digits), kHex, 16);
    }
    if ((sources & from_scru128) != 0) {
        // Five limbs for a 16-byte result, because 25 base 36 digits can express slightly more
        // than 128 bits.
        return read_bytes<5>(text, kBase36, 16);
    }
    if ((sources & from_object_id) != 0) {
        return read_bytes<3>(text, kHex, 12);
    }
    if ((sources & from_xid) != 0) {  // 100 bits, the last four padding
        WideNumber<4> value{};
        read_number(text, kBase32Hex, value);
        WideNumber<3> id{};
        for (std::size_t limb = 0; limb < id.size(); ++limb) {
            // Drops the padding: limb 0 starts at bit 68, limb 1 at 36 and limb 2 at 4, so the top
            // 96 of the 100 bits remain.
            id[limb] = static_cast<std::uint32_t>(bits_from(value, 4 + 32 * (id.size() - 1 - limb)));
        }
        return bytes_of(id, 12);
    }
    if ((sources & from_ksuid) != 0) {
        return read_bytes<5>(text, kBase62, 20);
    }
    // No form takes both from_hex_16 and from_decimal, so a text that is both arrives here with
    // only one of them set.
    if ((sources & from_hex_16) != 0) {
        return read_bytes<2>(text, kHex, 8);
    }
    // Only a decimal is left. sources_of or convert_by_shape has already read it successfully, so
    // the result needs no second test.
    std::uint64_t number = 0;
    read_decimal(text, number);
    return bytes_of_decimal(number);
}

// Returns the end of what it wrote, from which the callers work out the size. With no prefix the
// underscore is left out as well.
char* put_typeid(char* out, const ConvertTarget& target, const std::uint8_t* bytes) {
    if (target.prefix_size > 0) {
        std::memcpy(out, target.prefix, target.prefix_size);
        out += target.prefix_size;
        *out++ = '_';
    }
    return put_base32(out, bytes, kCrockfordLowerDigits);
}

bool all_zero(const IdBytes& id) {
    for (std::size_t i = 0; i < id.size; ++i) {
        if (id.bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

// Joins the parts into the fixed reason buffer. Each is cut to the room left, so a long reason is
// shortened and never written past the end. The text has no terminator; reason_size gives its
// length.
void refuse(Conversion& conversion, std::string_view a, std::string_view b = {}, std::string_view c = {},
            std::string_view d = {}, std::string_view e = {}) {
    conversion.converted = false;
    std::size_t size = 0;
    for (const std::string_view part : {a, b, c, d, e}) {
        const std::size_t n = std::min(part.size(), sizeof conversion.reason - size);
        if (n > 0) {  // an empty view may have no data for memcpy
            std::memcpy(conversion.reason + size, part.data(), n);
        }
        size += n;
    }
    conversion.reason_size = size;
}

// "is a ksuid (160 bits), which ..."
void refuse_kind(Conversion& conversion, std::string_view kind, std::string_view what,
                 std::string_view form = {}) {
    // For a ksuid this becomes " (160 bits)", 11 characters. When the size is unknown it stays
    // unused, because size remains 0 and the view passed on is empty.
    char bits[24] = " (";
    std::size_t size = 0;
    if (const int count = bits_of(kind); count > 0) {
        char* end = std::to_chars(bits + 2, bits + sizeof bits, count).ptr;
        end = std::copy_n(" bits)", 6, end);
        size = static_cast<std::size_t>(end - bits);
    }
    // "an objectid", "an xid", "an xray": the article as the name is spoken.
    const bool vowel_sound = !kind.empty() && (kind.front() == 'o' || kind.front() == 'x' || kind.front() == 'i');
    refuse(conversion, vowel_sound ? "is an " : "is a ", kind, std::string_view(bits, size), what, form);
}

// The longest 64-bit count, with its sign, has 20 characters, so 24 are enough and to_chars cannot
// fail.
void put_count(Conversion& conversion, std::int64_t count) {
    conversion.size = static_cast<std::size_t>(std::to_chars(conversion.text, conversion.text + 24, count).ptr -
                                               conversion.text);
    conversion.converted = true;
}

constexpr std::string_view kCountOverflows = "has a time that a 64-bit count of its unit does not hold";

// The start of `reading`'s span as a count of units of 10^-`digits` s since 1970.
void convert_time(const IdReading& reading, int digits, LocalOffset local_offset, Conversion& conversion) {
    std::int64_t count = 0;
    // A UTC reading already has its count and needs only another unit. A local reading has
    // calendar fields and must first pass through the time zone.
    if (reading.utc) {
        if (!rescale(reading.unix_count, reading.unix_digits, digits, count)) {
            refuse(conversion, kCountOverflows);
            return;
        }
    } else {
        if (local_offset == nullptr) {
            refuse(conversion, "is a local time, which converts to a Unix count only in a time zone");
            return;
        }
        std::int64_t seconds = 0;
        // When clocks change, a local time may not exist or may occur twice. Both are refused
        // rather than guessed.
        if (const LocalFit fit = local_unix_seconds(reading.start, local_offset, seconds); fit != LocalFit::one) {
            refuse(conversion, fit == LocalFit::none ? "is a local time that this time zone skips"
                                                     : "is a local time that this time zone passes twice");
            return;
        }
        std::int64_t scaled = 0;
        // Whole seconds are scaled first and the fraction is added in the same unit: for
        // milliseconds, 500000000 ns / 10^6 = 500. Before 1970 this still adds forward, so -1 s
        // and 500 ms give -1000 + 500 = -500. Either step can overflow, so both are checked.
        if (!rescale(seconds, 0, digits, scaled) ||
            __builtin_add_overflow(scaled, reading.start.nanosecond / power_of_ten(9 - digits), &count)) {
            refuse(conversion, kCountOverflows);
            return;
        }
    }
    put_count(conversion, count);
}

// The lowest identifier of the form at the instant given.
void convert_time_given(const Instant& at, const ConvertTarget& target, const ReadOptions& options,
                        Conversion& conversion) {
    const FormRule& rule = rule_of(target.form);
    // A count needs no identifier, so it is handled before the lowest-id rules.
    if (rule.unix_digits >= 0) {
        std::int64_t scaled = 0;
        std::int64_t count = 0;
        if (!rescale(at.unix_seconds, 0, rule.unix_digits, scaled) ||
            __builtin_add_overflow(scaled, at.nanosecond / power_of_ten(9 - rule.unix_digits), &count)) {
            refuse(conversion, "is a time that a 64-bit count of its unit does not hold");
            return;
        }
        put_count(conversion, count);
        return;
    }
    if (rule.lowest.empty()) {
        refuse(conversion, "is a time, which does not convert to ", rule.name);
        return;
    }
    // The same instant gives a different number under each layout, so exactly one must have been
    // chosen.
    if (rule.form == ConvertForm::snowflake && (!options.snowflake.given || options.snowflake.every_layout)) {
        refuse(conversion, "is a time, which converts to a snowflake only with one Snowflake layout");
        return;
    }
    const LowestId lowest = lowest_id(rule.lowest, at, options);
    if (lowest.status != LowestStatus::ok) {
        // The typeid row's lowest kind is uuid7, so the form's own name is put in the message
        // instead.
        refuse(conversion, "is a time that no ", rule.form == ConvertForm::type_id ? "typeid" : rule.lowest, " holds");
        return;
    }
    // lowest_id returns a uuid7 as text here; it is parsed back to bytes so that put_typeid can
    // write them in base 32 behind the prefix.
    if (rule.form == ConvertForm::type_id) {
        UuidBytes bytes{};
        find_uuid(lowest.view(), bytes);
        conversion.size = static_cast<std::size_t>(put_typeid(conversion.text, target, bytes.data()) - conversion.text);
    } else {
        std::memcpy(conversion.text, lowest.text, lowest.size);
        conversion.size = lowest.size;
    }
    conversion.converted = true;
}

// The same bits, or their low 64, in the form's spelling.
void convert_bits(const IdBytes& id, unsigned sources, const ConvertTarget& target, Conversion& conversion) {
    // A working copy, since uuid7 and guid-le change bytes in place. Twenty bytes fit the largest
    // source, a ksuid.
    std::uint8_t bytes[20];
    std::memcpy(bytes, id.bytes, sizeof bytes);
    char* out = conversion.text;
    switch (target.form) {
        case ConvertForm::uuid:
            out = put_uuid(out, bytes);
            break;
        case ConvertForm::ulid:
            out = put_base32(out, bytes, kCrockfordUpperDigits);
            break;
        case ConvertForm::type_id:
            out = put_typeid(out, target, bytes);
            break;
        case ConvertForm::uuid7:
            if ((sources & from_ulid) != 0) {  // the version and variant overwrite six random bits
                // The ULID's 48 bits of time in bytes 0 to 5 stay as they are. A byte 6 of 0xAB
                // becomes 0x7B and a byte 8 of 0xFF becomes 0xBF. A UUID that is already version 7
                // skips this step.
                bytes[6] = static_cast<std::uint8_t>(0x70 | (bytes[6] & 0x0F));
                bytes[8] = static_cast<std::uint8_t>(0x80 | (bytes[8] & 0x3F));
            }
            out = put_uuid(out, bytes);
            break;
        case ConvertForm::guid_le:  // time_low, time_mid and time_hi_and_version reversed
            // Only the first three fields turn round, so 00112233-4455-6677 becomes
            // 33221100-5544-7766; the last eight bytes keep their order.
            std::reverse(bytes, bytes + 4);
            std::reverse(bytes + 4, bytes + 6);
            std::reverse(bytes + 6, bytes + 8);
            out = put_uuid(out, bytes);
            break;
        case ConvertForm::hex:
            // The length follows the source: 24 digits for an objectid or xid, 32 for 128 bits and
            // 40 for a ksuid.
            out = put_hex(out, bytes, id.size);
            break;
        case ConvertForm::objectid:
            out = put_hex(out, bytes, 12);
            break;
        case ConvertForm::xid: {  // 96 bits and four of padding in 20 digits
            const std::uint64_t high = big_endian_64(bytes) >> 32;  // the top 32 bits
            const std::uint64_t low = big_endian_64(bytes + 4);      // the other 64
            // The first word gets the top 36 bits and the second the low 60 followed by four zero
            // bits, 100 in all. Twenty digits of 5 bits put the first digit at bit 95.
            out = put_base32_bits(out, high << 4 | low >> 60, low << 4, 20, 95, kBase32HexDigits);
            break;
        }
        case ConvertForm::w3c:
        case ConvertForm::xray:
            // Only these two forms refuse zero; datadog writes it as 0.
            if (all_zero(id)) {
                refuse(conversion, "is all zeros, which is no trace id (W3C Trace Context and X-Ray refuse it)");
                return;
            }
            if (target.form == ConvertForm::xray) {
                out = put_hex(std::copy_n("1-", 2, out), bytes, 4);
                out = put_hex(std::copy_n("-", 1, out), bytes + 4, 12);
            } else {
                out = put_hex(out, bytes, 16);
            }
            break;
        case ConvertForm::datadog: {
            std::uint64_t low = 0;
            // The last eight bytes, highest first: from index 8 in a 16-byte id, from 0 in one of
            // 8 bytes.
            for (std::size_t i = id.size - 8; i < id.size; ++i) {
                low = low << 8 | bytes[i];
            }
            out = std::to_chars(out, out + 20, low).ptr;
            break;
        }
        // Unix counts are settled before this function is called, and the time-only forms take no
        // source, so neither reaches this switch.
        default:
            return;
    }
    conversion.size = static_cast<std::size_t>(out - conversion.text);
    conversion.converted = true;
}

// One bit for each form, so a set of forms fits in one unsigned; this limits ConvertForm to 32
// values where unsigned has 32 bits.
constexpr unsigned form_bit(ConvertForm form) {
    return 1U << static_cast<unsigned>(form);
}

// The forms that take any 128 bits of a source: UUIDs of every kind, 32 hex digits.
constexpr unsigned kFormsOfAnyUuid = form_bit(ConvertForm::uuid) | form_bit(ConvertForm::ulid) |
                                     form_bit(ConvertForm::type_id) | form_bit(ConvertForm::guid_le) |
                                     form_bit(ConvertForm::hex) | form_bit(ConvertForm::w3c) | form_bit(ConvertForm::xray);
// Leaves out ulid, typeid and guid-le: their rules want a UUID, and 32 hex digits may be a trace
// id, so the full reader decides those.
constexpr unsigned kFormsOfHex32 = form_bit(ConvertForm::uuid) | form_bit(ConvertForm::hex) |
                                   form_bit(ConvertForm::w3c) | form_bit(ConvertForm::xray) |
                                   form_bit(ConvertForm::datadog);
constexpr unsigned kFormsOfUlid = form_bit(ConvertForm::uuid) | form_bit(ConvertForm::ulid) |
                                  form_bit(ConvertForm::type_id) | form_bit(ConvertForm::uuid7) |
                                  form_bit(ConvertForm::hex);

}  // namespace

// A short cut that settles common texts without the reader. True means the conversion is finished,
// even if it was refused; false leaves it untouched for convert_reading. The form sets above must
// stay within what kFormRules takes, or the two paths would disagree.
bool convert_by_shape(std::string_view text, const ConvertTarget& target, Conversion& conversion) {
    const unsigned form = form_bit(target.form);
    std::uint64_t number = 0;
    unsigned sources = 0;
    IdBytes id;
    // Tried before the hex shapes, so 16 plain digits count as a decimal for w3c, while datadog
    // below takes the same text as hex.
    if ((form & form_bit(ConvertForm::w3c)) != 0 && read_decimal(text, number)) {
        convert_bits(bytes_of_decimal(number), from_decimal, target, conversion);
        return true;
    }
    if ((form & form_bit(ConvertForm::datadog)) != 0 && text.size() == 16 && is_written_in(text, kHex)) {
        sources = from_hex_16;
    } else if ((form & kFormsOfHex32) != 0 && text.size() == 32 && is_written_in(text, kHex)) {
        sources = from_hex_32;  // a bare UUID or a Datadog trace id: the same bits to these forms
    } else if (std::uint64_t head = 0; (form & kFormsOfUlid) != 0 && base32_id_head(text, head)) {
        sources = from_ulid;
    } else if (UuidBytes bytes{}; (form & kFormsOfAnyUuid) != 0 && text.size() != 32 && find_uuid(text, bytes)) {
        // Hyphenated, braced or a URN: a UUID whatever its version.
        id.size = bytes.size();
        std::memcpy(id.bytes, bytes.data(), bytes.size());
        // Finished here with the bytes just parsed, because bytes_of_source would look for a UUID
        // in the reading, and there is none yet.
        convert_bits(id, from_uuid, target, conversion);
        return true;
    } else {
        return false;
    }
    // An empty reading is enough: the hex and ULID branches of bytes_of_source look only at the
    // text.
    IdReading unread;
    convert_bits(bytes_of_source(text, unread, sources), sources, target, conversion);
    return true;
}

// On failure the target is left as it was. why carries a message only with bad_prefix.
TargetStatus parse_convert_target(std::string_view text, ConvertTarget& target, std::string_view& why) {
    constexpr std::string_view kTypeIdWithPrefix = "typeid:";
    // The keyword matches in any case, but the prefix after the colon is checked and kept exactly
    // as typed: "TypeID:user" gives the prefix "user".
    if (text.size() >= kTypeIdWithPrefix.size() &&
        equal_in_any_case(text.substr(0, kTypeIdWithPrefix.size()), kTypeIdWithPrefix)) {
        const std::string_view prefix = text.substr(kTypeIdWithPrefix.size());
        why = prefix.empty() ? "an empty prefix (typeid alone writes none)" : typeid_prefix_fault(prefix);
        if (!why.empty()) {
            return TargetStatus::bad_prefix;
        }
        target.form = ConvertForm::type_id;
        // target.prefix must have room for the longest prefix that typeid_prefix_fault accepts.
        std::memcpy(target.prefix, prefix.data(), prefix.size());
        target.prefix_size = prefix.size();
        return TargetStatus::ok;
    }
    for (const FormRule& rule : kFormRules) {
        if (equal_in_any_case(text, rule.name)) {
            target.form = rule.form;
            // Clears a prefix left from an earlier parse, so that plain "typeid" writes none.
            target.prefix_size = 0;
            return TargetStatus::ok;
        }
    }
    return TargetStatus::unknown_form;
}

// The view points into the constant table, so it stays usable for the whole run.
std::string_view form_name(ConvertForm form) {
    return rule_of(form).name;
}

int unix_count_digits(ConvertForm form) {
    return rule_of(form).unix_digits;
}

namespace {

// convert_id into `conversion`, so that each caller returns one object of its own, made in
// its caller's place.
void convert_reading(std::string_view text, const IdReading& reading, const ConvertTarget& target,
                     const ReadOptions& options, LocalOffset local_offset, Conversion& conversion) {
    const FormRule& rule = rule_of(target.form);
    const unsigned sources = sources_of(text, reading);
    // A time is tried only when the text is neither an identifier nor a bare number. Without the
    // number test, digits meant as a trace id could be taken for a time.
    if (Instant at; !reading.valid() && (sources & (from_decimal | from_hex_16)) == 0 && parse_given_time(text, at)) {
        convert_time_given(at, target, options, conversion);
        return;
    }
    const unsigned usable = sources & rule.takes;
    if (usable == 0) {
        if (!reading.valid() && sources == 0) {
            // For example 99999999999999999999 is all digits but lies above 2^64, so it set no
            // source bit.
            if (is_decimal(text)) {
                refuse(conversion, "is a number of more than 64 bits");
            } else if (const std::string_view fault = iso_time_fault(text); !fault.empty()) {
                refuse(conversion, "is no time: ", fault);
            } else {
                refuse(conversion, "is invalid: ", reading.error_text());
            }
        } else if (rule.unix_digits >= 0) {
            refuse_kind(conversion, reading.kind, ", which holds no time");
        } else {
            // An invalid reading has no kind to name, so the shape of the text describes it. Such
            // a description has no entry in kKindBits, and the message then gives no size.
            const std::string_view what = reading.valid()           ? reading.kind
                                          : (sources & from_hex_16) != 0 ? std::string_view("64-bit number in hex")
                                                                    : std::string_view("number");
            refuse_kind(conversion, what, ", which does not convert to ", rule.name);
        }
        return;
    }
    if (rule.unix_digits >= 0) {
        // Comes before the bits, since from_timed says only that a time was read, not which bits
        // the text holds.
        convert_time(reading, rule.unix_digits, local_offset, conversion);
        return;
    }
    // usable, not sources, goes on, so the bits are read in a way the form accepts. A UUID of 32
    // hex digits asked for as datadog keeps only from_hex_32 and is read from its digits.
    convert_bits(bytes_of_source(text, reading, usable), usable, target, conversion);
}

}  // namespace

// reading must come from this same text, because some sources take their bits from the one and
// some from the other.
Conversion convert_id(std::string_view text, const IdReading& reading, const ConvertTarget& target,
                      const ReadOptions& options, LocalOffset local_offset) {
    Conversion conversion;
    convert_reading(text, reading, target, options, local_offset, conversion);
    return conversion;
}

Conversion convert_given_text(std::string_view text, const ConvertTarget& target, const ReadOptions& options,
                              LocalOffset local_offset) {
    Conversion conversion;
    GivenId given = take_given_id(text);
    if (given.cut) {
        // A text over the limit is refused before any part of it is converted.
        refuse(conversion, kTooLongToConvert);
        static_assert(kMaxIdBytes == 1024, "the reason names the limit");
    } else if (!convert_by_shape(given.read, target, conversion)) {
        // The full reader runs only when the shape did not settle the matter, and it gets the same
        // given.read that the shape test saw.
        given.reading = read_id(given.read, options);
        convert_reading(given.read, given.reading, target, options, local_offset, conversion);
    }
    return conversion;
}

