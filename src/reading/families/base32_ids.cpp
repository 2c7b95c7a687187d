// The base-32 number of ULID and TypeID, with the reasons it can be invalid.
#include "reading/families/base32_ids.hpp"

bool read_base32_id(std::string_view text, std::string_view family, WideNumber<4>& value, IdReading& reading) {
    const DigitsResult result = read_number(text, kCrockfordBase32, value);
    switch (result.status) {
        case DigitsStatus::ok:
            return true;
        case DigitsStatus::not_a_digit:
            set_invalid_character(reading, family, text[result.position], "is not in Crockford's base 32");
            return false;
        case DigitsStatus::overflow:
            set_invalid_character(reading, family, text[0], "as first character overflows 128 bits");
            return false;
    }
    return false;
}
