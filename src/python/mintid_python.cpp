// The Python module's C extension, mintid._mintid: a thin adapter over the reading core's C
// face, on CPython's limited API (one abi3 binary for Python 3.9 and later). A reading keeps
// the text it was made from and re-reads it for what is asked beyond its kind; whole columns
// are read in one call, with the GIL released around the reading.
#define Py_LIMITED_API 0x03090000
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <limits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "sql/sql_reader.h"

// PyUnicode_AsUTF8AndSize joined the stable ABI in Python 3.10; 3.9 exports the same function
// (public since 3.3) with the same signature, so the one binary calls it on every version.
// It gives a str's UTF-8 without a copy (kept with the str), where PyUnicode_AsUTF8String,
// 3.9's limited way, makes a bytes object for each: most of a column's cost.
#if Py_LIMITED_API + 0 < 0x030A0000
extern "C" const char* PyUnicode_AsUTF8AndSize(PyObject* unicode, Py_ssize_t* size);
#endif

namespace {

// ---- Texts from Python objects -------------------------------------------------------------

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

// An optional text argument (a layout, a list of kinds): given, or None for none.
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

// The error of a refused layout or list of kinds: what the reader says, naming those it takes.
PyObject* refuse(mintid_sql_status status) {
    PyErr_SetString(PyExc_ValueError, mintid_sql_message(status));
    return nullptr;
}

// ---- Readings ------------------------------------------------------------------------------

// A reading: what it was read from, and its context, which the readings of one kind made by
// one call share: the tuple (kind, snowflake, line, column), the kind a str, the layout a str
// or None, and a scan's line and column (from 1) or None. Two pointers, so that a million
// readings take 32 MB.
struct ReadingObject {
    PyObject_HEAD
    PyObject* source;   // str or bytes
    PyObject* context;  // (kind, snowflake, line, column)
};

// The class that readings are made as: this module's Reading, to which the package gives
// the rest of its attributes on import, and registers.
PyObject* reading_class = nullptr;
allocfunc reading_alloc = nullptr;
// The package's function that turns any other identifier (a uuid.UUID, an int) into text.
PyObject* text_of_other = nullptr;
// Objects that stand for no identifier in a column besides None and NaN (pandas' NA and
// NaT, given by mintid.pandas).
PyObject* missing_values = nullptr;

PyObject* new_reading(PyObject* source, PyObject* context) {
    auto* reading = reinterpret_cast<ReadingObject*>(reading_alloc(reinterpret_cast<PyTypeObject*>(reading_class), 0));
    if (reading == nullptr) {
        return nullptr;
    }
    Py_INCREF(source);
    reading->source = source;
    Py_INCREF(context);
    reading->context = context;
    return reinterpret_cast<PyObject*>(reading);
}

void reading_dealloc(PyObject* self) {
    auto* reading = reinterpret_cast<ReadingObject*>(self);
    PyTypeObject* type = Py_TYPE(self);
    Py_CLEAR(reading->source);
    Py_CLEAR(reading->context);
    auto free_slot = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
    free_slot(self);
    Py_DECREF(type);
}

// Item `i` of the reading's context, a new reference.
PyObject* context_item(PyObject* self, Py_ssize_t i) {
    PyObject* item = PyTuple_GetItem(reinterpret_cast<ReadingObject*>(self)->context, i);
    Py_XINCREF(item);
    return item;
}

PyObject* reading_kind(PyObject* self, void* /*closure*/) {
    return context_item(self, 0);
}

PyObject* reading_snowflake(PyObject* self, void* /*closure*/) {
    return context_item(self, 1);
}

PyObject* reading_line(PyObject* self, void* /*closure*/) {
    return context_item(self, 2);
}

PyObject* reading_column(PyObject* self, void* /*closure*/) {
    return context_item(self, 3);
}

PyObject* reading_source(PyObject* self, void* /*closure*/) {
    PyObject* source = reinterpret_cast<ReadingObject*>(self)->source;
    Py_INCREF(source);
    return source;
}

// The kinds' str objects of one call, made once each: the reader's kinds are static texts,
// so a kind is known by its address.
class KindTexts {
public:
    KindTexts() = default;
    KindTexts(const KindTexts&) = delete;
    KindTexts& operator=(const KindTexts&) = delete;
    ~KindTexts() {
        for (const auto& entry : made_) {
            Py_DECREF(entry.second);
        }
    }

    // Borrowed; null, with the error set, when it cannot be made.
    PyObject* of(const char* kind, std::size_t size) {
        for (const auto& [text, object] : made_) {
            if (text == kind) {
                return object;
            }
        }
        PyObject* object = PyUnicode_FromStringAndSize(kind, static_cast<Py_ssize_t>(size));
        if (object != nullptr) {
            made_.emplace_back(kind, object);
        }
        return object;
    }

private:
    std::vector<std::pair<const char*, PyObject*>> made_;
};

// A reading's context: (kind, snowflake, line, column), line and column None when 0.
PyObject* new_context(PyObject* kind, PyObject* snowflake, Py_ssize_t line, Py_ssize_t column) {
    if (line == 0) {
        return PyTuple_Pack(4, kind, snowflake, Py_None, Py_None);
    }
    return Py_BuildValue("(OOnn)", kind, snowflake, line, column);
}

// The contexts of one call's readings outside a scan, one for each kind.
class Contexts {
public:
    explicit Contexts(PyObject* snowflake) : snowflake_(snowflake) {}
    Contexts(const Contexts&) = delete;
    Contexts& operator=(const Contexts&) = delete;
    ~Contexts() {
        for (const auto& entry : made_) {
            Py_DECREF(entry.second);
        }
    }

    // Borrowed; null, with the error set, when it cannot be made.
    PyObject* of(const mintid_sql_reading& read) {
        for (const auto& [kind, context] : made_) {
            if (kind == read.kind) {
                return context;
            }
        }
        PyObject* kind = kinds_.of(read.kind, read.kind_size);
        PyObject* context = kind == nullptr ? nullptr : new_context(kind, snowflake_, 0, 0);
        if (context != nullptr) {
            made_.emplace_back(read.kind, context);
        }
        return context;
    }

private:
    PyObject* snowflake_;
    KindTexts kinds_;
    std::vector<std::pair<const char*, PyObject*>> made_;
};

PyObject* text_or_none(const char* data, std::size_t size) {
    if (data == nullptr) {
        Py_RETURN_NONE;
    }
    return PyUnicode_DecodeUTF8(data, static_cast<Py_ssize_t>(size), "replace");
}

PyObject* civil_tuple(const mintid_sql_civil& t) {
    return Py_BuildValue("(Liiiiii)", static_cast<long long>(t.year), t.month, t.day, t.hour, t.minute, t.second,
                         static_cast<int>(t.nanosecond));
}

// The reading's parts, read again: (id, kind, zone, version, variant, fields, error, utc span,
// start, until, time text, until text), where the UTC span is (count, length, digits) or
// None, start and until are the calendar fields (year, month, day, hour, minute, second,
// nanosecond) or None, and the texts are --json's.
PyObject* reading_parts(PyObject* self, PyObject* /*unused*/) {
    auto* reading = reinterpret_cast<ReadingObject*>(self);
    Utf8 source;
    Utf8 layout;
    mintid_sql_text snowflake{};
    if (!utf8_of(reading->source, source) ||
        !optional_text(PyTuple_GetItem(reading->context, 1), layout, snowflake)) {
        return nullptr;
    }
    auto parts = std::make_unique<mintid_sql_parts>();
    if (mintid_sql_read_parts(sql_text(source), snowflake, parts.get()) != MINTID_SQL_OK) {
        return refuse(MINTID_SQL_BAD_SNOWFLAKE);
    }
    const mintid_sql_parts& p = *parts;
    PyObject* span = p.reading.has_utc_span != 0
                         ? Py_BuildValue("(LLi)", static_cast<long long>(p.unix_count),
                                         static_cast<long long>(p.unix_length), p.unix_digits)
                         : (Py_INCREF(Py_None), Py_None);
    PyObject* start = p.has_time != 0 ? civil_tuple(p.start) : (Py_INCREF(Py_None), Py_None);
    PyObject* until = p.has_time != 0 ? civil_tuple(p.until) : (Py_INCREF(Py_None), Py_None);
    PyObject* version = p.version >= 0 ? PyLong_FromLong(p.version) : (Py_INCREF(Py_None), Py_None);
    PyObject* result = Py_BuildValue(
        "(NNNNNNNNNNNN)", text_or_none(p.id, p.id_size), text_or_none(p.reading.kind, p.reading.kind_size),
        text_or_none(p.zone, p.zone_size), version, text_or_none(p.variant, p.variant_size),
        text_or_none(p.fields_size > 0 ? p.fields : nullptr, p.fields_size),
        text_or_none(p.error_size > 0 ? p.error : nullptr, p.error_size), span, start, until,
        text_or_none(p.has_time != 0 ? p.time_text : nullptr, p.time_text_size),
        text_or_none(p.has_time != 0 ? p.until_text : nullptr, p.until_text_size));
    return result;
}

PyGetSetDef reading_getset[] = {
    {"kind", reading_kind, nullptr, "The kind, as mintid-parse names it (\"invalid\" for junk).", nullptr},
    {"line", reading_line, nullptr, "For an identifier a scan found: its line, from 1; else None.", nullptr},
    {"column", reading_column, nullptr,
     "For an identifier a scan found: the byte of its line where it starts, from 1; else None.", nullptr},
    {"_source", reading_source, nullptr, nullptr, nullptr},
    {"_snowflake", reading_snowflake, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyMethodDef reading_methods[] = {
    {"_parts", reading_parts, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot reading_slots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(reading_dealloc)},
    {Py_tp_getset, reading_getset},
    {Py_tp_methods, reading_methods},
    {Py_tp_doc, const_cast<char*>("What one identifier holds.")},
    {0, nullptr},
};

PyType_Spec reading_spec = {
    "mintid.Reading",
    sizeof(ReadingObject),
    0,
    // Not tracked by the garbage collector: a reading refers to a str or bytes and a str or
    // None, which make no cycle, and a column of a million readings would otherwise cost
    // the collector's passes over them all.
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
    reading_slots,
};

// ---- Module functions ----------------------------------------------------------------------

bool reading_class_ready() {
    if (reading_class == nullptr) {
        PyErr_SetString(PyExc_RuntimeError, "mintid._mintid used before the mintid package registered its Reading");
        return false;
    }
    return true;
}

// _register(cls, text_of): the class that readings are made as, and the package's function
// that turns other identifiers into text.
PyObject* register_reading(PyObject* /*module*/, PyObject* args) {
    PyObject* cls = nullptr;
    PyObject* text_of = nullptr;
    if (PyArg_UnpackTuple(args, "_register", 2, 2, &cls, &text_of) == 0 || PyType_Check(cls) == 0) {
        return nullptr;
    }
    Py_INCREF(cls);
    Py_INCREF(text_of);
    Py_XDECREF(reading_class);
    Py_XDECREF(text_of_other);
    reading_class = cls;
    text_of_other = text_of;
    reading_alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(reinterpret_cast<PyTypeObject*>(cls), Py_tp_alloc));
    Py_RETURN_NONE;
}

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
        refuse(status);
        return false;
    }
    return true;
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
            PyObject* text_item = PyObject_CallFunctionObjArgs(text_of_other, item, nullptr);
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

// What a scan finds in a line, gathered before Readings are made (with the GIL held).
struct Found {
    std::size_t offset;
    std::size_t size;
    mintid_sql_reading reading;
};

void gather(void* context, const mintid_sql_found* found) {
    static_cast<std::vector<Found>*>(context)->push_back({found->offset, found->size, found->reading});
}

// The finds of one line, and where the line starts in its text.
struct LineFinds {
    std::size_t line_start;
    std::vector<Found> finds;
};

// Scans each line of `text` on its own, as --scan reads a file: a match never spans a line.
// Runs without the GIL.
mintid_sql_status scan_lines(const Utf8& text, mintid_sql_text kinds, mintid_sql_text snowflake,
                             std::vector<LineFinds>& lines) {
    mintid_sql_status status = MINTID_SQL_OK;
    const auto size = static_cast<std::size_t>(text.size);
    for (std::size_t start = 0; status == MINTID_SQL_OK && start <= size;) {
        const void* newline = size > start ? std::memchr(text.data + start, '\n', size - start) : nullptr;
        const std::size_t end =
            newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data) : size;
        lines.push_back({start, {}});
        status = mintid_sql_scan({text.data + start, end - start}, kinds, snowflake, 0, gather, &lines.back().finds);
        start = end + 1;
    }
    return status;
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
        return refuse(status);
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
    return refuse(status);
}

// ---- Columns -------------------------------------------------------------------------------

// Objects that stand for no identifier in a column besides None and NaN.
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

// _set_missing(values): the objects, besides None and NaN, that a column holds for no
// identifier.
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
            refuse(status);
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

// _instants(column, snowflake, until): each item's time (or, with `until`, its end) in
// nanoseconds since 1970 UTC, as the native int64s of a bytearray (what NumPy views as
// datetime64[ns] in place), with int64's least value, NaT, where there is none: for no
// identifier, junk, local times, no time, and times past what int64 nanoseconds hold.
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

// _kinds(column, snowflake): each item's kind, None where there is no identifier.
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

// _objects(column, snowflake): the keys of --json's object as nine lists (id, kind, time,
// until, zone, version, variant, fields as JSON text, error), None throughout where an item
// is no identifier.
PyObject* objects_function(PyObject* /*module*/, PyObject* arguments) {
    PyObject* args[2];
    ColumnCall call;
    if (PyArg_UnpackTuple(arguments, "_objects", 2, 2, &args[0], &args[1]) == 0 || !take_column(args[0], args[1], call)) {
        return nullptr;
    }
    constexpr int kKeys = 9;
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
                    refuse(MINTID_SQL_BAD_SNOWFLAKE);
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
    return Py_BuildValue("(NNNNNNNNN)", lists[0], lists[1], lists[2], lists[3], lists[4], lists[5], lists[6],
                         lists[7], lists[8]);
}

// _scan_column(column, kinds, snowflake): what a scan finds in each item, as five lists, a
// find an entry: the item's position in the column, the line, the column in bytes, the
// identifier and its kind.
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
            refuse(status);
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
    {nullptr, nullptr, 0, nullptr},
};

int module_exec(PyObject* module) {
    PyObject* type = PyType_FromSpec(&reading_spec);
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

// The name Python looks for.
PyMODINIT_FUNC PyInit__mintid() {  // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
    return PyModuleDef_Init(&module_definition);
}
