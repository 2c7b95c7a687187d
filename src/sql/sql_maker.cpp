// The C face of the maker: places' makers and checked requests over the making core.
#include "sql/sql_maker.h"

#include <algorithm>
#include <memory>
#include <new>

#include "making/maker.hpp"
#include "reading/time_text.hpp"

// Puts plain C functions and opaque handles over the C++ making core, so that C callers such as a
// database extension can use it. A caller has its kind checked once into a request, then passes
// that request with a maker to the making functions as often as it likes. Each of these turns the
// optional time into the core's Instant, calls the core, and translates the status, with the
// core's message copied out on refusal. The entry points are noexcept and the handles come from
// non-throwing new, so failed handle allocation shows as a null pointer, not as an exception
// crossing into C.
struct mintid_maker {
    Maker maker;
};

struct mintid_make_request {
    KindAsked asked;
};

namespace {

// Callers size their buffer by this constant and no capacity is passed along, so the build has to
// stop if the core's longest text outgrows it.
static_assert(MINTID_MAKE_TEXT_MAX >= kMaxMadeBytes, "every text made fits");
// copy_message copies without a bound of its own and relies on this.
static_assert(MINTID_MAKE_MESSAGE_MAX >= kMaxMakeMessageBytes, "every message fits");

// An absent argument arrives as a null pointer with size 0 and becomes an empty view.
std::string_view view(mintid_sql_text text) {
    return text.data == nullptr ? std::string_view() : std::string_view(text.data, text.size);
}

// A null `to` means the caller wants no message. The text is measured by size; no terminator is
// added.
void copy_message(const MakeMessage& from, mintid_make_message* to) {
    if (to != nullptr) {
        to->size = from.size;
        std::copy_n(from.text, from.size, to->text);
    }
}

// The message with the text it is about quoted where it belongs.
void copy_message_about(const MakeMessage& from, std::string_view given, mintid_make_message* to) {
    if (!from.names_given_text()) {
        copy_message(from, to);
        return;
    }
    to->size = 0;
    // With a 12-byte head and a 5-byte given text, the parts before the tail take 12 + 2 + 5 + 1 =
    // 20 bytes. A given text of 300 bytes is quoted by its first 200.
    for (const std::string_view part : {from.head(), std::string_view(" '"), given.substr(0, 200),
                                        std::string_view("'"), from.tail()}) {
        // Cut to the room left, so once the buffer is full the later parts copy nothing.
        const std::size_t size = std::min(part.size(), sizeof to->text - to->size);
        std::copy_n(part.data(), size, to->text + to->size);
        to->size += size;
    }
}

mintid_make_status status_of(MakeStatus status) {
    switch (status) {
        case MakeStatus::ok:
            return MINTID_MAKE_OK;
        case MakeStatus::out_of_range:
            return MINTID_MAKE_OUT_OF_RANGE;
        case MakeStatus::random_failed:
            return MINTID_MAKE_RANDOM_FAILED;
    }
    // Reached only by a value outside the enumerators above, which must not pass for success.
    return MINTID_MAKE_RANDOM_FAILED;
}

Instant instant_of(const mintid_make_time& at) {
    return {at.unix_seconds, at.nanosecond};
}

KindAsked uuid7_asked() {
    KindAsked asked;
    asked.kind = MakeKind::uuid7;
    return asked;
}

}  // namespace

mintid_maker* mintid_maker_new() noexcept {
    return new (std::nothrow) mintid_maker{};
}

void mintid_maker_free(mintid_maker* maker) noexcept {
    delete maker;
}

// One maker per thread, made at the thread's first call and deleted when the thread ends, so the
// caller must not free it. Null if its allocation failed.
mintid_maker* mintid_thread_maker() noexcept {
    thread_local const std::unique_ptr<mintid_maker> maker(mintid_maker_new());
    return maker.get();
}

mintid_make_request* mintid_make_request_new(mintid_sql_text kind, mintid_sql_text snowflake, int worker_given,
                                             int64_t worker, mintid_make_status* status,
                                             mintid_make_message* message) noexcept {
    KindAsked asked;
    MakeMessage said;
    if (const AskStatus checked = check_asked(view(kind), view(snowflake), worker_given != 0, worker, asked, said);
        checked != AskStatus::ok) {
        *status = MINTID_MAKE_BAD_REQUEST;
        // These two refusals concern the kind text; for the others the layout text is the one to
        // quote.
        const bool about_kind = checked == AskStatus::unknown_kind || checked == AskStatus::bad_prefix;
        copy_message_about(said, about_kind ? view(kind) : view(snowflake), message);
        return nullptr;
    }
    auto* request = new (std::nothrow) mintid_make_request{asked};
    *status = request != nullptr ? MINTID_MAKE_OK : MINTID_MAKE_NO_MEMORY;
    return request;
}

// Null is accepted, since delete ignores it; a caller replacing a kept request can free the old
// one even the first time.
void mintid_make_request_free(mintid_make_request* request) noexcept {
    delete request;
}

const char* mintid_make_request_kind(const mintid_make_request* request) noexcept {
    return make_rule(request->asked.kind).name.data();
}

// Returns 1 when the text parses; otherwise returns 0 and leaves `at` untouched.
int mintid_make_parse_time(mintid_sql_text text, mintid_make_time* at) noexcept {
    Instant instant;
    if (!parse_given_time(view(text), instant)) {
        return 0;
    }
    *at = {instant.unix_seconds, instant.nanosecond};
    return 1;
}

mintid_make_status mintid_make_text(mintid_maker* maker, const mintid_make_request* request, const mintid_make_time* at,
                                    char* out, size_t* size, mintid_make_message* message) noexcept {
    // The empty Instant is only a placeholder: without `at` the core is handed a null pointer, not
    // this value.
    const Instant given = at != nullptr ? instant_of(*at) : Instant{};
    MakeMessage said;
    const MakeStatus status =
        maker_make_text(maker->maker, request->asked, at != nullptr ? &given : nullptr, out, *size, said);
    if (status != MakeStatus::ok) {
        copy_message(said, message);
    }
    return status_of(status);
}

// `out` must hold all `count` texts and their separators; MINTID_MAKE_TEXT_MAX is checked against
// a single text only.
mintid_make_status mintid_make_texts(mintid_maker* maker, const mintid_make_request* request,
                                     const mintid_make_time* at, size_t count, char separator, char* out,
                                     size_t* size, mintid_make_message* message) noexcept {
    const Instant given = at != nullptr ? instant_of(*at) : Instant{};
    MakeMessage said;
    const MakeStatus status = maker_make_texts(maker->maker, request->asked, at != nullptr ? &given : nullptr, count,
                                               separator, out, *size, said);
    if (status != MakeStatus::ok) {
        copy_message(said, message);
    }
    return status_of(status);
}

mintid_make_status mintid_make_bytes(mintid_maker* maker, const mintid_make_request* request,
                                     const mintid_make_time* at, unsigned char* out, size_t* size,
                                     mintid_make_message* message) noexcept {
    const Instant given = at != nullptr ? instant_of(*at) : Instant{};
    MakeMessage said;
    MadeId made;
    const MakeStatus status = maker_make(maker->maker, request->asked, at != nullptr ? &given : nullptr, made, said);
    if (status != MakeStatus::ok) {
        copy_message(said, message);
        return status_of(status);
    }
    // Only made.size bytes are written, and the length varies with the kind, so callers go by
    // `size`.
    std::copy_n(made.bytes.begin(), made.size, out);
    *size = made.size;
    return MINTID_MAKE_OK;
}

namespace {

struct EachMade {
    mintid_made_callback use;
    void* context;
};

// Adapts the core's callback, which passes a MadeId, to the C one, which takes a pointer and a
// length. The bytes still belong to the MadeId, so a callback that needs them later should copy
// them.
void hand_over(void* context, const MadeId& made) {
    const auto& each = *static_cast<const EachMade*>(context);
    each.use(each.context, made.bytes.data(), made.size);
}

}  // namespace

mintid_make_status mintid_make_each(mintid_maker* maker, const mintid_make_request* request, const mintid_make_time* at,
                                    size_t count, mintid_made_callback use, void* context,
                                    mintid_make_message* message) noexcept {
    const Instant given = at != nullptr ? instant_of(*at) : Instant{};
    // Lives on this call's stack, so its address is good only until the function returns.
    EachMade each{use, context};
    MakeMessage said;
    const MakeStatus status =
        maker_make_each(maker->maker, request->asked, at != nullptr ? &given : nullptr, count, hand_over, &each, said);
    if (status != MakeStatus::ok) {
        copy_message(said, message);
    }
    return status_of(status);
}

mintid_make_status mintid_make_uuid7(mintid_maker* maker, unsigned char* out, mintid_make_message* message) noexcept {
    // Built once and shared by later calls, so this path needs no request from the caller.
    static const KindAsked asked = uuid7_asked();
    MakeMessage said;
    MadeId made;
    const MakeStatus status = maker_make(maker->maker, asked, nullptr, made, said);
    if (status != MakeStatus::ok) {
        copy_message(said, message);
        return status_of(status);
    }
    // A UUID is always 16 bytes, so no size is reported and `out` needs exactly that room.
    std::copy_n(made.bytes.begin(), 16, out);
    return MINTID_MAKE_OK;
}
