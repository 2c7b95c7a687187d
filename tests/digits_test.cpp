// Numbers in identifiers' alphabets: the shifting reader of hex and base 32 gives what the
// multiplying one gives, for every width, overflow and stray byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "reading/digits.hpp"

namespace {

// The same alphabet, read by multiplication.
Alphabet multiplied(Alphabet alphabet) {
    alphabet.bits = 0;
    return alphabet;
}

template <std::size_t Limbs>
void expect_same_readings(const Alphabet& alphabet, std::string_view digits, std::uint64_t& state) {
    for (int i = 0; i < 3000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::string text;
        for (std::size_t n = state % 31; n > 0; --n) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            // Now and then a byte outside the alphabet; leading zeros often, so that numbers
            // just within and just past the width are read.
            text += state % 97 == 0 ? '!' : state % 5 == 0 ? digits[0] : digits[state % digits.size()];
        }
        WideNumber<Limbs> shifted{};
        WideNumber<Limbs> reference{};
        const DigitsResult got = read_number(text, alphabet, shifted);
        const DigitsResult expected = read_number(text, multiplied(alphabet), reference);
        ASSERT_EQ(got.status, expected.status) << text << " in " << Limbs << " limbs";
        if (got.status == DigitsStatus::not_a_digit) {
            EXPECT_EQ(got.position, expected.position) << text;
        } else {
            EXPECT_EQ(shifted, reference) << text << " in " << Limbs << " limbs";
        }
    }
}

TEST(DigitsTest, ShiftingReadsAsMultiplying) {
    std::uint64_t state = 0x2545F4914F6CDD1D;
    for (const auto& [alphabet, digits] :
         {std::pair{&kHex, std::string_view("0123456789abcdefABCDEF")},
          std::pair{&kCrockfordBase32, std::string_view("0123456789abcdefghjkmnpqrstvwxyzABZ")},
          std::pair{&kPushIdAlphabet, std::string_view("-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz")}}) {
        ASSERT_NE(alphabet->bits, 0U);
        expect_same_readings<1>(*alphabet, digits, state);
        expect_same_readings<2>(*alphabet, digits, state);
        expect_same_readings<3>(*alphabet, digits, state);
        expect_same_readings<4>(*alphabet, digits, state);
    }
    EXPECT_EQ(kHex.bits, 4U);
    EXPECT_EQ(kCrockfordBase32.bits, 5U);
    EXPECT_EQ(kBase62.bits, 0U);
    EXPECT_EQ(kDecimal.bits, 0U);
}

}  // namespace
