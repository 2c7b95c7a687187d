// Reading UUIDs (RFC 9562): their spellings, and the version, variant and time of their bytes.
#pragma once

#include <string_view>

#include "reading/reading.hpp"

// The UUID `text` spells: 8-4-4-4-12 hex digits, bare, in braces or after "urn:uuid:", or
// 32 hex digits without hyphens; either case. False for any other text.
bool find_uuid(std::string_view text, UuidBytes& bytes);

// Sets the kind, version, variant and, for versions 1, 6 and 7, the UTC span of `bytes`.
void read_uuid(const UuidBytes& bytes, IdReading& reading);
