// The Reading objects of the extension: a reading keeps the text it was made from and re-reads
// it for what is asked beyond its kind.
#include "extension/readings.hpp"

#include <memory>

#include "extension/texts.hpp"

namespace mintid_python {

namespace {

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

PyObject* civil_tuple(const mintid_sql_civil& t) {
    return Py_BuildValue("(Liiiiii)", static_cast<long long>(t.year), t.month, t.day, t.hour, t.minute, t.second,
                         static_cast<int>(t.nanosecond));
}

// The reading's parts, read again: (id, kind, zone, version, variant, fields, error, utc span,
// start, until, time text, until text, warning), where the UTC span is (count, length, digits) or
// None, start and until are the calendar fields (year, month, day, hour, minute, second,
// nanosecond) or None, and the texts are --json's.
PyObject* reading_parts(PyObject* self, PyObject* /*unused*/) {
    auto* reading = reinterpret_cast<ReadingObject*>(self);
    Utf8 source;
    Utf8 layout;
    Utf8 kind;
    mintid_sql_text snowflake{};
    if (!utf8_of(reading->source, source) ||
        !optional_text(PyTuple_GetItem(reading->context, 1), layout, snowflake) ||
        !utf8_of(PyTuple_GetItem(reading->context, 0), kind)) {
        return nullptr;
    }
    auto parts = std::make_unique<mintid_sql_parts>();
    // Read as it was read: a scan's find of its kind.
    if (mintid_sql_read_found_parts(sql_text(source), sql_text(kind), snowflake, parts.get()) != MINTID_SQL_OK) {
        return refuse(MINTID_SQL_BAD_SNOWFLAKE, {}, snowflake);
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
        "(NNNNNNNNNNNNN)", text_or_none(p.id, p.id_size), text_or_none(p.reading.kind, p.reading.kind_size),
        text_or_none(p.zone, p.zone_size), version, text_or_none(p.variant, p.variant_size),
        text_or_none(p.fields_size > 0 ? p.fields : nullptr, p.fields_size),
        text_or_none(p.error_size > 0 ? p.error : nullptr, p.error_size), span, start, until,
        text_or_none(p.has_time != 0 ? p.time_text : nullptr, p.time_text_size),
        text_or_none(p.has_time != 0 ? p.until_text : nullptr, p.until_text_size),
        text_or_none(p.warning_size > 0 ? p.warning : nullptr, p.warning_size));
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
    // Not tracked by the garbage collector: a reading refers to a str or bytes and a tuple of
    // str, None and ints, which make no cycle, and a column of a million readings would
    // otherwise cost the collector's passes over them all.
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
    reading_slots,
};

}  // namespace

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

PyObject* new_context(PyObject* kind, PyObject* snowflake, Py_ssize_t line, Py_ssize_t column) {
    if (line == 0) {
        return PyTuple_Pack(4, kind, snowflake, Py_None, Py_None);
    }
    return Py_BuildValue("(OOnn)", kind, snowflake, line, column);
}

bool reading_class_ready() {
    if (reading_class == nullptr) {
        PyErr_SetString(PyExc_RuntimeError, "mintid._mintid used before the mintid package registered its Reading");
        return false;
    }
    return true;
}

PyObject* register_reading(PyObject* /*module*/, PyObject* args) {
    PyObject* cls = nullptr;
    PyObject* text_of_function = nullptr;
    if (PyArg_UnpackTuple(args, "_register", 2, 2, &cls, &text_of_function) == 0 || PyType_Check(cls) == 0) {
        return nullptr;
    }
    Py_INCREF(cls);
    Py_INCREF(text_of_function);
    Py_XDECREF(reading_class);
    Py_XDECREF(text_of_other);
    reading_class = cls;
    text_of_other = text_of_function;
    reading_alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(reinterpret_cast<PyTypeObject*>(cls), Py_tp_alloc));
    Py_RETURN_NONE;
}

PyObject* text_of(PyObject* identifier) {
    return PyObject_CallFunctionObjArgs(text_of_other, identifier, nullptr);
}

PyObject* new_reading_type() {
    return PyType_FromSpec(&reading_spec);
}

}  // namespace mintid_python
