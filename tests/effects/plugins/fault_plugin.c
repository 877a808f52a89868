/* LADSPA libraries that misbehave on purpose, for the plug-in host's tests.
 *
 *   FAULT_MODULES   two modules: "Wild output" (mono) answers every sample with, in
 *                   turn, not-a-number, +1e9 and -1e9; "Refuser" never instantiates.
 *   FAULT_EMPTY     exports ladspa_descriptor but has no module.
 *   (neither)       exports no ladspa_descriptor: not a plug-in.
 */
#include <ladspa.h>

#include <math.h>
#include <stdlib.h>

#if defined(FAULT_MODULES)

typedef struct {
    LADSPA_Data* in;
    LADSPA_Data* out;
    unsigned long n;
} Wild;

static LADSPA_Handle instantiate_wild(const LADSPA_Descriptor* d, unsigned long rate)
{
    (void)d;
    (void)rate;
    return calloc(1, sizeof(Wild));
}

static LADSPA_Handle instantiate_refuser(const LADSPA_Descriptor* d, unsigned long rate)
{
    (void)d;
    (void)rate;
    return NULL;
}

static void connect_wild(LADSPA_Handle h, unsigned long port, LADSPA_Data* data)
{
    Wild* w = (Wild*)h;
    if (port == 0)
        w->in = data;
    else
        w->out = data;
}

static void run_wild(LADSPA_Handle h, unsigned long frames)
{
    Wild* w = (Wild*)h;
    for (unsigned long i = 0; i < frames; ++i, ++w->n) {
        const unsigned long k = w->n % 3;
        w->out[i] = k == 0 ? (LADSPA_Data)NAN : k == 1 ? 1e9f : -1e9f;
    }
}

static void cleanup_wild(LADSPA_Handle h)
{
    free(h);
}

static const LADSPA_PortDescriptor kPorts[2] = { LADSPA_PORT_INPUT | LADSPA_PORT_AUDIO,
                                                 LADSPA_PORT_OUTPUT | LADSPA_PORT_AUDIO };
static const char* const kPortNames[2] = { "Input", "Output" };
static const LADSPA_PortRangeHint kHints[2] = { { 0, 0, 0 }, { 0, 0, 0 } };

static const LADSPA_Descriptor kModules[2] = {
    { 9001, "wild", 0, "Wild output", "Spinhall tests", "None", 2, kPorts, kPortNames, kHints, NULL,
      instantiate_wild, connect_wild, NULL, run_wild, NULL, NULL, NULL, cleanup_wild },
    { 9002, "refuser", 0, "Refuser", "Spinhall tests", "None", 2, kPorts, kPortNames, kHints, NULL,
      instantiate_refuser, connect_wild, NULL, run_wild, NULL, NULL, NULL, cleanup_wild },
};

const LADSPA_Descriptor* ladspa_descriptor(unsigned long index)
{
    return index < 2 ? &kModules[index] : NULL;
}

#elif defined(FAULT_EMPTY)

const LADSPA_Descriptor* ladspa_descriptor(unsigned long index)
{
    (void)index;
    return NULL;
}

#else

int spinhall_not_a_plugin(void)
{
    return 0;
}

#endif
