// mintid-parse --to: each identifier given in the form asked, one line per line given, and
// why on standard error where one does not convert.
#pragma once

#include "mintid_parse/input_loop.hpp"
#include "reading/given_id.hpp"

// Writes `given` (taken apart, not yet read: take_given_id) in the session's form, or an
// empty line, or with --json its object, and says on the session's error sink why it did not
// convert, or that X-Ray would refuse it. The identifier is read only where its shape alone
// does not decide. Returns whether it converted.
bool convert_given(Session& session, GivenId& given);

// A blank line: an empty line in its place, so that the output's lines stay beside the
// input's (with --json, which names what each object came from, nothing).
void convert_blank_line(Session& session);
