// The stand-in for glibc 2.35's _dl_find_object that the dynamically linked programs carry:
// for addresses in the program, in libc, and in no object, it answers as glibc does.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/find_object_linux.h"

namespace {

using FindObject = int (*)(void*, dl_find_object*);

FindObject glibc_find_object() {
    void* const symbol = dlvsym(RTLD_DEFAULT, "_dl_find_object", "GLIBC_2.35");
    FindObject function = nullptr;
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

int a_function_of_this_program() {
    return 42;
}

TEST(FindObjectTest, AnswersAsGlibcDoes) {
    const FindObject glibc = glibc_find_object();
    ASSERT_NE(glibc, nullptr) << "the machine that builds the programs has glibc 2.35 or later";
    const std::uintptr_t addresses[] = {reinterpret_cast<std::uintptr_t>(&a_function_of_this_program),
                                        reinterpret_cast<std::uintptr_t>(&std::printf),
                                        reinterpret_cast<std::uintptr_t>(&dlvsym)};
    for (const std::uintptr_t at : addresses) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the address of code, as the unwinder has it
        void* const address = reinterpret_cast<void*>(at);
        dl_find_object expected{};
        dl_find_object found{};
        ASSERT_EQ(glibc(address, &expected), 0);
        ASSERT_EQ(find_object_from_program_headers(address, &found), 0);
        EXPECT_NE(found.dlfo_eh_frame, nullptr);
        EXPECT_EQ(found.dlfo_eh_frame, expected.dlfo_eh_frame);
        // Not the data base of i386: glibc 2.36 gives the address of the DT_PLTGOT entry
        // where the i386 ABI, and libgcc's own lookup, take the GOT that it points to.
#if DLFO_STRUCT_HAS_EH_COUNT
        EXPECT_EQ(found.dlfo_eh_count, expected.dlfo_eh_count);
#endif
        EXPECT_LE(found.dlfo_map_start, address);
        EXPECT_GT(found.dlfo_map_end, address);
    }
    dl_find_object none{};
    EXPECT_EQ(find_object_from_program_headers(nullptr, &none), -1);
}

TEST(FindObjectTest, ExceptionsAreCaughtThroughIt) {
    // This program links the unwinder statically, as the shipped ones do, so this throw
    // finds its handler through the stand-in.
    EXPECT_THROW(throw std::runtime_error("thrown"), std::runtime_error);
}

}  // namespace
