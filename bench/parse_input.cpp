// Writes the reader benchmark's input to standard output: COUNT lines of random UUIDs
// ("uuid"), of all seventeen forms in turn at instants walking through a month ("mixed"), of
// every family in equal shares ("families": ULID, TypeID, KSUID, ObjectId, xid, Snowflake,
// mintid's forms and UUIDs, one after another; "all-families": those and TID, TSID, push ID,
// CUID, SCRU128, Datadog and X-Ray trace ids), or of an application's log ("log": lines of
// about 120 bytes, each with one identifier among its words, for --scan).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "minting/id_forms.hpp"
#include "minting/uuids.hpp"
#include "support/family_encoding.hpp"

namespace {

// A fixed, fast sequence: the benchmark needs varied bytes, not secret ones.
std::uint64_t next_random(std::uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

UuidBytes random_bytes(std::uint64_t& state) {
    UuidBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t value = next_random(state);
        std::memcpy(&bytes[i], &value, 8);
    }
    return bytes;
}

std::string form_line(const IdForm& form, long i, std::uint64_t& state) {
    const long step = i * 7919;  // seconds into the month, and hundredths of a second
    if (form.write == nullptr) {
        const platform::WallTime now{1710000000 + step % 2'500'000, static_cast<std::int32_t>(step % 997) * 1'000'000};
        return form.id == FormId::random_uuid ? get_uuid(random_bytes(state)) : get_uuid7(now, random_bytes(state));
    }
    platform::LocalTime t;
    t.year = 2024;
    t.month = 3;
    t.day = static_cast<int>(step / 86400 % 31) + 1;
    t.hour = static_cast<int>(step / 3600 % 24);
    t.minute = static_cast<int>(step / 60 % 60);
    t.second = static_cast<int>(step % 60);
    t.nanosecond = static_cast<std::int32_t>(step % 100) * 10'000'000;
    return mint_time_form(form, t);
}

// One identifier of a family: its time walking from 2024 on, the rest of its bits random.
std::string family_line(std::size_t family, long i, std::uint64_t& state) {
    using namespace family_encoding;
    const auto seconds = static_cast<std::uint64_t>(1'700'000'000 + i * 7919 % 50'000'000);
    Number random{};
    for (std::uint32_t& limb : random) {
        limb = static_cast<std::uint32_t>(next_random(state));
    }
    // The bits below the time, from the random ones: mask = 2^shift - 1, limb by limb.
    const auto with_time = [&random](std::uint64_t time, std::size_t shift, std::size_t total_bits) {
        Number value = at_bit(time, shift);
        for (std::size_t bit = 0; bit < shift && bit < total_bits; ++bit) {
            const std::size_t limb = value.size() - 1 - bit / 32;
            value[limb] |= random[limb] & std::uint32_t{1} << (bit % 32);
        }
        return value;
    };
    switch (family) {
        case 0:
            return encode(with_time(seconds * 1000 + 123, 80, 128), kCrockford, 26);
        case 1: {
            UuidBytes bytes = random_bytes(state);
            const std::string uuid = get_uuid7(platform::WallTime{static_cast<std::int64_t>(seconds), 0}, bytes);
            UuidBytes parsed{};
            for (std::size_t b = 0, at = 0; b < parsed.size(); ++b, at += uuid[at + 2] == '-' ? 3 : 2) {
                parsed[b] = static_cast<std::uint8_t>(std::stoi(uuid.substr(at, 2), nullptr, 16));
            }
            return "user_" + typeid_suffix(parsed);
        }
        case 2:
            return encode(with_time(seconds - 1'400'000'000, 128, 160), kBase62Digits, 27);
        case 3:
            return encode(with_time(seconds, 64, 96), kHexLower, 24);
        case 4:
            return encode(with_time(seconds, 68, 100), kBase32HexLower, 20).substr(0, 19) + "0";
        case 5: {
            const Number value = with_time(seconds * 1000 - 1'420'070'400'000, 22, 64);
            std::string digits = encode(value, kDecimalDigits, 20);
            return digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
        }
        case 6:  // TID: microseconds above a 10-bit clock id
            return encode(with_time(seconds * 1'000'000 + 123'456, 10, 64), family_encoding::kBase32Sortable, 13);
        case 7:  // TSID: milliseconds since 2020 above 22 bits of node and counter
            return encode(with_time(seconds * 1000 + 456 - 1'577'836'800'000, 22, 64), kCrockford, 13);
        case 8:  // push ID: 8 characters of milliseconds, 12 random ones
            return encode(at_bit(seconds * 1000 + 965, 0), kPushIdDigits, 8) +
                   encode(random, kPushIdDigits, 20).substr(8);
        case 9:  // CUID: 'c', 8 characters of milliseconds in base 36, 16 random ones
            return std::string("c")
                .append(encode(at_bit(seconds * 1000 + 252, 0), family_encoding::kBase36Lower, 8))
                .append(encode(random, family_encoding::kBase36Lower, 16));
        case 10:  // SCRU128: 48 bits of milliseconds above 80 others
            return encode(with_time(seconds * 1000 + 904, 80, 128), family_encoding::kBase36Lower, 25);
        case 11:  // Datadog trace id: 32 bits of seconds, 32 zero bits, 64 random ones
            return encode(at_bit(seconds, 0), kHexLower, 8) + "00000000" + encode(random, kHexLower, 16);
        default:  // AWS X-Ray trace id
            return std::string("1-").append(encode(at_bit(seconds, 0), kHexLower, 8)).append("-").append(
                encode(random, kHexLower, 24));
    }
}

// How many families family_line writes: the first six are the older ones.
constexpr std::size_t kOlderFamilies = 6;
constexpr std::size_t kAllFamilies = 13;

// Line `i` of a file of `families` families in equal shares, then one of mintid's time forms,
// then a UUID.
std::string families_line(std::size_t families, long i, std::uint64_t& state) {
    const auto share = static_cast<std::size_t>(i) % (families + 2);
    const auto round = static_cast<std::size_t>(i) / (families + 2);
    return share < families   ? family_line(share, i, state)
           : share == families ? form_line(kIdForms[2 + round % (kIdForms.size() - 2)], i, state)
                               : form_line(kIdForms[round % 2], i, state);
}

// A log line of about 120 bytes: a time stamp, a level, a thread, and key=value pairs, one of
// them an identifier (a ULID, a time-ordered UUID, a TypeID or an ObjectId, in turn).
std::string log_line(long i, std::uint64_t& state) {
    static constexpr const char* kPaths[] = {"/v1/orders", "/v1/users/me", "/v2/carts/items", "/health"};
    static constexpr std::size_t kFamilies[] = {0, 1, 3};  // ULID, TypeID, ObjectId
    const long share = i % 4;
    const std::string id = share == 3 ? form_line(kIdForms[1], i, state)
                                      : family_line(kFamilies[static_cast<std::size_t>(share)], i, state);
    char line[256];
    const long second = i / 50;
    const int size = std::snprintf(line, sizeof line,
                                   "2024-03-15 %02ld:%02ld:%02ld.%03ld INFO  [worker-%ld] api: request_id=%s method=GET "
                                   "path=%s status=200 dur_ms=%ld",
                                   second / 3600 % 24, second / 60 % 60, second % 60, i % 1000, i % 8, id.c_str(),
                                   kPaths[static_cast<std::size_t>(i) % 4], i % 97);
    return std::string(line, static_cast<std::size_t>(size));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[1] : "";
    if (kind != "uuid" && kind != "mixed" && kind != "families" && kind != "all-families" && kind != "log") {
        (void)std::fputs("usage: mintid_parse_input uuid|mixed|families|all-families|log COUNT\n", stderr);
        return 2;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    std::string line;
    for (long i = 0; i < count; ++i) {
        if (kind == "log") {
            line = log_line(i, state);
        } else if (kind == "families" || kind == "all-families") {
            line = families_line(kind == "families" ? kOlderFamilies : kAllFamilies, i, state);
        } else {
            line = form_line(kIdForms[kind == "mixed" ? static_cast<std::size_t>(i) % kIdForms.size() : 0], i, state);
        }
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) {
            return 1;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
