// The texts of the identifiers made, as their families write them.
#include <charconv>
#include <cstring>

#include "making/make_id.hpp"
#include "reading/digits.hpp"

namespace {

// Writes `length` digits of `bits` bits each (a base of 2^bits) of the big-endian number in
// bytes [0, size) followed by `pad` zero bits, most significant first, with as many zero bits
// in front as the digits hold more.
void put_binary_digits(char* out, std::size_t length, unsigned bits, const std::uint8_t* bytes, std::size_t size,
                       unsigned pad, std::string_view digits) {
    const std::size_t total = length * bits;
    std::size_t held = total - (size * 8 + pad);  // leading zero bits, then the bytes' bits
    std::uint32_t buffer = 0;
    std::size_t next = 0;
    const std::uint32_t mask = (1U << bits) - 1;
    for (std::size_t i = 0; i < length; ++i) {
        while (held < bits) {
            buffer = buffer << 8 | (next < size ? bytes[next] : 0U);
            ++next;
            held += 8;
        }
        held -= bits;
        out[i] = digits[buffer >> held & mask];
        buffer &= (1U << held) - 1;
    }
}

// The two hex digits of each byte, worked out when compiling: a byte is written as one copy.
struct HexPairs {
    char digits[256][2];
};

constexpr HexPairs make_hex_pairs() {
    HexPairs pairs{};
    for (std::size_t value = 0; value < 256; ++value) {
        pairs.digits[value][0] = kHexDigits[value >> 4];
        pairs.digits[value][1] = kHexDigits[value & 0x0F];
    }
    return pairs;
}

constexpr HexPairs kHexPairs = make_hex_pairs();

void put_hex(char* out, const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        std::memcpy(out + 2 * i, kHexPairs.digits[bytes[i]], 2);
    }
}

std::size_t put_uuid_text(char* out, const std::uint8_t* bytes) {
    put_hex(out, bytes, 4);
    out[8] = '-';
    put_hex(out + 9, bytes + 4, 2);
    out[13] = '-';
    put_hex(out + 14, bytes + 6, 2);
    out[18] = '-';
    put_hex(out + 19, bytes + 8, 2);
    out[23] = '-';
    put_hex(out + 24, bytes + 10, 6);
    return 36;
}

// The last `length` digits of the big-endian number in `made`'s bytes in base `Base` (whose
// digits are `digits`), most significant first: the number is divided by Base^PerChunk (which
// fits 32 bits) a limb at a time, and each remainder gives PerChunk digits; both divisors are
// constants, which the compiler turns into multiplications.
template <std::size_t Limbs, std::uint32_t Base, unsigned PerChunk>
std::size_t put_divided(char* out, std::size_t length, const MadeId& made, std::string_view digits) {
    constexpr std::uint64_t kChunk = [] {
        std::uint64_t chunk = 1;
        for (unsigned i = 0; i < PerChunk; ++i) {
            chunk *= Base;
        }
        return chunk;
    }();
    static_assert(kChunk <= UINT32_MAX, "a remainder fits 32 bits");
    WideNumber<Limbs> value = number_from_bytes<Limbs>(made.bytes.data(), made.size);
    for (std::size_t left = length; left > 0;) {
        std::uint64_t remainder = 0;
        for (std::uint32_t& limb : value) {
            const std::uint64_t dividend = remainder << 32 | limb;
            limb = static_cast<std::uint32_t>(dividend / kChunk);
            remainder = dividend % kChunk;
        }
        for (unsigned i = 0; i < PerChunk && left > 0; ++i) {
            out[--left] = digits[remainder % Base];
            remainder /= Base;
        }
    }
    return length;
}

}  // namespace

std::size_t put_made_text(const KindAsked& asked, const MadeId& made, char* out) {
    const std::uint8_t* bytes = made.bytes.data();
    switch (asked.kind) {
        case MakeKind::uuid:
        case MakeKind::uuid7:
        case MakeKind::uuid6:
        case MakeKind::uuid1:
            return put_uuid_text(out, bytes);
        case MakeKind::ulid:
            put_binary_digits(out, 26, 5, bytes, 16, 0, kCrockfordUpperDigits);
            return 26;
        case MakeKind::type_id: {
            std::size_t size = asked.prefix_size;
            std::copy_n(asked.prefix.data(), size, out);
            if (size > 0) {
                out[size++] = '_';
            }
            put_binary_digits(out + size, 26, 5, bytes, 16, 0, kCrockfordLowerDigits);
            return size + 26;
        }
        case MakeKind::ksuid:
            return put_divided<5, 62, 5>(out, 27, made, kTagDigits);
        case MakeKind::objectid:
            put_hex(out, bytes, 12);
            return 24;
        case MakeKind::xid:
            // 96 bits and four zero bits in 20 digits.
            put_binary_digits(out, 20, 5, bytes, 12, 4, kBase32HexDigits);
            return 20;
        case MakeKind::scru128:
            return put_divided<4, 36, 6>(out, 25, made, kBase36Digits);
        case MakeKind::tsid:
            put_binary_digits(out, 13, 5, bytes, 8, 0, kCrockfordUpperDigits);
            return 13;
        case MakeKind::tid:
            put_binary_digits(out, 13, 5, bytes, 8, 0, kBase32SortableDigits);
            return 13;
        case MakeKind::snowflake:
            return static_cast<std::size_t>(std::to_chars(out, out + 20, made_number(made)).ptr - out);
        case MakeKind::pushid:
            put_binary_digits(out, 20, 6, bytes, 15, 0, kPushIdDigits);
            return 20;
        case MakeKind::xray:
            out[0] = '1';
            out[1] = '-';
            put_hex(out + 2, bytes, 4);
            out[10] = '-';
            put_hex(out + 11, bytes + 4, 12);
            return 35;
        case MakeKind::datadog:
        case MakeKind::w3c:
            put_hex(out, bytes, 16);
            return 32;
        case MakeKind::count:
            break;
    }
    return 0;
}

std::size_t longest_made_text(const KindAsked& asked) {
    switch (asked.kind) {
        case MakeKind::ulid:
            return 26;
        case MakeKind::type_id:
            return asked.prefix_size + (asked.prefix_size > 0 ? 1 : 0) + 26;
        case MakeKind::ksuid:
            return 27;
        case MakeKind::objectid:
            return 24;
        case MakeKind::xid:
        case MakeKind::pushid:
        case MakeKind::snowflake:  // at most 2^63 - 1: 19 digits
            return 20;
        case MakeKind::scru128:
            return 25;
        case MakeKind::tsid:
        case MakeKind::tid:
            return 13;
        case MakeKind::xray:
            return 35;
        case MakeKind::datadog:
        case MakeKind::w3c:
            return 32;
        default:
            return 36;  // UUIDs
    }
}
