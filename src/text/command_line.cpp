// The programs' usage errors, in one form.
#include "text/command_line.hpp"

#include "text/escaped_text.hpp"

// Builds the whole message in one string and passes it to the sink in a single write; an empty
// `value` still shows as '', and only an absent one leaves the quotes out.
int program_usage_error(const OutputSink& err, std::string_view program, std::string_view message,
                std::optional<std::string_view> value, std::string_view after) {
    constexpr std::size_t kMaxQuotedBytes = 1024;  // as long as an identifier read
    std::string text(program);
    text += ": ";
    text += message;
    if (value.has_value()) {
        text += " '";
        char escaped[kMaxQuotedBytes * kMaxEscapedBytesPerByte];
        // Cut before escaping, since put_terminal_text takes no buffer size: 1024 bytes at their
        // longest escape still fit `escaped`, as when 0x1B becomes the four characters \x1b.
        text.append(escaped, put_terminal_text(escaped, value->substr(0, kMaxQuotedBytes)));
        text += "'";
    }
    text += after;
    text += "\nTry '";
    text += program;
    text += " --help' for more information.\n";
    err.write(err.context, text);
    return 2;
}
