// The usage text and the full report: every byte mintid prints.
#include "mintid/front_end.hpp"

#include <string>

#include "minting/id_forms.hpp"

namespace {

// How many rows of the command table (kIdForms, in report order) each separated group of the report holds.
constexpr std::size_t kReportGroupSizes[] = {2, 3, 4, 8};

constexpr std::string_view kUsage =
    "Need one of: \n"
    "  uuid, uuid7, ts, tss, tss2, hr, hrr, hrs, hrs2,\n"
    "  v, va, vs, vss, vsa, vsa2, vssa, vssa2,\n"
    "  ah, ao, aov\n";

// Writes one row as printf's "%10s : %s\n" would: the label right-aligned in ten
// characters (never cut), " : ", the value and a line feed.
void prnt_out(const OutputSink& out, std::string_view k, const std::string& v) {
    constexpr std::size_t kLabelWidth = 10;
    const std::size_t padding = k.size() < kLabelWidth ? kLabelWidth - k.size() : 0;
    std::string row;
    row.reserve(padding + k.size() + 3 + v.size() + 1);
    row.append(padding, ' ');
    row += k;
    row += " : ";
    row += v;
    row += '\n';
    out.write(out.context, row);
}

void prnt_sep_out(const OutputSink& out) {
    out.write(out.context, "--------------------------------------------------\n");
}

void make_all_ids(const OutputSink& out) {
    const IdForm* row = kIdForms.data();
    for (const std::size_t group_size : kReportGroupSizes) {
        prnt_sep_out(out);
        for (std::size_t i = 0; i < group_size; ++i, ++row) {
            prnt_out(out, row->word, row->mint_now());
        }
    }
    out.write(out.context, "\n");
}

}  // namespace

int run_front_end(int argc, const char* const* argv, const OutputSink& out) {
    if (argc < 2) {
        make_all_ids(out);
        return 0;
    }
    if (const IdForm* form = find_id_form(argv[1])) {
        out.write(out.context, form->mint_now() + "\n");
    } else {
        out.write(out.context, kUsage);
    }
    out.write(out.context, "\n");
    return 0;
}
