/*
 * A sound card's mixer for the tests, as an ALSA external control plugin.
 *
 * It offers "Master Playback Volume" and "PCM Playback Volume" (two channels each) and
 * keeps their values in a small text file, so that every handle opened on it - in the
 * test process, in the program, or in amixer - sees the same card:
 *
 *     ctl_type.spinhall_test { lib "/path/to/this.so" }
 *     ctl.!default {
 *         type spinhall_test
 *         state "/tmp/x/card.state"   # "Master L R" and "PCM L R" lines; required
 *         name "Test Card"            # the card's name (optional)
 *         master_max 65535            # range 0..N; 0 leaves the control out
 *         pcm_max 255
 *     }
 *
 * A write replaces the file (write to a temporary name, rename), and every open handle
 * watches the file's folder with inotify: the inotify descriptor is the handle's poll
 * descriptor, and a change of the file is reported as a value event of each control
 * whose values moved, the writer's own handle included, as a kernel driver does.
 *
 * Two more lines play a card's life: a control whose line leaves the file is removed
 * (a remove event, as when a driver drops a control), and a "Generation N" line that
 * changes means the card was unplugged and plugged in again: every handle opened before
 * fails with -ENODEV, as a kernel driver's handles do, and new handles work.
 */

#include <alsa/asoundlib.h>
#include <alsa/control_external.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

enum { kControls = 2, kChannels = 2 };

static const char* const kElementNames[kControls] = { "Master Playback Volume", "PCM Playback Volume" };
static const char* const kStateNames[kControls] = { "Master", "PCM" };

struct test_ctl {
    snd_ctl_ext_t ext;
    char state[PATH_MAX];
    char folder[PATH_MAX];
    long max[kControls];
    int present[kControls]; /* element offset -> control index */
    int count;
    long reported[kControls][kChannels];
    int removed[kControls];
    long generation;
};

/* What the state file holds: each control's values (0 when its line is missing) and
 * whether its line is there, and the card's generation. */
struct state {
    long values[kControls][kChannels];
    int found[kControls];
    long generation;
};

static void read_state(const struct test_ctl* t, struct state* st)
{
    memset(st, 0, sizeof *st);
    FILE* f = fopen(t->state, "r");
    if (!f)
        return;
    char line[128];
    while (fgets(line, sizeof line, f)) {
        char name[32];
        long l, r;
        if (sscanf(line, "Generation %ld", &l) == 1) {
            st->generation = l;
            continue;
        }
        if (sscanf(line, "%31s %ld %ld", name, &l, &r) != 3)
            continue;
        for (int c = 0; c < kControls; ++c) {
            if (strcmp(name, kStateNames[c]) == 0) {
                st->values[c][0] = l;
                st->values[c][1] = r;
                st->found[c] = 1;
            }
        }
    }
    fclose(f);
}

static int write_state(const struct test_ctl* t, const struct state* st)
{
    char temp[PATH_MAX + 32];
    snprintf(temp, sizeof temp, "%s.%ld.tmp", t->state, (long)getpid());
    FILE* f = fopen(temp, "w");
    if (!f)
        return -errno;
    fprintf(f, "Generation %ld\n", st->generation);
    for (int c = 0; c < kControls; ++c)
        if (st->found[c])
            fprintf(f, "%s %ld %ld\n", kStateNames[c], st->values[c][0], st->values[c][1]);
    if (fclose(f) != 0 || rename(temp, t->state) != 0)
        return -errno;
    return 0;
}

static void test_close(snd_ctl_ext_t* ext)
{
    struct test_ctl* t = ext->private_data;
    if (ext->poll_fd >= 0)
        close(ext->poll_fd);
    free(t);
}

static int test_elem_count(snd_ctl_ext_t* ext)
{
    return ((struct test_ctl*)ext->private_data)->count;
}

static int test_elem_list(snd_ctl_ext_t* ext, unsigned int offset, snd_ctl_elem_id_t* id)
{
    struct test_ctl* t = ext->private_data;
    if (offset >= (unsigned)t->count)
        return -EINVAL;
    snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
    snd_ctl_elem_id_set_name(id, kElementNames[t->present[offset]]);
    return 0;
}

static snd_ctl_ext_key_t test_find_elem(snd_ctl_ext_t* ext, const snd_ctl_elem_id_t* id)
{
    struct test_ctl* t = ext->private_data;
    const char* name = snd_ctl_elem_id_get_name(id);
    for (int i = 0; i < t->count; ++i) {
        if (strcmp(name, kElementNames[t->present[i]]) == 0)
            return (snd_ctl_ext_key_t)t->present[i];
    }
    return SND_CTL_EXT_KEY_NOT_FOUND;
}

static int test_get_attribute(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, int* type, unsigned int* acc,
                              unsigned int* count)
{
    (void)ext;
    (void)key;
    *type = SND_CTL_ELEM_TYPE_INTEGER;
    *acc = SND_CTL_EXT_ACCESS_READWRITE;
    *count = kChannels;
    return 0;
}

static int test_get_integer_info(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* imin, long* imax, long* istep)
{
    struct test_ctl* t = ext->private_data;
    *imin = 0;
    *imax = t->max[key];
    *istep = 1;
    return 0;
}

static int test_read_integer(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value)
{
    struct test_ctl* t = ext->private_data;
    struct state st;
    read_state(t, &st);
    if (st.generation != t->generation)
        return -ENODEV;
    for (int ch = 0; ch < kChannels; ++ch)
        value[ch] = st.values[key][ch];
    return 0;
}

static int test_write_integer(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value)
{
    struct test_ctl* t = ext->private_data;
    struct state st;
    read_state(t, &st);
    if (st.generation != t->generation)
        return -ENODEV;
    if (!st.found[key] || t->removed[key])
        return -ENOENT;
    int changed = 0;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (value[ch] < 0 || value[ch] > t->max[key])
            return -EINVAL;
        changed |= st.values[key][ch] != value[ch];
        st.values[key][ch] = value[ch];
    }
    if (!changed)
        return 0;
    const int err = write_state(t, &st);
    return err < 0 ? err : 1;
}

static void test_subscribe_events(snd_ctl_ext_t* ext, int subscribe)
{
    (void)ext;
    (void)subscribe;
}

static int test_read_event(snd_ctl_ext_t* ext, snd_ctl_elem_id_t* id, unsigned int* event_mask)
{
    struct test_ctl* t = ext->private_data;
    char buffer[4096] __attribute__((aligned(__alignof__(struct inotify_event))));
    while (read(ext->poll_fd, buffer, sizeof buffer) > 0) {
    }
    struct state st;
    read_state(t, &st);
    if (st.generation != t->generation)
        return -ENODEV; /* unplugged since this handle was opened */
    for (int i = 0; i < t->count; ++i) {
        const int c = t->present[i];
        if (t->removed[c])
            continue;
        unsigned int mask = SND_CTL_EVENT_MASK_VALUE;
        if (!st.found[c]) {
            t->removed[c] = 1;
            mask = SND_CTL_EVENT_MASK_REMOVE;
        } else if (memcmp(st.values[c], t->reported[c], sizeof st.values[c]) == 0) {
            continue;
        }
        memcpy(t->reported[c], st.values[c], sizeof st.values[c]);
        snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
        snd_ctl_elem_id_set_name(id, kElementNames[c]);
        snd_ctl_elem_id_set_numid(id, (unsigned)i + 1);
        *event_mask = mask;
        return 1;
    }
    return -EAGAIN;
}

static const snd_ctl_ext_callback_t kCallbacks = {
    .close = test_close,
    .elem_count = test_elem_count,
    .elem_list = test_elem_list,
    .find_elem = test_find_elem,
    .get_attribute = test_get_attribute,
    .get_integer_info = test_get_integer_info,
    .read_integer = test_read_integer,
    .write_integer = test_write_integer,
    .subscribe_events = test_subscribe_events,
    .read_event = test_read_event,
};

static int config_long(snd_config_t* n, long* out)
{
    long long v;
    if (snd_config_get_integer(n, out) >= 0)
        return 0;
    if (snd_config_get_integer64(n, &v) >= 0) {
        *out = (long)v;
        return 0;
    }
    return -EINVAL;
}

SND_CTL_PLUGIN_DEFINE_FUNC(spinhall_test)
{
    (void)root;
    const char* state = NULL;
    const char* card = "Spinhall Test Card";
    long max[kControls] = { 65535, 65535 };
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf)
    {
        snd_config_t* n = snd_config_iterator_entry(i);
        const char* key;
        if (snd_config_get_id(n, &key) < 0)
            continue;
        if (strcmp(key, "comment") == 0 || strcmp(key, "type") == 0 || strcmp(key, "hint") == 0)
            continue;
        if (strcmp(key, "state") == 0 && snd_config_get_string(n, &state) >= 0)
            continue;
        if (strcmp(key, "name") == 0 && snd_config_get_string(n, &card) >= 0)
            continue;
        if (strcmp(key, "master_max") == 0 && config_long(n, &max[0]) == 0)
            continue;
        if (strcmp(key, "pcm_max") == 0 && config_long(n, &max[1]) == 0)
            continue;
        SNDERR("spinhall_test: bad field %s", key);
        return -EINVAL;
    }
    if (!state || strlen(state) >= PATH_MAX || strchr(state, '/') == NULL) {
        SNDERR("spinhall_test: an absolute state file is required");
        return -EINVAL;
    }

    struct test_ctl* t = calloc(1, sizeof *t);
    if (!t)
        return -ENOMEM;
    strcpy(t->state, state);
    strcpy(t->folder, state);
    char* slash = strrchr(t->folder, '/');
    slash[slash == t->folder ? 1 : 0] = '\0';
    struct state st;
    read_state(t, &st);
    for (int c = 0; c < kControls; ++c) {
        t->max[c] = max[c];
        if (max[c] > 0 && st.found[c])
            t->present[t->count++] = c;
    }
    memcpy(t->reported, st.values, sizeof t->reported);
    t->generation = st.generation;

    t->ext.version = SND_CTL_EXT_VERSION;
    t->ext.card_idx = 0;
    snprintf(t->ext.id, sizeof t->ext.id, "SpinhallTest");
    snprintf(t->ext.driver, sizeof t->ext.driver, "spinhall_test");
    snprintf(t->ext.name, sizeof t->ext.name, "%s", card);
    snprintf(t->ext.longname, sizeof t->ext.longname, "%s", card);
    snprintf(t->ext.mixername, sizeof t->ext.mixername, "%s", card);
    t->ext.poll_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (t->ext.poll_fd < 0 || inotify_add_watch(t->ext.poll_fd, t->folder, IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
        const int err = -errno;
        if (t->ext.poll_fd >= 0)
            close(t->ext.poll_fd);
        free(t);
        return err;
    }
    t->ext.callback = &kCallbacks;
    t->ext.private_data = t;

    const int err = snd_ctl_ext_create(&t->ext, name, mode);
    if (err < 0) {
        close(t->ext.poll_fd);
        free(t);
        return err;
    }
    *handlep = t->ext.handle;
    return 0;
}

SND_CTL_PLUGIN_SYMBOL(spinhall_test);
