// The C face of the reading core for the SQL extensions: each call reads into its caller's
// memory, allocates nothing and, like the core, throws nothing.
#include "sql/sql_reader.h"

#include <cstring>
#include <string>
#include <string_view>

#include "converting/conversion.hpp"
#include "converting/spellings.hpp"
#include "minting/id_forms.hpp"
#include "platform/platform.hpp"
#include "reading/families/base32_ids.hpp"
#include "reading/given_id.hpp"
#include "reading/lowest_id.hpp"
#include "reading/plausibility.hpp"
#include "reading/scanner.hpp"
#include "reading/time_text.hpp"
#include "reading/uuid7_time.h"
#include "reading/uuid_reader.hpp"
#include "report/json_object.hpp"

namespace {

// The writers below put bytes into the caller's buffers with no size check, so these tests at
// compile time are what ties the sizes in the C header to the core's own limits. Raise a limit in
// the core and the build stops here until the macro grows with it.
static_assert(MINTID_SQL_JSON_MAX >= kMaxRowBytes, "every object fits");
static_assert(MINTID_SQL_FIELDS_MAX >= kMaxJsonFieldsBytes, "every object of fields fits");
// A byte that is not UTF-8 becomes U+FFFD, three bytes long, so the worst case is three bytes out
// for each byte in, plus three for "...". With 3080 bytes of room, kMaxShownIdBytes may be 1025 at
// most: 1025 * 3 + 3 = 3078.
static_assert(MINTID_SQL_ID_MAX >= kMaxShownIdBytes * 3 + 3, "every shown identifier fits");
static_assert(MINTID_SQL_ERROR_MAX >= sizeof(IdReading::error), "every error fits");
static_assert(MINTID_SQL_WARNING_MAX >= sizeof(IdReading::warning), "every warning fits");
static_assert(MINTID_SQL_LOWEST_MAX >= kMaxLowestIdBytes, "every lowest identifier fits");
static_assert(MINTID_SQL_CONVERT_MAX >= kMaxConvertedBytes, "every conversion fits");

// An argument not given and an empty one look alike once they are views, so a function that must
// tell them apart tests `data` before it calls this.
std::string_view view(mintid_sql_text text) {
    return text.data == nullptr ? std::string_view() : std::string_view(text.data, text.size);
}

// What is said of a `snowflake` argument refused: the layouts --snowflake takes, but "all".
constexpr std::string_view kInvalidSqlSnowflakeLayout =
    "invalid Snowflake layout (twitter, discord, instagram or threads, mastodon, sony or sonyflake, linkedin, "
    "EPOCH_MS or EPOCH_MS:SHIFT:UNIT_MS; unix-s, unix-ms, unix-us or unix-ns for Unix counts)";

// What the SQL functions read without a layout: no parts, and the calendar fields of a span
// only when its texts are wanted.
constexpr ReadOptions lean_options(bool civil_span) {
    ReadOptions options;
    options.civil_span = civil_span;
    options.fields = false;
    return options;
}
// Built at compile time, so that a call for each row of a column sets up no options of its own.
constexpr ReadOptions kLeanOptions = lean_options(false);
constexpr ReadOptions kLeanOptionsWithTexts = lean_options(true);

// The options that `snowflake` gives, as --snowflake would; false when it gives none that
// --snowflake takes, or "all". An argument not given is no layout.
bool read_options(mintid_sql_text snowflake, ReadOptions& options) {
    // A scalar function gives one reading, so "all" is refused as an unknown layout is.
    return snowflake.data == nullptr ||
           (parse_snowflake_layout(view(snowflake), options.snowflake) && !options.snowflake.every_layout);
}

// The commonest identifiers of a column with nothing around them, read with no reading made:
// a valid ULID (read_id's first road) and a hyphenated version 7 UUID (the UUIDs' road, which
// only a Datadog trace id's 32 bare digits go before). True, with their Unix milliseconds and
// `reading`'s kind, for those; false for every other text, which takes the full road.
bool quick_milliseconds(std::string_view text, std::uint64_t& milliseconds, mintid_sql_reading* reading) {
    std::string_view kind;
    if (base32_id_head(text, milliseconds)) {
        kind = kUlidFamily.kind;
    } else {
        // mintid_uuid7_milliseconds takes whole halves, so they are rebuilt from the few fields
        // read: the leading 48 bits go to the top, the version to bits 12 to 15, the variant to
        // the top two bits of the low half. Version 7 gives 0x7000 and variant 2 gives
        // 0x8000000000000000; the bits left zero carry no milliseconds.
        std::uint64_t head = 0;
        int version = 0;
        int variant = 0;
        std::int64_t uuid_milliseconds = 0;
        // The UUID's halves as far as the test of version 7 reads them.
        if (!hyphenated_uuid_head(text, head, version, variant) ||
            mintid_uuid7_milliseconds(head << 16 | static_cast<std::uint64_t>(version) << 12,
                                      static_cast<std::uint64_t>(variant) << 62, &uuid_milliseconds) == 0) {
            return false;
        }
        milliseconds = static_cast<std::uint64_t>(uuid_milliseconds);
        kind = id_form(FormId::time_ordered_uuid).word;
    }
    // Only the kind is set here, and it points at the family's or form's own characters, not at a
    // copy. The caller fills the other fields itself, and on false the record has not been
    // touched.
    reading->kind = kind.data();
    reading->kind_size = kind.size();
    return true;
}

// The UTC span of `reading` in microseconds since 1970, the start rounded down and the end
// up; false past what int64 holds.
bool span_microseconds(const IdReading& reading, std::int64_t& time_us, std::int64_t& until_us) {
    // The index is the distance between the reading's digits and the six of a microsecond: 3
    // digits give 1000 to multiply by, 9 digits give 1000 to divide by, 6 digits give 1. Ten
    // entries serve 0 to 15 digits.
    static constexpr std::int64_t kPowersOfTen[] = {1, 10, 100, 1000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};
    const std::int64_t scale = kPowersOfTen[reading.unix_digits < 6 ? 6 - reading.unix_digits : reading.unix_digits - 6];
    const std::int64_t until_count = reading.unix_count + reading.unix_length;
    if (reading.unix_digits > 6) {
        // Negating before and after turns rounding down into rounding up, so the span never
        // shrinks to nothing. With 9 digits, a count of 1500 and a length of 1, the start is 1500
        // / 1000, down to 1, and the end is 1501 / 1000, up to 2.
        time_us = floor_div(reading.unix_count, scale);
        until_us = -floor_div(-until_count, scale);
        return true;
    }
    // The builtin returns true on overflow, hence the negations. When it does overflow, the
    // outputs hold a wrapped value or were never written, so they mean something only after a true
    // result.
    return !__builtin_mul_overflow(reading.unix_count, scale, &time_us) &&
           !__builtin_mul_overflow(until_count, scale, &until_us);
}

// put_iso_time returns the place after its last character, so the size is a difference of
// pointers; callers go by this size and not by a terminator.
std::size_t put_time_text(char* out, const CivilTime& t, const IdReading& reading) {
    return static_cast<std::size_t>(put_iso_time(out, t, reading.precision, reading.utc) - out);
}

// The C record of a reading: its kind, its UTC span in microseconds, and with `want_texts`
// the span's texts (which need the calendar fields the reading then holds).
void fill(const IdReading& read, bool want_texts, mintid_sql_reading* reading) {
    reading->valid = read.valid() ? 1 : 0;
    reading->kind = read.kind.data();
    reading->kind_size = read.kind.size();
    // The order of the tests matters: span_microseconds writes straight into the record, and runs
    // only for a valid reading with a UTC time. For others time_us and until_us keep what they
    // held, so has_instant must be tested before either is used.
    const bool has_instant = read.valid() && read.has_time && read.utc &&
                             span_microseconds(read, reading->time_us, reading->until_us);
    reading->has_instant = has_instant ? 1 : 0;
    // Not the same as has_instant: a UTC time too far from 1970 for microseconds in int64 has this
    // set and has_instant clear, and its exact span is then in the unix_ fields.
    reading->has_utc_span = read.valid() && read.has_time && read.utc ? 1 : 0;
    reading->unix_count = read.unix_count;
    reading->unix_length = read.unix_length;
    reading->unix_digits = read.unix_digits;
    // Sizes of zero mark the texts as absent, since the buffers themselves are not cleared when no
    // text is written.
    reading->time_text_size = 0;
    reading->until_text_size = 0;
    if (has_instant && want_texts) {
        reading->time_text_size = put_time_text(reading->time_text, read.start, read);
        reading->until_text_size = put_time_text(reading->until_text, read.until, read);
    }
}

// The values are matched by position, so the order here must follow the order of the fields in
// mintid_sql_civil; swapping two int fields there would compile and give wrong dates.
mintid_sql_civil civil_of(const CivilTime& t) {
    return mintid_sql_civil{t.year, t.month, t.day, t.hour, t.minute, t.second, t.nanosecond};
}

// The empty case is skipped because an empty view may hold a null pointer, which memcpy must not
// be given even for zero bytes. Nothing checks the room at `out`: the assertions at the top do
// that for the error and warning texts.
std::size_t copy_text(char* out, std::string_view text) {
    if (!text.empty()) {
        std::memcpy(out, text.data(), text.size());
    }
    return text.size();
}

// A scan's identifier, handed on to the C callback.
struct ScanTarget {
    mintid_sql_found_callback found;
    void* context;
    bool want_texts;
};

// The context is the ScanTarget on mintid_sql_scan's stack, and the caller's own context is passed
// on from inside it. The record handed over is a local of this call, so a callback that wants to
// keep it must copy it before it returns.
void hand_on(void* context, const ScanMatch& match) {
    const auto& target = *static_cast<const ScanTarget*>(context);
    mintid_sql_found found{};
    found.offset = match.offset;
    found.size = match.text.size();
    fill(*match.reading, target.want_texts, &found.reading);
    target.found(target.context, &found);
}

// What is said of a list of kinds that a scan refuses: every kind is named.
// A conversion's text at `out`, or NULL where there is none.
mintid_sql_status hand_out(const Conversion& conversion, char* out, std::size_t* size) {
    // On NULL neither `out` nor `*size` is written, so callers must look at the status first.
    if (!conversion.converted) {
        return MINTID_SQL_NULL;
    }
    std::memcpy(out, conversion.text, conversion.size);
    *size = conversion.size;
    return MINTID_SQL_OK;
}

const std::string& bad_form_message() {
    // Built at the first call and kept until the process ends, which is what lets
    // mintid_sql_message return a pointer into it that its caller does not free.
    static const std::string message = "no such form (the forms are " + std::string(kConvertFormsTaken) +
                                       "; a TypeID prefix has 1 to 63 of a-z and _, a letter first and last)";
    return message;
}

const std::string& bad_scan_kinds_message() {
    static const std::string message = "unknown kinds, or snowflake without a Snowflake layout (the kinds: " +
                                       std::string(kind_names()) + ")";
    return message;
}

}  // namespace

extern "C" {

mintid_sql_status mintid_sql_read(mintid_sql_text id, mintid_sql_text snowflake, int want_texts,
                                  mintid_sql_reading* reading) noexcept {
    std::uint64_t milliseconds = 0;
    // The quick road works out no calendar fields and knows no layout, so it serves only calls
    // that want neither. A text it refuses falls through to the full reading, which sets the kind
    // again.
    if (snowflake.data == nullptr && want_texts == 0 && quick_milliseconds(view(id), milliseconds, reading)) {
        reading->valid = 1;
        reading->has_instant = 1;
        // One millisecond is the whole span: 1700000000000 gives [1700000000000000,
        // 1700000000001000) in microseconds, and a count of 1700000000000 with length 1 and 3
        // digits. Both kinds hold 48 bits of milliseconds, so multiplying by 1000 stays well
        // within int64.
        reading->time_us = static_cast<std::int64_t>(milliseconds) * 1000;
        reading->until_us = reading->time_us + 1000;
        reading->has_utc_span = 1;
        reading->unix_count = static_cast<std::int64_t>(milliseconds);
        reading->unix_length = 1;
        reading->unix_digits = 3;
        reading->time_text_size = 0;
        reading->until_text_size = 0;
        return MINTID_SQL_OK;
    }
    if (snowflake.data == nullptr) {
        // The common call, a column read without a layout: options made once.
        fill(read_given_id(view(id), want_texts != 0 ? kLeanOptionsWithTexts : kLeanOptions).reading, want_texts != 0,
             reading);
        return MINTID_SQL_OK;
    }
    ReadOptions options;
    if (!read_options(snowflake, options)) {
        return MINTID_SQL_BAD_SNOWFLAKE;
    }
    // This must agree with the `want_texts` given to fill, which prints the calendar fields that
    // the reading holds only when they were asked for here.
    options.civil_span = want_texts != 0;
    options.fields = false;
    fill(read_given_id(view(id), options).reading, want_texts != 0, reading);
    return MINTID_SQL_OK;
}

// `bytes` must point at 16 bytes. No options are passed on this road, so the same two choices that
// lean_options makes are set on the reading itself.
void mintid_sql_read_uuid(const unsigned char* bytes, int want_texts, mintid_sql_reading* reading) noexcept {
    UuidBytes uuid{};
    std::memcpy(uuid.data(), bytes, uuid.size());
    IdReading read;
    read.civil_span = want_texts != 0;
    read.fields_wanted = false;
    read_uuid(uuid, read);
    fill(read, want_texts != 0, reading);
}

int mintid_sql_uuid_instant(std::uint64_t high, std::uint64_t low, std::int64_t* time_us,
                            std::int64_t* until_us) noexcept {
    std::int64_t milliseconds = 0;
    if (mintid_uuid7_milliseconds(high, low, &milliseconds) != 0) {
        *time_us = milliseconds * 1000;
        *until_us = (milliseconds + 1) * 1000;
        return 1;
    }
    // Any UUID but a version 7 takes the full road, which wants bytes: the shift runs from 56 down
    // to 0, so the highest byte of each half comes first, whatever the byte order of the machine.
    unsigned char bytes[16];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(high >> (56 - 8 * i));
        bytes[8 + i] = static_cast<unsigned char>(low >> (56 - 8 * i));
    }
    mintid_sql_reading reading;
    mintid_sql_read_uuid(bytes, 0, &reading);
    *time_us = reading.time_us;
    *until_us = reading.until_us;
    return reading.has_instant;
}

mintid_sql_status mintid_sql_json(mintid_sql_text id, mintid_sql_text snowflake, char* out, std::size_t* size) noexcept {
    ReadOptions options;
    if (!read_options(snowflake, options)) {
        return MINTID_SQL_BAD_SNOWFLAKE;
    }
    // The options keep their defaults for parts and calendar fields, unlike the lean ones, because
    // the object shows both. The warning is added to the reading next, and so has to come before
    // the object is written.
    GivenId given = read_given_id(view(id), options);
    warn_of_implausible_time(given.read, options, given.reading);
    *size = static_cast<std::size_t>(put_json_object(out, ShownId{given.shown, given.cut}, given.reading, nullptr) - out);
    return MINTID_SQL_OK;
}

mintid_sql_status mintid_sql_read_parts(mintid_sql_text id, mintid_sql_text snowflake,
                                        mintid_sql_parts* parts) noexcept {
    // With no kind given, the high half of a Datadog trace id gets no special treatment and is
    // read like any other text.
    return mintid_sql_read_found_parts(id, {nullptr, 0}, snowflake, parts);
}

mintid_sql_status mintid_sql_read_found_parts(mintid_sql_text id, mintid_sql_text found_kind,
                                              mintid_sql_text snowflake, mintid_sql_parts* parts) noexcept {
    ReadOptions options;
    if (!read_options(snowflake, options)) {
        return MINTID_SQL_BAD_SNOWFLAKE;
    }
    GivenId given = read_given_id(view(id), options);
    // Only the reading is replaced; the text shown and its cut stay those of the first read. It
    // must happen before the warning and the copying below, which all work from given.reading.
    if (IdReading half; view(found_kind) == kDatadogFamily.kind && read_datadog_high_half(view(id), options, half)) {
        given.reading = half;
    }
    warn_of_implausible_time(given.read, options, given.reading);
    const IdReading& read = given.reading;
    // The texts are not asked for here, so those inside `reading` have size zero. They go into the
    // texts of `parts` instead, which also serve local times, where `reading` has no instant.
    fill(read, false, &parts->reading);
    // The text is cut by bytes first and made valid UTF-8 after, so a character split by the cut
    // cannot leave broken bytes in `id`.
    char* id_end = put_valid_utf8(parts->id, given.shown.substr(0, given.cut ? kMaxCutIdBytes : given.shown.size()));
    parts->id_size = static_cast<std::size_t>((given.cut ? put_bytes(id_end, "...") : id_end) - parts->id);
    parts->has_time = read.valid() && read.has_time ? 1 : 0;
    parts->utc = parts->has_time != 0 && read.utc ? 1 : 0;
    parts->time_text_size = 0;
    parts->until_text_size = 0;
    parts->zone = nullptr;
    parts->zone_size = 0;
    // Without a time, `start` and `until` are left as the caller's memory had them, so has_time
    // must be tested before they are read.
    if (parts->has_time != 0) {
        parts->start = civil_of(read.start);
        parts->until = civil_of(read.until);
        parts->time_text_size = put_time_text(parts->time_text, read.start, read);
        parts->until_text_size = put_time_text(parts->until_text, read.until, read);
        parts->zone = zone_name(read).data();
        parts->zone_size = zone_name(read).size();
    }
    parts->unix_count = read.unix_count;
    parts->unix_length = read.unix_length;
    parts->unix_digits = read.unix_digits;
    parts->version = read.uuid_version;
    // A reading with no variant gives a NULL text, which stands for JSON's null, and not the name
    // of `none`.
    const bool has_variant = read.variant != UuidVariant::none;
    parts->variant = has_variant ? variant_name(read.variant).data() : nullptr;
    parts->variant_size = has_variant ? variant_name(read.variant).size() : 0;
    parts->fields_size = read.valid() ? static_cast<std::size_t>(put_json_fields(parts->fields, read) - parts->fields) : 0;
    parts->error_size = copy_text(parts->error, read.error_text());
    parts->warning_size = copy_text(parts->warning, read.warning_text());
    return MINTID_SQL_OK;
}

mintid_sql_status mintid_sql_lowest(mintid_sql_text kind, std::int64_t unix_seconds, std::int32_t nanosecond,
                                    mintid_sql_text snowflake, char* out, std::size_t* size) noexcept {
    ReadOptions options;
    if (!read_options(snowflake, options)) {
        return MINTID_SQL_BAD_SNOWFLAKE;
    }
    const LowestId lowest = lowest_id(view(kind), Instant{unix_seconds, nanosecond}, options);
    switch (lowest.status) {
        case LowestStatus::ok:
            std::memcpy(out, lowest.text, lowest.size);
            *size = lowest.size;
            return MINTID_SQL_OK;
        case LowestStatus::out_of_range:
            return MINTID_SQL_NULL;
        case LowestStatus::unknown_kind:
            return MINTID_SQL_BAD_KIND;
        case LowestStatus::needs_snowflake:
            return MINTID_SQL_NEEDS_SNOWFLAKE;
    }
    // Each status returns from its own case; with no default, this line is reached only by a value
    // outside the four.
    return MINTID_SQL_NULL;
}

mintid_sql_status mintid_sql_lowest_uuid(mintid_sql_text kind, std::int64_t unix_seconds, std::int32_t nanosecond,
                                         mintid_sql_text snowflake, unsigned char* out) noexcept {
    ReadOptions options;
    // The layout is checked and then not used, since lowest_uuid takes no options: a bad one is
    // refused here just as in mintid_sql_lowest.
    if (!read_options(snowflake, options)) {
        return MINTID_SQL_BAD_SNOWFLAKE;
    }
    UuidBytes bytes{};
    switch (lowest_uuid(view(kind), Instant{unix_seconds, nanosecond}, bytes)) {
        case LowestStatus::ok:
            std::memcpy(out, bytes.data(), bytes.size());
            return MINTID_SQL_OK;
        case LowestStatus::out_of_range:
            return MINTID_SQL_NULL;
        // Both mean the same to this caller: the kind gives no 16 bytes, and a layout would not
        // help, as a Snowflake has 64 bits.
        case LowestStatus::unknown_kind:
        case LowestStatus::needs_snowflake:
            return MINTID_SQL_BAD_UUID_KIND;
    }
    return MINTID_SQL_NULL;
}

mintid_sql_status mintid_sql_scan(mintid_sql_text text, mintid_sql_text kinds, mintid_sql_text snowflake,
                                  int want_texts, mintid_sql_found_callback found, void* context) noexcept {
    // Without a layout, the options made once: a scan is called a row.
    ReadOptions given_options;
    if (snowflake.data != nullptr) {
        if (!read_options(snowflake, given_options)) {
            return MINTID_SQL_BAD_SNOWFLAKE;
        }
        given_options.fields = false;
        given_options.civil_span = want_texts != 0;
    }
    // All three choices are existing objects, so the reference binds to one of them and no options
    // are copied for a row.
    const ReadOptions& options = snowflake.data != nullptr ? given_options
                                 : want_texts != 0         ? kLeanOptionsWithTexts
                                                           : kLeanOptions;
    // The default set depends on the layout, so it is taken after the layout has been read; a list
    // of kinds, when given, is then parsed into the same variable. Snowflakes named in that list
    // without a layout are refused, since their time cannot be told without an epoch.
    ScanKinds scan_kinds = default_scan_kinds(options.snowflake);
    std::string_view unknown;
    if (kinds.data != nullptr &&
        (!parse_kind_list(view(kinds), scan_kinds, unknown) ||
         ((scan_kinds.kinds >> kind_index("snowflake") & 1) != 0 && !options.snowflake.given))) {
        return MINTID_SQL_BAD_SCAN_KINDS;
    }
    // Every refusal has returned by now, so a caller that gets an error status has had no call of
    // `found`.
    ScanTarget target{found, context, want_texts != 0};
    scan_text(view(text), 0, true, scan_kinds, options, ScanCallback{hand_on, &target});
    return MINTID_SQL_OK;
}

mintid_sql_status mintid_sql_convert(mintid_sql_text id, mintid_sql_text form, mintid_sql_text snowflake,
                                     int local_time_zone, char* out, std::size_t* size) noexcept {
    ConvertTarget target;
    std::string_view why;
    // The form is checked before the layout, so a call with both wrong reports BAD_FORM. The
    // reason in `why` is dropped, because mintid_sql_message has one text for every bad form.
    if (parse_convert_target(view(form), target, why) != TargetStatus::ok) {
        return MINTID_SQL_BAD_FORM;
    }
    // A null function stands for no local time zone, which keeps the result free of the process's
    // settings.
    const LocalOffset local_offset = local_time_zone != 0 ? platform::local_utc_offset : nullptr;
    // Without a layout, the options made once: a conversion is called a row.
    if (snowflake.data == nullptr) {
        // Refused by the form alone, before `id` is looked at, so the error does not depend on
        // what a row holds.
        if (target.form == ConvertForm::snowflake) {
            return MINTID_SQL_NEEDS_SNOWFLAKE;
        }
        return hand_out(convert_given_text(view(id), target, kLeanOptions, local_offset), out, size);
    }
    ReadOptions options;
    if (!read_options(snowflake, options)) {
        return MINTID_SQL_BAD_SNOWFLAKE;
    }
    options.fields = false;
    options.civil_span = false;
    return hand_out(convert_given_text(view(id), target, options, local_offset), out, size);
}

mintid_sql_status mintid_sql_to_uuid(mintid_sql_text id, unsigned char* out) noexcept {
    char text[MINTID_SQL_CONVERT_MAX];
    std::size_t size = 0;
    constexpr std::string_view kUuidForm = "uuid";
    // Goes by way of the text, so that whatever mintid_sql_convert accepts for the form uuid is
    // accepted here, then reads the bytes back from it. Every status but OK becomes NULL, and
    // `out` is then left alone.
    if (mintid_sql_convert(id, {kUuidForm.data(), kUuidForm.size()}, {nullptr, 0}, 0, text, &size) != MINTID_SQL_OK) {
        return MINTID_SQL_NULL;
    }
    UuidBytes bytes{};
    find_uuid(std::string_view(text, size), bytes);
    std::memcpy(out, bytes.data(), bytes.size());
    return MINTID_SQL_OK;
}

int mintid_sql_parse_time(mintid_sql_text text, std::int64_t* unix_seconds, std::int32_t* nanosecond) noexcept {
    Instant at;
    // On failure neither output is written, so they are to be read only after a nonzero result.
    if (!parse_iso_time(view(text), false, at)) {
        return 0;
    }
    *unix_seconds = at.unix_seconds;
    *nanosecond = at.nanosecond;
    return 1;
}

void mintid_sql_uuid_text(const unsigned char* bytes, char* out) noexcept {
    put_uuid(out, bytes);
}

const char* mintid_sql_message(mintid_sql_status status) noexcept {
    switch (status) {
        case MINTID_SQL_BAD_SNOWFLAKE:
            // The caller gets a C string, and data() gives one only because this view covers a
            // whole literal with its terminator behind it. A view of part of a longer text would
            // run on past its end.
            return kInvalidSqlSnowflakeLayout.data();
        case MINTID_SQL_BAD_KIND:
            return kNoLowestIdMessage.data();
        case MINTID_SQL_NEEDS_SNOWFLAKE:
            return kLowestNeedsEpochMessage.data();
        case MINTID_SQL_BAD_UUID_KIND:
            return kNoLowestUuidMessage.data();
        case MINTID_SQL_BAD_SCAN_KINDS:
            return bad_scan_kinds_message().c_str();
        case MINTID_SQL_BAD_FORM:
            return bad_form_message().c_str();
        case MINTID_SQL_OK:
        case MINTID_SQL_NULL:
            break;
    }
    return "";
}

}  // extern "C"
