// A program that misbehaves on purpose, to prove the test runner copes:
// "crash" dereferences a null pointer, "hang" never returns.
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "crash") == 0) {
        volatile int* nothing = nullptr;
        *nothing = 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "hang") == 0) {
        for (;;) Sleep(1000);
    }
    return 0;
}
