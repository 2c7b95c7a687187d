// Minting by form: the text of a time stamp or version string from its layout.
#include "minting/id_forms.hpp"

#include "minting/time_ids.hpp"
#include "text/short_text.hpp"

namespace id_forms_detail {

std::string mint_time_form_now(FormId id) {
    return mint_time_form(id_form(id), read_local_clock());
}

}  // namespace id_forms_detail

std::string mint_time_form(const IdForm& form, const platform::LocalTime& t) {
    char text[kShortTextCapacity];
    return std::string(text, form.write(text, t));
}

const IdForm* find_id_form(std::string_view word) {
    for (const IdForm& form : kIdForms) {
        if (form.word == word) {
            return &form;
        }
    }
    return nullptr;
}
