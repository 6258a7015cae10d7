#pragma once
// The functions of the page's JavaScript libraries (page.js, text_input.js,
// audio.js, http.js, system.js beside this file), as the C++ side calls them.

#include <emscripten/emscripten.h>

extern "C" {

// --- page.js ---
// Sets up the canvas and the page's listeners (touch, mouse, Escape and the
// back button, hiding and showing) and the page's test functions.
void er_page_install();
// Sizes the canvas to its CSS box in device pixels; writes the size and
// returns 1 when it changed.
int er_page_fit_canvas(int* width, int* height);
// The first frame is drawn: the loading screen goes.
void er_page_ready();
// A frame of `commands` draw commands was drawn (the first few are noted
// with their time in escapeRoomFrames, for the benchmarks).
void er_page_frame(int commands);
// The latest scene waits for art still on its way (escapeRoomWaiting, until
// the next frame is drawn).
void er_page_waiting();
// The game cannot run: shows `message` instead of the loading screen.
void er_page_fail(const char* message);
// Replaces the page with the closed notice.
void er_page_close();
// Goes back in history, out of the game's page.
void er_page_leave();

// --- text_input.js ---
// A field has the keyboard focus at (x, y, w, h) in stage pixels: the input
// lies over it, holding `text`, and takes the focus (the keyboard opens, its
// digits only when `numeric`).
void er_text_show(double x, double y, double w, double h, const char* text, int numeric);
// The field moved or its text changed.
void er_text_update(double x, double y, double w, double h, const char* text, int numeric);
// No field has the focus: the input goes and the keyboard closes.
void er_text_hide();

// --- pages.js ---
// The game draws from atlas page `page` (the file `file` beside the index):
// fetch it if need be, check it (er_web_page_check), decode it and hand its
// pixels in (er_web_page_pixels, er_web_page_done).
void er_pages_want(int page, const char* file);

// --- audio.js ---
void er_audio_init();
// 1 while the page has the sound `id` on its way (window.escapeRoomSounds).
int er_audio_coming(const char* id);
void er_audio_prepare(const char* id, const char* path);
// The sound on its way does not read: the plays waiting for it end silent.
void er_audio_unreadable(const char* id);
void er_audio_play(int channel, const char* id, const char* path, int loops, double startMs, double volume);
void er_audio_volume(int channel, double volume);
void er_audio_stop(int channel);
void er_audio_stop_all();
void er_audio_close();

// --- http.js --- (ids are whole numbers below 2^53)
void er_http_get(double id, const char* url, double timeoutMs, double maxBytes, int wantBody);
void er_http_cancel(double id);

// --- view.js --- (the rectangle in stage pixels)
void er_view_show(const char* url, double x, double y, double w, double h);
void er_view_close();

// --- picture.js --- (ids are whole numbers below 2^53)
void er_picture_decode(double id, const unsigned char* bytes, int length, int maxSide, double maxPixels);
void er_picture_cancel(double id);

// --- video.js ---
void er_video_load(double id, const char* host, const char* videoId, double timeoutMs);
void er_video_size(double id, double w, double h);
void er_video_cue(double id, const char* videoId, double startSeconds);
void er_video_destroy(double id);
void er_video_place(double id, double x, double y, double sx, double sy, int visible);
void er_video_release(double id);

// --- store.js --- (er_store_load's text is the caller's to free)
char* er_store_load(const char* key);
void er_store_save(const char* key, const char* text);

// --- system.js ---
void er_system_open(const char* url);
void er_system_keep_awake(int on);
}
