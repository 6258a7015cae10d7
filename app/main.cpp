#include <cstdio>
int main() { std::puts("escape-room: not wired yet"); return 1; }
