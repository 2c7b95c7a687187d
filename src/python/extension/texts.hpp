// Texts from Python objects, as the reading core's C face takes them, and back.
#ifndef MINTID_PYTHON_TEXTS_HPP
#define MINTID_PYTHON_TEXTS_HPP

#include <cstddef>

#include "extension/python_api.hpp"
#include "sql/sql_reader.h"

namespace mintid_python {

// The UTF-8 bytes of a str or bytes, borrowed from it (the caller keeps `object` alive, or
// hands `owner` a reference to it). False, with a TypeError set, for other objects.
struct Utf8 {
    const char* data = nullptr;
    Py_ssize_t size = 0;
    PyObject* owner = nullptr;

    Utf8() = default;
    Utf8(const Utf8&) = delete;
    Utf8& operator=(const Utf8&) = delete;
    Utf8(Utf8&& other) noexcept : data(other.data), size(other.size), owner(other.owner) { other.owner = nullptr; }
    Utf8& operator=(Utf8&&) = delete;
    ~Utf8() { Py_XDECREF(owner); }
};

bool utf8_of(PyObject* object, Utf8& text);

mintid_sql_text sql_text(const Utf8& text);

// An optional text argument (a layout, a list of kinds): given, or None for none.
bool optional_text(PyObject* object, Utf8& text, mintid_sql_text& out);

// The error of a refused layout, kind, list of kinds or form: ValueError with what the reader
// says (naming those it takes), and the value refused where it is given: `layout` for a bad Snowflake layout, `subject` (a kind, kinds or form) else.
PyObject* refuse(mintid_sql_status status, mintid_sql_text subject = {}, mintid_sql_text layout = {});

// A str of the reader's UTF-8 (its bytes that are not UTF-8 replaced), or None for null.
PyObject* text_or_none(const char* data, std::size_t size);

}  // namespace mintid_python

#endif
