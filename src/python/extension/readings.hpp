// The Reading objects of the extension: what one identifier holds, made by every function
// that reads, and the contexts that the readings of one call share.
#ifndef MINTID_PYTHON_READINGS_HPP
#define MINTID_PYTHON_READINGS_HPP

#include <cstddef>
#include <utility>
#include <vector>

#include "extension/python_api.hpp"
#include "sql/sql_reader.h"

namespace mintid_python {

// The Reading type, to add to the module.
PyObject* new_reading_type();

// _register(cls, text_of): the class that readings are made as (the module's Reading, to which
// the package gives the rest of its attributes), and the package's function that turns any
// other identifier (a uuid.UUID, an int) into text.
PyObject* register_reading(PyObject* module, PyObject* args);

// False, with the error set, before the package has registered its Reading.
bool reading_class_ready();

// The text of an identifier given as neither str nor bytes, a new reference.
PyObject* text_of(PyObject* identifier);

// A reading of `source` in `context` (kind, snowflake, line, column).
PyObject* new_reading(PyObject* source, PyObject* context);

// Objects made once each for the reader's kinds, which are static texts known by their address.
class ObjectsByKind {
public:
    ObjectsByKind() = default;
    ObjectsByKind(const ObjectsByKind&) = delete;
    ObjectsByKind& operator=(const ObjectsByKind&) = delete;
    ~ObjectsByKind() {
        for (const auto& entry : made_) {
            Py_DECREF(entry.second);
        }
    }

    // The object of `kind`, borrowed, made by `make()` (a new reference) the first time; null,
    // with the error set, when it cannot be made.
    template <typename Make>
    PyObject* of(const char* kind, Make make) {
        for (const auto& [made_kind, object] : made_) {
            if (made_kind == kind) {
                return object;
            }
        }
        PyObject* object = make();
        if (object != nullptr) {
            made_.emplace_back(kind, object);
        }
        return object;
    }

private:
    std::vector<std::pair<const char*, PyObject*>> made_;
};

// The kinds of one call as str objects, borrowed.
class KindTexts {
public:
    PyObject* of(const char* kind, std::size_t size) {
        return made_.of(kind, [&] { return PyUnicode_FromStringAndSize(kind, static_cast<Py_ssize_t>(size)); });
    }

private:
    ObjectsByKind made_;
};

// A reading's context: (kind, snowflake, line, column), line and column None when 0.
PyObject* new_context(PyObject* kind, PyObject* snowflake, Py_ssize_t line, Py_ssize_t column);

// The contexts of one call's readings outside a scan, one for each kind, borrowed.
class Contexts {
public:
    explicit Contexts(PyObject* snowflake) : snowflake_(snowflake) {}

    PyObject* of(const mintid_sql_reading& read) {
        return made_.of(read.kind, [&]() -> PyObject* {
            PyObject* kind = kinds_.of(read.kind, read.kind_size);
            return kind == nullptr ? nullptr : new_context(kind, snowflake_, 0, 0);
        });
    }

private:
    PyObject* snowflake_;
    KindTexts kinds_;
    ObjectsByKind made_;
};

}  // namespace mintid_python

#endif
