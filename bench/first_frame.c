// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
/* The moment a program's first picture reaches the screen, for
 * bench/measure-game.sh: the same measure for Flitcatch and for the peers,
 * taken from outside, by what the X server shows.
 *
 * Grabs the root window once as it is (the X server's own background), says
 * so, then grabs it again every few milliseconds (an X shared-memory image:
 * about a millisecond for 1024 x 768) until the pixels that differ from
 * that first grab hold more than one colour: a window mapped and filled
 * with its background colour is no picture yet, the first frame drawn in it
 * is. Prints the CLOCK_MONOTONIC time of that grab in ms (the clock of
 * Python's time.monotonic, which the script stamps the exec with) and the
 * time the screen first changed at all, or "timeout".
 *
 * Usage: first_frame READY_FILE [TIMEOUT_MS] [POLL_MS]
 *   READY_FILE  written once the first grab is taken: start the program then.
 * Build: cc -O2 -o first_frame first_frame.c -lX11 -lXext
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static void sleep_ms(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

/* 0: no pixel differs; 1: those that differ hold one colour; 2: more. */
static int compare(const XImage* base, const XImage* now) {
  int found = 0;
  uint32_t colour = 0;
  for (int y = 0; y < now->height; ++y) {
    const char* b = base->data + (size_t)y * (size_t)base->bytes_per_line;
    const char* n = now->data + (size_t)y * (size_t)now->bytes_per_line;
    const size_t bytes = (size_t)now->width * (size_t)(now->bits_per_pixel / 8);
    if (memcmp(b, n, bytes) == 0) continue;
    for (int x = 0; x < now->width; ++x) {
      const uint32_t bp = (uint32_t)XGetPixel((XImage*)base, x, y);
      const uint32_t np = (uint32_t)XGetPixel((XImage*)now, x, y);
      if (bp == np) continue;
      if (!found) {
        found = 1;
        colour = np;
      } else if (np != colour) {
        return 2;
      }
    }
  }
  return found;
}

static XImage* shm_image(Display* d, XShmSegmentInfo* info, int w, int h) {
  const int screen = DefaultScreen(d);
  XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), (unsigned)DefaultDepth(d, screen), ZPixmap,
                                  NULL, info, (unsigned)w, (unsigned)h);
  if (!image) return NULL;
  info->shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * (size_t)image->height, IPC_CREAT | 0600);
  if (info->shmid < 0) return NULL;
  info->shmaddr = image->data = shmat(info->shmid, NULL, 0);
  info->readOnly = False;
  if (!XShmAttach(d, info)) return NULL;
  XSync(d, False);
  shmctl(info->shmid, IPC_RMID, NULL); /* gone once both sides let go */
  return image;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: first_frame READY_FILE [TIMEOUT_MS] [POLL_MS]\n");
    return 2;
  }
  const double timeout = argc > 2 ? atof(argv[2]) : 30000.0;
  const long poll = argc > 3 ? atol(argv[3]) : 4;
  Display* d = XOpenDisplay(NULL);
  if (!d || !XShmQueryExtension(d)) {
    fprintf(stderr, "first_frame: no X display with the shared-memory extension\n");
    return 1;
  }
  const Window root = DefaultRootWindow(d);
  const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
  XShmSegmentInfo baseInfo, nowInfo;
  XImage* base = shm_image(d, &baseInfo, w, h);
  XImage* now = shm_image(d, &nowInfo, w, h);
  if (!base || !now || !XShmGetImage(d, root, base, 0, 0, AllPlanes)) {
    fprintf(stderr, "first_frame: the root window could not be grabbed\n");
    return 1;
  }
  FILE* ready = fopen(argv[1], "w");
  if (!ready) return 1;
  fclose(ready);
  const double start = now_ms();
  double changed = -1.0;
  while (now_ms() - start < timeout) {
    sleep_ms(poll);
    if (!XShmGetImage(d, root, now, 0, 0, AllPlanes)) continue;
    const double at = now_ms();
    const int seen = compare(base, now);
    if (seen >= 1 && changed < 0) changed = at;
    if (seen == 2) {
      printf("%.1f %.1f\n", at, changed);
      return 0;
    }
  }
  printf("timeout\n");
  return 0;
}
