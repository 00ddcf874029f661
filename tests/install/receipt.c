/* A C11 host built against the installed library through pkg-config: one whole receipt on the
   register named by argv[1] (shift, sale, payment, fiscalisation, shift closed). Exit 0 when the
   register fiscalised the receipt and reported its fiscal document number. */
#define _POSIX_C_SOURCE 200809L  /* nanosleep under -std=c11 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <korvex3/korvex3.h>

enum { kTimeout = 5000 };

/* The top-level "response" of a result text: the envelope's members are sorted, so it is the
   last one. A real host reads the text with its JSON library. */
static long responseOf(const char* text)
{
    const char* found = NULL;
    for (const char* at = text; at && (at = strstr(at, "\"response\":")) != NULL; at += 1)
        found = at;
    return found ? strtol(found + strlen("\"response\":"), NULL, 10) : -1;
}

/* `out` by address: the call that fills it is another argument, evaluated in no fixed order. */
static int step(const char* name, int result, const char* const* out)
{
    if (result != KORVEX3_OK || !*out || responseOf(*out) != 0) {
        fprintf(stderr, "%s: %s, text %s\n", name, korvex3_describe(result), *out ? *out : "(none)");
        return 0;
    }
    return 1;
}

/* Asks about the closing's task until the register has finished it (never sends it again). */
static const char* followTask(int handle, korvex3_u32 task)
{
    const struct timespec pause = {0, 50 * 1000 * 1000};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const char* out = NULL;
        const int result = korvex3_fremu_query(handle, kTimeout, task, &out);
        if (result == KORVEX3_OK && out && responseOf(out) == 0)
            return out;
        nanosleep(&pause, NULL);
    }
    return NULL;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s HOST:PORT\n", argv[0]);
        return 2;
    }
    if (korvex3_set_log_level(KORVEX3_LOG_OFF) != KORVEX3_OK)
        return 1;
    const char* out = NULL;
    const int handle = korvex3_open(argv[1], kTimeout, &out);
    if (handle < 0) {
        fprintf(stderr, "open: %s\n", korvex3_describe(handle));
        return 1;
    }
    korvex3_u32 task = 0;
    int ok = step("enter", korvex3_fremu_enter(handle, kTimeout, &out), &out)
          && step("open shift", korvex3_fremu_open_shift(handle, kTimeout, &task, "{\"user_id\": 1, \"user_name\": \"Ivanova\"}", &out), &out)
          && step("open doc", korvex3_fremu_open_doc(handle, kTimeout, &task, "{\"doc_kind\": 1, \"user_id\": 1}", &out), &out)
          && step("add item", korvex3_fremu_add_item(handle, kTimeout, &task,
                  "{\"tax_id\": 3, \"price\": 1250000, \"quant\": 20000, \"intcode\": \"T-1\", \"name\": \"Tea\","
                  " \"payment_method\": 4, \"item_attr\": 1}", &out), &out)
          && step("close doc", korvex3_fremu_close_doc(handle, kTimeout, &task, "{\"cash\": 2500000}", &out), &out);
    const char* outcome = ok ? followTask(handle, task) : NULL;
    ok = outcome && strstr(outcome, "\"fd_number\":") != NULL;
    if (ok)
        printf("fiscalised: %s\n", outcome);
    ok = ok && step("close shift", korvex3_fremu_close_shift(handle, kTimeout, &task, "{\"user_id\": 1, \"user_name\": \"Ivanova\"}", &out), &out);
    /* The texts go, the handle stays: the next call still works. */
    ok = ok && korvex3_free_texts(handle) == KORVEX3_OK && step("state", korvex3_get_state(handle, kTimeout, &out), &out);
    korvex3_close(handle);
    return ok ? 0 : 1;
}
