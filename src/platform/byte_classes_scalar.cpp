// The scalar reference of the byte classes: a byte at a time, on every processor.
#include "platform/byte_classes.hpp"

namespace platform {

void byte_masks_scalar(const char* bytes, std::size_t blocks, std::uint64_t* alnum, std::uint64_t* joiners) {
    for (std::size_t k = 0; k < blocks; ++k) {
        std::uint64_t letters_and_digits = 0;
        std::uint64_t joining = 0;
        for (unsigned i = 0; i < 64; ++i) {
            const auto c = static_cast<unsigned char>(bytes[64 * k + i]);
            const unsigned letter = (c | 0x20U) - 'a';
            const unsigned digit = c - static_cast<unsigned>('0');
            letters_and_digits |= static_cast<std::uint64_t>(letter < 26 || digit < 10) << i;
            joining |= static_cast<std::uint64_t>(c == '.' || c == '-' || c == '_') << i;
        }
        alnum[k] = letters_and_digits;
        joiners[k] = joining;
    }
}

}  // namespace platform
