// The byte classes where the build has no vector instructions for the processor (armhf,
// i386, whose baseline lacks SSE2): eight bytes at a time in a word.
#include "platform/byte_classes.hpp"

namespace platform {

void byte_masks(const char* bytes, std::size_t blocks, std::uint64_t* alnum, std::uint64_t* joiners) {
    byte_masks_words(bytes, blocks, alnum, joiners);
}

const char* vector_instructions() {
    return "words";
}

}  // namespace platform
