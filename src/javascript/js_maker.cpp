// The maker's entry point for the npm package and the page: one module instance, one maker, so
// that each identifier it makes of a kind with a time is greater than the one before.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <emscripten.h>

#include "sql/sql_maker.h"

namespace {

std::string made;

struct RequestFree {
    void operator()(mintid_make_request* request) const { mintid_make_request_free(request); }
};

}  // namespace

extern "C" {

// `count` new identifiers of `kind` (with `snowflake`, null for none, and a worker where
// `worker_given`), at the instant given where `at_given` is 1, or at the time `at_text` gives
// (as mintid-gen --at takes it) where it is 2: their texts, each followed by a LF, with
// MINTID_MAKE_OK in `*status`; else the message, with the status.
EMSCRIPTEN_KEEPALIVE const char* mintid_js_new(const char* kind, std::size_t kind_size, double count, int at_given,
                                              double unix_seconds, int nanosecond, const char* at_text,
                                              std::size_t at_size, const char* snowflake, std::size_t snowflake_size,
                                              int worker_given, double worker, int* status, std::size_t* size) {
    mintid_make_status made_status = MINTID_MAKE_OK;
    mintid_make_message message{};
    mintid_make_time at{static_cast<std::int64_t>(unix_seconds), nanosecond};
    if (at_given == 2 && mintid_make_parse_time({at_text, at_size}, &at) == 0) {
        made = "not a time: give RFC 3339 (2024-03-15T14:25:30Z), @SECONDS or @MILLISECONDSms";
        *status = MINTID_MAKE_BAD_REQUEST;
        *size = made.size();
        return made.data();
    }
    const std::unique_ptr<mintid_make_request, RequestFree> request(mintid_make_request_new(
        {kind, kind_size}, snowflake == nullptr ? mintid_sql_text{nullptr, 0} : mintid_sql_text{snowflake, snowflake_size},
        worker_given, static_cast<std::int64_t>(worker), &made_status, &message));
    mintid_maker* maker = mintid_thread_maker();
    if (request != nullptr && maker == nullptr) {
        made_status = MINTID_MAKE_NO_MEMORY;
        message = {};
    }
    if (request != nullptr && maker != nullptr) {
        const auto wanted = static_cast<std::size_t>(count);
        made.resize(wanted * (MINTID_MAKE_TEXT_MAX + 1));
        std::size_t written = 0;
        made_status = mintid_make_texts(maker, request.get(), at_given != 0 ? &at : nullptr, wanted, '\n', made.data(),
                                        &written, &message);
        made.resize(written);
    }
    *status = made_status;
    if (made_status != MINTID_MAKE_OK) {
        made.assign(message.text, message.size);
    }
    *size = made.size();
    return made.data();
}

}  // extern "C"
