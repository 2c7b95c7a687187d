// What the text around a candidate says of it, where its own text cannot.
#pragma once

#include <cstddef>
#include <string_view>

// Whether the text around an ObjectId at [start, end) says it is one: 24 hex digits are as
// often a nonce, a hash state, machine code or hex of text. An ObjectId counts where drivers
// and people write one: in ObjectId("...") (ObjectID as Go's driver prints it), as a log's
// field (`order=ID`, any key, as logfmt and query strings write them), as the value of a key
// that names an id in JSON and YAML (`"_id": "..."`, `{"$oid": "..."}`, `orderId: ...`; test
// vectors there name nonces and hashes), or as a segment of a URL's path (`/orders/ID`,
// followed by `/`, `?`, `#`, `.`, a quote, a blank or the end).
bool has_object_id_context(std::string_view text, std::size_t start, std::size_t end);

// Whether the value at `start` is that of Datadog's tag _dd.p.tid: `_dd.p.tid=`, or as a
// JSON member, `"_dd.p.tid":"` (blanks allowed around the colon).
bool follows_dd_tid_key(std::string_view text, std::size_t start);
