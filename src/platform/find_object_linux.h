/* The lookup that stands in for glibc's _dl_find_object on glibc before 2.35. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct dl_find_object;

/* Fills `result` for the loaded object whose segments hold `address`, as glibc 2.35's
 * _dl_find_object does, from dl_iterate_phdr; returns 0, or -1 when no object holds it. */
int find_object_from_program_headers(void *address, struct dl_find_object *result);

#ifdef __cplusplus
}
#endif
