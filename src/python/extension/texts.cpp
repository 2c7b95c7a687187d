// Texts from Python objects, as the reading core's C face takes them, and back.
#include "extension/texts.hpp"

namespace mintid_python {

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
        return text.data != nullptr;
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

PyObject* refuse(mintid_sql_status status) {
    PyErr_SetString(PyExc_ValueError, mintid_sql_message(status));
    return nullptr;
}

PyObject* text_or_none(const char* data, std::size_t size) {
    if (data == nullptr) {
        Py_RETURN_NONE;
    }
    return PyUnicode_DecodeUTF8(data, static_cast<Py_ssize_t>(size), "replace");
}

}  // namespace mintid_python
