/* The C++ runtime's lookup of the loaded object that holds a code address, for glibc
 * before 2.35.
 *
 * GCC's unwinder, linked into the programs with the C++ runtime, finds the exception tables
 * of an address with _dl_find_object, which glibc has only since 2.35. Imported, that one
 * symbol would keep the programs off systems with glibc 2.34 (RHEL 9 and its rebuilds,
 * Amazon Linux 2023). This definition takes its place inside each dynamically linked
 * program: it calls the running glibc's own where there is one, and otherwise answers from
 * dl_iterate_phdr, as glibc does. Hidden, so that nothing outside the program sees it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stdint.h>
#include <string.h>

#include "platform/find_object_linux.h"

struct lookup {
    uintptr_t address;
    struct dl_find_object *result;
};

static int visit_object(struct dl_phdr_info *info, size_t size, void *data) {
    (void)size;
    struct lookup *lookup = data;
    uintptr_t start = UINTPTR_MAX;
    uintptr_t end = 0;
    int holds = 0;
    const ElfW(Phdr) *eh_segment = NULL;
    const ElfW(Phdr) *dynamic = NULL;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) *segment = &info->dlpi_phdr[i];
        if (segment->p_type == PT_LOAD) {
            const uintptr_t from = info->dlpi_addr + segment->p_vaddr;
            const uintptr_t to = from + segment->p_memsz;
            start = from < start ? from : start;
            end = to > end ? to : end;
            holds = holds || (lookup->address >= from && lookup->address < to);
        } else if (segment->p_type == DLFO_EH_SEGMENT_TYPE) {
            eh_segment = segment;
        } else if (segment->p_type == PT_DYNAMIC) {
            dynamic = segment;
        }
    }
    if (!holds) {
        return 0;
    }
    struct dl_find_object *result = lookup->result;
    memset(result, 0, sizeof *result);
    result->dlfo_map_start = (void *)start;
    result->dlfo_map_end = (void *)end;
    if (eh_segment != NULL) {
        result->dlfo_eh_frame = (void *)(info->dlpi_addr + eh_segment->p_vaddr);
#if DLFO_STRUCT_HAS_EH_COUNT
        result->dlfo_eh_count = (int)(eh_segment->p_memsz / 8);
#endif
    }
#if DLFO_STRUCT_HAS_EH_DBASE
    /* The base of data-relative pointers is the object's GOT, as glibc gives it: the value
     * of DT_PLTGOT, which the dynamic linker has already relocated in place. */
    if (dynamic != NULL) {
        for (const ElfW(Dyn) *entry = (const ElfW(Dyn) *)(info->dlpi_addr + dynamic->p_vaddr); entry->d_tag != DT_NULL;
             ++entry) {
            if (entry->d_tag == DT_PLTGOT) {
                result->dlfo_eh_dbase = (void *)entry->d_un.d_ptr;
                break;
            }
        }
    }
#else
    (void)dynamic;
#endif
    return 1;
}

int find_object_from_program_headers(void *address, struct dl_find_object *result) {
    struct lookup lookup = {(uintptr_t)address, result};
    return dl_iterate_phdr(visit_object, &lookup) != 0 ? 0 : -1;
}

typedef int (*find_object_function)(void *, struct dl_find_object *);

__attribute__((visibility("hidden"))) int _dl_find_object(void *address, struct dl_find_object *result) {
    /* Looked up once, at the first exception: glibc's own is faster and knows about objects
     * being unloaded. */
    static find_object_function glibc_find_object;
    static int looked_up;
    if (!looked_up) {
        void *const symbol = dlvsym(RTLD_DEFAULT, "_dl_find_object", "GLIBC_2.35");
        memcpy(&glibc_find_object, &symbol, sizeof glibc_find_object);
        looked_up = 1;
    }
    if (glibc_find_object != NULL) {
        return glibc_find_object(address, result);
    }
    return find_object_from_program_headers(address, result);
}
