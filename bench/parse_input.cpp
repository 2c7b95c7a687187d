// Writes the reader benchmark's input to standard output: COUNT lines of random UUIDs
// ("uuid"), or of all seventeen forms in turn at instants walking through a month ("mixed").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "minting/id_forms.hpp"
#include "minting/uuids.hpp"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "uuid") != 0 && std::strcmp(argv[1], "mixed") != 0)) {
        (void)std::fputs("usage: mintid_parse_input uuid|mixed COUNT\n", stderr);
        return 2;
    }
    const bool mixed = std::strcmp(argv[1], "mixed") == 0;
    const long count = std::strtol(argv[2], nullptr, 10);
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    std::string line;
    for (long i = 0; i < count; ++i) {
        const IdForm& form = kIdForms[mixed ? static_cast<std::size_t>(i) % kIdForms.size() : 0];
        const long step = i * 7919;  // seconds into the month, and hundredths of a second
        if (form.write == nullptr) {
            const platform::WallTime now{1710000000 + step % 2'500'000, static_cast<std::int32_t>(step % 997) * 1'000'000};
            line = form.id == FormId::random_uuid ? get_uuid(random_bytes(state)) : get_uuid7(now, random_bytes(state));
        } else {
            platform::LocalTime t;
            t.year = 2024;
            t.month = 3;
            t.day = static_cast<int>(step / 86400 % 31) + 1;
            t.hour = static_cast<int>(step / 3600 % 24);
            t.minute = static_cast<int>(step / 60 % 60);
            t.second = static_cast<int>(step % 60);
            t.nanosecond = static_cast<std::int32_t>(step % 100) * 10'000'000;
            line = mint_time_form(form, t);
        }
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) {
            return 1;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
