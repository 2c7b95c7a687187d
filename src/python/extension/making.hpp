// The module's maker: mintid.new and mintid.new_many in one call each into the C face.
#ifndef MINTID_PYTHON_MAKING_HPP
#define MINTID_PYTHON_MAKING_HPP

#include "extension/python_api.hpp"

namespace mintid_python {

// _new(kind, count, at, snowflake, worker): a list of `count` new identifiers of the kind; `at`
// is None or (seconds, nanosecond) since 1970, `snowflake` None or a layout, `worker` None or
// an int. ValueError for a request or time refused, OSError when the random source fails.
PyObject* new_function(PyObject* module, PyObject* args);

}  // namespace mintid_python

#endif
