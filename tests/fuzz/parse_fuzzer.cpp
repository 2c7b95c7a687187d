// libFuzzer target: mintid-parse's front end on arbitrary input bytes, at a chunking and with
// or without a Snowflake epoch chosen by the first byte. Every output line must be a JSON
// object of the eight fields, the table must hold printable ASCII only, every identifier of
// mintid's read as valid must be minted again, byte for byte, from what was read out of it,
// and every other family's time, encoded back into its time bits, must give the bits the
// identifier holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <algorithm>
#include <string>
#include <string_view>

#include "mintid_parse/front_end.hpp"
#include "reading/id_reader.hpp"
#include "support/family_encoding.hpp"
#include "support/json_check.hpp"
#include "support/local_time.hpp"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

struct Input {
    std::string_view data;
    std::size_t chunk;
};

std::size_t read_chunk(void* context, char* buffer, std::size_t size) {
    auto& in = *static_cast<Input*>(context);
    const std::size_t count = std::min({size, in.chunk, in.data.size()});
    in.data.copy(buffer, count);
    in.data.remove_prefix(count);
    return count;
}

void collect(void* context, std::string_view text) {
    static_cast<std::string*>(context)->append(text);
}

constexpr std::int64_t kDiscordEpoch = 1'420'070'400'000;

int run(std::string_view data, std::size_t chunk, bool json, bool snowflake, std::string& out) {
    Input in{data, chunk};
    std::string err;
    const char* argv[] = {"mintid-parse", json ? "--json" : "--noheadings", "--snowflake=1420070400000"};
    return run_parse_front_end(snowflake ? 3 : 2, argv, InputSource{read_chunk, &in}, OutputSink{collect, &out},
                               OutputSink{collect, &err});
}

std::string lower_case(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return lower;
}

// Mints `text` again from its reading, or puts its time back into its bits, if it is valid.
void require_minted_again(std::string_view text, const ReadOptions& options) {
    const IdReading reading = read_id(text, options);
    if (!reading.valid()) {
        return;
    }
    if (reading.kind == "typeid") {
        require(text.ends_with(family_encoding::typeid_suffix(reading.uuid)));
        return;
    }
    if (const std::optional<bool> in_bits =
            family_encoding::time_is_in_its_bits(text, reading, options.snowflake.unix_milliseconds)) {
        require(*in_bits);
        return;
    }
    if (reading.form != nullptr && reading.form->write != nullptr) {
        require(mint_time_form(*reading.form, local_time_of(reading.start)) == text);
        return;
    }
    // UUIDs: the canonical text of the bytes read is inside the input, with or without its
    // hyphens.
    const auto without_hyphens = [](std::string hex) {
        std::erase(hex, '-');
        return hex;
    };
    const std::string canonical = uuid_text(reading.uuid);
    require(without_hyphens(lower_case(text)).find(without_hyphens(canonical)) != std::string::npos &&
            text.size() <= canonical.size() + 9);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t chunk = data[0] % 16 + 1;
    const bool snowflake = (data[0] & 0x10) != 0;
    ReadOptions options;
    if (snowflake) {
        options.snowflake = {true, kDiscordEpoch, "Snowflake"};
    }
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string json;
    const int json_status = run(input, chunk, true, snowflake, json);
    require(json_status == 0 || json_status == 1);
    std::size_t rows = 0;
    for (std::size_t start = 0, end; (end = json.find('\n', start)) != std::string::npos; start = end + 1) {
        const auto row = json_check::parse_object(std::string_view(json).substr(start, end - start));
        require(row.has_value() && row->size() == 8);
        require((row->at("kind") == "invalid") == (row->at("error") != "null"));
        ++rows;
    }
    require(json.empty() || json.back() == '\n');

    std::string table;
    require(run(input, chunk, false, snowflake, table) == json_status);
    std::size_t table_rows = 0;
    for (const char c : table) {
        require(c == '\n' || (c >= ' ' && c <= '~'));
        table_rows += c == '\n' ? 1 : 0;
    }
    require(table_rows == rows);

    // Each line, as the front end trims it.
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\n', start);
        end = end == std::string_view::npos ? input.size() : end;
        std::string_view line = input.substr(start, end - start);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '\r')) {
            line.remove_prefix(1);
        }
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        require_minted_again(line, options);
        start = end + 1;
    }
    return 0;
}
