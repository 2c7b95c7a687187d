// The column functions of the extension: a whole column (a NumPy array of objects, a list,
// any sequence) read in one call, a chunk at a time without the GIL.
#ifndef MINTID_PYTHON_COLUMNS_HPP
#define MINTID_PYTHON_COLUMNS_HPP

#include "extension/python_api.hpp"

namespace mintid_python {

// _set_missing(values): the objects, besides None and NaN, that a column holds for no
// identifier (pandas' NA and NaT, given by mintid.pandas).
PyObject* set_missing(PyObject* module, PyObject* values);

// _instants(column, snowflake, until): each item's time (or, with `until`, its end) in
// nanoseconds since 1970 UTC, as the native int64s of a bytearray (what NumPy views as
// datetime64[ns] in place), with int64's least value, NaT, where there is none: for no
// identifier, junk, local times, no time, and times past what int64 nanoseconds hold.
PyObject* instants_function(PyObject* module, PyObject* arguments);

// _kinds(column, snowflake): each item's kind, None where there is no identifier.
PyObject* kinds_function(PyObject* module, PyObject* arguments);

// _objects(column, snowflake): the keys of --json's object as nine lists (id, kind, time,
// until, zone, version, variant, fields as JSON text, error), None throughout where an item
// is no identifier.
PyObject* objects_function(PyObject* module, PyObject* arguments);

// _scan_column(column, kinds, snowflake): what a scan finds in each item, as five lists, a
// find an entry: the item's position in the column, the line, the column in bytes, the
// identifier and its kind.
PyObject* scan_column_function(PyObject* module, PyObject* arguments);

// _convert(column, form, snowflake): each item in the form, as mintid-parse --to gives it,
// None where it does not convert (and for no identifier); a form or layout that the reader
// does not take raises ValueError, also for an empty column.
PyObject* convert_function(PyObject* module, PyObject* arguments);

}  // namespace mintid_python

#endif
