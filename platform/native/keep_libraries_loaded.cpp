// Sanitizer builds only. The GL driver that SDL loads (Mesa's swrast_dri.so
// under Xvfb) is unloaded when the window closes; what it allocated and still
// holds in its own globals then looks leaked to the leak check, with no name
// to suppress it by. Keeping every library mapped until exit lets the check
// see those pointers, so it reports what is really lost and nothing else.
extern "C" int dlclose(void*) { return 0; }
