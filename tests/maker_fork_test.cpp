// A forked child's maker shares nothing with its parent's: no random bytes read ahead, no counter.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "making/maker.hpp"
#include "reading/time_text.hpp"

namespace {

constexpr int kEach = 2000;

// kEach identifiers of every ordered kind at one time given (so that parent and child count on
// from the same state, were it kept), one a line.
std::string make_lines(Maker& maker) {
    Instant at;
    EXPECT_TRUE(parse_given_time("2024-03-15T14:25:30Z", at));
    std::string lines;
    for (const std::string_view kind : {"uuid7", "ulid", "ksuid", "objectid", "scru128", "tsid", "tid", "pushid", "uuid"}) {
        KindAsked asked;
        MakeMessage message;
        EXPECT_EQ(check_asked(kind, {}, false, 0, asked, message), AskStatus::ok);
        for (int i = 0; i < kEach; ++i) {
            char out[kMaxMadeBytes];
            std::size_t size = 0;
            EXPECT_EQ(maker_make_text(maker, asked, &at, out, size, message), MakeStatus::ok);
            lines.append(out, size);
            lines += '\n';
        }
    }
    return lines;
}

TEST(MakerForkTest, ChildAndParentShareNoIdentifier) {
    static Maker maker;
    make_lines(maker);  // state and random bytes read ahead, which a child must not use again
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string lines = make_lines(maker);
        for (std::size_t written = 0; written < lines.size();) {
            const ssize_t got = write(pipe_ends[1], lines.data() + written, lines.size() - written);
            if (got <= 0) {
                _exit(1);
            }
            written += static_cast<std::size_t>(got);
        }
        _exit(0);
    }
    close(pipe_ends[1]);
    const std::string parent_lines = make_lines(maker);
    std::string child_lines;
    char buffer[65536];
    for (ssize_t got = 0; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
        child_lines.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::set<std::string> parent_ids;
    for (std::size_t at = 0, end = 0; (end = parent_lines.find('\n', at)) != std::string::npos; at = end + 1) {
        parent_ids.insert(parent_lines.substr(at, end - at));
    }
    std::size_t child_count = 0;
    for (std::size_t at = 0, end = 0; (end = child_lines.find('\n', at)) != std::string::npos; at = end + 1) {
        ++child_count;
        ASSERT_EQ(parent_ids.count(child_lines.substr(at, end - at)), 0U) << child_lines.substr(at, end - at);
    }
    EXPECT_EQ(child_count, 9U * kEach);
}

}  // namespace
