// The seventeen identifier forms: each word with its layout, shared by minting and reading.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "minting/layout.hpp"
#include "minting/uuids.hpp"
#include "platform/platform.hpp"

// The forms by names that say what they make; the values index kIdForms, which is in the
// order of mintid's full report.
enum class FormId : std::size_t {
    random_uuid,                  // uuid
    time_ordered_uuid,            // uuid7
    compact_date_time,            // ts
    compact_date,                 // tss
    compact_year_month,           // tss2
    date_time,                    // hr
    day_first_date_time,          // hrr
    date_time_hyphens,            // hrs
    date_time_for_file_names,     // hrs2
    prefixed_version,             // v
    prefixed_version_tag,         // va
    version,                      // vs
    short_version,                // vss
    version_tag,                  // vsa
    version_numeric_tag,          // vsa2
    short_version_tag,            // vssa
    short_version_numeric_tag,    // vssa2
};

struct IdForm {
    FormId id;
    std::string_view word;         // mintid's command word, and mintid-parse's kind
    std::string_view description;  // what it is, in a few words
    std::string_view layout;  // the printed shape (layout.hpp); empty for the UUIDs
    // Writes the form of a local clock reading; null for the UUIDs.
    char* (*write)(char* out, const platform::LocalTime& t);
    // Mints a new identifier of this form from the clock and the random source.
    std::string (*mint_now)();
};

namespace id_forms_detail {

std::string mint_time_form_now(FormId id);

template <FormId Id, Layout L>
constexpr IdForm time_form(std::string_view word, std::string_view description) {
    return IdForm{Id, word, description, L.view(), &put_layout<L>, [] { return mint_time_form_now(Id); }};
}

}  // namespace id_forms_detail

inline constexpr std::array<IdForm, 17> kIdForms = [] {
    using enum FormId;
    using id_forms_detail::time_form;
    return std::array<IdForm, 17>{{
        {random_uuid, "uuid", "random UUID, version 4", "", nullptr,
         static_cast<std::string (*)()>(get_uuid)},
        {time_ordered_uuid, "uuid7", "time-ordered UUID, version 7", "", nullptr,
         static_cast<std::string (*)()>(get_uuid7)},
        time_form<compact_date_time, "YYYYMMDD-hhmmss">("ts", "compact date and time"),
        time_form<compact_date, "YYYYMMDD">("tss", "compact date"),
        time_form<compact_year_month, "YYYYMM">("tss2", "compact year and month"),
        time_form<date_time, "YYYY-MM-DD hh:mm:ss">("hr", "date and time"),
        time_form<day_first_date_time, "DD.MM.YYYY hh:mm:ss">("hrr", "day-first date and time"),
        time_form<date_time_hyphens, "YYYY-MM-DD hh-mm-ss">("hrs", "date and time with hyphens"),
        time_form<date_time_for_file_names, "YYYY-MM-DD_hh-mm-ss">("hrs2", "date and time for file names"),
        time_form<prefixed_version, "v0.rYYYYMM.1">("v", "prefixed version, fixed last part"),
        time_form<prefixed_version_tag, "v0.rYYYYMM.AAAAAA">("va", "prefixed version, alphanumeric tag"),
        time_form<FormId::version, "0.YYYYMM.1">("vs", "version, fixed last part"),
        time_form<short_version, "YYYYMM.1">("vss", "short version, fixed last part"),
        time_form<version_tag, "0.YYYYMM.AAAAAA">("vsa", "version, alphanumeric tag"),
        time_form<version_numeric_tag, "0.YYYYMM.NNNNNNNN">("vsa2", "version, numeric tag"),
        time_form<short_version_tag, "YYYYMM.AAAAAA">("vssa", "short version, alphanumeric tag"),
        time_form<short_version_numeric_tag, "YYYYMM.NNNNNNNN">("vssa2", "short version, numeric tag"),
    }};
}();

constexpr bool forms_are_indexed_by_id() {
    for (std::size_t i = 0; i < kIdForms.size(); ++i) {
        if (static_cast<std::size_t>(kIdForms[i].id) != i) {
            return false;
        }
    }
    return true;
}
static_assert(forms_are_indexed_by_id(), "kIdForms is indexed by FormId");

constexpr const IdForm& id_form(FormId id) {
    return kIdForms[static_cast<std::size_t>(id)];
}

// The text of `form` for a local clock reading; `form` must be a time stamp or version string.
std::string mint_time_form(const IdForm& form, const platform::LocalTime& t);

// The form whose command word is `word`, or null.
const IdForm* find_id_form(std::string_view word);
