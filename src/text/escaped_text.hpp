// Untrusted bytes made safe to print: as a JSON string, or for a terminal.
#pragma once

#include <cstddef>
#include <string_view>

// The most characters either writer produces for one input byte.
inline constexpr std::size_t kMaxEscapedBytesPerByte = 6;

// Writes `text` as a JSON string with its quotes. Quotes, backslashes and control
// characters are escaped; valid UTF-8 is kept; every byte that is not part of a valid UTF-8
// sequence becomes U+FFFD, so the result is valid JSON whatever the input.
char* put_json_string(char* out, std::string_view text);

// Writes `text` as the string a JSON reader takes from put_json_string's: valid UTF-8 as it
// is, every other byte as U+FFFD. At most three bytes for each byte of `text`.
char* put_valid_utf8(char* out, std::string_view text);

// Writes `text` for a terminal: printable ASCII as it is, a backslash as two, every other
// byte as \xNN, so that no input can move the cursor, change colours or spoof a row.
char* put_terminal_text(char* out, std::string_view text);

// A file's path as it can be typed again: as it is when it is printable ASCII (a Windows
// path's backslashes stay single), otherwise as put_terminal_text shows it.
char* put_shown_path(char* out, std::string_view path);
