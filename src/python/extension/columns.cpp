// The column functions of the extension: a whole column (a NumPy array of objects, a list,
// any sequence) read in one call, a chunk at a time without the GIL.
#include "extension/columns.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "extension/readings.hpp"
#include "extension/scans.hpp"
#include "extension/texts.hpp"
#include "sql/sql_reader.h"

namespace mintid_python {

namespace {

// Objects that stand for no identifier in a column besides None and NaN.
PyObject* missing_values = nullptr;

bool is_missing(PyObject* item) {
    if (missing_values == nullptr || PyUnicode_Check(item) || PyBytes_Check(item)) {
        return false;
    }
    for (Py_ssize_t i = 0; i < PyTuple_Size(missing_values); ++i) {
        if (PyTuple_GetItem(missing_values, i) == item) {
            return true;
        }
    }
    return false;
}

// A column's items where they are: in place in a one-dimensional, C-contiguous NumPy array of
// objects (what a pandas column's to_numpy(dtype=object) gives), at the address its
// __array_interface__ gives, or by index in a list or tuple (any other sequence made one).
struct Column {
    PyObject* const* in_place = nullptr;
    PyObject* sequence = nullptr;  // held; null when in place
    Py_ssize_t size = 0;

    Column() = default;
    Column(const Column&) = delete;
    Column& operator=(const Column&) = delete;
    ~Column() { Py_XDECREF(sequence); }

    // A new reference to item `i`; null, with the error set, when the column has shrunk.
    PyObject* item(Py_ssize_t i) const {
        PyObject* item = nullptr;
        if (in_place != nullptr) {
            item = in_place[i];
        } else {
            item = PyList_Check(sequence) ? PyList_GetItem(sequence, i) : PyTuple_GetItem(sequence, i);
        }
        Py_XINCREF(item);
        return item;
    }
};

PyObject* const* object_array_items(PyObject* array, Py_ssize_t& size) {
    PyObject* interface = PyObject_GetAttrString(array, "__array_interface__");
    if (interface == nullptr) {
        PyErr_Clear();
        return nullptr;
    }
    PyObject* const* items = nullptr;
    if (PyDict_Check(interface)) {
        // Borrowed from the dict.
        PyObject* typestr = PyDict_GetItemString(interface, "typestr");
        PyObject* shape = PyDict_GetItemString(interface, "shape");
        PyObject* strides = PyDict_GetItemString(interface, "strides");
        PyObject* data = PyDict_GetItemString(interface, "data");
        if (typestr != nullptr && PyUnicode_Check(typestr) && PyUnicode_CompareWithASCIIString(typestr, "|O") == 0 &&
            shape != nullptr && PyTuple_Check(shape) && PyTuple_Size(shape) == 1 &&
            (strides == nullptr || strides == Py_None) && data != nullptr && PyTuple_Check(data) &&
            PyTuple_Size(data) == 2) {
            size = PyLong_AsSsize_t(PyTuple_GetItem(shape, 0));
            void* address = PyLong_AsVoidPtr(PyTuple_GetItem(data, 0));
            if (PyErr_Occurred() != nullptr) {
                PyErr_Clear();
            } else if (size > 0 && address != nullptr) {
                items = static_cast<PyObject* const*>(address);
            }
        }
    }
    Py_DECREF(interface);
    return items;
}

bool open_column(PyObject* object, Column& column) {
    column.in_place = object_array_items(object, column.size);
    if (column.in_place != nullptr) {
        return true;
    }
    column.sequence = PySequence_Fast(object, "a column is a sequence");
    if (column.sequence == nullptr) {
        return false;
    }
    column.size = PySequence_Size(column.sequence);
    return column.size >= 0;
}

// Items taken and read at a time: enough that the GIL is rarely taken, few enough that
// their texts are still in the cache when they are read.
constexpr Py_ssize_t kChunkSize = 1024;

// Items [first, first + texts.size()) of the column as texts, with the GIL held: str and
// bytes as they are, None and float NaN as no identifier (data null), anything else as its
// str() (an int's digits, a uuid.UUID's canonical text). Each text holds a reference to the
// object it borrows from, so that another thread changing the column while the chunk is
// read without the GIL frees nothing the reading uses.
bool take_texts(const Column& column, Py_ssize_t first, std::vector<Utf8>& texts) {
    for (std::size_t k = 0; k < texts.size(); ++k) {
        PyObject* item = column.item(first + static_cast<Py_ssize_t>(k));
        Utf8& text = texts[k];
        if (item == nullptr) {
            return false;
        }
        if (Py_TYPE(item) == &PyUnicode_Type || Py_TYPE(item) == &PyBytes_Type || PyUnicode_Check(item) ||
            PyBytes_Check(item)) {
            text.owner = item;  // the common column: an exact str costs no other call
        } else if (item == Py_None || (PyFloat_Check(item) && PyFloat_AsDouble(item) != PyFloat_AsDouble(item)) ||
                   is_missing(item)) {
            Py_DECREF(item);  // no identifier
            continue;
        } else {
            text.owner = PyObject_Str(item);
            Py_DECREF(item);
            if (text.owner == nullptr) {
                return false;
            }
        }
        if (!utf8_of(text.owner, text)) {
            return false;
        }
    }
    return true;
}

// Hands the column to `use(first, texts)` a chunk at a time, with the GIL held; stops, false,
// at an item that cannot be taken or when `use` returns false, with the error set.
template <typename Use>
bool for_each_chunk(const Column& column, Use use) {
    std::vector<Utf8> texts;
    for (Py_ssize_t first = 0; first < column.size; first += kChunkSize) {
        texts.clear();
        texts.resize(static_cast<std::size_t>(std::min(kChunkSize, column.size - first)));
        if (!take_texts(column, first, texts) || !use(static_cast<std::size_t>(first), texts)) {
            return false;
        }
    }
    return true;
}

// A column function's column and layout.
struct ColumnCall {
    Utf8 layout;
    mintid_sql_text snowflake{};
    Column column;
};

bool take_column(PyObject* column, PyObject* layout, ColumnCall& call) {
    return optional_text(layout, call.layout, call.snowflake) && open_column(column, call.column);
}

// Reads every identifier of the column, each chunk without the GIL, handing each reading to
// `use(index, reading)`; stops at a refused layout, with the error set.
template <typename Use>
bool read_column(const ColumnCall& call, Use use) {
    return for_each_chunk(call.column, [&](std::size_t first, const std::vector<Utf8>& texts) {
        mintid_sql_status status = MINTID_SQL_OK;
        PyThreadState* unlocked = PyEval_SaveThread();
        for (std::size_t k = 0; k < texts.size() && status == MINTID_SQL_OK; ++k) {
            if (texts[k].data != nullptr) {
                mintid_sql_reading read;
                status = mintid_sql_read(sql_text(texts[k]), call.snowflake, 0, &read);
                use(first + k, read);
            }
        }
        PyEval_RestoreThread(unlocked);
        if (status != MINTID_SQL_OK) {
            refuse(status, {}, call.snowflake);
            return false;
        }
        return true;
    });
}

// The nanoseconds since 1970 of `count` units of 10^-digits seconds; false past int64.
bool nanoseconds_of(std::int64_t count, int digits, std::int64_t& nanoseconds) {
    if (digits > 9) {
        return false;  // no unit of the reader is finer than the nanosecond
    }
    std::int64_t scale = 1;
    for (int d = digits; d < 9; ++d) {
        scale *= 10;
    }
    return !__builtin_mul_overflow(count, scale, &nanoseconds);
}

}  // namespace

PyObject* set_missing(PyObject* /*module*/, PyObject* values) {
    if (!PyTuple_Check(values)) {
        PyErr_SetString(PyExc_TypeError, "_set_missing takes a tuple");
        return nullptr;
    }
    Py_INCREF(values);
    Py_XDECREF(missing_values);
    missing_values = values;
    Py_RETURN_NONE;
}

PyObject* instants_function(PyObject* /*module*/, PyObject* arguments) {
    PyObject* args[3];
    if (PyArg_UnpackTuple(arguments, "_instants", 3, 3, &args[0], &args[1], &args[2]) == 0) {
        return nullptr;
    }
    ColumnCall call;
    const int until = PyObject_IsTrue(args[2]);
    if (until < 0 || !take_column(args[0], args[1], call)) {
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(call.column.size);
    PyObject* result = PyByteArray_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(size * sizeof(std::int64_t)));
    if (result == nullptr) {
        return nullptr;
    }
    // Written only by this call until it returns, also without the GIL.
    auto* values = reinterpret_cast<std::int64_t*>(PyByteArray_AsString(result));
    constexpr std::int64_t kNotATime = std::numeric_limits<std::int64_t>::min();
    std::fill(values, values + size, kNotATime);
    const bool read = read_column(call, [&](std::size_t i, const mintid_sql_reading& reading) {
        if (reading.has_utc_span != 0) {
            const std::int64_t units = until != 0 ? reading.unix_count + reading.unix_length : reading.unix_count;
            if (!nanoseconds_of(units, reading.unix_digits, values[i])) {
                values[i] = kNotATime;
            }
        }
    });
    if (!read) {
        Py_DECREF(result);
        return nullptr;
    }
    return result;
}

PyObject* kinds_function(PyObject* /*module*/, PyObject* arguments) {
    PyObject* args[2];
    ColumnCall call;
    if (PyArg_UnpackTuple(arguments, "_kinds", 2, 2, &args[0], &args[1]) == 0 || !take_column(args[0], args[1], call)) {
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(call.column.size);
    std::vector<mintid_sql_text> kinds_read(size, mintid_sql_text{nullptr, 0});  // the reader's static texts
    if (!read_column(call, [&](std::size_t i, const mintid_sql_reading& reading) {
            kinds_read[i] = {reading.kind, reading.kind_size};
        })) {
        return nullptr;
    }
    // A column holds a few kinds: one str for each, shared by its rows.
    KindTexts kind_texts;
    PyObject* result = PyList_New(static_cast<Py_ssize_t>(size));
    for (std::size_t i = 0; result != nullptr && i < size; ++i) {
        PyObject* kind = kinds_read[i].data != nullptr ? kind_texts.of(kinds_read[i].data, kinds_read[i].size) : Py_None;
        if (kind == nullptr) {
            Py_CLEAR(result);
            break;
        }
        Py_INCREF(kind);
        PyList_SetItem(result, static_cast<Py_ssize_t>(i), kind);
    }
    return result;
}

PyObject* objects_function(PyObject* /*module*/, PyObject* arguments) {
    PyObject* args[2];
    ColumnCall call;
    if (PyArg_UnpackTuple(arguments, "_objects", 2, 2, &args[0], &args[1]) == 0 || !take_column(args[0], args[1], call)) {
        return nullptr;
    }
    constexpr int kKeys = 10;
    PyObject* lists[kKeys] = {};
    bool ok = true;
    for (PyObject*& list : lists) {
        list = PyList_New(call.column.size);
        ok = ok && list != nullptr;
    }
    auto parts = std::make_unique<mintid_sql_parts>();
    ok = ok && for_each_chunk(call.column, [&](std::size_t first, const std::vector<Utf8>& texts) {
        for (std::size_t k = 0; k < texts.size(); ++k) {
            PyObject* values[kKeys] = {};
            if (texts[k].data == nullptr) {
                for (PyObject*& value : values) {
                    Py_INCREF(Py_None);
                    value = Py_None;
                }
            } else {
                if (mintid_sql_read_parts(sql_text(texts[k]), call.snowflake, parts.get()) != MINTID_SQL_OK) {
                    refuse(MINTID_SQL_BAD_SNOWFLAKE, {}, call.snowflake);
                    return false;
                }
                const mintid_sql_parts& p = *parts;
                values[0] = text_or_none(p.id, p.id_size);
                values[1] = text_or_none(p.reading.kind, p.reading.kind_size);
                values[2] = text_or_none(p.has_time != 0 ? p.time_text : nullptr, p.time_text_size);
                values[3] = text_or_none(p.has_time != 0 ? p.until_text : nullptr, p.until_text_size);
                values[4] = text_or_none(p.zone, p.zone_size);
                values[5] = p.version >= 0 ? PyLong_FromLong(p.version) : (Py_INCREF(Py_None), Py_None);
                values[6] = text_or_none(p.variant, p.variant_size);
                values[7] = text_or_none(p.fields_size > 0 ? p.fields : nullptr, p.fields_size);
                values[8] = text_or_none(p.error_size > 0 ? p.error : nullptr, p.error_size);
                values[9] = text_or_none(p.warning_size > 0 ? p.warning : nullptr, p.warning_size);
            }
            bool made = true;
            for (int key = 0; key < kKeys; ++key) {
                // Each made value goes to its list, which drops it if another was not made.
                made = made && values[key] != nullptr;
                if (values[key] != nullptr) {
                    PyList_SetItem(lists[key], static_cast<Py_ssize_t>(first + k), values[key]);
                }
            }
            if (!made) {
                return false;
            }
        }
        return true;
    });
    if (!ok) {
        for (PyObject* const list : lists) {
            Py_XDECREF(list);
        }
        return nullptr;
    }
    PyObject* result = PyTuple_New(kKeys);
    for (int key = 0; key < kKeys; ++key) {
        if (result == nullptr) {
            Py_DECREF(lists[key]);
        } else {
            PyTuple_SetItem(result, key, lists[key]);  // steals the list
        }
    }
    return result;
}

PyObject* scan_column_function(PyObject* /*module*/, PyObject* arguments) {
    PyObject* args[3];
    if (PyArg_UnpackTuple(arguments, "_scan_column", 3, 3, &args[0], &args[1], &args[2]) == 0) {
        return nullptr;
    }
    Utf8 kinds_text;
    mintid_sql_text kinds{};
    ColumnCall call;
    if (!optional_text(args[1], kinds_text, kinds) || !take_column(args[0], args[2], call)) {
        return nullptr;
    }
    PyObject* lists[5] = {PyList_New(0), PyList_New(0), PyList_New(0), PyList_New(0), PyList_New(0)};
    bool ok = true;
    for (const PyObject* list : lists) {
        ok = ok && list != nullptr;
    }
    std::vector<std::vector<LineFinds>> items;  // a chunk's, an item each
    ok = ok && for_each_chunk(call.column, [&](std::size_t first, const std::vector<Utf8>& texts) {
        items.assign(texts.size(), {});
        mintid_sql_status status = MINTID_SQL_OK;
        PyThreadState* unlocked = PyEval_SaveThread();
        for (std::size_t k = 0; k < texts.size() && status == MINTID_SQL_OK; ++k) {
            if (texts[k].data != nullptr) {
                status = scan_lines(texts[k], kinds, call.snowflake, items[k]);
            }
        }
        PyEval_RestoreThread(unlocked);
        if (status != MINTID_SQL_OK) {
            refuse(status, kinds, call.snowflake);
            return false;
        }
        bool made = true;
        for (std::size_t k = 0; made && k < items.size(); ++k) {
            for (std::size_t line = 0; made && line < items[k].size(); ++line) {
                for (const Found& f : items[k][line].finds) {
                    const char* at = texts[k].data + items[k][line].line_start + f.offset;
                    PyObject* values[5] = {
                        PyLong_FromSize_t(first + k), PyLong_FromSize_t(line + 1), PyLong_FromSize_t(f.offset + 1),
                        PyUnicode_DecodeUTF8(at, static_cast<Py_ssize_t>(f.size), "replace"),
                        PyUnicode_FromStringAndSize(f.reading.kind, static_cast<Py_ssize_t>(f.reading.kind_size))};
                    for (int key = 0; key < 5; ++key) {
                        made = made && values[key] != nullptr && PyList_Append(lists[key], values[key]) == 0;
                        Py_XDECREF(values[key]);
                    }
                }
            }
        }
        return made;
    });
    if (!ok) {
        for (PyObject* const list : lists) {
            Py_XDECREF(list);
        }
        return nullptr;
    }
    return Py_BuildValue("(NNNNN)", lists[0], lists[1], lists[2], lists[3], lists[4]);
}

PyObject* convert_function(PyObject* /*module*/, PyObject* arguments) {
    PyObject* args[3];
    Utf8 form;
    ColumnCall call;
    if (PyArg_UnpackTuple(arguments, "_convert", 3, 3, &args[0], &args[1], &args[2]) == 0 || !utf8_of(args[1], form) ||
        !take_column(args[0], args[2], call)) {
        return nullptr;
    }
    // The form and the layout are checked before any item, so that an empty column refuses
    // them too; no item can be refused after.
    struct Converted {
        bool converted = false;
        std::size_t size = 0;
        char text[MINTID_SQL_CONVERT_MAX];
    };
    std::vector<Converted> chunk(static_cast<std::size_t>(kChunkSize));
    const mintid_sql_status checked =
        mintid_sql_convert({"", 0}, sql_text(form), call.snowflake, 1, chunk[0].text, &chunk[0].size);
    if (checked != MINTID_SQL_OK && checked != MINTID_SQL_NULL) {
        return refuse(checked, sql_text(form), call.snowflake);
    }
    PyObject* result = PyList_New(call.column.size);
    const bool done = result != nullptr && for_each_chunk(call.column, [&](std::size_t first, const std::vector<Utf8>& texts) {
        PyThreadState* unlocked = PyEval_SaveThread();
        for (std::size_t k = 0; k < texts.size(); ++k) {
            Converted& c = chunk[k];
            c.converted = texts[k].data != nullptr &&
                          mintid_sql_convert(sql_text(texts[k]), sql_text(form), call.snowflake, 1, c.text, &c.size) ==
                              MINTID_SQL_OK;
        }
        PyEval_RestoreThread(unlocked);
        for (std::size_t k = 0; k < texts.size(); ++k) {
            PyObject* value = chunk[k].converted
                                  ? PyUnicode_FromStringAndSize(chunk[k].text, static_cast<Py_ssize_t>(chunk[k].size))
                                  : (Py_INCREF(Py_None), Py_None);
            if (value == nullptr) {
                return false;
            }
            PyList_SetItem(result, static_cast<Py_ssize_t>(first + k), value);
        }
        return true;
    });
    if (!done) {
        Py_XDECREF(result);
        return nullptr;
    }
    return result;
}

}  // namespace mintid_python
