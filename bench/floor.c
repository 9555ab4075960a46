// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
/* The floor of what Flitcatch's play can cost, for bench/measure-game.sh:
 * a bare X client doing only what the game must do to show its play on a
 * computer without a GPU, and nothing else. Against it the game's play CPU
 * (its own and the X server's) reads as a ratio.
 *
 * A 640 x 480 RGB565 frame; every PERIOD_MS (35 ms, 28.6 frames/s) ROWS of
 * its rows change (a band that moves down the frame, as a boy and a few
 * butterflies do), are converted to XRGB8888 (SCALE times wider and taller,
 * each pixel replicated) into an X shared-memory image and put with
 * XShmPutImage; the next frame first waits for the server to report the put
 * done. With AUDIO set an SDL audio device is open too (float stereo, 2048
 * frames, a callback that writes silence), as the game's is. The waits are
 * absolute (clock_nanosleep), so a late frame does not push the others.
 *
 * Usage: floor [SECONDS] [ROWS] [SCALE] [PERIOD_MS] [AUDIO]
 *   defaults: 60 270 1 35 1; SECONDS 0 runs until killed.
 * Build: cc -O2 -o floor floor.c -lX11 -lXext $(sdl2-config --cflags --libs)
 *   (add -DFLOOR_NO_SDL and leave out SDL to build it without the audio).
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
#ifndef FLOOR_NO_SDL
#include <SDL.h>
#endif

enum { kWidth = 640, kHeight = 480 };

static void add_ms(struct timespec* t, long ms) {
  t->tv_nsec += ms * 1000000L;
  while (t->tv_nsec >= 1000000000L) {
    t->tv_nsec -= 1000000000L;
    ++t->tv_sec;
  }
}

/* One 565 row to SCALE rows of XRGB8888, each pixel SCALE wide. */
static void convert_row(const uint16_t* src, uint32_t* dst, size_t dst_pitch_px, int scale) {
  uint32_t* first = dst;
  for (int x = 0; x < kWidth; ++x) {
    const uint32_t p = src[x];
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    const uint32_t v = ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    for (int i = 0; i < scale; ++i) first[x * scale + i] = v;
  }
  for (int i = 1; i < scale; ++i) memcpy(dst + (size_t)i * dst_pitch_px, first, sizeof(uint32_t) * kWidth * scale);
}

#ifndef FLOOR_NO_SDL
static void silence(void* user, Uint8* stream, int len) {
  (void)user;
  memset(stream, 0, (size_t)len);
}
#endif

static Bool is_completion(Display* d, XEvent* e, XPointer type) {
  (void)d;
  return e->type == *(int*)type;
}

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? atoi(argv[1]) : 60;
  int rows = argc > 2 ? atoi(argv[2]) : 270;
  const int scale = argc > 3 && atoi(argv[3]) > 0 ? atoi(argv[3]) : 1;
  const long period = argc > 4 && atol(argv[4]) > 0 ? atol(argv[4]) : 35;
  const int audio = argc > 5 ? atoi(argv[5]) : 1;
  if (rows < 1 || rows > kHeight) rows = kHeight;

  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "floor: no X display\n");
    return 1;
  }
  if (!XShmQueryExtension(d)) {
    fprintf(stderr, "floor: the X server has no MIT-SHM\n");
    return 1;
  }
  const int screen = DefaultScreen(d);
  const int w = kWidth * scale, h = kHeight * scale;
  Window win = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, (unsigned)w, (unsigned)h, 0, 0, 0);
  XStoreName(d, win, "floor");
  XSelectInput(d, win, StructureNotifyMask);
  XMapWindow(d, win);
  for (XEvent e;;) {
    XNextEvent(d, &e);
    if (e.type == MapNotify) break;
  }
  GC gc = XCreateGC(d, win, 0, NULL);

  XShmSegmentInfo shm;
  XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), (unsigned)DefaultDepth(d, screen), ZPixmap, NULL,
                                  &shm, (unsigned)w, (unsigned)h);
  if (!image || image->bits_per_pixel != 32) {
    fprintf(stderr, "floor: needs a 32-bit X image\n");
    return 1;
  }
  shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * (size_t)h, IPC_CREAT | 0600);
  shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
  shm.readOnly = False;
  if (shm.shmid < 0 || shm.shmaddr == (char*)-1 || !XShmAttach(d, &shm)) {
    fprintf(stderr, "floor: no shared memory image\n");
    return 1;
  }
  XSync(d, False);
  shmctl(shm.shmid, IPC_RMID, NULL);
  int completion = XShmGetEventBase(d) + ShmCompletion;

#ifndef FLOOR_NO_SDL
  if (audio) {
    SDL_AudioSpec want, have;
    SDL_zero(want);
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 2048;
    want.callback = silence;
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || SDL_OpenAudio(&want, &have) != 0) {
      fprintf(stderr, "floor: no audio device: %s\n", SDL_GetError());
      return 1;
    }
    SDL_PauseAudio(0);
  }
#else
  (void)audio;
#endif

  uint16_t* frame = calloc((size_t)kWidth * kHeight, sizeof *frame);
  const size_t pitch_px = (size_t)image->bytes_per_line / 4;
  uint32_t* pixels = (uint32_t*)image->data;
  for (int y = 0; y < kHeight; ++y) convert_row(frame + (size_t)y * kWidth, pixels + (size_t)y * scale * pitch_px,
                                                pitch_px, scale);
  XShmPutImage(d, win, gc, image, 0, 0, 0, 0, (unsigned)w, (unsigned)h, False);
  XSync(d, False);

  struct timespec next, end;
  clock_gettime(CLOCK_MONOTONIC, &next);
  end = next;
  end.tv_sec += seconds;
  int pending = 0;
  for (unsigned frame_no = 0;; ++frame_no) {
    add_ms(&next, period);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    if (seconds > 0 && (next.tv_sec > end.tv_sec || (next.tv_sec == end.tv_sec && next.tv_nsec >= end.tv_nsec)))
      break;
    if (pending) {
      XEvent e;
      XIfEvent(d, &e, is_completion, (XPointer)&completion);
      pending = 0;
    }
    /* The band of changed rows, moving down four rows a frame. */
    const int top = (int)((frame_no * 4u) % (unsigned)(kHeight - rows + 1));
    for (int y = top; y < top + rows; ++y) {
      uint16_t* row = frame + (size_t)y * kWidth;
      for (int x = 0; x < kWidth; ++x) row[x] = (uint16_t)(row[x] + 0x0841u + (unsigned)x);
      convert_row(row, pixels + (size_t)y * scale * pitch_px, pitch_px, scale);
    }
    XShmPutImage(d, win, gc, image, 0, top * scale, 0, top * scale, (unsigned)w, (unsigned)(rows * scale), True);
    XFlush(d);
    pending = 1;
  }
#ifndef FLOOR_NO_SDL
  if (audio) SDL_CloseAudio();
#endif
  XShmDetach(d, &shm);
  XCloseDisplay(d);
  free(frame);
  return 0;
}
