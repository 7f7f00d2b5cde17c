/* The anchor for the listing benchmarks: the least a breadth-first walker can do. Each
 * folder is read once with readdir, subfolders are told by d_type alone (no stat), and the
 * paths go out through one large stdio buffer.
 *
 *   bfs_walker DIR...  */
#define _GNU_SOURCE
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct queue {
    char** paths;
    size_t head, tail, capacity;
};

static void push(struct queue* q, char* path) {
    if (q->tail == q->capacity) {
        q->capacity = q->capacity ? 2 * q->capacity : 1024;
        q->paths = realloc(q->paths, q->capacity * sizeof *q->paths);
        if (!q->paths) abort();
    }
    q->paths[q->tail++] = path;
}

static void walk(const char* start) {
    struct queue q = {0};
    push(&q, strdup(start));
    while (q.head < q.tail) {
        char* dir = q.paths[q.head++];
        const size_t len = strlen(dir);
        DIR* d = opendir(dir);
        if (d) {
            const struct dirent* e;
            while ((e = readdir(d))) {
                const char* n = e->d_name;
                if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
                const size_t nlen = strlen(n);
                fwrite(dir, 1, len, stdout);
                if (len && dir[len - 1] != '/') fputc_unlocked('/', stdout);
                fwrite(n, 1, nlen, stdout);
                fputc_unlocked('\n', stdout);
                if (e->d_type == DT_DIR) {
                    char* sub = malloc(len + nlen + 2);
                    memcpy(sub, dir, len);
                    size_t at = len;
                    if (len && dir[len - 1] != '/') sub[at++] = '/';
                    memcpy(sub + at, n, nlen + 1);
                    push(&q, sub);
                }
            }
            closedir(d);
        }
        free(dir);
    }
    free(q.paths);
}

int main(int argc, char** argv) {
    static char buffer[1 << 16];
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    for (int i = 1; i < argc; ++i) walk(argv[i]);
    return fflush(stdout) == 0 ? 0 : 1;
}
