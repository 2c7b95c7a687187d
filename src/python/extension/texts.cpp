// Texts from Python objects, as the reading core's C face takes them, and back.
#include "extension/texts.hpp"

#include <string>

namespace mintid_python {

namespace {

// The bytes of a str that holds a lone surrogate, which has no UTF-8: U+DC80 to U+DCFF (what
// the surrogateescape handler makes of a byte that is no UTF-8) as the byte it stands for,
// any other surrogate as the three bytes it would take (no UTF-8 either), the rest as UTF-8.
// A new bytes object; null, with the error set, when it cannot be made.
PyObject* bytes_with_surrogates(PyObject* object) {
    const Py_ssize_t length = PyUnicode_GetLength(object);
    if (length < 0) {
        return nullptr;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(length) * 2);
    for (Py_ssize_t i = 0; i < length; ++i) {
        const Py_UCS4 c = PyUnicode_ReadChar(object, i);
        if (c >= 0xDC80 && c <= 0xDCFF) {
            bytes += static_cast<char>(c - 0xDC00);
        } else if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()));
}

}  // namespace

bool utf8_of(PyObject* object, Utf8& text) {
    if (PyBytes_Check(object)) {
        char* data = nullptr;
        if (PyBytes_AsStringAndSize(object, &data, &text.size) != 0) {
            return false;
        }
        text.data = data;
        return true;
    }
    if (PyUnicode_Check(object)) {
        // The UTF-8 lives as long as the str: the caller holds it.
        text.data = PyUnicode_AsUTF8AndSize(object, &text.size);
        if (text.data != nullptr || PyErr_ExceptionMatches(PyExc_UnicodeEncodeError) == 0) {
            return text.data != nullptr;
        }
        // A lone surrogate: read as the bytes it stands for, which read as invalid. The
        // bytes object holds them now, in place of whatever held the str.
        PyErr_Clear();
        PyObject* bytes = bytes_with_surrogates(object);
        if (bytes == nullptr) {
            return false;
        }
        Py_XDECREF(text.owner);
        text.owner = bytes;
        char* data = nullptr;
        if (PyBytes_AsStringAndSize(bytes, &data, &text.size) != 0) {
            return false;
        }
        text.data = data;
        return true;
    }
    PyErr_SetString(PyExc_TypeError, "an identifier is given as str or bytes");
    return false;
}

mintid_sql_text sql_text(const Utf8& text) {
    return {text.data, static_cast<std::size_t>(text.size)};
}

bool optional_text(PyObject* object, Utf8& text, mintid_sql_text& out) {
    if (object == nullptr || object == Py_None) {
        out = {nullptr, 0};
        return true;
    }
    if (!utf8_of(object, text)) {
        return false;
    }
    out = sql_text(text);
    return true;
}

PyObject* refuse(mintid_sql_status status, mintid_sql_text subject, mintid_sql_text layout) {
    const mintid_sql_text named = status == MINTID_SQL_BAD_SNOWFLAKE ? layout : subject;
    if (named.data == nullptr) {
        PyErr_SetString(PyExc_ValueError, mintid_sql_message(status));
        return nullptr;
    }
    // The value refused, as Python writes a str: the message and "'nope'".
    PyObject* value = PyUnicode_DecodeUTF8(named.data, static_cast<Py_ssize_t>(named.size), "replace");
    if (value != nullptr) {
        PyErr_Format(PyExc_ValueError, "%s: %R", mintid_sql_message(status), value);
        Py_DECREF(value);
    }
    return nullptr;
}

PyObject* text_or_none(const char* data, std::size_t size) {
    if (data == nullptr) {
        Py_RETURN_NONE;
    }
    return PyUnicode_DecodeUTF8(data, static_cast<Py_ssize_t>(size), "replace");
}

}  // namespace mintid_python
