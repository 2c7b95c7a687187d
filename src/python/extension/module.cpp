// The Python module's C extension, mintid._mintid: a thin adapter over the core's C face
// (reading and making), on CPython's limited API. This file holds the functions on one text or one list of
// texts and the module itself; the Reading type, the column functions and the texts each
// have their own.
#include <memory>
#include <vector>

#include "extension/columns.hpp"
#include "extension/making.hpp"
#include "extension/python_api.hpp"
#include "extension/readings.hpp"
#include "extension/scans.hpp"
#include "extension/texts.hpp"
#include "sql/sql_reader.h"

namespace mintid_python {

namespace {

// A reading of one text, with the GIL released around a long one.
bool read_one(const Utf8& text, mintid_sql_text snowflake, mintid_sql_reading& read) {
    mintid_sql_status status = MINTID_SQL_OK;
    if (text.size > 4096) {
        PyThreadState* unlocked = PyEval_SaveThread();
        status = mintid_sql_read(sql_text(text), snowflake, 0, &read);
        PyEval_RestoreThread(unlocked);
    } else {
        status = mintid_sql_read(sql_text(text), snowflake, 0, &read);
    }
    if (status != MINTID_SQL_OK) {
        refuse(status, {}, snowflake);
        return false;
    }
    return true;
}

// _found(source, kind, snowflake, line, column): a Reading of a scan's find as the scan read
// it, of its kind (a pickled find made again).
PyObject* found_function(PyObject* /*module*/, PyObject* arguments) {
    PyObject* source = nullptr;
    PyObject* kind = nullptr;
    PyObject* snowflake = nullptr;
    Py_ssize_t line = 0;
    Py_ssize_t column = 0;
    if (!PyArg_ParseTuple(arguments, "OUOnn", &source, &kind, &snowflake, &line, &column) || !reading_class_ready()) {
        return nullptr;
    }
    Utf8 text;
    if (!utf8_of(source, text)) {
        return nullptr;
    }
    PyObject* context = new_context(kind, snowflake, line, column);
    PyObject* reading = context == nullptr ? nullptr : new_reading(source, context);
    Py_XDECREF(context);
    return reading;
}

// _read(source, snowflake, line, column): a Reading of a str or bytes (with the position a
// scan found it at, or 0, 0).
PyObject* read_function(PyObject* /*module*/, PyObject* arguments) {
    PyObject* args[2];
    Py_ssize_t line = 0;
    Py_ssize_t column = 0;
    if (!PyArg_ParseTuple(arguments, "OOnn", &args[0], &args[1], &line, &column) || !reading_class_ready()) {
        return nullptr;
    }
    Utf8 text;
    Utf8 layout;
    mintid_sql_text snowflake{};
    mintid_sql_reading read{};
    if (!utf8_of(args[0], text) || !optional_text(args[1], layout, snowflake) || !read_one(text, snowflake, read)) {
        return nullptr;
    }
    PyObject* kind = PyUnicode_FromStringAndSize(read.kind, static_cast<Py_ssize_t>(read.kind_size));
    PyObject* context = kind == nullptr ? nullptr : new_context(kind, args[1], line, column);
    PyObject* reading = context == nullptr ? nullptr : new_reading(args[0], context);
    Py_XDECREF(kind);
    Py_XDECREF(context);
    return reading;
}

// _read_many(iterable, snowflake): a list of Readings, one an item (str and bytes as they
// are, others as the package's text_of gives them).
PyObject* read_many_function(PyObject* /*module*/, PyObject* arguments) {
    PyObject* args[2];
    if (PyArg_UnpackTuple(arguments, "_read_many", 2, 2, &args[0], &args[1]) == 0 || !reading_class_ready()) {
        return nullptr;
    }
    Utf8 layout;
    mintid_sql_text snowflake{};
    if (!optional_text(args[1], layout, snowflake)) {
        return nullptr;
    }
    PyObject* items = PySequence_Fast(args[0], "read_many takes an iterable");
    if (items == nullptr) {
        return nullptr;
    }
    const Py_ssize_t size = PySequence_Size(items);
    PyObject* readings = PyList_New(size);
    Contexts contexts(args[1]);
    for (Py_ssize_t i = 0; readings != nullptr && i < size; ++i) {
        PyObject* item = PySequence_GetItem(items, i);
        if (item != nullptr && !PyUnicode_Check(item) && !PyBytes_Check(item)) {
            // A uuid.UUID, an int: read as its text.
            PyObject* text_item = text_of(item);
            Py_DECREF(item);
            item = text_item;
        }
        Utf8 text;
        mintid_sql_reading read{};
        PyObject* reading = nullptr;
        if (item != nullptr && utf8_of(item, text) && read_one(text, snowflake, read)) {
            PyObject* context = contexts.of(read);
            reading = context == nullptr ? nullptr : new_reading(item, context);
        }
        Py_XDECREF(item);
        if (reading == nullptr) {
            Py_CLEAR(readings);
            break;
        }
        PyList_SetItem(readings, i, reading);
    }
    Py_DECREF(items);
    return readings;
}

// _scan(text, kinds, snowflake): the identifiers inside a str or bytes, as --scan finds them,
// a Reading each, with its line and its column in bytes.
PyObject* scan_function(PyObject* /*module*/, PyObject* arguments) {
    PyObject* args[3];
    if (PyArg_UnpackTuple(arguments, "_scan", 3, 3, &args[0], &args[1], &args[2]) == 0 || !reading_class_ready()) {
        return nullptr;
    }
    Utf8 text;
    Utf8 kinds_text;
    Utf8 layout;
    mintid_sql_text kinds{};
    mintid_sql_text snowflake{};
    if (!utf8_of(args[0], text) || !optional_text(args[1], kinds_text, kinds) ||
        !optional_text(args[2], layout, snowflake)) {
        return nullptr;
    }
    std::vector<LineFinds> lines;
    PyThreadState* unlocked = PyEval_SaveThread();
    const mintid_sql_status status = scan_lines(text, kinds, snowflake, lines);
    PyEval_RestoreThread(unlocked);
    if (status != MINTID_SQL_OK) {
        return refuse(status, kinds, snowflake);
    }
    PyObject* found = PyList_New(0);
    const bool as_bytes = PyBytes_Check(args[0]);
    KindTexts kind_texts;
    for (std::size_t line = 0; found != nullptr && line < lines.size(); ++line) {
        for (const Found& f : lines[line].finds) {
            const char* at = text.data + lines[line].line_start + f.offset;
            // An identifier is ASCII: its text is the same in str and bytes.
            PyObject* source = as_bytes ? PyBytes_FromStringAndSize(at, static_cast<Py_ssize_t>(f.size))
                                        : PyUnicode_DecodeUTF8(at, static_cast<Py_ssize_t>(f.size), "replace");
            PyObject* kind = kind_texts.of(f.reading.kind, f.reading.kind_size);
            PyObject* context = source == nullptr || kind == nullptr
                                    ? nullptr
                                    : new_context(kind, args[2], static_cast<Py_ssize_t>(line + 1),
                                                  static_cast<Py_ssize_t>(f.offset + 1));
            PyObject* reading = context == nullptr ? nullptr : new_reading(source, context);
            Py_XDECREF(source);
            Py_XDECREF(context);
            if (reading == nullptr || PyList_Append(found, reading) != 0) {
                Py_XDECREF(reading);
                Py_CLEAR(found);
                break;
            }
            Py_DECREF(reading);
        }
    }
    return found;
}

// _lowest(kind, seconds, nanosecond, snowflake, as_uuid): the smallest identifier of the kind
// whose span holds the instant, as text, or as its 16 bytes; None when none holds it.
PyObject* lowest_function(PyObject* /*module*/, PyObject* args) {
    PyObject* kind_object = nullptr;
    long long seconds = 0;
    int nanosecond = 0;
    PyObject* snowflake_object = nullptr;
    int as_uuid = 0;
    if (!PyArg_ParseTuple(args, "OLiOp", &kind_object, &seconds, &nanosecond, &snowflake_object, &as_uuid)) {
        return nullptr;
    }
    Utf8 kind;
    Utf8 layout;
    mintid_sql_text snowflake{};
    if (!utf8_of(kind_object, kind) || !optional_text(snowflake_object, layout, snowflake)) {
        return nullptr;
    }
    mintid_sql_status status = MINTID_SQL_OK;
    if (as_uuid != 0) {
        unsigned char bytes[16];
        status = mintid_sql_lowest_uuid(sql_text(kind), seconds, nanosecond, snowflake, bytes);
        if (status == MINTID_SQL_OK) {
            return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
    } else {
        char text[MINTID_SQL_LOWEST_MAX];
        std::size_t size = 0;
        status = mintid_sql_lowest(sql_text(kind), seconds, nanosecond, snowflake, text, &size);
        if (status == MINTID_SQL_OK) {
            return PyUnicode_FromStringAndSize(text, static_cast<Py_ssize_t>(size));
        }
    }
    if (status == MINTID_SQL_NULL) {
        Py_RETURN_NONE;
    }
    return refuse(status, sql_text(kind), snowflake);
}

PyMethodDef module_functions[] = {
    {"_register", register_reading, METH_VARARGS, nullptr},
    {"_set_missing", set_missing, METH_O, nullptr},
    {"_read", read_function, METH_VARARGS, nullptr},
    {"_read_many", read_many_function, METH_VARARGS, nullptr},
    {"_scan", scan_function, METH_VARARGS, nullptr},
    {"_lowest", lowest_function, METH_VARARGS, nullptr},
    {"_instants", instants_function, METH_VARARGS, nullptr},
    {"_kinds", kinds_function, METH_VARARGS, nullptr},
    {"_objects", objects_function, METH_VARARGS, nullptr},
    {"_scan_column", scan_column_function, METH_VARARGS, nullptr},
    {"_convert", convert_function, METH_VARARGS, nullptr},
    {"_found", found_function, METH_VARARGS, nullptr},
    {"_new", new_function, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

int module_exec(PyObject* module) {
    PyObject* type = new_reading_type();
    if (type == nullptr) {
        return -1;
    }
    if (PyModule_AddObject(module, "Reading", type) != 0) {
        Py_DECREF(type);
        return -1;
    }
    return 0;
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(module_exec)},
    {0, nullptr},
};

PyModuleDef module_definition = {
    PyModuleDef_HEAD_INIT, "mintid._mintid", "The reading core of mintid, for the mintid package.", 0,
    module_functions,      module_slots,     nullptr,                                                nullptr,
    nullptr,
};

}  // namespace

}  // namespace mintid_python

// The name Python looks for.
PyMODINIT_FUNC PyInit__mintid() {  // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
    return PyModuleDef_Init(&mintid_python::module_definition);
}
