// CPython's limited API as the extension uses it: one abi3 binary for Python 3.9 and later.
#ifndef MINTID_PYTHON_API_HPP
#define MINTID_PYTHON_API_HPP

#ifndef Py_LIMITED_API
#define Py_LIMITED_API 0x03090000
#endif
#define PY_SSIZE_T_CLEAN
#include <Python.h>

// PyUnicode_AsUTF8AndSize joined the stable ABI in Python 3.10; 3.9 exports the same function
// (public since 3.3) with the same signature, so the one binary calls it on every version.
// It gives a str's UTF-8 without a copy (kept with the str), where PyUnicode_AsUTF8String,
// 3.9's limited way, makes a bytes object for each: most of a column's cost.
#if Py_LIMITED_API + 0 < 0x030A0000
extern "C" const char* PyUnicode_AsUTF8AndSize(PyObject* unicode, Py_ssize_t* size);
#endif

#endif
