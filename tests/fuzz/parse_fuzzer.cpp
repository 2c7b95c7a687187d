// libFuzzer target: mintid-parse's front end on arbitrary input bytes, at a chunking, with
// or without a Snowflake layout (or every one), and scanning with the default or every kind,
// as the first byte chooses; and converted (--to), in the form the last byte chooses. Every
// output line must be a JSON object of the ten fields (twelve in a scan; a warning only for
// a valid identifier, and none in a scan), the table with its FIELDS column must hold
// printable ASCII only, every identifier of mintid's read as valid must
// be minted again, byte for byte, from what was read out of it, and every other family's
// time, encoded back into its time bits, must give the bits the identifier holds. A scan's
// rows must name valid identifiers of plausible times that stand in the input at their line
// and column, in order and apart, the same at every chunking.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "mintid_parse/front_end.hpp"
#include "reading/id_reader.hpp"
#include "reading/plausibility.hpp"
#include "reading/scanner.hpp"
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

// The Snowflake layouts a run may read numbers in, the first byte's choice; "" for none.
constexpr const char* kSnowflakeLayoutChoices[] = {"", "unix-ms", "sony", "all", "1000:9:7"};

int run(std::string_view data, std::size_t chunk, bool json, const char* snowflake, std::string& out,
        std::vector<std::string> more = {}) {
    Input in{data, chunk};
    std::string err;
    std::vector<const char*> argv = {"mintid-parse", json ? "--json" : "--noheadings"};
    const std::string layout_option = std::string("--snowflake=") + snowflake;
    if (*snowflake != '\0') {
        argv.push_back(layout_option.c_str());
    }
    for (const std::string& argument : more) {
        argv.push_back(argument.c_str());
    }
    return run_parse_front_end(static_cast<int>(argv.size()), argv.data(), InputSource{read_chunk, &in},
                               OutputSink{collect, &out}, OutputSink{collect, &err});
}

// Every kind, for --kinds.
std::string every_kind(bool snowflake) {
    std::string list;
    for (std::size_t i = 0; i < kind_count(); ++i) {
        if (snowflake || kind_name(i) != "snowflake") {
            list += list.empty() ? "" : ",";
            list += kind_name(i);
        }
    }
    return list;
}

// The input's lines as a scan numbers them, a UTF-8 byte-order mark at the start skipped.
std::vector<std::string_view> lines_of(std::string_view input) {
    if (input.starts_with("\xef\xbb\xbf")) {
        input.remove_prefix(3);
    }
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\n', start);
        end = end == std::string_view::npos ? input.size() : end;
        lines.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void require_minted_again(std::string_view text, const ReadOptions& options);

// --to, in a form the last byte chooses: a line out for each line in, at every chunking; and
// what a form writes converts to itself again (guid-le, its own inverse, twice), blank lines
// to blank lines.
void require_conversions(std::string_view input, std::size_t chunk, const char* snowflake, std::uint8_t choice) {
    constexpr const char* kForms[] = {"uuid", "ulid", "typeid:t", "uuid7", "hex", "objectid", "xid",
                                      "w3c", "xray", "guid-le", "datadog", "unix-ns"};
    const std::string form = kForms[choice % std::size(kForms)];
    const char* const layout = std::string_view(snowflake) == "all" ? "" : snowflake;
    std::string converted;
    const int status = run(input, chunk, false, layout, converted, {"--to=" + form});
    require(status == 0 || status == 1 || status == 2);
    if (status == 2) {  // UTF-16 or binary, refused before any line
        require(converted.empty());
        return;
    }
    std::string_view lines = input.starts_with("\xef\xbb\xbf") ? input.substr(3) : input;
    const std::size_t expected = static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')) +
                                 (lines.empty() || lines.back() == '\n' ? 0 : 1);
    require(static_cast<std::size_t>(std::count(converted.begin(), converted.end(), '\n')) == expected);
    require(converted.empty() || converted.back() == '\n');
    if (form == "datadog" || form == "unix-ns" || form == "hex" || form == "xray") {
        return;  // decimals, 40 hex digits (a KSUID's) and X-Ray's form, which the form does not take
    }
    // Read again without the layout: an xid of digits only (that of @0) is a decimal, which a
    // layout makes a Snowflake.
    std::string again;
    run(converted, 1 << 20, false, "", again, {"--to=" + form});
    if (form == "guid-le") {
        std::string back;
        run(again, 1 << 20, false, "", back, {"--to=guid-le"});
        again.swap(back);
    }
    require(again == converted);
}

void require_scan_rows(std::string_view input, std::size_t chunk, const char* snowflake, bool all_kinds,
                       const ReadOptions& options) {
    std::vector<std::string> arguments = {"--scan"};
    if (all_kinds) {
        arguments.push_back("--kinds=" + every_kind(options.snowflake.given));
    }
    std::string json;
    const int status = run(input, chunk, true, snowflake, json, arguments);
    require(status == 0 || status == 1 || status == 2);
    require((status == 0) == !json.empty());
    const std::vector<std::string_view> lines = lines_of(input);
    std::size_t last_line = 0;
    std::size_t last_end = 0;
    for (std::size_t start = 0, end; (end = json.find('\n', start)) != std::string::npos; start = end + 1) {
        const auto row = json_check::parse_object(std::string_view(json).substr(start, end - start));
        require(row.has_value() && row->size() == 12 && row->at("error") == "null" && row->at("warning") == "null");
        const std::size_t line = std::stoul(row->at("line"));
        const std::size_t column = std::stoul(row->at("column"));
        const std::string& id = row->at("id");
        require(line >= 1 && line <= lines.size() && column >= 1);
        // With every layout, a Snowflake has a row per layout, all at its place.
        const bool same_place = options.snowflake.every_layout && row->at("kind") == "snowflake" &&
                                line == last_line && column - 1 + id.size() == last_end;
        require(same_place || line > last_line || (line == last_line && column > last_end));
        require(lines[line - 1].substr(column - 1, id.size()) == id);
        // The high half of a Datadog trace id is found by its key, _dd.p.tid, and reads as
        // that half; alone, its 16 hex digits read as nothing.
        if (row->at("kind") == "datadog" && id.size() == 16) {
            IdReading half;
            require(read_datadog_high_half(id, options, half) && has_plausible_time(half, options) &&
                    lines[line - 1].substr(0, column - 1).find("_dd.p.tid") != std::string_view::npos);
            last_line = line;
            last_end = column - 1 + id.size();
            continue;
        }
        const IdReading reading = read_id(id, options);
        require(reading.valid() && reading.kind == row->at("kind"));
        require(options.snowflake.every_layout || has_plausible_time(reading, options));
        require_minted_again(id, options);
        last_line = line;
        last_end = column - 1 + id.size();
    }
    std::string whole;
    require(run(input, input.size() + 1, true, snowflake, whole, arguments) == status && whole == json);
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
    if (reading.kind == "unix") {
        // Its count is its digits, the fraction's point left out.
        std::string digits(text);
        std::erase(digits, '.');
        require(std::stoull(digits) == static_cast<unsigned long long>(reading.unix_count));
        return;
    }
    if (const std::optional<bool> in_bits =
            family_encoding::time_is_in_its_bits(text, reading, options.snowflake.layout)) {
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
    const char* const snowflake = (data[0] & 0x10) != 0 ? kSnowflakeLayoutChoices[1 + (data[0] >> 6)] : "";
    const bool all_kinds = (data[0] & 0x20) != 0;
    ReadOptions options;
    if (*snowflake != '\0') {
        require(parse_snowflake_layout(snowflake, options.snowflake));
    }
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string json;
    const int json_status = run(input, chunk, true, snowflake, json);
    require(json_status == 0 || json_status == 1 || json_status == 2);
    if (json_status == 2) {  // UTF-16 or binary, refused before any row
        require(json.empty());
        return 0;
    }
    std::size_t rows = 0;
    for (std::size_t start = 0, end; (end = json.find('\n', start)) != std::string::npos; start = end + 1) {
        const auto row = json_check::parse_object(std::string_view(json).substr(start, end - start));
        require(row.has_value() && row->size() == 10);
        require((row->at("kind") == "invalid") == (row->at("error") != "null"));
        require(row->at("warning") == "null" || row->at("kind") != "invalid");
        ++rows;
    }
    require(json.empty() || json.back() == '\n');

    std::string table;
    require(run(input, chunk, false, snowflake, table, {"--fields"}) == json_status);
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

    require_scan_rows(input, chunk, snowflake, all_kinds, options);
    require_conversions(input, chunk, snowflake, data[size - 1]);
    return 0;
}
