// Time stamps, the compressed time stamp, the auto tag and the version strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

// Every generator comes in two forms: one that takes a clock reading and is pure, and an
// argument-less (or layout-only) one that reads the local clock once and calls the first.

// Layout codes of get_time_id; any other code gives RFC 3339 without fraction.
// 0 YYYYMMDD-hhmmss, 1 YYYY-MM-DD hh:mm:ss, 2 DD.MM.YYYY hh:mm:ss, 3 YYYY-MM-DD hh-mm-ss,
// 4 YYYY-MM-DD_hh-mm-ss, 5 YYYYMMDD, 6 YYYYMM (the month stamp of the version strings).
std::string get_time_id(int id_type, const platform::LocalTime& c_time);
std::string get_time_id(int id_type);

// Parses a base-10 unsigned 64-bit number; anything else is a fatal stop.
std::uint64_t str2uint(std::string_view s);

// day << 17 | hour << 12 | minute << 6 | second: later times of one month compare larger.
std::uint64_t get_cmprs_ts(const platform::LocalTime& c_time);

// The 62 digits of the alphanumeric tag, in the order of their character codes, so that
// tags of one length sort as text in the order of their values.
inline constexpr std::string_view kTagDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Writes `value` in base 62 (0-9, A-Z, a-z) right-aligned into six characters padded with
// '0'; a value that needs more than six digits is a fatal stop.
std::string encode_auto_tag(std::uint64_t value);

// Numeric tag: eight decimal digits of get_cmprs_ts * 8 + eighth of the second.
// Alphanumeric tag: encode_auto_tag(get_cmprs_ts * 100 + hundredth of the second).
std::string get_ver_auto_tag(bool is_num, const platform::LocalTime& c_time);
std::string get_ver_auto_tag(bool is_num);
// Writes the tag of get_ver_auto_tag at `out` and returns the position after it.
char* put_auto_tag(char* out, bool is_num, const platform::LocalTime& c_time);

// The local clock, read once.
platform::LocalTime read_local_clock();

// Version strings (their layouts are in id_forms.hpp). Each reads the clock once, so its month stamp and its tag always
// describe the same instant, also at the turn of a month.
std::string get_ver_id(const platform::LocalTime& c_time);       // v0.r202403.1
std::string get_ver_id2(const platform::LocalTime& c_time);      // 0.202403.1
std::string get_ver_id2_s(const platform::LocalTime& c_time);    // 202403.1
std::string get_ver_id3(const platform::LocalTime& c_time);      // v0.r202403.0DhguK
std::string get_ver_id4(const platform::LocalTime& c_time);      // 0.202403.0DhguK
std::string get_ver_id4_n(const platform::LocalTime& c_time);    // 0.202403.16200432
std::string get_ver_id4_s(const platform::LocalTime& c_time);    // 202403.0DhguK
std::string get_ver_id4_s_n(const platform::LocalTime& c_time);  // 202403.16200432
std::string get_ver_id();
std::string get_ver_id2();
std::string get_ver_id2_s();
std::string get_ver_id3();
std::string get_ver_id4();
std::string get_ver_id4_n();
std::string get_ver_id4_s();
std::string get_ver_id4_s_n();
