// One maker for the process, under the GIL: each identifier it makes of a kind with a time is
// greater than the one before, in every thread; a child of fork(2) starts afresh.
#include "extension/making.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "extension/texts.hpp"
#include "sql/sql_maker.h"

namespace mintid_python {

namespace {

// Made a block at a time, then turned into str objects.
constexpr std::size_t kBlock = 1024;

PyObject* raise_made(mintid_make_status status, const mintid_make_message& message) {
    PyObject* type = status == MINTID_MAKE_RANDOM_FAILED ? PyExc_OSError
                     : status == MINTID_MAKE_NO_MEMORY   ? PyExc_MemoryError
                                                         : PyExc_ValueError;
    PyErr_SetObject(type, text_or_none(message.text, message.size));
    return nullptr;
}

struct RequestFree {
    void operator()(mintid_make_request* request) const { mintid_make_request_free(request); }
};

}  // namespace

PyObject* new_function(PyObject* /*module*/, PyObject* args) {
    PyObject* kind_object = nullptr;
    Py_ssize_t count = 0;
    PyObject* at_object = nullptr;
    PyObject* snowflake_object = nullptr;
    PyObject* worker_object = nullptr;
    if (!PyArg_ParseTuple(args, "OnOOO", &kind_object, &count, &at_object, &snowflake_object, &worker_object)) {
        return nullptr;
    }
    if (count < 0) {
        PyErr_SetString(PyExc_ValueError, "new_many makes n >= 0 identifiers");
        return nullptr;
    }
    Utf8 kind;
    Utf8 layout;
    mintid_sql_text snowflake{};
    if (!utf8_of(kind_object, kind) || !optional_text(snowflake_object, layout, snowflake)) {
        return nullptr;
    }
    long long worker = 0;
    const bool worker_given = worker_object != Py_None;
    if (worker_given) {
        worker = PyLong_AsLongLong(worker_object);
        if (worker == -1 && PyErr_Occurred() != nullptr) {
            return nullptr;
        }
    }
    mintid_make_time at{};
    const bool at_given = at_object != Py_None;
    long long seconds = 0;
    int nanosecond = 0;
    if (at_given && !PyArg_ParseTuple(at_object, "Li", &seconds, &nanosecond)) {
        return nullptr;
    }
    at = {seconds, nanosecond};
    mintid_make_status status = MINTID_MAKE_OK;
    mintid_make_message message{};
    const std::unique_ptr<mintid_make_request, RequestFree> request(
        mintid_make_request_new(sql_text(kind), snowflake, worker_given ? 1 : 0, worker, &status, &message));
    if (request == nullptr) {
        return raise_made(status, message);
    }
    // One maker for the process, made at its first use; the GIL keeps it to one thread at once.
    static mintid_maker* const maker = mintid_maker_new();
    if (maker == nullptr) {
        return PyErr_NoMemory();
    }
    PyObject* made = PyList_New(count);
    if (made == nullptr) {
        return nullptr;
    }
    const std::unique_ptr<char[]> block(new (std::nothrow) char[kBlock * (MINTID_MAKE_TEXT_MAX + 1)]);
    if (block == nullptr) {
        Py_DECREF(made);
        return PyErr_NoMemory();
    }
    for (Py_ssize_t done = 0; done < count;) {
        const auto chunk = static_cast<std::size_t>(std::min<Py_ssize_t>(count - done, static_cast<Py_ssize_t>(kBlock)));
        std::size_t size = 0;
        status = mintid_make_texts(maker, request.get(), at_given ? &at : nullptr, chunk, '\n', block.get(), &size, &message);
        if (status != MINTID_MAKE_OK) {
            Py_DECREF(made);
            return raise_made(status, message);
        }
        const char* line = block.get();
        for (std::size_t i = 0; i < chunk; ++i, ++done) {
            const char* end = static_cast<const char*>(std::memchr(line, '\n', MINTID_MAKE_TEXT_MAX + 1));
            // ASCII, so Latin-1 decoding gives the same str by its quickest road (a copy).
            PyObject* text = PyUnicode_DecodeLatin1(line, end - line, nullptr);
            if (text == nullptr) {
                Py_DECREF(made);
                return nullptr;
            }
            PyList_SetItem(made, done, text);  // steals the reference
            line = end + 1;
        }
    }
    return made;
}

}  // namespace mintid_python
